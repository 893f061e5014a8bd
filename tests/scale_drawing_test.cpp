// The windows drawn at the desktop's scale factors (100 %, 125 %, 150 %, 200 %) and
// shown smaller to fit a small screen: the thin outlines of dorimen's inning markers
// and board and of pokkeri's hole markers keep all four edges, alike, and the focus
// mark stays dotted. Checked in the pixels the windows draw, where the design puts
// each rectangle at that scale. Where the screen has more pixels than the window, a
// picture box draws from the picture's file at twice the pixels ("mascot@2x.bmp"
// beside "mascot.bmp"), and from the named file where there is none.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "baseball/score_window.h"
#include "common/core/error.h"
#include "common/core/random_source.h"
#include "common/forms/forms.h"
#include "common/forms/picture_box.h"
#include "common/forms/program.h"
#include "common/forms/window_fit.h"
#include "common/testing/fake_sound.h"
#include "common/testing/message_box_recorder.h"
#include "common/testing/offscreen_screens.h"
#include "common/testing/scratch_folder.h"
#include "missing_digit/puzzle_window.h"

namespace hororo {
namespace {

using testing::TestScreen;

constexpr TestScreen kScreens[] = {
    {"at100", 1920, 1080, 96}, {"at125", 1920, 1080, 120}, {"at150", 1920, 1080, 144}, {"at200", 1920, 1080, 192}};

QScreen* ScreenNamed(const std::string& name) {
  for (QScreen* screen : QGuiApplication::screens())
    if (screen->name().toStdString() == name) return screen;
  return nullptr;
}

// A screen, and how much smaller than designed the window is shown there (1: at its
// design size; less: the area the test gives it is that much smaller than the design).
struct Scale {
  const char* screen;
  double fit;
};

void PrintTo(const Scale& s, std::ostream* out) { *out << s.screen << " fit " << s.fit; }

const Scale kScales[] = {{"at100", 1.0}, {"at125", 1.0},  {"at150", 1.0}, {"at200", 1.0},
                         {"at100", 0.7}, {"at125", 0.85}, {"at150", 0.9}};

class Random : public RandomSource {
 public:
  void Reseed() override {}
  int Uniform(int n) override { return static_cast<int>(next_++ % static_cast<unsigned>(n)); }

 private:
  unsigned next_ = 3;
};

class ScaleDrawingTest : public ::testing::TestWithParam<Scale> {
 protected:
  void TearDown() override { SetAvailableAreaSource({}); }

  // Shows `window` (designed at `design`) on the case's screen, at the case's fit,
  // and returns the factor from its design to the device pixels drawn.
  double ShowAndScale(QWidget* window, QSize design) {
    QScreen* screen = ScreenNamed(GetParam().screen);
    EXPECT_NE(screen, nullptr);
    const double fit = GetParam().fit;
    const QSize area(static_cast<int>(std::ceil(design.width() * fit)),
                     static_cast<int>(std::ceil(design.height() * fit)));
    SetAvailableAreaSource(
        [area](const QWidget& w) { return QRect(w.screen()->availableGeometry().topLeft() + QPoint(10, 40), area); });
    window->setScreen(screen);
    window->move(screen->geometry().topLeft() + QPoint(10, 40));
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    QTest::qWait(20);
    EXPECT_NEAR(static_cast<double>(window->width()) / design.width(), fit, 0.01);
    return window->devicePixelRatioF() * window->width() / design.width();
  }

