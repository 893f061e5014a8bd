// Checks the data files laid out in the run folder (the tests' working folder): the
// pictures decode at their sizes, the sounds are 16-bit PCM of their lengths at a
// comfortable level, and the help files are compiled help holding their contents.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

QByteArray ReadAll(const QString& name) {
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// The format and samples of a mono or stereo 16-bit PCM wave file.
struct Wave {
  std::string error;  // empty when the file is a valid 16-bit PCM wave file
  int formatTag = 0;
  int channels = 0;
  int rate = 0;
  int bits = 0;
  std::vector<int16_t> samples;
  double Seconds() const { return channels ? double(samples.size()) / channels / rate : 0; }
};

uint32_t Le(const QByteArray& b, qsizetype at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + i]);
  return v;
}

Wave ReadWave(const QString& name) {
  Wave wave;
  const QByteArray b = ReadAll(name);
  if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE") {
    wave.error = "no RIFF/WAVE header";
    return wave;
  }
  if (Le(b, 4, 4) + 8 != static_cast<uint32_t>(b.size())) wave.error = "RIFF size does not match the file";
  bool haveFormat = false, haveData = false;
  for (qsizetype at = 12; at + 8 <= b.size();) {
    const QByteArray id = b.mid(at, 4);
    const qsizetype size = Le(b, at + 4, 4);
    const qsizetype body = at + 8;
    if (body + size > b.size()) {
      wave.error = "chunk " + id.toStdString() + " runs past the end";
      return wave;
    }
    if (id == "fmt " && size >= 16) {
      haveFormat = true;
      wave.formatTag = static_cast<int>(Le(b, body, 2));
      wave.channels = static_cast<int>(Le(b, body + 2, 2));
      wave.rate = static_cast<int>(Le(b, body + 4, 4));
      wave.bits = static_cast<int>(Le(b, body + 14, 2));
      if (Le(b, body + 8, 4) != static_cast<uint32_t>(wave.rate * wave.channels * wave.bits / 8) ||
          Le(b, body + 12, 2) != static_cast<uint32_t>(wave.channels * wave.bits / 8))
        wave.error = "byte rate or block size does not fit the format";
    } else if (id == "data") {
      haveData = true;
      for (qsizetype i = 0; i + 1 < size; i += 2)
        wave.samples.push_back(static_cast<int16_t>(Le(b, body + i, 2)));
    }
    at = body + size + (size & 1);
  }
  if (!haveFormat || !haveData) wave.error = "missing fmt or data chunk";
  else if (wave.formatTag != 1 || wave.bits != 16) wave.error = "not 16-bit PCM";
  else if (wave.channels < 1 || wave.channels > 2) wave.error = "unexpected channel count";
  return wave;
}

