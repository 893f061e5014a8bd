// Makes the pack's data files named on the command line: the games' pictures and sounds
// into the run folder, the pictures of the help pages ("<program>/board.png") into the
// help staging folder, the programs' icons ("hicolor/<size>x<size>/apps/<program>.png")
// likewise into the second folder, a program's Windows icon ("windows/<program>.ico", every
// size in one file) there too, a program's icon on an opaque tile for a home screen
// ("tiles/<percent>/<size>x<size>/<program>.png", see Tile) there too, and a contact
// sheet of every picture for a quick look. The build names the files, as the programs
// declare them; what each is made by comes from the drawing sources of the program
// folders and of data/ (drawings.h). A name that no drawing source makes is an error.
//
//   hororo_datagen <run folder> <help staging folder> <contact sheet.png> <file>...
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "data/generator/drawings.h"
#include "data/generator/wave_file.h"

namespace {

using hororo::data::Sound;

struct Picture {
  QString name;
  QImage image;
};

bool Save(const QString& path, const QImage& image, const char* format, bool keepAlpha = false) {
  // Pictures carry no transparency: save them as plain 24-bit colour. Icons keep theirs.
  // JPEG at high quality keeps the numbers crisp; the lossless formats use their defaults.
  const QImage plain = image.convertToFormat(keepAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB888);
  if (plain.save(path, format, qstrcmp(format, "JPG") == 0 ? 95 : -1)) return true;
  std::fprintf(stderr, "hororo_datagen: cannot write %s\n", qPrintable(path));
  return false;
}

bool SaveSound(const QString& path, const Sound& sound) {
  if (hororo::data::WriteWave(path.toStdString(), sound)) return true;
  std::fprintf(stderr, "hororo_datagen: cannot write %s\n", qPrintable(path));
  return false;
}

// All pictures side by side on one sheet, each with its name under it.
QImage ContactSheet(const std::vector<Picture>& pictures) {
  const int width = 1000, gap = 12, labelHeight = 16;
  // Lay the pictures out in rows, left to right.
  std::vector<QPoint> places;
  int x = gap, y = gap, rowHeight = 0;
  for (const Picture& picture : pictures) {
    if (x + picture.image.width() > width - gap && x > gap) {
      x = gap;
      y += rowHeight + labelHeight + gap;
      rowHeight = 0;
    }
    places.emplace_back(x, y);
    x += std::max(picture.image.width(), 56) + gap;
    rowHeight = std::max(rowHeight, picture.image.height());
  }
  QImage sheet(width, y + rowHeight + labelHeight + gap, QImage::Format_RGB32);
  sheet.fill(QColor(0xd8, 0xde, 0xe6));
  QPainter p(&sheet);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(10);
  p.setFont(font);
  for (size_t i = 0; i < pictures.size(); ++i) {
    const QImage& image = pictures[i].image;
    p.drawImage(places[i], image);
    p.setPen(QColor(0x33, 0x33, 0x33));
    p.drawText(QRect(places[i].x() - 4, places[i].y() + image.height() + 1, std::max(image.width(), 56) + 8,
                     labelHeight), Qt::AlignHCenter | Qt::AlignTop, pictures[i].name);
  }
  return sheet;
}

// A Windows icon file: a directory of images, each a PNG (as Windows reads them since
// Vista) of one of the sizes Explorer and the taskbar ask for.
bool SaveWindowsIcon(const QString& path, const QString& program) {
  const int sizes[] = {16, 20, 24, 32, 40, 48, 64, 256};
  QList<QByteArray> images;
  for (const int size : sizes) {
    const QImage icon = hororo::data::DrawIcon(program, size);
    if (icon.isNull()) {
      std::fprintf(stderr,
                   "hororo_datagen: %s has no icon: a drawing source of its folder registers one with add.Icon "
                   "(HORORO_DRAWINGS in data/generator/drawings.h)\n",
                   qPrintable(program));
      return false;
    }
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    icon.convertToFormat(QImage::Format_ARGB32).save(&png, "PNG");
    images.push_back(png.data());
  }
  QByteArray file;
  const auto put16 = [&file](quint16 v) { file.append(char(v & 0xff)).append(char(v >> 8)); };
  const auto put32 = [&](quint32 v) {
    put16(quint16(v & 0xffff));
    put16(quint16(v >> 16));
  };
  put16(0);  // reserved
  put16(1);  // an icon, not a cursor
  put16(quint16(images.size()));
  quint32 offset = 6 + 16 * quint32(images.size());
  for (qsizetype i = 0; i < images.size(); ++i) {
    const int size = sizes[i];
    file.append(char(size >= 256 ? 0 : size)).append(char(size >= 256 ? 0 : size));  // 0 stands for 256
    file.append(char(0)).append(char(0));  // no palette, reserved
    put16(1);   // colour planes
    put16(32);  // bits a pixel
    put32(quint32(images[i].size()));
    put32(offset);
    offset += quint32(images[i].size());
  }
  for (const QByteArray& image : images) file.append(image);
  QFile out(path);
  if (out.open(QIODevice::WriteOnly) && out.write(file) == file.size()) return true;
  std::fprintf(stderr, "hororo_datagen: cannot write %s\n", qPrintable(path));
  return false;
}

// An icon's name in the icon theme's layout: size and program.
const QRegularExpression& IconName() {
  static const QRegularExpression icon(QStringLiteral("^hicolor/([0-9]{1,3})x\\1/apps/([a-z][a-z0-9]*)\\.png$"));
  return icon;
}

// A tile's name: the icon's share of the tile in percent, the tile's size and program.
const QRegularExpression& TileName() {
  static const QRegularExpression tile(
      QStringLiteral("^tiles/([1-9][0-9]?)/([0-9]{1,3})x\\2/([a-z][a-z0-9]*)\\.png$"));
  return tile;
}

// A program's icon at `percent` of `size`, centred on an opaque white square: what a home
// screen shows for the web pages. iOS fills an icon's transparent parts with black and
// rounds the corners itself (80 % keeps the icon's own rounded frame clear of them);
// Android's and ChromeOS's masks keep a circle of four fifths of the tile (at 60 % the
// whole icon lies inside it).
QImage Tile(const QString& program, int percent, int size) {
  const int inner = size * percent / 100;
  const QImage icon = hororo::data::DrawIcon(program, inner);
  if (icon.isNull()) return {};
  QImage tile(size, size, QImage::Format_RGB32);
  tile.fill(Qt::white);
  QPainter painter(&tile);
  painter.drawImage((size - inner) / 2, (size - inner) / 2, icon);
  return tile;
}

// The picture a name stands for: a data file, a help page's picture
// "<program>/<picture>", a program's icon, or its tile.
std::optional<QImage> PictureFor(const QString& name) {
  if (const auto m = IconName().match(name); m.hasMatch()) {
    QImage icon = hororo::data::DrawIcon(m.captured(2), m.captured(1).toInt());
    if (icon.isNull()) return std::nullopt;
    return icon;
  }
  if (const auto m = TileName().match(name); m.hasMatch()) {
    QImage tile = Tile(m.captured(3), m.captured(1).toInt(), m.captured(2).toInt());
    if (tile.isNull()) return std::nullopt;
    return tile;
  }
  const auto& pictures = hororo::data::TheCatalogue().pictures;
  const auto found = pictures.find(name);
  if (found == pictures.end()) return std::nullopt;
  return found->second();
}

std::optional<Sound> SoundFor(const QString& name) {
  const auto& sounds = hororo::data::TheCatalogue().sounds;
  const auto found = sounds.find(name);
  if (found == sounds.end()) return std::nullopt;
  return found->second();
}

const char* FormatOf(const QString& name) {
  return name.endsWith(QStringLiteral(".jpg")) ? "JPG" : name.endsWith(QStringLiteral(".png")) ? "PNG" : "BMP";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: hororo_datagen <run folder> <help staging folder> <contact sheet.png> <file>...\n");
    return 2;
  }
  // Fonts need a GUI application; no screen is needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QDir run(QString::fromLocal8Bit(argv[1]));
  const QDir help(QString::fromLocal8Bit(argv[2]));
  const QString sheetPath = QString::fromLocal8Bit(argv[3]);
  bool ok = QDir().mkpath(run.path());
  for (const QString& problem : hororo::data::TheCatalogue().problems) {
    std::fprintf(stderr, "hororo_datagen: %s\n", qPrintable(problem));
    ok = false;
  }

