// dorimen in the pack's window test: a board of two mistakes, one choice that swaps
// and marks, one that judges, and the answer shown; the names of the run buttons and
// of the inning markers follow the board.
#include "common/testing/pack_case.h"

#include <memory>

#include "baseball/score_window.h"
#include "common/forms/forms.h"
#include "common/testing/control_walk.h"

namespace hororo::baseball {
namespace {

using testing::AccessibleName;
using testing::ClickTop;

class Dorimen : public testing::PackProgram {
 public:
  Dorimen() : board_(CreateForm<TForm1>(random_, sound_.Factory())) { testing::ShowInFront(board_.get()); }
  QList<QWidget*> Windows() const override { return {board_.get()}; }

  void Play() override {
    // Two mistakes: the first choice swaps and marks, the second judges; then the
    // answer is shown.
    board_->RadioGroup1->Item(1)->click();
    ExpectNamesAgreeWithModel();
    ClickTop(board_->Buttons[3]);
    ExpectNamesAgreeWithModel();
    ClickTop(board_->Buttons[12]);
    ExpectNamesAgreeWithModel();
    ClickTop(board_->Button23);
    ExpectNamesAgreeWithModel();
  }

  void ExpectNamesAgreeWithModel() const override {
    const ScoreTableModel& model = board_->Model();
    for (int k = 1; k <= kInnings; ++k) {
      EXPECT_EQ(AccessibleName(board_->Buttons[2 * k - 1]),
                QStringLiteral("Ａチーム　%1回　%2点").arg(k).arg(model.Shown(k).teamA));
      EXPECT_EQ(AccessibleName(board_->Buttons[2 * k]),
                QStringLiteral("Ｂチーム　%1回　%2点").arg(k).arg(model.Shown(k).teamB));
      const bool red = board_->Markers[k]->BrushColor() == colors::kRed;
      EXPECT_EQ(AccessibleName(board_->Markers[k]),
                QStringLiteral("%1回のしるし（%2）").arg(k).arg(red ? QStringLiteral("あか") : QStringLiteral("しろ")));
    }
    EXPECT_EQ(AccessibleName(board_->Buttons[19]),
              QStringLiteral("Ａチーム　合計　%1点").arg(model.Shown(kTotalRow).teamA));
    EXPECT_EQ(AccessibleName(board_->Buttons[20]),
              QStringLiteral("Ｂチーム　合計　%1点").arg(model.Shown(kTotalRow).teamB));
  }

 private:
  std::unique_ptr<TForm1> board_;
};

HORORO_PACK_CASE(Dorimen);

}  // namespace
}  // namespace hororo::baseball
