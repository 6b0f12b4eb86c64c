#pragma once
// zova-run's results file: -o FILE.h5 (or --format hdf5), the memory its
// complex fields take, and the options of --from FILE.h5 (cli/SavedRun.h
// draws the saved run).
#include <optional>
#include <string>
#include <vector>

#include "cli/PlotPictures.h"
#include "cli/ResultsOptions.h"
#include "engine/FieldTraces.h"
#include "results/ResultsFile.h"
#include "solver/SolverValues.h"

class ResultsStore;
enum class StepMethod;

// Before the run: whether the fields fit beside the store in the engine's
// budget; the text of the refusal when they do not.
std::optional<std::string> CheckFieldsFit(const SolverValues& values);

// A results file's bytes to path ("-": standard output, when it is not a
// terminal), complete or not at all.
std::optional<std::string> WriteResultsImage(const std::string& path, const ResultsImage& image);

// The message of a results file that could not be made (stopped by a signal, or error).
std::string ResultsImageFailure(const std::string& path, const std::string& error);

// After the run: the results file of the run to path ("-": standard output).
std::optional<std::string> WriteResultsOutput(const std::string& path, const SolverValues& values,
                                              StepMethod method, const ResultsStore& results,
                                              const FieldTraces& fields,
                                              const std::optional<ResultsErrorEstimate>& estimate);
