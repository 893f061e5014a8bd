// Fuzz target of the help-file reader: mutated compiled help files, opened and read
// as the help window reads them, and sitemaps (contents pages) alone.
//
// Invariants: a file either opens or is refused with an error that names it; its
// contents are well nested; every page named by the contents is read or found
// missing without a crash; a sitemap parses into well-nested entries.
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/core/error.h"
#include "common/helpfile/help_file.h"
#include "common/testing/fuzz_input.h"

namespace {

void CheckNesting(const std::vector<hororo::HelpTopic>& topics) {
  int previous = -1;
  for (const hororo::HelpTopic& topic : topics) {
    FUZZ_CHECK(topic.depth >= 0);
    FUZZ_CHECK(topic.depth <= previous + 1);
    previous = topic.depth;
  }
}

void ReadHelpFile(const QByteArray& bytes) {
  static const QString name = QStringLiteral("fuzz-%1.chm").arg(getpid());
  {
    QFile file(name);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
  }
  try {
    hororo::HelpFile help(name);
    CheckNesting(help.Contents());
    int pages = 0;
    for (const hororo::HelpTopic& topic : help.Contents()) {
      if (++pages > 64) break;
      const QString page = topic.local.section(u'#', 0, 0);
      if (page.isEmpty()) continue;
      if (const auto data = help.Read(help.ContentsFolder() + page)) help.DecodeText(*data);
    }
    if (!help.DefaultTopic().isEmpty()) {
      if (const auto data = help.Read(hororo::HelpPathInFile(help.DefaultTopic()))) help.DecodeText(*data);
    }
  } catch (const hororo::Error& e) {
    FUZZ_CHECK(QString::fromUtf8(e.what()).contains(name));
  }
  QFile::remove(name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A compiled help file starts with its signature; anything else is read as a sitemap.
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  if (bytes.startsWith("ITSF")) {
    ReadHelpFile(bytes);
  } else {
    CheckNesting(hororo::ParseSitemap(QString::fromUtf8(bytes)));
  }
  return 0;
}
