#pragma once
// The operating systems' own Japanese messages for a program that cannot be started, as
// each system words them: the GNU C library's Japanese catalogue (libc.mo), Windows'
// Japanese message table, and Wine's. A system without Japanese messages of its own
// shows the C library's words.
#include <QString>
#include <QStringList>

namespace hororo::testing {

// "No such file or directory" / ERROR_FILE_NOT_FOUND.
inline QStringList JapaneseNotFoundMessages() {
  return {QStringLiteral("そのようなファイルやディレクトリはありません"),  // C library
          QStringLiteral("指定されたファイルが見つかりません。"),          // Windows
          QStringLiteral("ファイルが見つかりません。")};                   // Wine
}

// "Permission denied" / ERROR_ACCESS_DENIED.
inline QStringList JapaneseAccessDeniedMessages() {
  return {QStringLiteral("許可がありません"),             // C library
          QStringLiteral("アクセスが拒否されました。")};  // Windows and Wine
}

// "Exec format error" / ERROR_BAD_EXE_FORMAT, naming the file `name`.
inline QStringList JapaneseNotAProgramMessages(const QString& name) {
  return {QStringLiteral("実行形式エラー"),                                           // C library
          name + QStringLiteral(" は有効な Win32 アプリケーションではありません。"),  // Windows
          name + QStringLiteral(" の EXE フォーマットが不正です。")};                 // Wine
}

}  // namespace hororo::testing
