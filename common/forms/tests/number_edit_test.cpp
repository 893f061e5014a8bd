// The number box: the input method stands aside for it, and what an input method
// still composes in it is committed before a keypad press, a read or the focus
// leaving it.
#include "common/forms/number_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <vector>

#include "common/forms/forms.h"
#include "common/forms/touch_keyboard.h"
#include "common/testing/input_method.h"
#include "common/testing/qt_print.h"

namespace hororo {
namespace {

using Key = TouchKeyboard::Key;
using testing::Commit;
using testing::Compose;

// What the platform's input method context (ibus, the Windows IME) asks a control
// when it gets the focus or changes: whether it takes an input method, and its hints.
struct Answer {
  bool enabled;
  Qt::InputMethodHints hints;
};
Answer Ask(QWidget* box) {
  QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImHints);
  QCoreApplication::sendEvent(box, &query);
  return {query.value(Qt::ImEnabled).toBool(), Qt::InputMethodHints(query.value(Qt::ImHints).toInt())};
}

// A window like the card game's dialog: a number box, a plain text box and the keypad.
class NumberEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(480, 532);
    number = MakeNumberEdit(&window, QStringLiteral("Edit1"), 112, 168, 105, 32, MakeFont(fonts::kPGothic, 24));
    plain = MakeEdit(&window, QStringLiteral("Edit2"), 240, 168, 105, 32, MakeFont(fonts::kPGothic, 24));
    keypad = new TouchKeyboard(&window, 8, 223, 464, 301);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    number->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), number);
  }

  void Press(Key key) { QTest::mouseClick(keypad->KeyButton(key), Qt::LeftButton); }

  QWidget window;
  NumberEdit* number = nullptr;
  QLineEdit* plain = nullptr;
  TouchKeyboard* keypad = nullptr;
};

TEST_F(NumberEditTest, TheInputMethodStandsAsideForTheNumberBoxAlone) {
  // A plain text box takes the input method; the number box does not, also once it
  // is made editable again (pokkeri makes a cell read-only and then a hole).
  EXPECT_TRUE(Ask(plain).enabled);
  EXPECT_FALSE(Ask(number).enabled);
  number->setReadOnly(true);
  number->setReadOnly(false);
  EXPECT_FALSE(Ask(number).enabled);
  // An on-screen keyboard is asked for its numbers and no word predictions.
  const Qt::InputMethodHints hints = Ask(number).hints;
  EXPECT_TRUE(hints.testFlag(Qt::ImhPreferNumbers));
  EXPECT_TRUE(hints.testFlag(Qt::ImhNoPredictiveText));
  // The keys go straight into it.
  QTest::keyClicks(number, QStringLiteral("12"));
  EXPECT_EQ(number->text(), QStringLiteral("12"));
}

TEST_F(NumberEditTest, WhatIsComposedIsCommittedBeforeAKeypadPressAReadOrLeavingTheBox) {
  struct Case {
    const char* name;
    std::function<void()> typing;   // what the input method and the child do
    std::function<QString()> read;  // how the box is read afterwards
    QString text;                   // what it then holds
  };
  NumberEdit* const box = number;
  const auto text = [box] { return box->text(); };
  const std::vector<Case> cases = {
      {"a committed composition",
       [] {
         Compose("１");
         Compose("１２");
         Commit("１２");
       },
       text, "１２"},
      {"a keypad press after a composed digit lands after it",
       [this] {
         Compose("４");
         Press(Key::Digit5);
       },
       text, "４5"},
      {"a composition that the input method dropped",
       [this] {
         Compose("４");
         Compose({});
         Press(Key::Digit7);
       },
       text, "7"},
      {"the program reads the composed digits",
       [] {
         Compose("１");
         Compose("１２");
       },
       [box] { return box->TypedText(); }, "１２"},
      {"the focus leaves for another box",
       [this] {
         Compose("３");
         plain->setFocus();
       },
       text, "３"},
      {"Backspace on the keypad takes the composed digit",
       [this] {
         Compose("８９");
         Press(Key::Backspace);
       },
       text, "８"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    number->clear();
    number->setFocus();
    c.typing();
    EXPECT_EQ(c.read(), c.text);
    EXPECT_EQ(number->Composition(), QString());
  }
  // A read-only box shows no composition and has none to commit.
  number->clear();
  number->setFocus();
  number->setReadOnly(true);
  Compose("５");
  EXPECT_EQ(number->TypedText(), QString());
}

}  // namespace
}  // namespace hororo
