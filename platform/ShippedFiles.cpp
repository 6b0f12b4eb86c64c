#include "platform/ShippedFiles.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/WorkingFolder.h"

namespace {

std::string ProgramFolder() {
  // An override wins even when its folder is empty, which leaves the program-relative folders out
  // of the lists.
  if (const ShippedFilesOverride* shipped = ShippedFilesOverride::Current()) return shipped->ProgramFolder();
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath().toStdString();
  // Without a QCoreApplication, Qt cannot give the path, so the link to the running executable is
  // read; failure yields an empty string, not an exception.
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : program.parent_path().string();
}

// "<bin>/../share" as "<prefix>/share": the message names the folders looked in.
std::string Normal(const std::string& path) {
  std::string normal = std::filesystem::path(path).lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

std::vector<std::string> Folders(const char* name, const std::string& third) {
  std::vector<std::string> folders{JoinPath(CurrentWorkingFolder(), name)};
  const std::string program = ProgramFolder();
  // For "examples" and a program folder of /usr/bin this adds /usr/share/zova/examples.
  if (!program.empty()) folders.push_back(Normal(JoinPath(JoinPath(program, "../share/zova"), name)));
  if (!third.empty()) folders.push_back(Normal(third));
  return folders;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Whether every local picture an HTML page names lies where the page looks
// for it. A manual is a few hundred kilobytes; more than this is not read.
bool HasItsPictures(const std::string& page) {
  if (!EndsWith(page, ".html") && !EndsWith(page, ".htm")) return true;
  constexpr std::uintmax_t kMostRead = 16u << 20;
  std::error_code sizeError;
  const std::uintmax_t size = std::filesystem::file_size(page, sizeError);
  if (sizeError) return false;
  std::string text(static_cast<std::size_t>(std::min(size, kMostRead)), '\0');
  std::ifstream file(page, std::ios::binary);
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(file.gcount()));
  const std::filesystem::path folder = std::filesystem::path(page).parent_path();
  const std::string opening = "src=\"";
  for (std::size_t at = text.find(opening); at != std::string::npos; at = text.find(opening, at)) {
    at += opening.size();
    const std::size_t end = text.find('"', at);
    if (end == std::string::npos) break;
    const std::string source = text.substr(at, end - at);
    // Only pictures beside the page: no address, no absolute path.
    if (source.empty() || source.front() == '/' || source.find(':') != std::string::npos) continue;
    std::error_code error;
    if (!std::filesystem::is_regular_file(folder / source, error)) return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> DocumentationFolders() {
  const std::string program = ProgramFolder();
  return Folders("documentation", program.empty() ? std::string() : JoinPath(program, "../documentation"));
}

std::vector<std::string> ExamplesFolders() {
  std::string built;
  if (const ShippedFilesOverride* shipped = ShippedFilesOverride::Current()) built = shipped->SourceExamples();
  else if (const std::string program = ProgramFolder(); !program.empty()) built = JoinPath(program, "../examples");
  std::vector<std::string> folders = Folders("examples", built);
  // The package also ships them as documentation, share/doc/zova/examples:
  // looked at after the program's own data folder (a system may leave the
  // documentation out, so it is never the only copy looked for).
  if (const std::string program = ProgramFolder(); !program.empty())
    folders.insert(folders.begin() + 2, Normal(JoinPath(program, "../share/doc/zova/examples")));
  return folders;
}

std::optional<std::string> FindInFolders(const std::vector<std::string>& folders, const std::string& name) {
  for (const std::string& folder : folders) {
    const std::string path = JoinPath(folder, name);
    std::error_code error;
    // The error_code form turns a missing or unreadable folder into a miss, so the search goes on;
    // a directory of that name is passed over too.
    if (std::filesystem::is_regular_file(path, error)) return path;
  }
  return std::nullopt;
}

std::optional<std::string> FindDocument(const std::vector<std::string>& folders, const std::string& name) {
  std::optional<std::string> first;
  for (const std::string& folder : folders) {
    const std::string path = JoinPath(folder, name);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) continue;
    if (HasItsPictures(path)) return path;
    if (!first) first = path;
  }
  return first;
}

std::optional<std::string> FindExample(const std::string& name) {
  constexpr std::string_view kPrefix = "examples/";
  if (name.rfind(kPrefix, 0) != 0 || name.size() == kPrefix.size()) return std::nullopt;
  const std::string file = name.substr(kPrefix.size());
  // One file of the folder, not a way out of it.
  if (file.find('/') != std::string::npos || file == "." || file == "..") return std::nullopt;
  return FindInFolders(ExamplesFolders(), file);
}
