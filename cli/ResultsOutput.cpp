#include "cli/ResultsOutput.h"

#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <unistd.h>

#include "cli/ConsoleReporter.h"
#include "cli/ExitCodes.h"
#include "cli/OutputFile.h"
#include "engine/ArrayAllocator.h"
#include "engine/SimulationResults.h"
#include "results/ReadInChild.h"
#include "results/ResultsToStore.h"
#include "solver/DataExport.h"
#include "solver/ParameterFile.h"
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
    std::error_code ignored;
    if (!words.output.empty() && words.output != "-" &&
        std::filesystem::weakly_canonical(words.output, ignored) == std::filesystem::weakly_canonical(options.from, ignored))
      return "\"" + words.output + "\" is the --from file: the table would replace the saved run";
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
  if (path == "-") {
    if (isatty(STDOUT_FILENO))
      return std::string("the results file is binary: standard output is a terminal, name a file with -o FILE.h5");
    const std::size_t written = std::fwrite(image.bytes.data(), 1, image.bytes.size(), stdout);
    if (written != image.bytes.size() || std::fflush(stdout) != 0)
      return std::string("cannot write the results file to standard output");
    return std::nullopt;
  }
  return WriteOutputFile(path, std::function<bool(std::ostream&)>([&](std::ostream& out) {
                       out.write(reinterpret_cast<const char*>(image.bytes.data()),
                                 static_cast<std::streamsize>(image.bytes.size()));
                       return static_cast<bool>(out);
                     }));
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
  const ResultsImage image = MakeResultsImage(view);
  if (!image.error.empty()) return "cannot write \"" + path + "\": " + image.error;
  return WriteResultsImage(path, image);
}

int DrawSavedRun(const ResultsOptions& options, const std::vector<PlotRequest>& plots, int width, int height,
                 const std::string& tablePath) {
  const std::string file = options.from;
  ResultsData data;
  ResultsLimits limits;
  limits.largestBytes = std::min<std::uint64_t>(limits.largestBytes, DefaultArrayBudget());
  // In a child process: libhdf5 itself can crash on a crafted file.
  if (const auto error = ReadResultsFileInChild(file, data, limits)) {
    PrintError("--from " + *error + "; nothing drawn");
    return kExitBadInput;
  }
  // The pictures scale time by the run's T0, as its windows did.
  SolverValues values;
  std::istringstream text(data.parameterFileText);
  if (!ReadParameterFile(text, values).Complete()) {
    PrintError("--from \"" + file + "\": /parameters parameter_file does not hold the 23 values; nothing drawn");
    return kExitBadInput;
  }
  ResultsStore store;
  if (const auto error = FillStore(data, store)) {
    PrintError("--from \"" + file + "\": " + *error);
    return kExitRunFailed;
  }
  for (const PlotRequest& picture : plots)
    if (const auto error = CheckWritable(picture.file)) {
      PrintError(*error + " (--plot)");
      return kExitBadInput;
    }
  if (!tablePath.empty()) {
    const auto table = [&](std::ostream& out) { return WriteExport(out, store); };
    if (tablePath == "-") {
      if (!table(std::cout) || !std::cout.flush()) {
        PrintError("cannot write the results table to standard output");
        return kExitBadInput;
      }
    } else if (const auto error = WriteOutputFile(tablePath, table)) {
      PrintError(*error);
      return kExitBadInput;
    }
  }
  for (const PlotRequest& picture : plots)
    if (const auto error = WritePlotPicture(picture, store, values.m_width, width, height)) {
      PrintError(*error);
      return kExitBadInput;
    }
  return kExitSuccess;
}
