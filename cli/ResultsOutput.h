#pragma once
// zova-run's results file: -o FILE.h5 (or --format hdf5), the memory its
// complex fields take, and --from FILE.h5, which draws a saved run's pictures
// without running it again.
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "cli/PlotPictures.h"
#include "engine/FieldTraces.h"
#include "results/ResultsFile.h"
#include "solver/SolverValues.h"

class QCommandLineParser;
class ResultsStore;
enum class StepMethod;

struct ResultsOptions {
  bool formatGiven = false;  // --format
  bool hdf5 = false;         // the results go out as an HDF5 file
  std::string from;          // --from FILE.h5
};

void AddResultsOptions(QCommandLineParser& parser);
// Reads --format and --from; output is -o's value (empty when not given).
std::optional<std::string> ReadResultsOptions(const QCommandLineParser& parser, const QString& output,
                                              ResultsOptions& options);

// The same from the words themselves, whatever parsed them: format and from
// as given (nullopt when absent), output as -o's value, runOnly the options
// given that change a run (for --from, which runs nothing).
struct ResultsWords {
  std::optional<std::string> format, from;
  std::string output;
  std::vector<std::string> runOnly;  // "--set", "--method", ..., "a parameter file"
};
std::optional<std::string> ResolveResultsOptions(const ResultsWords& words, ResultsOptions& options);

// Before the run: whether the fields fit beside the store in the engine's
// budget; the text of the refusal when they do not.
std::optional<std::string> CheckFieldsFit(const SolverValues& values);

// After the run: the results file of the run to path ("-": standard output).
std::optional<std::string> WriteResultsOutput(const std::string& path, const SolverValues& values,
                                              StepMethod method, const ResultsStore& results,
                                              const FieldTraces& fields,
                                              const std::optional<ResultsErrorEstimate>& estimate);

// --from: reads the file, then writes the pictures (and the text table to
// tablePath when it is not empty; "-" for standard output). Returns the exit status.
int DrawSavedRun(const ResultsOptions& options, const std::vector<PlotRequest>& plots, int width, int height,
                 const std::string& tablePath);
