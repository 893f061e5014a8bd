#pragma once
// The GNU C library's Japanese words for the errors of a program that cannot be started
// (its catalogue's translations of ENOENT, EACCES and ENOEXEC): what the error box shows
// where the system has no Japanese message of its own. Used by both platforms' files.
#include "common/platform/platform.h"

namespace hororo::platform {

inline const char16_t* JapaneseErrorWords(StartFailure failure) {
  switch (failure) {
    case StartFailure::kNotFound:
      return u"そのようなファイルやディレクトリはありません";
    case StartFailure::kAccessDenied:
      return u"許可がありません";
    case StartFailure::kNotAProgram:
      return u"実行形式エラー";
  }
  return u"";
}

}  // namespace hororo::platform
