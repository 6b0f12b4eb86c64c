// File > Save Data: the results table of the last run, through the export
// writer. A file that could not be written to the end is always reported.
#include <fstream>
#include <optional>
#include <string>

#include "parameters/DataExport.h"
#include "platform/FileDialog.h"
#include "results/ResultsFile.h"
#include "solver/ProgramResults.h"
#include "solver/ResultsFileCommand.h"
#include "solver/SolverCommands.h"
#include "solver/SolverView.h"

namespace {

FileDialogRequest SaveDataDialog() {
  FileDialogRequest request;
  request.save = true;
  request.title = "Save Data As";
  request.filters = {
      {"Comma Deliminated File *.csv", "*.csv"},
      {"Text File *.txt", "*.txt"},
      {"Data File *.dat", "*.dat"},
      {kResultsFileFilterLabel, kResultsFileFilterPattern},
      {kMatlabFileFilterLabel, kMatlabFileFilterPattern},
  };
  request.selectedFilter = 2;
  request.defaultExtension = "txt";
  request.overwritePrompt = true;
  request.pathMustExist = true;
  return request;
}

void ShowError(SolverView& view, const char* text) { view.ShowMessage(text, "Error", MessageIcon::error); }

}  // namespace

void OnSaveData(SolverView& view, const ProgramResults& results) {
  OnSaveData(view, results.SimulationResults, results.lastRun);
}

void OnSaveData(SolverView& view, const ResultsStore& results, const RunRecord& run) {
  const FileDialogRequest request = SaveDataDialog();
  const std::optional<std::string> chosen = RunFileDialog(request);
  if (!chosen || chosen->empty()) return;
  const std::string path = WithDefaultExtension(*chosen, request.defaultExtension);
  if (IsResultsFileName(path) || IsMatlabFileName(path)) {
    SaveResultsFile(view, path, results, run);
    return;
  }

  std::ofstream file(path, std::ios::out | std::ios::trunc);
  if (!file.is_open()) {
    ShowError(view,
              "Unable to open the specified File for saving.\n\rMake sure its not being used by another program");
    return;
  }
  // Flushing before the close tells a full disk (the data never reached the
  // file) from a failing close.
  const bool written = WriteExport(file, results) && file.flush().good();
  file.close();
  if (!written) {
    ShowError(view, "Unable to write all the data to the file just saved!?\n\rThe file is incomplete");
    return;
  }
  if (file.fail()) ShowError(view, "Unable to close the file just saved!?");
}