  std::vector<Picture> sheet;
  QStringList withoutIcon;
  for (int i = 4; i < argc; ++i) {
    const QString name = QString::fromLocal8Bit(argv[i]);
    // Help pictures go to the staging folder of their game's help pages.
    const QString path = name.contains(u'/') ? help.filePath(name) : run.filePath(name);
    static const QRegularExpression windowsIcon(QStringLiteral("^windows/([a-z][a-z0-9]*)\\.ico$"));
    if (const auto m = windowsIcon.match(name); m.hasMatch()) {
      ok = QDir().mkpath(QFileInfo(path).path()) && ok;
      ok = SaveWindowsIcon(path, m.captured(1)) && ok;
    } else if (const auto picture = PictureFor(name)) {
      ok = QDir().mkpath(QFileInfo(path).path()) && ok;
      ok = Save(path, *picture, FormatOf(name), IconName().match(name).hasMatch()) && ok;
      sheet.push_back({name, *picture});
    } else if (const auto sound = SoundFor(name)) {
      ok = SaveSound(path, *sound) && ok;
    } else if (const auto m = IconName().match(name); m.hasMatch()) {
      if (!withoutIcon.contains(m.captured(2))) {
        withoutIcon.append(m.captured(2));
        std::fprintf(stderr,
                     "hororo_datagen: %s has no icon: a drawing source of its folder registers one with add.Icon "
                     "(HORORO_DRAWINGS in data/generator/drawings.h)\n",
                     qPrintable(m.captured(2)));
      }
      ok = false;
    } else {
      std::fprintf(stderr,
                   "hororo_datagen: nothing makes %s: a drawing source of the program that reads it registers it "
                   "(HORORO_DRAWINGS in data/generator/drawings.h)\n",
                   qPrintable(name));
      ok = false;
    }
  }

  if (!sheet.empty()) ok = Save(sheetPath, ContactSheet(sheet), "PNG") && ok;
  return ok ? 0 : 1;
}
