#include "cli/ModelResultsFile.h"

#include "cli/ResultsOutput.h"
#include "results/ResultsFile.h"

std::optional<std::string> WriteModelResultsFile(const std::string& path, ResultsFormat format, const RunDescription& run,
                                                 const RunTraces& traces, const std::string& runText,
                                                 const std::string& version, const ModelRunRecord& record) {
  std::optional<ResultsView> view = RunFileResultsView(run, traces, runText, version, record);
  if (!view) return "cannot write \"" + path + "\": there are no results to write";
  if (const auto error = AddAskedDatasets(run, traces, *view))
    return "cannot write \"" + path + "\": " + *error;
  return WriteResultsTo(path, *view, format);
}
