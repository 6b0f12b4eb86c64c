// main() for test suites without windows: the tests run with the user's
// folders in a scratch folder of their own.
#include <gtest/gtest.h>

#include "tests/support/ScratchUserFolders.h"

int main(int argc, char** argv) {
  const ScratchUserFolders userFolders;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
