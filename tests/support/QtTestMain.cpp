// main() for test suites that need a QApplication, on the offscreen platform
// unless the environment asks for another, with the user's folders (Qt's
// settings among them) in a scratch folder of their own.
#include <QApplication>
#include <gtest/gtest.h>

#include "tests/support/ScratchUserFolders.h"

int main(int argc, char** argv) {
  const ScratchUserFolders userFolders;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int result = 0;
  {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
  }
  return result;
}
