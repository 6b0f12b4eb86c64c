#include "platform/ShippedFiles.h"

#include <QCoreApplication>
#include <filesystem>
#include <system_error>

#include "platform/WorkingFolder.h"

namespace {

std::string ProgramFolder() {
  if (const ShippedFilesOverride* shipped = ShippedFilesOverride::Current()) return shipped->ProgramFolder();
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath().toStdString();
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
  if (!program.empty()) folders.push_back(Normal(JoinPath(JoinPath(program, "../share/zova"), name)));
  if (!third.empty()) folders.push_back(Normal(third));
  return folders;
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
    if (std::filesystem::is_regular_file(path, error)) return path;
  }
  return std::nullopt;
}

std::optional<std::string> FindExample(const std::string& name) {
  constexpr std::string_view kPrefix = "examples/";
  if (name.rfind(kPrefix, 0) != 0 || name.size() == kPrefix.size()) return std::nullopt;
  const std::string file = name.substr(kPrefix.size());
  // One file of the folder, not a way out of it.
  if (file.find('/') != std::string::npos || file == "." || file == "..") return std::nullopt;
  return FindInFolders(ExamplesFolders(), file);
}
