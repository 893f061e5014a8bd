#include "common/helpfile/help_file.h"

#include <chm_lib.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <map>

#include "common/core/error.h"
#include "common/platform/platform.h"

namespace hororo {

namespace {

// Objects larger than this are not read into memory: help pages and pictures are small.
constexpr LONGUINT64 kMaxObjectSize = 64u * 1024u * 1024u;

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

// ---------------------------------------------------------------------------
// Sitemap reading

QString DecodeEntities(const QString& text) {
  if (!text.contains(u'&')) return text;
  static const std::map<QString, QString> named = {
      {QStringLiteral("amp"), QStringLiteral("&")},  {QStringLiteral("lt"), QStringLiteral("<")},
      {QStringLiteral("gt"), QStringLiteral(">")},   {QStringLiteral("quot"), QStringLiteral("\"")},
      {QStringLiteral("apos"), QStringLiteral("'")}, {QStringLiteral("nbsp"), QString(QChar(0xA0))}};
  // The longest reference read ("&#x10FFFF;" and the names above fit): the ';' is
  // looked for no further, so that a value with many a lone '&' costs no look-ahead
  // to its end for each of them.
  constexpr qsizetype kLongestReference = 10;
  QString out;
  out.reserve(text.size());
  qsizetype i = 0;
  while (i < text.size()) {
    qsizetype semi = -1;
    if (text[i] == u'&') {
      const qsizetype limit = std::min(text.size(), i + kLongestReference + 1);
      for (qsizetype j = i + 1; j < limit && semi < 0; ++j)
        if (text[j] == u';') semi = j;
    }
    if (semi < 0) {
      out += text[i++];
      continue;
    }
    const QString name = text.mid(i + 1, semi - i - 1);
    bool ok = false;
    char32_t code = 0;
    if (name.startsWith(u'#')) {
      const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
      code = hex ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
      ok = ok && code > 0 && code <= 0x10FFFF;
      if (ok) out += QString::fromUcs4(&code, 1);
    } else if (const auto it = named.find(name.toLower()); it != named.end()) {
      ok = true;
      out += it->second;
    }
    if (ok) {
      i = semi + 1;
    } else {
      out += text[i++];
    }
  }
  return out;
}

struct Tag {
  QString name;  // lower case
  bool closing = false;
  std::map<QString, QString> attributes;  // names in lower case, values decoded
};

// Reads the tag that starts at text[pos] == '<'; moves pos past it. Comments and
// declarations come back with an empty name.
Tag ReadTag(const QString& text, qsizetype& pos) {
  Tag tag;
  if (text.mid(pos, 4) == u"<!--") {
    const qsizetype end = text.indexOf(QStringLiteral("-->"), pos + 4);
    pos = end < 0 ? text.size() : end + 3;
    return tag;
  }
  qsizetype i = pos + 1;
  if (i < text.size() && text[i] == u'/') {
    tag.closing = true;
    ++i;
  }
  const qsizetype nameStart = i;
  while (i < text.size() && (text[i].isLetterOrNumber() || text[i] == u'!')) ++i;
  tag.name = text.mid(nameStart, i - nameStart).toLower();
  if (tag.name.startsWith(u'!')) tag.name.clear();
  // Attributes up to the closing '>', which may not stand inside quotes.
  while (i < text.size() && text[i] != u'>') {
    if (text[i].isSpace() || text[i] == u'/') {
      ++i;
      continue;
    }
    const qsizetype attrStart = i;
    while (i < text.size() && !text[i].isSpace() && text[i] != u'=' && text[i] != u'>') ++i;
    const QString attr = text.mid(attrStart, i - attrStart).toLower();
    while (i < text.size() && text[i].isSpace()) ++i;
    QString value;
    if (i < text.size() && text[i] == u'=') {
      ++i;
      while (i < text.size() && text[i].isSpace()) ++i;
      if (i < text.size() && (text[i] == u'"' || text[i] == u'\'')) {
        const QChar quote = text[i];
        const qsizetype end = text.indexOf(quote, i + 1);
        const qsizetype stop = end < 0 ? text.size() : end;
        value = text.mid(i + 1, stop - i - 1);
        i = end < 0 ? text.size() : end + 1;
      } else {
        const qsizetype valueStart = i;
        while (i < text.size() && !text[i].isSpace() && text[i] != u'>') ++i;
        value = text.mid(valueStart, i - valueStart);
      }
    }
    if (!attr.isEmpty()) tag.attributes.emplace(attr, DecodeEntities(value));
  }
  pos = i < text.size() ? i + 1 : text.size();
  return tag;
}

QString Attribute(const Tag& tag, const QString& name) {
  const auto it = tag.attributes.find(name);
  return it == tag.attributes.end() ? QString() : it->second;
}

// ---------------------------------------------------------------------------
// Encodings

// The text in the encoding the file names for itself: a byte-order mark or a charset
// in the head of an HTML text. Nothing when the text does not say, or names a charset
// the platform cannot decode.
std::optional<QString> DecodeDeclared(const QByteArray& data) {
  if (const auto bom = QStringConverter::encodingForData(data)) return QStringDecoder(*bom).decode(data);
  static const QRegularExpression charset(QStringLiteral(R"(<meta[^>]*charset\s*=\s*["']?\s*([A-Za-z0-9._:\-]+))"),
                                          QRegularExpression::CaseInsensitiveOption);
  const auto match = charset.match(QString::fromLatin1(data.left(2048)));
  if (!match.hasMatch()) return std::nullopt;
  return platform::DecodeCharset(data, match.captured(1).toLatin1());
}

// The text when the bytes are well-formed UTF-8.
std::optional<QString> StrictUtf8(const QByteArray& data) {
  QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = decoder.decode(data);
  if (decoder.hasError()) return std::nullopt;
  return text;
}

// The ANSI code page the help compiler used for a language: only what the pack can meet.
const char* CodePageOf(unsigned languageId) {
  switch (languageId & 0x3FF) {  // primary language
    case 0x11:
      return "Shift_JIS";
    case 0x04:
      return (languageId == 0x404 || languageId == 0xC04) ? "Big5" : "GB18030";
    case 0x12:
      return "EUC-KR";
    default:
      return "windows-1252";
  }
}

// ---------------------------------------------------------------------------
// chmlib reading

std::optional<QByteArray> ReadObject(chmFile* chm, const std::string& path) {
  chmUnitInfo info{};
  if (chm_resolve_object(chm, path.c_str(), &info) != CHM_RESOLVE_SUCCESS) return std::nullopt;
  if (info.length > kMaxObjectSize) return std::nullopt;
  QByteArray data(static_cast<qsizetype>(info.length), Qt::Uninitialized);
  if (info.length == 0) return data;
  const LONGINT64 got = chm_retrieve_object(chm, &info, reinterpret_cast<unsigned char*>(data.data()), 0,
                                            static_cast<LONGINT64>(info.length));
  if (got <= 0) return std::nullopt;
  data.truncate(static_cast<qsizetype>(got));
  return data;
}

int CollectContentsFiles(chmFile*, chmUnitInfo* info, void* context) {
  auto* found = static_cast<std::vector<std::string>*>(context);
  const std::string path = info->path;
  if (path.size() > 4 && QString::fromUtf8(path).endsWith(QStringLiteral(".hhc"), Qt::CaseInsensitive))
    found->push_back(path);
  return CHM_ENUMERATOR_CONTINUE;
}

// ---------------------------------------------------------------------------
// Checking a file before chmlib reads it
//
// chmlib trusts what a file says about itself: a chain of listing chunks that
// loops, or an index chunk that leads back to itself, makes it walk forever;
// entries that run past their chunk make it read past its buffer; and the
// compression tables size its buffers and bound its copies. A help file comes from
// outside the program, so all of that is checked here first, and a file that fails
// is refused as not being a help file.

class HelpFileCheck {
 public:
  explicit HelpFileCheck(QFile& file) : file_(file) {}

  bool IsSound() {
    // The file header: version, the directory's place and, from version 3, the
    // place of the content section.
    const QByteArray itsf = ReadAt(0, 0x60);
    if (itsf.size() < 0x58 || !itsf.startsWith("ITSF")) return false;
    const quint32 version = U32(itsf, 4);
    const quint64 dirOffset = U64(itsf, 0x48);
    const quint64 dirLen = U64(itsf, 0x50);
    if (version == 3 && itsf.size() == 0x60) {
      dataOffset_ = U64(itsf, 0x58);
    } else if (version == 2) {
      dataOffset_ = dirOffset + dirLen;
    } else {
      return false;
    }
    // The directory header.
    const QByteArray itsp = ReadAt(dirOffset, 0x54);
    if (itsp.size() != 0x54 || !itsp.startsWith("ITSP")) return false;
    const quint32 headerLen = U32(itsp, 0x08);
    blockLen_ = U32(itsp, 0x10);
    const qint32 indexRoot = static_cast<qint32>(U32(itsp, 0x1c));
    const qint32 indexHead = static_cast<qint32>(U32(itsp, 0x20));
    if (headerLen != 0x54 || blockLen_ < 0x20 || blockLen_ > 0x10000) return false;
    // The chunks the file holds (the header's own count is not always filled in).
    chunksAt_ = dirOffset + headerLen;
    if (chunksAt_ >= quint64(file_.size())) return false;
    blocks_ = quint32(std::min<quint64>((quint64(file_.size()) - chunksAt_) / blockLen_, 1u << 20));
    if (blocks_ == 0) return false;
    state_.assign(blocks_, Unseen);
    if (!ListingChainIsSound(indexHead)) return false;
    // Without index chunks the first listing chunk serves as the index.
    if (indexRoot >= 0 && !IndexTreeIsSound(indexRoot, 0)) return false;
    return CompressionIsSound();
  }

 private:
  enum State : unsigned char { Unseen, Visiting, Done };
  static constexpr int kMaxDepth = 32;
  // The compressed section is cut into frames of this size.
  static constexpr quint64 kFrame = 0x8000;
  // chmlib's buffer for one compressed frame holds this much more than a frame.
  static constexpr quint64 kFrameSlack = 6144;

  struct Entry {
    QByteArray name;
    quint64 space = 0, start = 0, length = 0;
  };

  QByteArray ReadAt(quint64 offset, qint64 length) {
    if (offset > quint64(file_.size()) || !file_.seek(qint64(offset))) return {};
    return file_.read(length);
  }
  static quint32 U32(const QByteArray& b, int at) {
    quint32 v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
  }
  static quint64 U64(const QByteArray& b, int at) { return quint64(U32(b, at + 4)) << 32 | U32(b, at); }

  QByteArray Chunk(quint32 n) { return ReadAt(chunksAt_ + quint64(n) * blockLen_, blockLen_); }

  // A compressed integer (7 bits a byte, high bit: more follow) inside [pos, end).
  static bool ReadNumber(const QByteArray& b, int& pos, int end, quint64& value) {
    value = 0;
    for (int n = 0; n < 9 && pos < end; ++n) {
      const auto byte = static_cast<unsigned char>(b[pos++]);
      value = value << 7 | (byte & 0x7f);
      if (byte < 0x80) return true;
    }
    return false;
  }

  // The entries of a chunk from `first` up to its free space: a name (length and
  // bytes), then `numbers` compressed integers, all inside the chunk.
  template <class F>
  bool EntriesAreSound(const QByteArray& chunk, int first, int numbers, F&& onEntry) {
    const quint32 freeSpace = U32(chunk, 4);
    if (freeSpace > blockLen_ - quint32(first)) return false;
    const int end = int(blockLen_ - freeSpace);
    int pos = first;
    while (pos < end) {
      quint64 nameLength = 0;
      // chmlib copies a name into a buffer of 512 bytes.
      if (!ReadNumber(chunk, pos, end, nameLength) || nameLength > quint64(end - pos) || nameLength > 512) return false;
      Entry entry;
      entry.name = chunk.mid(pos, qsizetype(nameLength));
      pos += int(nameLength);
      quint64 values[3] = {};
      for (int i = 0; i < numbers; ++i)
        if (!ReadNumber(chunk, pos, end, values[i])) return false;
      entry.space = values[0];
      entry.start = values[1];
      entry.length = values[2];
      if (!onEntry(entry)) return false;
    }
    return true;
  }

  bool ListingIsSound(const QByteArray& chunk) {
    return EntriesAreSound(chunk, 0x14, 3, [this](const Entry& e) {
      if (entries_.size() < 100000) entries_.push_back(e);
      return true;
    });
  }

  bool ListingChainIsSound(qint32 head) {
    for (qint32 n = head; n != -1;) {
      if (n < 0 || quint32(n) >= blocks_ || state_[n] != Unseen) return false;
      state_[n] = Done;
      const QByteArray chunk = Chunk(quint32(n));
      if (chunk.size() != qsizetype(blockLen_) || !chunk.startsWith("PMGL") || !ListingIsSound(chunk)) return false;
      n = static_cast<qint32>(U32(chunk, 0x10));
    }
    return true;
  }

  // An index chunk and the chunks below it: every entry names a chunk of the
  // directory, and no path leads back to a chunk on the way down.
  bool IndexTreeIsSound(qint32 n, int depth) {
    if (n < 0 || quint32(n) >= blocks_ || depth > kMaxDepth) return false;
    if (state_[n] == Visiting) return false;
    if (state_[n] == Done) return true;
    const QByteArray chunk = Chunk(quint32(n));
    if (chunk.size() != qsizetype(blockLen_)) return false;
    if (chunk.startsWith("PMGL")) {
      state_[n] = Done;
      return EntriesAreSound(chunk, 0x14, 3, [](const Entry&) { return true; });
    }
    if (!chunk.startsWith("PMGI")) return false;
    state_[n] = Visiting;
    const bool sound = EntriesAreSound(chunk, 0x08, 1, [this, depth](const Entry& e) {
      return e.space < blocks_ && IndexTreeIsSound(qint32(e.space), depth + 1);
    });
    state_[n] = Done;
    return sound;
  }

  // The bytes of an object of the uncompressed section, found by its name; every
  // object of that name must agree, since either may be the one chmlib finds.
  std::optional<QByteArray> Uncompressed(const char* name, qint64 maxLength) {
    std::optional<QByteArray> found;
    for (const Entry& e : entries_) {
      if (e.name.compare(name, Qt::CaseInsensitive) != 0) continue;
      if (e.space != 0 || e.length > quint64(maxLength)) return std::nullopt;
      QByteArray bytes = ReadAt(dataOffset_ + e.start, qint64(e.length));
      if (bytes.size() != qsizetype(e.length) || (found && *found != bytes)) return std::nullopt;
      found = bytes;
    }
    return found;
  }

  // The compressed section: its control data and reset table must describe frames
  // of the usual size, each stored in no more room than chmlib's frame buffer, and
  // every compressed object must lie inside the frames the table lists.
  bool CompressionIsSound() {
    bool compressed = false;
    for (const Entry& e : entries_) compressed = compressed || e.space != 0;
    if (!compressed) return true;
    const auto control = Uncompressed("::DataSpace/Storage/MSCompressed/ControlData", 256);
    const auto table = Uncompressed(
        "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/ResetTable",
        1 << 24);
    if (!control || !table) return false;
    // Control data: "LZXC", version, reset interval, window size (both in frames
    // for version 2, counted in 32 bits as chmlib does) and windows per reset. The
    // window must be one the decompressor supports (2^15 to 2^21 bytes), and the
    // frames between two resets at least one.
    if (control->size() < 0x18 || control->mid(4, 4) != "LZXC") return false;
    quint32 resetInterval = U32(*control, 0x0c);
    quint32 windowSize = U32(*control, 0x10);
    const quint64 windowsPerReset = U32(*control, 0x14);
    if (U32(*control, 8) == 2) {
      resetInterval *= quint32(kFrame);
      windowSize *= quint32(kFrame);
    }
    if (windowSize < (1u << 15) || windowSize > (1u << 21) || (windowSize & (windowSize - 1)) != 0) return false;
    if (resetInterval == 0 || resetInterval % (windowSize / 2) != 0) return false;
    const quint64 framesPerReset = quint64(resetInterval / (windowSize / 2)) * windowsPerReset;
    if (framesPerReset == 0 || framesPerReset > 0xffffffffu) return false;
    // Reset table: version 2, the frame count, where the frame offsets start, the
    // lengths and the frame size.
    if (table->size() < 0x28 || U32(*table, 0) != 2) return false;
    const quint64 frames = U32(*table, 4);
    const quint64 tableOffset = U32(*table, 0x0c);
    const quint64 uncompressedLen = U64(*table, 0x10);
    const quint64 compressedLen = U64(*table, 0x18);
    if (U64(*table, 0x20) != kFrame || frames == 0) return false;
    if (tableOffset + frames * 8 > quint64(table->size())) return false;
    if (uncompressedLen > frames * kFrame) return false;
    quint64 previous = 0;
    for (quint64 i = 0; i < frames; ++i) {
      const quint64 at = U64(*table, int(tableOffset + i * 8));
      if (at < previous || at - previous > kFrame + kFrameSlack) return false;
      previous = at;
    }
    if (compressedLen < previous || compressedLen - previous > kFrame + kFrameSlack) return false;
    for (const Entry& e : entries_) {
      if (e.space == 0) continue;
      if (e.space != 1 || e.start > frames * kFrame || e.length > frames * kFrame - e.start) return false;
    }
    return true;
  }

  QFile& file_;
  quint64 dataOffset_ = 0;
  quint32 blockLen_ = 0;
  quint32 blocks_ = 0;
  quint64 chunksAt_ = 0;
  std::vector<State> state_;
  std::vector<Entry> entries_;
};

}  // namespace

QString HelpPathInFile(QString path) {
  path.replace(u'\\', u'/');
  if (!path.startsWith(u'/')) path.prepend(u'/');
  return path;
}

std::vector<HelpTopic> ParseSitemap(const QString& sitemap) {
  std::vector<HelpTopic> topics;
  int listDepth = 0;  // open <UL> lists
  std::optional<HelpTopic> entry;
  bool haveName = false, haveLocal = false;
  auto finishEntry = [&] {
    if (!entry) return;
    if (!entry->title.isEmpty() || !entry->local.isEmpty()) {
      // An entry can be at most one level below the entry before it.
      const int deepest = topics.empty() ? 0 : topics.back().depth + 1;
      entry->depth = std::min(std::max(listDepth - 1, 0), deepest);
      topics.push_back(*entry);
    }
    entry.reset();
  };
  qsizetype pos = 0;
  while ((pos = sitemap.indexOf(u'<', pos)) >= 0) {
    const Tag tag = ReadTag(sitemap, pos);
    if (tag.name == u"ul") {
      finishEntry();
      listDepth += tag.closing ? -1 : 1;
      listDepth = std::max(listDepth, 0);
    } else if (tag.name == u"object") {
      finishEntry();
      if (!tag.closing && Attribute(tag, QStringLiteral("type")).compare(u"text/sitemap", Qt::CaseInsensitive) == 0) {
        entry.emplace();
        haveName = haveLocal = false;
      }
    } else if (tag.name == u"li") {
      finishEntry();
    } else if (tag.name == u"param" && entry) {
      const QString name = Attribute(tag, QStringLiteral("name")).trimmed().toLower();
      // An entry may name several topics; the first one is the one the tree shows.
      if (name == u"name" && !haveName) {
        entry->title = Attribute(tag, QStringLiteral("value")).trimmed();
        haveName = true;
      } else if (name == u"local" && !haveLocal) {
        entry->local = Attribute(tag, QStringLiteral("value")).trimmed();
        haveLocal = true;
      }
    }
  }
  finishEntry();
  return topics;
}

// ===========================================================================

HelpFile::HelpFile(const QString& path) : path_(path) {
  QFile probe(path);
  if (!probe.open(QIODevice::ReadOnly)) throw Error(Utf8(QStringLiteral("「%1」を開けません").arg(path)));
  // A compiled help file starts with the "ITSF" signature, and it must be one that
  // chmlib can read safely.
  if (!HelpFileCheck(probe).IsSound())
    throw Error(Utf8(QStringLiteral("「%1」はヘルプファイルではありません").arg(path)));
  probe.close();
  chm_ = chm_open(platform::HelpLibraryFileName(path).constData());
  if (!chm_) throw Error(Utf8(QStringLiteral("「%1」はヘルプファイルではありません").arg(path)));
  ReadSystemInfo();
  contentsFile_ = FindContentsFile();
  if (!contentsFile_.isEmpty()) {
    contentsFolder_ = contentsFile_.left(contentsFile_.lastIndexOf(u'/') + 1);
    if (const auto data = Read(contentsFile_)) contents_ = ParseSitemap(DecodeText(*data));
  }
}

HelpFile::~HelpFile() {
  if (chm_) chm_close(chm_);
}

std::optional<QByteArray> HelpFile::Read(const QString& path) const {
  return ReadObject(chm_, HelpPathInFile(path).toUtf8().toStdString());
}

// #SYSTEM: a version word, then records of (code, length, data). Code 0 names the
// .hhc, 2 the default page, 3 the title, 4 starts with the language id.
void HelpFile::ReadSystemInfo() {
  const auto data = ReadObject(chm_, "/#SYSTEM");
  if (!data || data->size() < 4) return;
  auto word = [&](qsizetype at) {
    return static_cast<unsigned>(static_cast<unsigned char>((*data)[at])) |
           static_cast<unsigned>(static_cast<unsigned char>((*data)[at + 1])) << 8;
  };
  std::map<unsigned, QByteArray> records;
  qsizetype at = 4;
  while (at + 4 <= data->size()) {
    const unsigned code = word(at);
    const qsizetype length = word(at + 2);
    at += 4;
    if (at + length > data->size()) break;
    records.emplace(code, data->mid(at, length));
    at += length;
  }
  if (const auto it = records.find(4); it != records.end() && it->second.size() >= 4)
    languageId_ = static_cast<unsigned char>(it->second[0]) | static_cast<unsigned char>(it->second[1]) << 8;
  auto text = [&](unsigned code) {
    const auto it = records.find(code);
    if (it == records.end()) return QString();
    QByteArray bytes = it->second;
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0) bytes.truncate(nul);
    if (auto utf8 = StrictUtf8(bytes)) return utf8->trimmed();
    return DecodeLegacy(bytes).trimmed();
  };
  title_ = text(3);
  defaultTopic_ = text(2);
  contentsFile_ = text(0);
}

QString HelpFile::FindContentsFile() const {
  if (!contentsFile_.isEmpty() && Read(contentsFile_)) return HelpPathInFile(contentsFile_);
  // The compiler wrote no record of it: take the .hhc the file holds.
  std::vector<std::string> found;
  chm_enumerate(chm_, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, CollectContentsFiles, &found);
  if (found.empty()) return {};
  return HelpPathInFile(QString::fromUtf8(found.front()));
}

QString HelpFile::DecodeLegacy(const QByteArray& data) const {
  if (auto text = platform::DecodeCharset(data, CodePageOf(languageId_))) return *text;
  return QString::fromLatin1(data);
}

QString HelpFile::DecodeText(const QByteArray& data) const {
  if (auto declared = DecodeDeclared(data)) return *declared;
  if (auto utf8 = StrictUtf8(data)) return *utf8;
  return DecodeLegacy(data);
}

}  // namespace hororo
