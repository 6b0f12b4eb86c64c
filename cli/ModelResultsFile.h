#pragma once
// -o FILE.h5 (or .mat) of a run file's run: its content and the datasets its
// [output] asks for (run/RunFileResults.h), written complete or not at all.
#include <optional>
#include <string>

#include "model/RunDescription.h"
#include "results/ResultsFile.h"
#include "run/TracesOfRun.h"
#include "run/RunFileResults.h"

// Writes the results file of the traces, in HDF5 or MATLAB's form, to path
// ("-": standard output, not a terminal); runText is the run file's text, kept so the run can be repeated.
std::optional<std::string> WriteModelResultsFile(const std::string& path, ResultsFormat format, const RunDescription& run,
                                                 const RunTraces& traces, const std::string& runText,
                                                 const std::string& version, const ModelRunRecord& record);
