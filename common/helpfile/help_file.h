#pragma once
// Reading compiled HTML help files (.chm) through chmlib: the file's title, default
// page and table of contents, its pages and pictures, and the text encoding of its
// pages. No widgets: the help window (common/help/help_viewer.h) shows what this reads.
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

struct chmFile;

namespace hororo {

// One entry of a table of contents, in reading order.
struct HelpTopic {
  QString title;
  QString local;  // the page inside the help file as the sitemap names it; may be empty
  int depth = 0;  // 0 for the top level; a child is one deeper than the entry above it
  bool operator==(const HelpTopic&) const = default;
};

// Reads the entries of an HTML Help sitemap (.hhc): every <OBJECT type="text/sitemap">
// with its "Name" and "Local" parameters, nested by <UL>. Entities in the values are
// decoded. A nesting jump of more than one level hangs under the nearest entry.
std::vector<HelpTopic> ParseSitemap(const QString& sitemap);

// A compiled HTML help file opened for reading.
class HelpFile {
 public:
  // Raises Error when the file cannot be read as compiled HTML help.
  explicit HelpFile(const QString& path);
  ~HelpFile();
  HelpFile(const HelpFile&) = delete;
  HelpFile& operator=(const HelpFile&) = delete;

  const QString& Path() const { return path_; }
  // The title the help project gave the file; empty when it has none.
  const QString& Title() const { return title_; }
  // The page shown when nothing else is asked for; empty when none is set.
  const QString& DefaultTopic() const { return defaultTopic_; }
  // The table of contents; empty when the file has no .hhc.
  const std::vector<HelpTopic>& Contents() const { return contents_; }
  // The folder of the .hhc inside the file ("/" for the root): contents entries are
  // relative to it.
  const QString& ContentsFolder() const { return contentsFolder_; }

  // The object at `path` inside the file ("/index.html"; letter case does not
  // matter), or nothing when there is no such object.
  std::optional<QByteArray> Read(const QString& path) const;
  // Text of a page or sitemap: its byte-order mark or charset meta tag decides the
  // encoding; without one it is UTF-8, or the file's language code page when the
  // bytes are not UTF-8.
  QString DecodeText(const QByteArray& data) const;

 private:
  void ReadSystemInfo();
  QString FindContentsFile() const;
  QString DecodeLegacy(const QByteArray& data) const;

  QString path_;
  chmFile* chm_ = nullptr;
  QString title_;
  QString defaultTopic_;
  QString contentsFile_;
  QString contentsFolder_ = QStringLiteral("/");
  std::vector<HelpTopic> contents_;
  unsigned languageId_ = 0;
};

// A path inside a help file, with forward slashes and a leading '/'.
QString HelpPathInFile(QString path);

}  // namespace hororo
