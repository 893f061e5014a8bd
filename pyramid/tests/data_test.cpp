// zunaku's pictures laid out in the run folder (the tests' working folder): every card
// from 0 to 32, normal and picked, and the card back, as JPEG at the card's size.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include "common/testing/picture_checks.h"

namespace {

using hororo::testing::MeanDifference;
using hororo::testing::ReadPicture;

TEST(CardPictures, HaveTheCardSizeAndPickedCardsStandOut) {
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

TEST(CardPictures, TheBackIsAJpegOfTheCardSize) {
  const QImage back = ReadPicture(QStringLiteral("usabase.jpg"), "jpeg");
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(back.size(), QSize(55, 65));
}

}  // namespace
