/*
 * Turns a run's record and store into one description, then streams it through a temporary file in
 * the format the name selects. A failure at opening, writing or committing ends in one error box
 * and leaves the target as it was.
 */
#include "solver/ResultsFileCommand.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>

#include "engine/FieldTraces.h"
#include "engine/SimulationResults.h"
#include "parameters/ResultsFileContent.h"
#include "solver/ProgramResults.h"
#include "solver/SolverView.h"

void SaveResultsFile(SolverView& view, const std::string& path, const ResultsStore& results, const RunRecord& run) {
  const ResultsView content =
      DescribeRun(run.values, run.method, results, run.fields, QCoreApplication::applicationVersion().toStdString(),
                  "the complex fields of this run did not fit the memory budget");
  // Into a temporary file beside the target, which replaces it only when complete.
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly)) {
    view.ShowMessage("Unable to open the specified File for saving.\n\rMake sure its not being used by another program",
                     "Error", MessageIcon::error);
    return;
  }
  // Made absolute, so a bare name such as run.h5 gives the working folder's full path.
  const std::string folder = QFileInfo(QString::fromStdString(path)).absolutePath().toStdString();
  const ResultsFormat format = IsMatlabFileName(path) ? ResultsFormat::matlab : ResultsFormat::hdf5;
  // A block counts as written only when its full length was taken; the -1 of a failed write never
  // matches.
  const auto error = WriteResults(content, format, folder, [&](const unsigned char* bytes, std::size_t size) {
    const qint64 length = static_cast<qint64>(size);
    return file.write(reinterpret_cast<const char*>(bytes), length) == length;
  });
  if (error) {
    file.cancelWriting();
    view.ShowMessage("Unable to make the results file:\n\r" + *error, "Error", MessageIcon::error);
    return;
  }
  // Errors held back by buffering can surface here, since commit flushes before it renames.
  if (!file.commit()) {
    const std::string reason = file.errorString().toStdString();
    view.ShowMessage("Unable to write the results file; nothing was saved.\n\r" + reason, "Error",
                     MessageIcon::error);
  }
}
