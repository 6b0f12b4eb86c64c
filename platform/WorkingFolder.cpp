/*
 * Finds folders and files through the environment, the filesystem and the password database, and
 * answers a failed lookup with a plain value: ".", false or an empty string.
 */
#include "platform/WorkingFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>
#include <system_error>

std::string CurrentWorkingFolder() {
  std::error_code error;
  std::string folder = std::filesystem::current_path(error).string();
  if (error) return ".";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string JoinPath(const std::string& folder, const std::string& relative) {
  if (folder.empty()) return relative;
  // Leading slashes go, so "/a/" and "//b" give "/a/b"; with an empty folder, relative has already
  // been returned unchanged.
  std::string tail = relative;
  while (!tail.empty() && tail.front() == '/') tail.erase(tail.begin());
  if (folder.back() == '/') return folder + tail;
  return folder + "/" + tail;
}

bool FileExists(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::exists(path, error);
}

namespace {
std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  // No HOME (a service's environment): the password database's entry.
  std::vector<char> buffer(16384);
  // The strings of entry lie in buffer, so pw_dir is copied into the returned string before buffer
  // goes.
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return {};
}
}  // namespace

std::string UserConfigFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative value is passed over, as is an empty one, whose first character is the terminator.
  if (config && config[0] == '/') return JoinPath(config, "zova");
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : JoinPath(home, ".config/zova");
}
