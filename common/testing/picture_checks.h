#pragma once
// Checks of the generated pictures, for the data tests.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <cstdlib>

namespace hororo::testing {

// Mean difference per colour channel, 0..255, of two pictures of the same size.
inline double MeanDifference(const QImage& a, const QImage& b) {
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
inline QImage ReadPicture(const QString& name, const QByteArray& format) {
  QImageReader reader(name);
  EXPECT_EQ(reader.format(), format) << name.toStdString();
  return reader.read();
}

}  // namespace hororo::testing
