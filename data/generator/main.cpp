// Makes the pack's data files: the card and feedback pictures and the sounds into the
// run folder, the pictures of the help pages into the help staging folder, and a contact
// sheet of every picture for a quick look.
//
//   hororo_datagen <run folder> <help staging folder> <contact sheet.png>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "pictures.h"
#include "sounds.h"
#include "wave_file.h"

namespace {

using hororo::data::Sound;

struct Picture {
  QString name;
  QImage image;
};

bool Save(const QString& path, const QImage& image, const char* format) {
  // Pictures carry no transparency: save them as plain 24-bit colour.
  // JPEG at high quality keeps the numbers crisp; the lossless formats use their defaults.
  const QImage plain = image.convertToFormat(QImage::Format_RGB888);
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: hororo_datagen <run folder> <help staging folder> <contact sheet.png>\n");
    return 2;
  }
  // Fonts need a GUI application; no screen is needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QDir run(QString::fromLocal8Bit(argv[1]));
  const QDir help(QString::fromLocal8Bit(argv[2]));
  const QString sheetPath = QString::fromLocal8Bit(argv[3]);
  bool ok = QDir().mkpath(run.path());

  std::vector<Picture> sheet;
  for (int value = 0; value <= 32; ++value) {
    const QString name = QStringLiteral("%1.jpg").arg(value);
    const QImage card = hororo::data::DrawCard(value, false);
    ok = Save(run.filePath(name), card, "JPG") && ok;
    sheet.push_back({name, card});
  }
  for (int value = 0; value <= 32; ++value) {
    const QString name = QStringLiteral("r%1.jpg").arg(value);
    const QImage card = hororo::data::DrawCard(value, true);
    ok = Save(run.filePath(name), card, "JPG") && ok;
    sheet.push_back({name, card});
  }
  const std::vector<std::pair<QString, QImage>> others = {
      {QStringLiteral("usabase.jpg"), hororo::data::DrawCardBack()},
      {QStringLiteral("maru1.bmp"), hororo::data::DrawCircleMark()},
      {QStringLiteral("batu1.bmp"), hororo::data::DrawCrossMark()},
      {QStringLiteral("mascot.bmp"), hororo::data::DrawMascot()},
  };
  for (const auto& [name, image] : others) {
    ok = Save(run.filePath(name), image, name.endsWith(QStringLiteral(".jpg")) ? "JPG" : "BMP") && ok;
    sheet.push_back({name, image});
  }

  const std::vector<std::pair<QString, QImage>> boards = {
      {QStringLiteral("kobaru"), hororo::data::DrawStonesHelp()},
      {QStringLiteral("fusaro"), hororo::data::DrawFlipHelp()},
      {QStringLiteral("mirubo"), hororo::data::DrawSmileHelp()},
  };
  for (const auto& [game, image] : boards) {
    ok = QDir().mkpath(help.filePath(game)) && ok;
    ok = Save(help.filePath(game + QStringLiteral("/board.png")), image, "PNG") && ok;
    sheet.push_back({game + QStringLiteral("/board.png"), image});
  }

  ok = SaveSound(run.filePath(QStringLiteral("maru1.wav")), hororo::data::MakeChime()) && ok;
  ok = SaveSound(run.filePath(QStringLiteral("batu1.wav")), hororo::data::MakeBuzzer()) && ok;
  ok = SaveSound(run.filePath(QStringLiteral("hakusyu2.wav")), hororo::data::MakeApplause()) && ok;
  ok = SaveSound(run.filePath(QStringLiteral("game3.wav")), hororo::data::MakeTune()) && ok;

  ok = Save(sheetPath, ContactSheet(sheet), "PNG") && ok;
  return ok ? 0 : 1;
}
