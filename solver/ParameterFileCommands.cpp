// File > Open Parameter File, File > Save Parameters, and the reading of
// "default.zov" at start.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "parameters/ParameterFile.h"
#include "platform/FileDialog.h"
#include "platform/ShippedFiles.h"
#include "platform/WorkingFolder.h"
#include "solver/SolverCommands.h"
#include "solver/SolverView.h"

namespace {

constexpr const char* kErrorCaption = "Error";

void ShowError(SolverView& view, const char* text) { view.ShowMessage(text, kErrorCaption, MessageIcon::error); }

FileDialogRequest ParameterFileDialog(bool save) {
  FileDialogRequest request;
  request.save = save;
  request.title = save ? "Save Parameters" : "Open ZOVA Parameter File";
  request.filters = {{"ZOVA Parameter File *.zov", "*.zov"}};
  request.selectedFilter = 1;
  // Only the first three characters are appended: a bare name gets ".zov".
  request.defaultExtension = "zova";
  request.overwritePrompt = save;
  request.fileMustExist = !save;
  request.pathMustExist = true;
  // The examples the manual names, wherever the program finds them.
  if (!save)
    for (const std::string& folder : ExamplesFolders())
      if (std::filesystem::is_directory(folder)) {
        request.places.push_back(folder);
        break;
      }
  return request;
}

// The chosen name, with the default extension on a name typed without one
// (whichever dialog answered).
std::optional<std::string> AskFileName(const FileDialogRequest& request) {
  std::optional<std::string> path = RunFileDialog(request);
  if (!path || path->empty()) return std::nullopt;
  return WithDefaultExtension(*path, request.defaultExtension);
}

// Opens a parameter file for reading. A folder would open on this system
// and then fail on the first read without a word, so it is refused here as
// the file that cannot be loaded that it is.
bool OpenForReading(std::ifstream& file, const std::string& path) {
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) return false;
  file.open(path);
  return file.is_open();
}

// Closes a file that was read; false when the close itself failed. A short
// file leaves the stream failed after reading, which says nothing about the
// close, so the state is cleared first.
bool CloseAfterReading(std::ifstream& file) {
  file.clear();
  file.close();
  return !file.fail();
}

// Why a file cannot be read, in the system's words ("No such file or
// directory", "Permission denied"); empty when it can. The probe does not
// block on a FIFO with no writer.
std::string WhyUnreadable(const std::string& path) {
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) return std::strerror(EISDIR);
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  return {};
}

// What path names when that is no regular file, no folder and nothing
// missing, in a few words; empty otherwise. Opening a FIFO for reading waits
// for a writer, with the window frozen meanwhile; a device or a socket is no
// parameter file either.
std::string SpecialFileKind(const std::string& path) {
  std::error_code ignored;
  switch (std::filesystem::status(path, ignored).type()) {
    case std::filesystem::file_type::fifo: return "a FIFO (named pipe)";
    case std::filesystem::file_type::character: return "a character device";
    case std::filesystem::file_type::block: return "a block device";
    case std::filesystem::file_type::socket: return "a socket";
    default: return {};
  }
}

}  // namespace

std::vector<std::string> DefaultParameterFiles() {
  std::vector<std::string> files{JoinPath(CurrentWorkingFolder(), "default.zov")};
  if (const std::string config = UserConfigFolder(); !config.empty()) files.push_back(JoinPath(config, "default.zov"));
  return files;
}

void ReadDefaultParameterFile(SolverView& view, SolverValues& values) {
  // The first that exists is the default file, even when it cannot be read:
  // a file the user put in the working folder is never passed over silently.
  std::string path;
  for (const std::string& candidate : DefaultParameterFiles())
    if (FileExists(candidate)) {
      path = candidate;
      break;
    }
  if (path.empty()) return;  // no default file is no failure

  // Only a regular file is read: opening a FIFO would wait for a writer and
  // the window would never appear; a device is no parameter file either.
  std::error_code ignored;
  std::ifstream file;
  if (!std::filesystem::is_regular_file(path, ignored) || !OpenForReading(file, path)) {
    ShowError(view, "Unable to Load the default parameter file.\n\rMake sure its not being used by another program");
    return;
  }
  ReadParameterFile(file, values);
  if (!CloseAfterReading(file)) ShowError(view, "Unable to close the default file!?");
}

void OnOpenParameterFile(SolverView& view, SolverValues& values) {
  const std::optional<std::string> path = AskFileName(ParameterFileDialog(false));
  if (!path) return;
  // A run file or a results file typed here is not read as 23 lines of
  // values (which would keep a mix of the old case and whatever parsed):
  // it opens in a model window, and the values stay as they were.
  const auto endsWith = [&](const char* tail) {
    const std::string t = tail;
    return path->size() >= t.size() &&
           std::equal(t.rbegin(), t.rend(), path->rbegin(), [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
  };
  if ((endsWith(".toml") || endsWith(".h5")) && view.OpenRunOrResultsFile(*path)) return;
  LoadParameterFile(view, values, *path);
}

void LoadNamedParameterFile(SolverView& view, SolverValues& values, const std::string& path) {
  // Named outside the file dialog (the command line, a drop), the file may
  // well not exist: the message says which file and why.
  if (const std::string why = WhyUnreadable(path); !why.empty()) {
    std::string text = "Unable to Load the specified file.\n\r";
    text += path;
    text += "\n\r";
    text += why;
    view.ShowMessage(text, kErrorCaption, MessageIcon::error);
    return;
  }
  LoadParameterFile(view, values, path);
}

void LoadParameterFile(SolverView& view, SolverValues& values, const std::string& path) {
  if (const std::string kind = SpecialFileKind(path); !kind.empty()) {
    std::string text = "Unable to Load the specified file.\n\r";
    text += path;
    text += "\n\rIt is ";
    text += kind;
    text += ", not a parameter file: only a regular file is read.";
    view.ShowMessage(text, kErrorCaption, MessageIcon::error);
    return;
  }
  std::ifstream file;
  if (!OpenForReading(file, path)) {
    ShowError(view, "Unable to Load the specified file.\n\rMake sure its not being used by another program");
    return;
  }
  // The controls are not read first: the file's values replace whatever was
  // typed and not yet exchanged.
  ReadParameterFile(file, values);
  if (!CloseAfterReading(file)) ShowError(view, "Unable to close the specified file!?");

  // The counts may no longer match the results held.
  view.EnablePlot(false);
  view.EnableSaveData(false);
  view.UpdateData(false);
}

void OnSaveParameters(SolverView& view, SolverValues& values) {
  if (!view.UpdateData(true)) return;
  const std::optional<std::string> path = AskFileName(ParameterFileDialog(true));
  if (!path) return;

  std::ofstream file(*path, std::ios::out | std::ios::trunc);
  // The replacements reach the window's values whether or not the file
  // opened; the fields are not refreshed, so they keep what was typed.
  ApplySaveReplacements(values);
  if (!file.is_open()) {
    ShowError(view,
              "Unable to open the specified File for saving.\n\rMake sure its not being used by another program");
    return;
  }
  WriteParameterFile(file, values);
  file.flush();
  if (!file.good()) {
    file.close();
    ShowError(view, "Unable to write the parameters to the file just saved!?\n\rThe file is incomplete");
    return;
  }
  file.close();
  if (file.fail()) ShowError(view, "Unable to close the parameter file just saved!?\n\rThe file may be incomplete");
}
