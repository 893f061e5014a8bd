// The help window opened with the help button and closed, again and again, with a
// screen reader's bridge on (screen_reader_bridge.sh runs this test with Qt's AT-SPI
// bridge on a private X server and session bus): after a warm-up the program's heap,
// as its allocator reports it, stays where it was.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <limits>

#include "common/forms/forms.h"
#include "common/help/help_button.h"
#include "common/help/help_viewer.h"
#include "common/testing/heap_in_use.h"
#include "common/testing/message_box_recorder.h"
#include "common/testing/scratch_folder.h"

namespace hororo {
namespace {

// The warm-up outlasts the first fill of Qt's caches (fonts, glyphs, shaped text),
// which then stay at about the same size: they grow by a little at every window and
// are swept every ten seconds.
constexpr int kWarmUp = 200;
constexpr int kRounds = 400;
// What a round may keep on average: well under what each round kept while the
// announcements of the contents tree leaked (800 to 1,000 bytes here), and well over
// what the caches move (150 bytes a round at most, Xlib's list of requests sent
// through xcb, which it empties now and then, the most of it).
constexpr std::ptrdiff_t kBytesPerRound = 500;

TEST(HelpWindowHeap, OpeningAndClosingItAgainAndAgainKeepsNothing) {
  if (const char* why = std::getenv("HORORO_BRIDGE_SKIP")) GTEST_SKIP() << why;
  // The bridge comes on once it has found the accessibility bus.
  QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);

  // kobaru's window as the game makes it: its help button opens the pack's own help file.
  testing::WorkingFolder folder(QStringLiteral(HORORO_RUN_DIR));
  ASSERT_TRUE(folder.IsSet());
  testing::MessageBoxRecorder boxes;
  Form game;
  game.SetupWindow(QStringLiteral("コバル Ver 2.00"), 803, 312, MakeFont(fonts::kPGothic, 12));
  QToolButton* help = MakeHelpButton(&game, QStringLiteral("SpeedButton1"), 705, 240, 49, 41,
                                     QStringLiteral("kobaru.chm"));
  game.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&game));

  // One round: the button opens the window, it is drawn, and it is closed and freed.
  const auto round = [help] {
    QTest::mouseClick(help, Qt::LeftButton);
    HelpWindow* window = FindHelpWindow(QStringLiteral("kobaru.chm"));
    if (!window || !QTest::qWaitForWindowExposed(window)) return false;
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return FindHelpWindow(QStringLiteral("kobaru.chm")) == nullptr;
  };
  // The heap over the next ten rounds, at its least: the caches move it up and down
  // a little from round to round.
  const auto heap = [&round] {
    std::size_t least = std::numeric_limits<std::size_t>::max();
    for (int i = 0; i < 10; ++i) {
      if (!round()) ADD_FAILURE() << "the help window did not open and close";
      least = std::min(least, testing::HeapInUse());
    }
    return least;
  };

  for (int i = 0; i < kWarmUp; ++i) ASSERT_TRUE(round());
  const std::size_t before = heap();
  for (int i = 0; i < kRounds; ++i) ASSERT_TRUE(round());
  const std::size_t after = heap();
  const auto kept = static_cast<std::ptrdiff_t>(after) - static_cast<std::ptrdiff_t>(before);
  EXPECT_LT(kept, kBytesPerRound * kRounds)
      << "the heap grew by " << kept << " bytes over " << kRounds << " rounds, from " << before << " to " << after;
  EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace
}  // namespace hororo
