/*
 * Makes a scratch root, points the XDG variables at subfolders of it, and deletes the whole tree
 * in the destructor.
 */
#include "tests/support/ScratchUserFolders.h"

#include <cstdlib>
#include <system_error>

#include "tests/support/UniqueFolder.h"

namespace {
constexpr const char* kFolders[][2] = {
    {"XDG_CONFIG_HOME", "config"},
    {"XDG_DATA_HOME", "data"},
    {"XDG_CACHE_HOME", "cache"},
    {"XDG_STATE_HOME", "state"},
};
}  // namespace

ScratchUserFolders::ScratchUserFolders() : m_root(MakeUniqueFolder("zova-test-user")) {
  for (const auto& [variable, name] : kFolders) {
    std::filesystem::create_directory(m_root / name);
    setenv(variable, (m_root / name).c_str(), 1);
  }
}

ScratchUserFolders::~ScratchUserFolders() {
  // With an error_code, a failed removal cannot throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(m_root, ignored);
}
