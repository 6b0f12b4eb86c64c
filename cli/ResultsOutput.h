#pragma once
// zova-run's results file: -o FILE.h5 (or --format hdf5) and the options of --from FILE.h5 (cli/SavedRun.h
// draws the saved run).
#include <optional>
#include <string>
#include <vector>

#include "cli/PlotPictures.h"
#include "cli/ResultsOptions.h"
#include "engine/FieldTraces.h"
#include "results/ResultsFile.h"
#include "parameters/SolverValues.h"

class ResultsStore;
enum class StepMethod;

// Where the scratch files of path's results file go: beside it (the same
// disk, which is to hold the file anyway) when it is a regular file or none
// yet; empty ($TMPDIR) for standard output, a device or a FIFO.
std::string ResultsScratchFolder(const std::string& path);

// The results file of view to path ("-": standard output, when it is not a
// terminal), complete or not at all.
std::optional<std::string> WriteResultsTo(const std::string& path, const ResultsView& view, ResultsFormat format);

// After the run: the results file of the run to path ("-": standard output).
std::optional<std::string> WriteResultsOutput(const std::string& path, const SolverValues& values,
                                              StepMethod method, const ResultsStore& results,
                                              const FieldTraces& fields,
                                              const std::optional<ResultsErrorEstimate>& estimate,
                                              ResultsFormat format);
