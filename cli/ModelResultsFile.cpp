/*
 * Assembles a finished run's content into one ResultsView and hands that to the shared writer; if
 * the content cannot be assembled, the error names the path and the writer is never called.
 */
#include "cli/ModelResultsFile.h"

#include "cli/ResultsOutput.h"
#include "results/ResultsFile.h"

std::optional<std::string> WriteModelResultsFile(const std::string& path, ResultsFormat format, const RunDescription& run,
                                                 const RunTraces& traces, const std::string& runText,
                                                 const std::string& version, const ModelRunRecord& record) {
  ResultsView view;
  if (const auto error = RunFileResultsContent(run, traces, runText, version, record, view))
    return "cannot write \"" + path + "\": " + *error;
  return WriteResultsTo(path, view, format);
}
