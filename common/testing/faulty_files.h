#pragma once
// Faulty data files for window tests: a game runs in a scratch working folder that
// holds copies of its real data files (from the run folder), one of which is then
// missing, cut short or replaced by garbage. The game's table test drives its main
// path in each case and checks that it stays playable with at most one error box
// for each failed load.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cctype>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "common/testing/message_box_recorder.h"
#include "common/testing/scratch_folder.h"

namespace hororo::testing {

enum class Fault { Missing, Truncated, Garbage };

inline const char* FaultName(Fault fault) {
  switch (fault) {
    case Fault::Missing:
      return "missing";
    case Fault::Truncated:
      return "truncated";
    case Fault::Garbage:
      return "garbage";
  }
  return "?";
}

struct FaultCase {
  QString file;
  Fault fault;
  std::string Name() const { return file.toStdString() + " " + FaultName(fault); }
};

// Names a case in test output ("game3.wav missing").
inline void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.Name(); }

// Names a parameterised test after its case ("game3_wav_missing"): the last argument
// of INSTANTIATE_TEST_SUITE_P.
struct FaultCaseTestName {
  template <class ParamInfo>
  std::string operator()(const ParamInfo& info) const {
    std::string name = info.param.Name();
    for (char& ch : name)
      if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
  }
};

// Every file with every fault.
inline std::vector<FaultCase> AllFaults(const QStringList& files) {
  std::vector<FaultCase> cases;
  for (const QString& file : files)
    for (Fault fault : {Fault::Missing, Fault::Truncated, Fault::Garbage}) cases.push_back({file, fault});
  return cases;
}

// A scratch working folder with copies of `files` taken from the folder that is the
// working folder when it is made (the run folder, where ctest starts the tests).
class DataFolder {
 public:
  explicit DataFolder(const QStringList& files) : source_(QDir::currentPath()), scratch_() {
    ok_ = scratch_.IsValid();
    for (const QString& file : files) ok_ = ok_ && QFile::copy(source_.filePath(file), scratch_.FilePath(file));
  }
  // False when the folder could not be made or a data file was not in the run folder.
  bool IsValid() const { return ok_; }
  QString Path() const { return scratch_.Path(); }

  // Spoils one data file: removed, cut to its first half, or the same number of
  // bytes of garbage.
  bool Spoil(const FaultCase& c) {
    const QString path = scratch_.FilePath(c.file);
    if (c.fault == Fault::Missing) return QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) return false;
    const qint64 size = file.size();
    if (c.fault == Fault::Truncated) return file.resize(size / 2);
    std::mt19937 random(static_cast<unsigned>(qHash(c.file)));
    QByteArray garbage(size, '\0');
    for (char& b : garbage) b = static_cast<char>(random() & 0xff);
    return file.seek(0) && file.write(garbage) == size;
  }

 private:
  QDir source_;
  ScratchFolder scratch_;
  bool ok_ = false;
};

// The error boxes whose text names `file`.
inline int BoxesNaming(const MessageBoxRecorder& boxes, const QString& file) {
  int count = 0;
  for (const MessageBoxRequest& box : boxes.Boxes())
    if (box.text.contains(file)) ++count;
  return count;
}

}  // namespace hororo::testing
