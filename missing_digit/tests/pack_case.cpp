// pokkeri in the pack's window test: the puzzle window and its how-to window, a
// puzzle of three holes judged wrong or right and then with its answer shown; the
// names of the cells, the answer line and the feedback picture follow the puzzle.
#include "common/testing/pack_case.h"

#include <memory>

#include "common/forms/forms.h"
#include "common/sound/feedback_cue.h"
#include "common/testing/control_walk.h"
#include "missing_digit/how_to_window.h"
#include "missing_digit/puzzle_window.h"

namespace hororo::missing_digit {
namespace {

using testing::AccessibleName;
using testing::ClickTop;

class Pokkeri : public testing::PackProgram {
 public:
  Pokkeri() : puzzle_(CreateForm<TForm1>(random_, sound_.Factory())), howTo_(CreateForm<TForm2>()) {
    puzzle_->SetHowToWindow(howTo_.get());
    testing::ShowInFront(puzzle_.get());
  }
  QList<QWidget*> Windows() const override { return {puzzle_.get(), howTo_.get()}; }

  void Play() override {
    // The first puzzle comes from the start-up timer; three holes from the selector.
    ASSERT_TRUE(QTest::qWaitFor([this] { return puzzle_->Model().TryNumber() == 1; }));
    ExpectNamesAgreeWithModel();
    puzzle_->RadioGroup2->Item(2)->click();
    ExpectNamesAgreeWithModel();
    // A 0 in every hole, judged (right or wrong, the names follow the verdict), then
    // the answer shown and judged right.
    for (int n = 1; n <= kCellCount; ++n)
      if (puzzle_->Model().State(n) == CellState::Hole) puzzle_->Cell[n]->setText(QStringLiteral("0"));
    ClickTop(puzzle_->Button3);
    ExpectNamesAgreeWithModel();
    ClickTop(puzzle_->Button1);
    ClickTop(puzzle_->Button3);
    EXPECT_TRUE(puzzle_->Model().Judged());
    ExpectNamesAgreeWithModel();
  }

  void ExpectNamesAgreeWithModel() const override {
    static const char16_t* const kCells[kCellCount + 1] = {u"",
                                                           u"うえのかず 百のくらい",
                                                           u"うえのかず 十のくらい",
                                                           u"うえのかず 一のくらい",
                                                           u"したのかず 百のくらい",
                                                           u"したのかず 十のくらい",
                                                           u"したのかず 一のくらい",
                                                           u"こたえ 千のくらい",
                                                           u"こたえ 百のくらい",
                                                           u"こたえ 十のくらい",
                                                           u"こたえ 一のくらい"};
    const Puzzle& model = puzzle_->Model();
    for (int n = 1; n <= kCellCount; ++n) {
      const bool hole = model.State(n) == CellState::Hole;
      EXPECT_EQ(AccessibleName(puzzle_->Cell[n]),
                QString::fromUtf16(kCells[n]) + (hole ? QStringLiteral("（虫くい）") : QString()))
          << n;
    }
    EXPECT_EQ(AccessibleName(puzzle_->Shape11),
              model.Judged() ? QStringLiteral("こたえのせん（みどり）") : QStringLiteral("こたえのせん（くろ）"));
    // The feedback picture says which picture it shows (none before the first deal).
    const QString picture = puzzle_->Image1->FileName();
    EXPECT_EQ(AccessibleName(puzzle_->Image1), picture.endsWith(QStringLiteral("maru1.bmp"))    ? kRightPictureName
                                               : picture.endsWith(QStringLiteral("batu1.bmp"))  ? kWrongPictureName
                                               : picture.endsWith(QStringLiteral("mascot.bmp")) ? kMascotName
                                                                                                : QString());
  }

 private:
  std::unique_ptr<TForm1> puzzle_;
  std::unique_ptr<TForm2> howTo_;
};

HORORO_PACK_CASE(Pokkeri);

}  // namespace
}  // namespace hororo::missing_digit
