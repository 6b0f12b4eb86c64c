/*
 * Settles whether results leave as text or as a binary results file, and writes the binary one.
 * WriteResultsOutput describes the run as a ResultsView and passes it to WriteResultsTo, which
 * streams the file piece by piece through WriteOutput, with scratch files in the folder
 * ResultsScratchFolder picks. A signal is polled during the build. Errors come back as text,
 * nullopt meaning success.
 */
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
#include "engine/SimulationResults.h"
#include "parameters/ResultsFileContent.h"

std::optional<std::string> ResolveResultsOptions(const ResultsWords& words, ResultsOptions& options) {
  // An explicit --format overrules the name: "text" with -o run.h5 gives text.
  options.formatGiven = words.format.has_value();
  if (options.formatGiven) {
    if (*words.format == "hdf5" || *words.format == "matlab") {
      options.hdf5 = true;
      // matlab is set only together with hdf5, so testing hdf5 alone tells whether the output is
      // binary.
      options.matlab = *words.format == "matlab";
    } else if (*words.format == "text") {
      options.hdf5 = false;
    } else {
      return "--format \"" + *words.format + "\": expected text, hdf5 or matlab";
    }
  } else {
    options.matlab = IsMatlabFileName(words.output);
    options.hdf5 = options.matlab || IsResultsFileName(words.output);
  }
  // No name and "-" both mean standard output. A pipe or a redirected file passes, only a terminal
  // is refused.
  if (options.hdf5 && (words.output.empty() || words.output == "-") && isatty(STDOUT_FILENO))
    return "--format hdf5: the results file is binary and standard output is a terminal; name a file with -o FILE.h5";
  options.from = words.from.value_or("");
  // options.from is empty both when --from is absent and when its value is empty, so words.from
  // has to tell them apart.
  if (words.from && options.from.empty()) return "--from needs a file name";
  if (!options.from.empty()) {
    if (options.hdf5) return "--from reads a results file: -o writes its table as text only";
    // Names only the first of the run's options given.
    if (!words.runOnly.empty()) return "--from draws a saved run: " + words.runOnly.front() + " has nothing to change";
  }
  return std::nullopt;
}

std::string ResultsScratchFolder(const std::string& path) {
  std::error_code ignored;
  const std::filesystem::path target(path);
  // The error code overloads keep an unreadable path from throwing.
  if (path == "-" || (std::filesystem::exists(target, ignored) && !std::filesystem::is_regular_file(target, ignored)))
    return {};
  // "runs/a.h5" gives "runs". A bare "a.h5" has no parent path and gives ".".
  return target.parent_path().empty() ? std::string(".") : target.parent_path().string();
}

std::optional<std::string> WriteResultsTo(const std::string& path, const ResultsView& view, ResultsFormat format) {
  // Ctrl+C or SIGTERM during the write ends it; the old file stays.
  const auto stop = [] { return StopOnSignal::Signal() != 0; };
  const char* suffix = format == ResultsFormat::matlab ? ".mat" : ".h5";
  if (path == "-" && isatty(STDOUT_FILENO))
    return std::string("the results file is binary: standard output is a terminal, name a file with -o FILE") + suffix;
  const std::string folder = ResultsScratchFolder(path);
  // Declared outside the writer so that the reason for a failed build is still there after
  // WriteOutput returns.
  std::optional<std::string> buildError;
  const std::function<bool(std::ostream&)> bytes = [&](std::ostream& out) {
    buildError = WriteResults(
        view, format, folder,
        [&](const unsigned char* piece, std::size_t size) {
          out.write(reinterpret_cast<const char*>(piece), static_cast<std::streamsize>(size));
          // False tells the builder that the stream took no more, for instance on a full disk.
          return static_cast<bool>(out);
        },
        stop);
    // Both must hold: a build that failed after sending some pieces leaves the stream good, yet
    // must not count as written.
    return !buildError && static_cast<bool>(out);
  };
  const auto written = WriteOutput(path, bytes);
  // The old file stays in either case.
  if (StopOnSignal::Asked())
    return "cannot write " + QuotedText(path) + ": stopped by " + StopOnSignal::SignalName() + "; the file is as it was";
  if (buildError) return "cannot write " + QuotedText(path) + ": " + *buildError + "; nothing was replaced";
  return written;
}

std::optional<std::string> WriteResultsOutput(const std::string& path, const SolverValues& values,
                                              StepMethod method, const ResultsStore& results,
                                              const FieldTraces& fields,
                                              const std::optional<ResultsErrorEstimate>& estimate,
                                              ResultsFormat format) {
  // Checked before the view is made, which takes the fields' address and needs samples and traces
  // to match the store.
  if (!fields.Holds(results.sampleCount, results.traceCount))
    return "cannot write \"" + path + "\": the complex fields of the run could not be kept (memory)";
  ResultsView view = DescribeRun(values, method, results, &fields,
                                 QCoreApplication::applicationVersion().toStdString(), std::string());
  view.errorEstimate = estimate;
  return WriteResultsTo(path, view, format);
}
