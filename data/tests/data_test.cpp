// Checks the data files laid out in the run folder (the tests' working folder) that
// several games share: the pictures decode at their sizes, the sounds are 16-bit PCM of
// their lengths at a comfortable level; and those every program declares: all are
// there, and the help files are compiled help holding their contents.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "common/testing/picture_checks.h"
#include "declared_programs.h"

namespace {

using hororo::testing::MeanDifference;
using hororo::testing::ReadPicture;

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

TEST(DataFilesTest, FeedbackPicturesHaveTheirSizesAndFormats) {
  struct Case {
    const char* name;
    QByteArray format;
    QSize size;
  };
  const Case cases[] = {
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

// Beside every picture a program declares, the same picture at twice the pixels, for
// screens that have them: twice the size, the same format, and brought down to the
// picture's size, nearer to that picture than to any other of that size.
TEST(DataFilesTest, EveryDeclaredPictureHasOneAtTwiceThePixelsThatLooksTheSame) {
  std::vector<std::pair<QString, QByteArray>> pictures;
  for (const hororo::pack::DeclaredProgram& program : hororo::pack::DeclaredPrograms())
    for (const std::string& file : program.dataFiles) {
      const QString name = QString::fromStdString(file);
      const QByteArray format = name.endsWith(QStringLiteral(".jpg"))   ? "jpeg"
                                : name.endsWith(QStringLiteral(".bmp")) ? "bmp"
                                                                        : QByteArray();
      const auto listed = [&name](const auto& p) { return p.first == name; };
      if (!format.isEmpty() && std::none_of(pictures.begin(), pictures.end(), listed))
        pictures.emplace_back(name, format);
    }
  ASSERT_FALSE(pictures.empty());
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

// Every data file the programs declare is laid out, and every help file is compiled
// help whose directory holds all its project put in: contents, pages, pictures.
TEST(DataFilesTest, EveryDeclaredFileIsThereAndHelpFilesHoldTheirProject) {
  for (const hororo::pack::DeclaredProgram& program : hororo::pack::DeclaredPrograms()) {
    SCOPED_TRACE(program.program);
    for (const std::string& name : program.dataFiles)
      EXPECT_GT(QFile(QString::fromStdString(name)).size(), 0) << name;
    if (program.helpFile.empty()) continue;
    const QByteArray file = ReadAll(QString::fromStdString(program.helpFile));
    ASSERT_TRUE(file.startsWith("ITSF")) << program.helpFile;
    ASSERT_FALSE(program.helpEntries.empty());
    // The directory of a compiled help file lists its entries by name in plain text.
    for (const std::string& entry : program.helpEntries)
      EXPECT_TRUE(file.contains("/" + QByteArray::fromStdString(entry))) << entry;
  }
}

}  // namespace
