#pragma once
// A program's case in the pack's window test (tests/pack_window_test.cpp), which walks
// every window of every declared program as a keyboard user and a screen reader meet it.
// Each program folder gives its case in the source that its hororo_program names as
// PACK_CASE: a PackProgram that makes the program's windows as its main.cpp does (main
// window first), optionally plays a deal and a few moves, and checks that the names of
// its pieces agree with its model; and one line that registers it under the program's
// name (HORORO_PROGRAM_NAME, set by the build):
//
//   class Kobaru : public hororo::testing::PackProgram { ... };
//   HORORO_PACK_CASE(Kobaru);
//
// A declared program without a registered case fails the pack's test.
#include <gtest/gtest.h>

#include <QList>
#include <QTest>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>

#include "common/core/random_source.h"
#include "common/testing/fake_sound.h"

namespace hororo::testing {

// The same games in every run: a fixed seed, and reseeding changes nothing.
class SeededRandom : public RandomSource {
 public:
  void Reseed() override {}
  int Uniform(int n) override { return std::uniform_int_distribution<int>(0, n - 1)(engine_); }

 private:
  std::mt19937 engine_{20240611};
};

// One program of the pack: its windows as the program makes them, a deal and a few
// moves, and whether the names of its pieces agree with its model.
class PackProgram {
 public:
  virtual ~PackProgram() = default;
  // The program's windows, the main window first.
  virtual QList<QWidget*> Windows() const = 0;
  // A deal and a few moves, with the names checked after each.
  virtual void Play() {}
  virtual void ExpectNamesAgreeWithModel() const {}

 protected:
  SeededRandom random_;
  FakeSound sound_;
};

using PackProgramMaker = std::function<std::unique_ptr<PackProgram>()>;

// The registered cases, by program name.
inline std::map<std::string, PackProgramMaker>& PackCases() {
  static std::map<std::string, PackProgramMaker> cases;
  return cases;
}

struct PackCaseRegistration {
  PackCaseRegistration(const char* program, PackProgramMaker make) { PackCases()[program] = std::move(make); }
};

// Shows a window in front and waits until it is on the screen.
inline void ShowInFront(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
}

// A left click near the top edge of a control, where no child of it lies.
inline void ClickTop(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, 8)); }

// A press and release of the left mouse button on a control that answers the press.
inline void PressAndRelease(QWidget* widget) {
  QTest::mousePress(widget, Qt::LeftButton);
  QTest::mouseRelease(widget, Qt::LeftButton);
}

}  // namespace hororo::testing

#define HORORO_PACK_CASE(Class)                                                    \
  static const ::hororo::testing::PackCaseRegistration hororoPackCaseRegistration( \
      HORORO_PROGRAM_NAME, [] { return std::unique_ptr<::hororo::testing::PackProgram>(new Class()); })
