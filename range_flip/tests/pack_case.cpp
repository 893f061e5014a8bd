// fusaro in the pack's window test: a start and two flips by presses on the numbers;
// the names of the number buttons follow the row.
#include "common/testing/pack_case.h"

#include <memory>

#include "common/forms/forms.h"
#include "common/testing/control_walk.h"
#include "range_flip/flip_window.h"

namespace hororo::range_flip {
namespace {

using testing::AccessibleName;

class Fusaro : public testing::PackProgram {
 public:
  Fusaro() : row_(CreateForm<TForm1>(random_, sound_.Factory())) { testing::ShowInFront(row_.get()); }
  QList<QWidget*> Windows() const override { return {row_.get()}; }

  void Play() override {
    testing::ClickTop(row_->Button10);
    ExpectNamesAgreeWithModel();
    for (int place : {2, 7, 1, 9}) {
      testing::PressAndRelease(row_->NumberButtons[place]);
      ExpectNamesAgreeWithModel();
    }
    EXPECT_EQ(row_->Model().FlipCount(), 2);
  }

  void ExpectNamesAgreeWithModel() const override {
    // Until the first start the row shows 1 to 9 in order; the model holds nothing.
    const bool started = row_->Model().Number(1) != 0;
    for (int k = 1; k <= kPlaces; ++k)
      EXPECT_EQ(AccessibleName(row_->NumberButtons[k]),
                QStringLiteral("ひだりから%1ばんめ　%2").arg(k).arg(started ? row_->Model().Number(k) : k));
  }

 private:
  std::unique_ptr<TForm1> row_;
};

HORORO_PACK_CASE(Fusaro);

}  // namespace
}  // namespace hororo::range_flip
