#include "cli/ResultsOutput.h"

#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <unistd.h>

#include "cli/OutputFile.h"
#include "cli/StopOnSignal.h"
#include "cli/TerminalText.h"
#include "engine/ArrayAllocator.h"
#include "engine/SimulationResults.h"
#include "solver/ResultsFileContent.h"

namespace {

std::string MiB(std::size_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MiB"; }

// What the store of a run takes: two tables of M x N doubles, three axes.
std::size_t StoreBytes(const SolverValues& values) {
  const std::size_t n = static_cast<std::size_t>(std::max(values.m_numSamples, 0));
  const std::size_t m = static_cast<std::size_t>(std::max(values.m_numTraces, 0));
  return (2 * m * n + 2 * n + m) * sizeof(double) + 2 * m * sizeof(double*);
}

}  // namespace

std::optional<std::string> ResolveResultsOptions(const ResultsWords& words, ResultsOptions& options) {
  options.formatGiven = words.format.has_value();
  if (options.formatGiven) {
    if (*words.format == "hdf5") {
      options.hdf5 = true;
    } else if (*words.format == "text") {
      options.hdf5 = false;
    } else {
      return "--format \"" + *words.format + "\": expected text or hdf5";
    }
  } else {
    options.hdf5 = IsResultsFileName(words.output);
  }
  if (options.hdf5 && (words.output.empty() || words.output == "-") && isatty(STDOUT_FILENO))
    return "--format hdf5: the results file is binary and standard output is a terminal; name a file with -o FILE.h5";
  options.from = words.from.value_or("");
  if (words.from && options.from.empty()) return "--from needs a file name";
  if (!options.from.empty()) {
    if (options.hdf5) return "--from reads a results file: -o writes its table as text only";
    if (!words.runOnly.empty()) return "--from draws a saved run: " + words.runOnly.front() + " has nothing to change";
  }
  return std::nullopt;
}

std::optional<std::string> CheckFieldsFit(const SolverValues& values) {
  const std::size_t fields = FieldBytes(values);
  const std::size_t store = StoreBytes(values);
  const std::size_t budget = DefaultArrayBudget();
  const std::size_t held = DefaultArrayBytesHeld();
  const std::size_t room = budget > held ? budget - held : 0;
  if (fields <= room && store <= room - fields) return std::nullopt;
  return "the complex fields of " + std::to_string(values.m_numTraces) + " traces of " +
         std::to_string(values.m_numSamples) + " samples (" + MiB(fields) + ") do not fit beside the store (" +
         MiB(store) + ") in the memory budget of " + MiB(budget) +
         ": fewer traces or samples, or the text table (-o FILE.txt)";
}

std::optional<std::string> WriteResultsImage(const std::string& path, const ResultsImage& image) {
  if (path == "-" && isatty(STDOUT_FILENO))
    return std::string("the results file is binary: standard output is a terminal, name a file with -o FILE.h5");
  const std::function<bool(std::ostream&)> bytes = [&](std::ostream& out) {
    out.write(reinterpret_cast<const char*>(image.bytes.data()), static_cast<std::streamsize>(image.bytes.size()));
    return static_cast<bool>(out);
  };
  return path == "-" ? WriteStandardOutput(bytes) : WriteOutputFile(path, bytes);
}

std::string ResultsImageFailure(const std::string& path, const std::string& error) {
  if (StopOnSignal::Asked())
    return "cannot write " + QuotedText(path) + ": stopped by " + StopOnSignal::SignalName() + "; the file is as it was";
  return "cannot write " + QuotedText(path) + ": " + error;
}

std::optional<std::string> WriteResultsOutput(const std::string& path, const SolverValues& values,
                                              StepMethod method, const ResultsStore& results,
                                              const FieldTraces& fields,
                                              const std::optional<ResultsErrorEstimate>& estimate) {
  if (!fields.Holds(results.sampleCount, results.traceCount))
    return "cannot write \"" + path + "\": the complex fields of the run could not be kept (memory)";
  ResultsView view = DescribeRun(values, method, results, &fields,
                                 QCoreApplication::applicationVersion().toStdString(), std::string());
  view.errorEstimate = estimate;
  view.stop = StopOnSignal::Flag();
  const ResultsImage image = MakeResultsImage(view);
  if (!image.error.empty()) return ResultsImageFailure(path, image.error);
  return WriteResultsImage(path, image);
}
