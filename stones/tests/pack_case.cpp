// kobaru in the pack's window test: a start and two moves by presses on the places;
// the names of the places follow the row.
#include "common/testing/pack_case.h"

#include <memory>

#include "common/forms/forms.h"
#include "common/testing/control_walk.h"
#include "stones/stone_window.h"

namespace hororo::stones {
namespace {

using testing::AccessibleName;

class Kobaru : public testing::PackProgram {
 public:
  Kobaru() : row_(CreateForm<TForm1>(sound_.Factory())) { testing::ShowInFront(row_.get()); }
  QList<QWidget*> Windows() const override { return {row_.get()}; }

  void Play() override {
    testing::ClickTop(row_->Button19);
    ExpectNamesAgreeWithModel();
    // The pair on 1 and 2 to 13 and 14, then the pair on 5 and 6 to 1 and 2.
    for (int place : {1, 13, 5, 1}) {
      testing::PressAndRelease(row_->PlaceButtons[place]);
      ExpectNamesAgreeWithModel();
    }
    EXPECT_EQ(row_->Model().MoveCount(), 2);
  }

  void ExpectNamesAgreeWithModel() const override {
    for (int i = 1; i <= kPlaces; ++i) {
      const int stone = row_->Model().GameOn() ? row_->Model().Stone(i) : (i <= 6 ? kBlack : i <= 12 ? kWhite : kEmpty);
      const QString what = stone == kBlack   ? QStringLiteral("くろ")
                           : stone == kWhite ? QStringLiteral("しろ")
                                             : QStringLiteral("あいている");
      EXPECT_EQ(AccessibleName(row_->PlaceButtons[i]), QStringLiteral("%1ばん　%2").arg(i).arg(what));
    }
  }

 private:
  std::unique_ptr<TForm1> row_;
};

HORORO_PACK_CASE(Kobaru);

}  // namespace
}  // namespace hororo::stones
