// haguni in the pack's window test, in an empty folder: its start button finds no
// program to start.
#include "common/testing/pack_case.h"

#include <memory>

#include "common/forms/forms.h"
#include "common/testing/scratch_folder.h"
#include "launcher/launch_menu.h"

namespace hororo::launcher {
namespace {

class Haguni : public testing::PackProgram {
 public:
  Haguni() : menu_(CreateForm<TForm2>()) { testing::ShowInFront(menu_.get()); }
  QList<QWidget*> Windows() const override { return {menu_.get()}; }

 private:
  testing::ScratchFolder folder_;
  std::unique_ptr<TForm2> menu_;
};

HORORO_PACK_CASE(Haguni);

}  // namespace
}  // namespace hororo::launcher
