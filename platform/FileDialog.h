#pragma once
// Open and save dialogs: title, filters, the preselected filter, the
// extension appended to a name typed without one (the chosen filter's own,
// else the default extension), whether an existing file
// is confirmed before it is overwritten, and the folder the dialog opens in. Tests replace the dialog with
// a FileDialogOverride that answers from a script.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ScopedOverride.h"

struct FileFilter {
  std::string label;    // "ZOVA Parameter File *.zov", shown as it is
  std::string pattern;  // "*.zov"
  bool operator==(const FileFilter&) const = default;
};

struct FileDialogRequest {
  bool save = false;
  std::string title;
  std::vector<FileFilter> filters;
  int selectedFilter = 1;        // 1-based, as the dialog's filter index
  std::string defaultExtension;  // without dot; its first three characters are appended
  bool overwritePrompt = false;
  bool fileMustExist = false;
  bool pathMustExist = false;   // the dialog refuses a name in a missing folder and stays open
  // Where the dialog opens; empty: DefaultDialogFolder().
  std::string folder;
  // Folders offered beside the desktop's own places, one click away (the
  // example parameter files for the open dialog); those missing are left out.
  std::vector<std::string> places;
  bool operator==(const FileDialogRequest&) const = default;
};

// The chosen path, or nullopt when the user cancelled. An override sees the
// request with its folder filled in.
std::optional<std::string> RunFileDialog(const FileDialogRequest& request);

// Where a dialog opens when the request names no folder: the folder of the
// last file chosen in a dialog, while it exists, else the user's documents
// folder (else the home folder). Never the working folder, which for the
// installed program is its own data folder.
std::string DefaultDialogFolder();

// Appends ".xyz" (first three characters of the default extension) when the
// file name part of path has no extension.
std::string WithDefaultExtension(const std::string& path, const std::string& defaultExtension);

// The extension a name typed without one gets while filter (1-based) is
// chosen: the one its first pattern names ("*.h5": "h5"), else the first
// three characters of the default extension ("*" or no filter chosen).
std::string FilterExtension(const FileDialogRequest& request, int filter);

// While one exists, RunFileDialog calls its function instead of showing a dialog.
class FileDialogOverride : public ScopedOverride<FileDialogOverride> {
 public:
  using Answer = std::function<std::optional<std::string>(const FileDialogRequest&)>;
  explicit FileDialogOverride(Answer answer) : m_answer(std::move(answer)) {}
  std::optional<std::string> Ask(const FileDialogRequest& request) { return m_answer(request); }

 private:
  Answer m_answer;
};