// Mean difference per colour channel, 0..255, of two pictures of the same size.
double MeanDifference(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
  double sum = 0;
  for (int row = 0; row < x.height(); ++row)
    for (int col = 0; col < x.width(); ++col) {
      const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
  return sum / (3.0 * x.width() * x.height());
}

// Reads a picture, checking that its content is in the format its name says.
QImage ReadPicture(const QString& name, const QByteArray& format) {
  QImageReader reader(name);
  EXPECT_EQ(reader.format(), format) << name.toStdString();
  return reader.read();
}

TEST(DataFilesTest, CardPicturesHaveTheCardSizeAndPickedCardsStandOut) {
  QImage previous;
  for (int value = 0; value <= 32; ++value) {
    SCOPED_TRACE(value);
    const QImage normal = ReadPicture(QStringLiteral("%1.jpg").arg(value), "jpeg");
    const QImage picked = ReadPicture(QStringLiteral("r%1.jpg").arg(value), "jpeg");
    ASSERT_FALSE(normal.isNull());
    ASSERT_FALSE(picked.isNull());
    EXPECT_EQ(normal.size(), QSize(55, 65));
    EXPECT_EQ(picked.size(), QSize(55, 65));
    // At a glance: most of the card changes colour, not just a few pixels.
    EXPECT_GT(MeanDifference(normal, picked), 40.0);
    // Every value has a picture of its own.
    if (!previous.isNull()) {
      EXPECT_GT(MeanDifference(previous, normal), 2.0);
    }
    previous = normal;
  }
}

TEST(DataFilesTest, OtherPicturesHaveTheirSizesAndFormats) {
  struct Case {
    const char* name;
    QByteArray format;
    QSize size;
  };
  const Case cases[] = {
      {"usabase.jpg", "jpeg", {55, 65}},
      {"maru1.bmp", "bmp", {80, 80}},
      {"batu1.bmp", "bmp", {80, 80}},
      {"mascot.bmp", "bmp", {80, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage image = ReadPicture(QString::fromLatin1(c.name), c.format);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), c.size);
  }
  // Right and wrong never look alike.
  EXPECT_GT(MeanDifference(QImage(QStringLiteral("maru1.bmp")), QImage(QStringLiteral("batu1.bmp"))), 10.0);
}

// Beside every picture the same picture at twice the pixels, for screens that have
// them: twice the size, the same format, and brought down to the picture's size,
// nearer to that picture than to any other of that size.
TEST(DataFilesTest, EveryPictureHasOneAtTwiceThePixelsThatLooksTheSame) {
  std::vector<std::pair<QString, QByteArray>> pictures = {{QStringLiteral("usabase.jpg"), "jpeg"},
                                                          {QStringLiteral("maru1.bmp"), "bmp"},
                                                          {QStringLiteral("batu1.bmp"), "bmp"},
                                                          {QStringLiteral("mascot.bmp"), "bmp"}};
  for (int value = 0; value <= 32; ++value) {
    pictures.emplace_back(QStringLiteral("%1.jpg").arg(value), "jpeg");
    pictures.emplace_back(QStringLiteral("r%1.jpg").arg(value), "jpeg");
  }
  std::vector<QImage> plains;
  for (const auto& [name, format] : pictures) plains.push_back(ReadPicture(name, format));
  for (size_t i = 0; i < pictures.size(); ++i) {
    const auto& [name, format] = pictures[i];
    SCOPED_TRACE(name.toStdString());
    const QImage sharp = ReadPicture(QString(name).insert(name.lastIndexOf(u'.'), QStringLiteral("@2x")), format);
    ASSERT_FALSE(plains[i].isNull());
    ASSERT_FALSE(sharp.isNull());
    ASSERT_EQ(sharp.size(), plains[i].size() * 2);
    const QImage down = sharp.scaled(plains[i].size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double own = MeanDifference(down, plains[i]);
    for (size_t j = 0; j < plains.size(); ++j) {
      if (j != i && plains[j].size() == plains[i].size()) {
        EXPECT_LT(own, MeanDifference(down, plains[j])) << pictures[j].first.toStdString();
      }
    }
  }
}

TEST(DataFilesTest, SoundsArePcmOfTheirLengthsAtAComfortableLevel) {
  struct Case {
    const char* name;
    double minSeconds;
    double maxSeconds;
  };
  const Case cases[] = {
      {"maru1.wav", 0.2, 1.0},
      {"batu1.wav", 0.2, 1.0},
      {"hakusyu2.wav", 2.5, 3.5},
      {"game3.wav", 20.0, 40.0},
  };
  const int belowOneDb = static_cast<int>(32768 * std::pow(10.0, -1.0 / 20.0));  // -1 dBFS
  const int audible = static_cast<int>(32768 * std::pow(10.0, -20.0 / 20.0));    // -20 dBFS
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Wave wave = ReadWave(QString::fromLatin1(c.name));
    ASSERT_EQ(wave.error, "");
    EXPECT_TRUE(wave.rate == 22050 || wave.rate == 44100) << wave.rate;
    EXPECT_GE(wave.Seconds(), c.minSeconds);
    EXPECT_LE(wave.Seconds(), c.maxSeconds);
    int peak = 0;
    for (int16_t s : wave.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_LT(peak, belowOneDb);
    EXPECT_GT(peak, audible);
    // Starting and ending in silence: no click when a sound starts, stops, or the
    // music is played again from its beginning.
    ASSERT_GE(wave.samples.size(), 2u);
    EXPECT_LE(std::abs(wave.samples.front()), 64);
    EXPECT_LE(std::abs(wave.samples.back()), 64);
  }
}

TEST(DataFilesTest, HelpFilesAreCompiledHelpWithContentsPagesAndBoardPicture) {
  for (const char* game : {"kobaru", "fusaro", "mirubo"}) {
    SCOPED_TRACE(game);
    const QByteArray file = ReadAll(QStringLiteral("%1.chm").arg(QString::fromLatin1(game)));
    ASSERT_TRUE(file.startsWith("ITSF"));
    // The directory of a compiled help file lists its entries by name in plain text.
    for (const QByteArray& entry : {"/" + QByteArray(game) + ".hhc", QByteArray("/index.html"),
                                    QByteArray("/asobikata.html"), QByteArray("/board.png")})
      EXPECT_TRUE(file.contains(entry)) << entry.toStdString();
  }
}

}  // namespace
