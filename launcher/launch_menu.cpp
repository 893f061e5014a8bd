#include "launcher/launch_menu.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>
#include <memory>
#include <numeric>
#include <utility>

#include "launcher/file_run.h"

namespace hororo::launcher {

const std::array<LaunchRow, 10> kLaunchRows = {{
    {u"ドリメン", u"dorimen.exe"},
    {u"セッコラ", u"sekkora.exe"},
    {u"ヨマル", u"yomaru.exe"},
    {u"ズナクリ", u"zunaku.exe"},
    {u"ニポテ", u"nipote.exe"},
    {u"コバル", u"kobaru.exe"},
    {u"ミルボ", u"mirubo.exe"},
    {u"ワブキ", u"wabuki.exe"},
    {u"フサロ", u"fusaro.exe"},
    {u"ポッケリ", u"pokkeri.exe"},
}};

void RowButton::mouseDoubleClickEvent(QMouseEvent* event) {
  hororo::RadioItem::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) emit doubleClicked();
}

namespace {
// Place and size of each row on the panel, [1..10]. The right column shows rows
// 6, 7, 9, 8 and 10 from the top.
struct RowPlace {
  int x, y, w, h;
};
constexpr std::array<RowPlace, 11> kRowPlaces = {{
    {0, 0, 0, 0},
    {24, 89, 537, 25},
    {24, 151, 537, 25},
    {24, 211, 537, 25},
    {24, 284, 561, 25},
    {24, 363, 537, 25},
    {352, 89, 537, 25},
    {352, 151, 537, 25},
    {352, 280, 473, 33},
    {352, 207, 369, 32},
    {352, 363, 185, 25},
}};

// The rows as the screen shows them: down the left column, then down the right one
// (1 to 5, then 6, 7, 9, 8 and 10). Tab and the arrow keys follow this order.
std::array<int, 10> RowsDownTheScreen() {
  std::array<int, 10> rows{};
  std::iota(rows.begin(), rows.end(), 1);
  // std::sort rather than std::ranges::sort, which emscripten's C++ library lacks.
  const auto place = [](int n) { return std::pair(kRowPlaces[n].x, kRowPlaces[n].y); };
  std::sort(rows.begin(), rows.end(), [&](int a, int b) { return place(a) < place(b); });
  return rows;
}
}  // namespace

TForm2::TForm2() {
  using hororo::MakeFont;
  using hororo::fonts::kTahoma;
  SetupWindow(QStringLiteral("ホロロ　Ver1.10"), 646, 517, MakeFont(kTahoma, 11));

  Panel1 = hororo::MakePanel(this, QStringLiteral("Panel1"), 25, 4, 608, 429);

  Label1 = hororo::MakeLabel(Panel1, QStringLiteral("Label1"), 53, 16, QStringLiteral("ホロロ起動メニュー"),
                             MakeFont(kTahoma, 40));

  // All ten rows share one parent, so they form one group with exactly one row checked.
  const QFont rowFont = MakeFont(kTahoma, 27);
  for (int n = 1; n <= 10; ++n) {
    const auto& p = kRowPlaces[n];
    auto* row = hororo::Place(new RowButton(QString::fromUtf16(kLaunchRows[n - 1].caption), Panel1),
                              QStringLiteral("RadioButton%1").arg(n), p.x, p.y, p.w, p.h);
    row->setFont(rowFont);
    RadioButton[n] = row;
  }
  // The focus chain, which Tab and the arrows walk, goes down the screen; made in
  // number order, it would go from row 7 to row 8 below row 9. And the left column's
  // rows reach under the right column: raised in the same order, the right column
  // lies on top so that its rows get their own clicks.
  const std::array<int, 10> order = RowsDownTheScreen();
  for (size_t i = 0; i < order.size(); ++i) {
    RadioButton[order[i]]->raise();
    if (i > 0) QWidget::setTabOrder(RadioButton[order[i - 1]], RadioButton[order[i]]);
  }

  const QFont buttonFont = MakeFont(kTahoma, 16, true);
  Button1 = hororo::MakeButton(this, QStringLiteral("Button1"), 25, 439, 305, 65,
                               QStringLiteral("上でえらんだソフトをうごかす"), buttonFont);
  Button2 =
      hororo::MakeButton(this, QStringLiteral("Button2"), 393, 439, 153, 65, QStringLiteral("とじる"), buttonFont);
  RadioButton[1]->setChecked(true);

  for (int n = 1; n <= 10; ++n) {
    connect(RadioButton[n], &QRadioButton::toggled, this, hororo::Guard([this, n](bool checked) {
              if (checked) RadioButtonClick(n);
            }));
    connect(RadioButton[n], &RowButton::doubleClicked, this, hororo::Guard([this] { Button1Click(); }));
  }
  connect(Button1, &QPushButton::clicked, this, hororo::Guard([this] { Button1Click(); }));
  connect(Button2, &QPushButton::clicked, this, hororo::Guard([this] { Button2Click(); }));
  Button1->setFocus();
}

void TForm2::FormCreate() { select = 1; }

void TForm2::RadioButtonClick(int row) { select = row; }

void TForm2::Button1Click() {
  if (select < 1 || select > 10) return;
  // The action lives for this click only and is freed also when it fails.
  auto action = std::make_unique<TFileRun>();
  action->FileName = QString::fromUtf16(kLaunchRows[select - 1].program);
  action->Execute();
}

void TForm2::Button2Click() { close(); }

}  // namespace hororo::launcher
