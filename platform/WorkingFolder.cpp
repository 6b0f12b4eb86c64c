/*
 * Asks std::filesystem through error codes, so a failed lookup gives a fallback value instead of
 * an exception.
 */
#include "platform/WorkingFolder.h"

#include <filesystem>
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
  // Leading separators are dropped: "/home/u" and "/a" give "/home/u/a". An empty folder has
  // already returned relative unchanged.
  std::string tail = relative;
  while (!tail.empty() && tail.front() == '/') tail.erase(tail.begin());
  if (folder.back() == '/') return folder + tail;
  return folder + "/" + tail;
}

bool FileExists(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::exists(path, error);
}