  testing::MessageBoxRecorder boxes_;
  Random random_;
  testing::FakeSound sound_;
};

bool Near(QRgb pixel, const QColor& color) {
  return std::abs(qRed(pixel) - color.red()) < 40 && std::abs(qGreen(pixel) - color.green()) < 40 &&
         std::abs(qBlue(pixel) - color.blue()) < 40;
}

// The outline of the design rectangle `design` (in window coordinates) as drawn in
// `image` at `scale` device pixels to a design pixel. Each side's line is measured
// across the middle of the side, from its first line pixel within a pixel of where
// the side falls at that scale.
struct Line {
  int at = 0;     // the outermost row or column of the line
  int width = 0;  // 0: no line there
};
struct Edges {
  Line top, bottom, left, right;
};

std::ostream& operator<<(std::ostream& out, const Edges& e) {
  return out << "top " << e.top.width << ", bottom " << e.bottom.width << ", left " << e.left.width << ", right "
             << e.right.width;
}

Line LineFrom(const QImage& image, QPoint from, QPoint step, const QColor& color) {
  QPoint p = from - step;
  for (int i = 0; i < 3 && !Near(image.pixel(p), color); ++i) p += step;
  Line line{step.x() + step.y() > 0 ? (step.x() ? p.x() : p.y()) : (step.x() ? p.x() : p.y()), 0};
  while (image.rect().contains(p) && Near(image.pixel(p), color) && line.width < 10) {
    ++line.width;
    p += step;
  }
  return line;
}

QRectF DeviceRect(const QRect& design, double scale) {
  return QRectF(design.x() * scale, design.y() * scale, design.width() * scale, design.height() * scale);
}

Edges MeasureOutline(const QImage& image, const QRect& design, double scale) {
  const QRectF device = DeviceRect(design, scale);
  const int midX = static_cast<int>(device.center().x());
  const int midY = static_cast<int>(device.center().y());
  const auto edge = [](double at) { return static_cast<int>(std::floor(at + 0.5)); };
  return {LineFrom(image, {midX, edge(device.top())}, {0, 1}, Qt::black),
          LineFrom(image, {midX, edge(device.bottom()) - 1}, {0, -1}, Qt::black),
          LineFrom(image, {edge(device.left()), midY}, {1, 0}, Qt::black),
          LineFrom(image, {edge(device.right()) - 1, midY}, {-1, 0}, Qt::black)};
}

// Every side has a black line, all four alike and no wider than the design's one
// pixel rounds to (at least one device pixel), the top and bottom lines run unbroken
// from side to side, and the inside shows the fill.
void ExpectOutline(const QImage& image, const QRect& design, double scale, const QColor& fill) {
  const Edges e = MeasureOutline(image, design, scale);
  const int most = std::max(1, static_cast<int>(std::lround(scale)));
  EXPECT_GE(e.top.width, 1) << e;
  EXPECT_TRUE(e.top.width == e.bottom.width && e.top.width == e.left.width && e.top.width == e.right.width) << e;
  EXPECT_LE(e.top.width, most) << e;
  if (e.top.width == 0 || e.bottom.width == 0 || e.left.width == 0 || e.right.width == 0) return;
  int gaps = 0;
  for (int x = e.left.at; x <= e.right.at; ++x)
    for (int y : {e.top.at, e.bottom.at})
      if (!Near(image.pixel(x, y), Qt::black)) ++gaps;
  EXPECT_EQ(gaps, 0);
  EXPECT_TRUE(Near(image.pixel(DeviceRect(design, scale).center().toPoint()), fill));
}

TEST_P(ScaleDrawingTest, DorimensMarkersAndBoardKeepAllFourEdges) {
  const auto board = std::unique_ptr<baseball::TForm1>(CreateForm<baseball::TForm1>(random_, sound_.Factory()));
  const double scale = ShowAndScale(board.get(), {735, 513});
  const QImage image = board->grab().toImage();
  // The markers under the innings, white, on the white board.
  constexpr std::array<int, 9> kMarkerLeft = {83, 143, 204, 265, 325, 387, 448, 509, 570};
  for (int k = 0; k < 9; ++k) {
    SCOPED_TRACE(k + 1);
    ExpectOutline(image, QRect(kMarkerLeft[k], 185, 54, 12), scale, Qt::white);
  }
  {
    SCOPED_TRACE("board");
    ExpectOutline(image, QRect(16, 8, 697, 230), scale, Qt::white);
  }
}

TEST_P(ScaleDrawingTest, PokkerisHoleMarkersKeepAllFourEdges) {
  const auto puzzle =
      std::unique_ptr<missing_digit::TForm1>(CreateForm<missing_digit::TForm1>(random_, sound_.Factory()));
  const double scale = ShowAndScale(puzzle.get(), {714, 760});
  ASSERT_TRUE(QTest::qWaitFor([&] { return puzzle->Model().TryNumber() == 1; }));
  puzzle->RadioGroup2->Item(2)->click();  // three holes
  QTest::qWait(20);
  const QImage image = puzzle->grab().toImage();
  // The markers' places in the puzzle panel (at 8, 61), cell by cell.
  constexpr std::array<QPoint, 11> kMarkerAt = {QPoint(),         QPoint(238, 93),  QPoint(297, 93),  QPoint(356, 93),
                                                QPoint(238, 174), QPoint(297, 174), QPoint(356, 174), QPoint(179, 263),
                                                QPoint(238, 263), QPoint(297, 263), QPoint(356, 263)};
  int holes = 0;
  for (int n = 1; n <= missing_digit::kCellCount; ++n) {
    if (puzzle->Model().State(n) != missing_digit::CellState::Hole) continue;
    SCOPED_TRACE(n);
    ++holes;
    ExpectOutline(image, QRect(QPoint(8, 61) + kMarkerAt[n], QSize(n == 2 ? 49 : 53, 9)), scale, Qt::red);
  }
  EXPECT_EQ(holes, 3);
}

// The focus mark of a check box reached with Tab: the pixels that differ from the box
// without the focus, dotted along all four sides.
TEST_P(ScaleDrawingTest, TheFocusMarkStaysDotted) {
  Form form;
  form.SetupWindow(QStringLiteral("focus"), 300, 120, MakeFont(fonts::kPGothic, 12));
  QCheckBox* first = MakeCheckBox(&form, QStringLiteral("CheckBox1"), 20, 20, 200, 30, QStringLiteral("いち"),
                                  MakeFont(fonts::kPGothic, 19), false);
  QCheckBox* second = MakeCheckBox(&form, QStringLiteral("CheckBox2"), 20, 70, 200, 30, QStringLiteral("に"),
                                   MakeFont(fonts::kPGothic, 19), false);
  ShowAndScale(&form, {300, 120});
  first->setFocus(Qt::OtherFocusReason);
  QTest::qWait(10);
  QTest::keyClick(&form, Qt::Key_Tab);
  QTest::keyClick(&form, Qt::Key_Backtab);  // the first box has the focus, from the keyboard
  ASSERT_TRUE(first->hasFocus());
  const QImage without = form.grab().toImage();
  QTest::keyClick(&form, Qt::Key_Tab);
  ASSERT_TRUE(second->hasFocus());
  const QImage with = form.grab().toImage();
  ASSERT_EQ(with.size(), without.size());

  // The mark: what turned to the text's colour (black) inside the second box (its
  // tick box takes a focus colour of its own as well).
  const auto marked = [&](QPoint p) { return with.pixel(p) != without.pixel(p) && Near(with.pixel(p), Qt::black); };
  const qreal dpr = form.devicePixelRatioF();
  const QRect box(second->mapTo(&form, QPoint(0, 0)) * dpr, second->size() * dpr);
  QRect mark;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x)
      if (marked({x, y})) mark |= QRect(x, y, 1, 1);
  ASSERT_FALSE(mark.isEmpty());
  // Along each side of the mark's rectangle, between its corners (where two sides'
  // dots may meet): dots and gaps in turn, none longer than a dot of the mark's own
  // width (rounded up).
  const int dot = std::max(1, static_cast<int>(std::ceil(dpr * form.width() / 300.0 - 0.25)));
  const auto runs = [&marked](QPoint from, QPoint step, int length, int* longest) {
    int count = 0, run = 0;
    *longest = 0;
    bool inDot = false;
    for (int i = 0; i < length; ++i, from += step) {
      const bool on = marked(from);
      run = on ? run + 1 : 0;
      *longest = std::max(*longest, run);
      if (on && !inDot) ++count;
      inDot = on;
    }
    return count;
  };
  struct Side {
    const char* name;
    QPoint from, step;
    int length;
  };
  const Side sides[] = {{"top", mark.topLeft(), {1, 0}, mark.width()},
                        {"bottom", mark.bottomLeft(), {1, 0}, mark.width()},
                        {"left", mark.topLeft(), {0, 1}, mark.height()},
                        {"right", mark.topRight(), {0, 1}, mark.height()}};
  for (const Side& side : sides) {
    SCOPED_TRACE(side.name);
    int longest = 0;
    const int inner = side.length - 4 * dot;
    const int dots = runs(side.from + side.step * 2 * dot, side.step, inner, &longest);
    EXPECT_GE(dots, inner / (2 * dot) - 1);
    EXPECT_LE(longest, dot);
  }
}

// The device pixels `design` (in window coordinates) covers in `image`, drawn at `scale`.
QImage DevicePart(const QImage& image, const QRect& design, double scale) {
  return image.copy(QRect(
      QPoint(static_cast<int>(std::lround(design.x() * scale)), static_cast<int>(std::lround(design.y() * scale))),
      QSize(static_cast<int>(std::lround(design.width() * scale)),
            static_cast<int>(std::lround(design.height() * scale)))));
}

// pokkeri's mascot (Image1, at 17, 19 in the puzzle panel at 8, 61): at 200 % its
// pixels are those of "mascot@2x.bmp", one for one; at 100 % those of "mascot.bmp".
TEST_P(ScaleDrawingTest, PicturesComeFromTheFileAtTwiceThePixelsWhereTheScreenHasThem) {
  const auto puzzle =
      std::unique_ptr<missing_digit::TForm1>(CreateForm<missing_digit::TForm1>(random_, sound_.Factory()));
  const double scale = ShowAndScale(puzzle.get(), {714, 760});
  ASSERT_TRUE(QTest::qWaitFor([&] { return puzzle->Model().TryNumber() == 1; }));
  QTest::qWait(20);
  const QImage drawn =
      DevicePart(puzzle->grab().toImage(), QRect(8 + 17, 61 + 19, 80, 80), scale).convertToFormat(QImage::Format_RGB32);
  const QImage sharp = QImage(QStringLiteral("mascot@2x.bmp")).convertToFormat(QImage::Format_RGB32);
  const QImage plain = QImage(QStringLiteral("mascot.bmp")).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(sharp.size(), QSize(160, 160));
  if (scale == 2.0) {
    EXPECT_EQ(drawn, sharp);
  } else if (scale == 1.0) {
    EXPECT_EQ(drawn, plain);
  }
}

// A picture box in a folder of its own, at 200 % and 150 %: the file at twice the
// pixels is drawn where it is there, the named one where it is not (and at 100 %),
// and without the named file the box reports it missing as it does without both.
TEST(SharpPictureTest, TheNamedFileDecidesTheFileAtTwiceThePixelsOnlyHelps) {
  testing::ScratchFolder folder;
  ASSERT_TRUE(folder.IsValid());
  QImage plain(8, 8, QImage::Format_RGB32);
  plain.fill(Qt::green);
  // One device pixel black, the next white: nothing an 8 × 8 green picture can give.
  QImage sharp(16, 16, QImage::Format_RGB32);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) sharp.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
  ASSERT_TRUE(plain.save(QStringLiteral("p.bmp")) && sharp.save(QStringLiteral("p@2x.bmp")));
  ASSERT_TRUE(plain.save(QStringLiteral("q.bmp")));
  ASSERT_TRUE(sharp.save(QStringLiteral("s@2x.bmp")));
  const auto greenPixels = [](const QImage& image) {
    int green = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) green += Near(image.pixel(x, y), Qt::green) ? 1 : 0;
    return green;
  };

  for (const char* screen : {"at200", "at150", "at100"}) {
    SCOPED_TRACE(screen);
    Form form;
    form.SetupWindow(QStringLiteral("pictures"), 100, 60, MakeFont(fonts::kPGothic, 12));
    auto* box = new PictureBox(&form, 10, 10, 8, 8);
    form.setScreen(ScreenNamed(screen));
    form.move(form.screen()->geometry().topLeft() + QPoint(10, 40));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const double dpr = form.devicePixelRatioF();
    const auto drawn = [&] {
      return DevicePart(form.grab().toImage(), QRect(10, 10, 8, 8), dpr).convertToFormat(QImage::Format_RGB32);
    };

    box->LoadFromFile(QStringLiteral("p.bmp"));
    const QImage fromSharp = drawn();
    if (dpr == 2.0) {
      EXPECT_EQ(fromSharp, sharp);
    }
    if (dpr > 1.0) {
      EXPECT_EQ(greenPixels(fromSharp), 0);
    } else {
      EXPECT_EQ(fromSharp, plain);
    }
    box->LoadFromFile(QStringLiteral("q.bmp"));  // no q@2x.bmp
    EXPECT_EQ(greenPixels(drawn()), drawn().width() * drawn().height());

    std::string withoutBoth, withSharpOnly;
    try {
      box->LoadFromFile(QStringLiteral("t.bmp"));
    } catch (const Error& e) {
      withoutBoth = e.what();
    }
    try {
      box->LoadFromFile(QStringLiteral("s.bmp"));  // only s@2x.bmp is there
    } catch (const Error& e) {
      withSharpOnly = e.what();
    }
    EXPECT_EQ(QString::fromStdString(withSharpOnly), QStringLiteral("画像ファイル「s.bmp」が見つかりません"));
    EXPECT_EQ(QString::fromStdString(withoutBoth), QStringLiteral("画像ファイル「t.bmp」が見つかりません"));
    EXPECT_TRUE(box->Picture().isNull());
    EXPECT_EQ(greenPixels(drawn()), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaleDrawingTest, ::testing::ValuesIn(kScales),
                         [](const ::testing::TestParamInfo<Scale>& info) {
                           return std::string(info.param.screen) + "_fit" +
                                  std::to_string(static_cast<int>(std::lround(info.param.fit * 100)));
                         });

}  // namespace
}  // namespace hororo

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const hororo::testing::OffscreenScreens screens{hororo::kScreens[0], hororo::kScreens[1], hororo::kScreens[2],
                                                  hororo::kScreens[3]};
  hororo::Application app(argc, argv, QStringLiteral("テスト"));
  return RUN_ALL_TESTS();
}
