// GoogleTest main for tests that need the application object: runs headless, on one
// desktop-sized screen.
#include <gtest/gtest.h>

#include "common/forms/program.h"
#include "common/testing/offscreen_screens.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const hororo::testing::OffscreenScreens screens{hororo::testing::kDesktopScreen};
  hororo::Application app(argc, argv, QStringLiteral("テスト"));
  return RUN_ALL_TESTS();
}
