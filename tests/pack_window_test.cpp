// Every window of every program of the pack, walked as a keyboard user and a screen
// reader meet it: each push button answers Return and the keypad's Enter as it answers
// Space, Enter elsewhere presses nothing, the arrows and clicks go through every radio
// group, every control that takes clicks or shows the game has a name, and the names of
// cards, faces and places agree with the game's model after a deal and after moves. The
// main window opens with the caption and client size its program declares. The
// programs are those the program folders declare; each folder gives its case
// (common/testing/pack_case.h). The windows run in the run folder with the real data
// files.
#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <ostream>
#include <string>

#include "common/testing/control_walk.h"
#include "common/testing/message_box_recorder.h"
#include "common/testing/pack_case.h"
#include "declared_programs.h"

namespace hororo::pack {
void PrintTo(const DeclaredProgram& p, std::ostream* out) { *out << p.program; }
}  // namespace hororo::pack

namespace hororo {
namespace {

using pack::DeclaredProgram;
using testing::MessageBoxRecorder;

class EveryWindow : public ::testing::TestWithParam<DeclaredProgram> {};

TEST_P(EveryWindow, KeyboardAndScreenReaderMeetEveryControlAsOnTheDesktop) {
  const DeclaredProgram& declared = GetParam();
  const auto found = testing::PackCases().find(declared.program);
  ASSERT_NE(found, testing::PackCases().end())
      << declared.program << " has no case in the pack's window test: " << declared.folder
      << "'s PACK_CASE registers one with HORORO_PACK_CASE";
  // Error boxes (a judge with empty holes, a start with no program) are only noted.
  MessageBoxRecorder boxes;
  std::unique_ptr<testing::PackProgram> program = found->second();
  const QList<QWidget*> windows = program->Windows();
  ASSERT_FALSE(windows.isEmpty());
  EXPECT_EQ(windows[0]->windowTitle(), QString::fromStdString(declared.caption));
  EXPECT_EQ(windows[0]->size(), QSize(declared.width, declared.height));
  {
    SCOPED_TRACE("as the windows open");
    program->ExpectNamesAgreeWithModel();
  }
  program->Play();
  for (QWidget* window : windows) {
    SCOPED_TRACE(window->windowTitle().toStdString());
    testing::ShowInFront(window);
    testing::ExpectNamedControls(window);
    testing::ExpectRadioGroupsFollowArrowsAndClicks(window);
    testing::ExpectEnterElsewherePressesNothing(window);
    // Last: the buttons' handlers run, and some close their window.
    testing::ExpectEnterPressesLikeSpace(window);
  }
}

INSTANTIATE_TEST_SUITE_P(Pack, EveryWindow, ::testing::ValuesIn(pack::DeclaredPrograms()),
                         [](const ::testing::TestParamInfo<DeclaredProgram>& info) {
                           return info.param.program + "_" + info.param.folder;
                         });

}  // namespace
}  // namespace hororo
