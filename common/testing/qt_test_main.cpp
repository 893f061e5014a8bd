// GoogleTest main for tests that need the application object: runs headless.
#include <gtest/gtest.h>

#include "common/forms/program.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  hororo::Application app(argc, argv, QStringLiteral("テスト"));
  return RUN_ALL_TESTS();
}
