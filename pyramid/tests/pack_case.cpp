// zunaku in the pack's window test: the card table and its problem dialog, a deal of
// 10 for addition, and pairs of free cards now and then with the hand piles; the names
// of the cards and piles follow the game.
#include "common/testing/pack_case.h"

#include <QTimer>
#include <memory>

#include "common/forms/forms.h"
#include "common/forms/program.h"
#include "common/testing/control_walk.h"
#include "pyramid/card_table_window.h"
#include "pyramid/problem_dialog_window.h"

namespace hororo::pyramid {
namespace {

using testing::AccessibleName;
using testing::ClickTop;

QString N(int n) { return QString::number(n); }

class Zunaku : public testing::PackProgram {
 public:
  Zunaku() : table_(CreateForm<TForm1>(random_, sound_.Factory())), dialog_(CreateForm<TForm2>(table_->Game())) {
    table_->SetProblemDialog(dialog_.get());
    // The dialog hands the activation back to the main window when it closes.
    Application::SetMainForm(table_.get());
    table_->Timer2->stop();
    testing::ShowInFront(table_.get());
  }
  ~Zunaku() override {
    Application::SetMainForm(nullptr);
    dialog_.reset();
  }
  QList<QWidget*> Windows() const override { return {table_.get(), dialog_.get()}; }

  void Play() override {
    // あたらしいもんだい opens the dialog; its button accepts 10 for addition and the
    // table deals when it is active again.
    ClickTop(table_->Button2);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
    ClickTop(dialog_->Button1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return game().HasDeal(); }));
    ExpectNamesAgreeWithModel();

    // Pairs of free cards, now and then with the left pile, and the piles turned.
    for (int move = 0; move < 12 && game().AnyPlaceLive(); ++move) {
      PickFreePlace();
      ExpectNamesAgreeWithModel();
      if (move % 3 == 0) {
        ClickTop(table_->Image[29]);
      } else if (move % 3 == 1) {
        ClickTop(table_->Button3);
        ExpectNamesAgreeWithModel();
        PickFreePlace();
      } else {
        PickFreePlace(game().FirstPick);
      }
      ExpectNamesAgreeWithModel();
    }
  }

  void ExpectNamesAgreeWithModel() const override {
    const PyramidGame& g = table_->Game();
    const auto picked = [&g](int code) { return g.PickCount == 1 && g.FirstPick == code; };
    const QString mark = QStringLiteral("（えらんでいます）");
    for (int p = 1; p <= kPlaceCount; ++p) {
      SCOPED_TRACE(p);
      if (!g.HasDeal()) {
        EXPECT_EQ(AccessibleName(table_->Image[p]), QStringLiteral("ふだなし"));
      } else if (g.IsLive(p)) {
        EXPECT_TRUE(table_->Image[p]->isVisible());
        EXPECT_EQ(AccessibleName(table_->Image[p]),
                  QStringLiteral("ふだ ") + N(g.CardValue[p]) + (picked(p) ? mark : QString()));
      } else {
        EXPECT_FALSE(table_->Image[p]->isVisible());
        EXPECT_EQ(AccessibleName(table_->Image[p]), QStringLiteral("ふだなし"));
      }
    }
    if (!g.HasDeal()) return;
    const auto pile = [&](const QString& word, bool showing, int top) {
      return showing ? word + u' ' + N(g.HandCard[top]) + (picked(kHandCodeBase + top) ? mark : QString())
                     : word + QStringLiteral("（うら）");
    };
    EXPECT_EQ(AccessibleName(table_->Image[29]),
              pile(QStringLiteral("ひだりのてふだ"), g.LeftPileShowing(), g.LeftTop));
    EXPECT_EQ(AccessibleName(table_->Image[30]),
              pile(QStringLiteral("みぎのてふだ"), g.RightPileShowing(), g.RightTop));
  }

 private:
  PyramidGame& game() const { return table_->Game(); }
  // Clicks the first free card other than `except`.
  void PickFreePlace(int except = -1) {
    for (int p = kPlaceCount; p >= 1; --p) {
      if (p != except && game().IsLive(p) && game().IsFree(p)) {
        ClickTop(table_->Image[p]);
        return;
      }
    }
  }

  std::unique_ptr<TForm1> table_;
  std::unique_ptr<TForm2> dialog_;
};

HORORO_PACK_CASE(Zunaku);

}  // namespace
}  // namespace hororo::pyramid
