#include "cli/HeadlessRun.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cmath>
#include <iostream>
#include <unistd.h>

#include "cli/AccuracyReport.h"
#include "cli/ConsoleReporter.h"
#include "cli/ExitCodes.h"
#include "cli/PictureOutput.h"
#include "cli/PlotPictures.h"
#include "cli/ResultsOutput.h"
#include "cli/RunValues.h"
#include "cli/SafeOutput.h"
#include "engine/RunSimulation.h"
#include "render/DecibelPainters.h"
#include "solver/DataExport.h"
#include "solver/ParameterFile.h"
#include "solver/RealFormat.h"
#include "solver/RunChecks.h"

namespace {

struct Options {
  QString parameterFile;  // empty: the start values
  QString output;         // "-" or empty: standard output
  bool outputGiven = false;
  QStringList settings;
  bool quiet = false;
  std::vector<PlotRequest> plots;
  int pictureWidth = kPlotWindowWidth;
  int pictureHeight = kPlotWindowHeight;
  StepMethod method = StepMethod::splitStep;
  bool errorEstimate = false;
  double tolerance = 0.0;  // 0: none
  ResultsOptions results;
};

const char* kDescription =
    "Runs one ZOVA simulation without windows: the solver window's start values, then the\n"
    "parameter file PARAMS.zov (if given), then every --set, checked as \"Run Program\" checks\n"
    "them. The results table (the layout of \"Save Data\") goes to OUT, or to standard output\n"
    "when OUT is \"-\" or when neither -o nor --plot is given. --plot writes the picture of a\n"
    "plot window as PNG. Output files are replaced only by complete ones.\n"
    "\n"
    "Before the run a line on standard error gives the physical scales (unless --quiet).\n"
    "--error-estimate runs the case again with twice the steps and reports how far the\n"
    "output trace moved, relative to its peak, in both domains.\n"
    "\n"
    "Exit status: 0 success; 2 bad command line, unreadable parameter file or unwritable\n"
    "output; 3 a value the run refuses; 4 the run failed or its table could not be written;\n"
    "5 the error estimate exceeds --tolerance (the results are written all the same).";

// Fills options from arguments; returns an error text, or an empty string.
// Help and version are answered here (printed, with *done set).
std::string ParseArguments(const QStringList& arguments, Options& options, bool* done) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QString::fromUtf8(kDescription));
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help({"h", "help"}, "Shows this help.");
  const QCommandLineOption version("version", "Shows the version.");
  const QCommandLineOption output({"o", "output"}, "Writes the results table to OUT (\"-\": standard output).", "OUT");
  const QCommandLineOption set("set",
                               QString::fromStdString("Sets one value after the parameter file; repeatable. Names: " +
                                                      SettableNames() +
                                                      ". shape takes a code 1 to 4 or a shape name."),
                               "NAME=VALUE");
  const QCommandLineOption quiet({"q", "quiet"}, "Shows no progress bar and no scales line.");
  const QCommandLineOption plot("plot",
                                "Writes a plot window's picture; repeatable. Kinds: io, waterfall, surface, "
                                "animated (its first picture, the output); domains: time, freq. "
                                "E.g. --plot waterfall-time=wf.png.",
                                "KIND-DOMAIN=FILE.png");
  const QCommandLineOption size("size", "Client size of the plot windows in pixels (default 585x465).", "WxH");
  const QCommandLineOption method("method",
                                  "The integrator: split-step (the default, the program's own split-step Fourier "
                                  "method, first order) or rk4ip (fourth-order Runge-Kutta in the interaction "
                                  "picture, for the same equation, grids and traces).",
                                  "METHOD");
  const QCommandLineOption errorEstimate("error-estimate",
                                         "Runs the case a second time with twice the steps and prints the estimated "
                                         "error of the output trace in both domains, as a fraction of its peak.");
  const QCommandLineOption tolerance("tolerance",
                                     "With the error estimate (implied): exit status 5 when it exceeds X, e.g. 1e-3.",
                                     "X");
  parser.addOption(help);
  parser.addOption(version);
  parser.addOption(output);
  parser.addOption(set);
  parser.addOption(quiet);
  parser.addOption(plot);
  parser.addOption(size);
  parser.addOption(method);
  parser.addOption(errorEstimate);
  parser.addOption(tolerance);
  AddResultsOptions(parser);
  AddPictureOptions(parser);
  parser.addPositionalArgument("PARAMS.zov", "Parameter file (23 values, as the solver window saves them).",
                               "[PARAMS.zov]");
  if (!parser.parse(arguments)) return parser.errorText().toStdString() + " (see zova-run --help)";
  if (parser.isSet(help)) {
    std::string text = parser.helpText().toStdString();
    if (!text.empty() && text.back() != '\n') text += '\n';
    std::cout << text;
    *done = true;
    return {};
  }
  if (parser.isSet(version)) {
    std::cout << "zova-run " << QCoreApplication::applicationVersion().toStdString() << '\n';
    *done = true;
    return {};
  }
  const QStringList positional = parser.positionalArguments();
  if (positional.size() > 1)
    return "one parameter file at most, but " + std::to_string(positional.size()) + " were given: " +
           positional.join(' ').toStdString();
  if (!positional.isEmpty()) options.parameterFile = positional.front();
  if (parser.values(output).size() > 1) return "-o given more than once";
  options.outputGiven = parser.isSet(output);
  options.output = parser.value(output);
  if (options.outputGiven && options.output.isEmpty()) return "-o needs a file name (or \"-\")";
  options.settings = parser.values(set);
  options.quiet = parser.isSet(quiet);
  for (const QString& text : parser.values(plot)) {
    PlotRequest request;
    if (const auto error = ParsePlotRequest(text.toStdString(), request)) return *error;
    options.plots.push_back(request);
  }
  if (parser.values(size).size() > 1) return "--size given more than once";
  if (parser.isSet(size)) {
    if (const auto error = ParsePictureSize(parser.value(size).toStdString(), options.pictureWidth,
                                            options.pictureHeight))
      return *error;
  }
  if (parser.values(method).size() > 1) return "--method given more than once";
  if (parser.isSet(method)) {
    const QString name = parser.value(method);
    if (name == "rk4ip") {
      options.method = StepMethod::rk4ip;
    } else if (name == "split-step") {
      options.method = StepMethod::splitStep;
    } else {
      return "--method \"" + name.toStdString() + "\": expected split-step or rk4ip";
    }
  }
  options.errorEstimate = parser.isSet(errorEstimate);
  if (parser.values(tolerance).size() > 1) return "--tolerance given more than once";
  if (parser.isSet(tolerance)) {
    const std::string text = parser.value(tolerance).toStdString();
    const auto value = ParseReal(text);
    if (!value || !std::isfinite(*value) || *value <= 0)
      return "--tolerance \"" + text + "\": expected a positive number, e.g. 1e-3";
    options.tolerance = *value;
    options.errorEstimate = true;
  }
  if (const auto error = ReadResultsOptions(parser, options.output, options.results)) return *error;
  double decibelRange = kDefaultDecibelRange;
  if (const auto error = ReadPictureOptions(parser, decibelRange)) return *error;
  for (PlotRequest& request : options.plots) request.decibelRange = decibelRange;
  // Two outputs into one file would leave only the last.
  QStringList files;
  if (options.outputGiven && options.output != "-") files.push_back(options.output);
  for (const PlotRequest& request : options.plots) files.push_back(QString::fromStdString(request.file));
  for (qsizetype i = 0; i < files.size(); ++i)
    for (qsizetype k = 0; k < i; ++k)
      if (QFileInfo(files[i]).absoluteFilePath() == QFileInfo(files[k]).absoluteFilePath())
        return "\"" + files[i].toStdString() + "\" is named for two outputs";
  return {};
}

// "width = 0", as the value stood before the check; the trace check also
// names the steps it is compared with.
std::string DescribeValue(SolverValues& values, const std::string& name) {
  const auto describe = [&](const std::string& which) {
    const int index = ParameterIndex(which);
    if (index < 0) return which;
    if (const int* integer = IntegerParameter(values, index)) return which + " = " + std::to_string(*integer);
    if (const double* real = RealParameter(values, index)) return which + " = " + FormatReal(*real);
    return which;
  };
  if (name == "traces" && values.m_numTraces >= 2) return describe("traces") + " > " + describe("steps");
  return describe(name);
}

std::string RunFailureText(int outcome) {
  switch (outcome) {
    case kRunOutOfMemory: return "Unable to allocate Memory\n\rThe heap is full\n\rPlease restart your computer";
    case kRunShapeFromFile: return "Importing a profile from file is Currently not supported.\n\rSorry";
    default: return "the run ended without results (outcome code " + std::to_string(outcome) + ")";
  }
}

}  // namespace

int RunHeadless(const QStringList& arguments) {
  Options options;
  bool done = false;
  if (const std::string error = ParseArguments(arguments, options, &done); !error.empty()) {
    PrintError(error);
    return kExitBadInput;
  }
  if (done) return kExitSuccess;
  if (!options.results.from.empty()) {
    const bool table = options.outputGiven || options.plots.empty();
    return DrawSavedRun(options.results, options.plots, options.pictureWidth, options.pictureHeight,
                        table ? (options.outputGiven ? options.output.toStdString() : "-") : "");
  }

  SolverValues values;
  if (!options.parameterFile.isEmpty()) {
    std::vector<std::string> warnings;
    if (const auto error = LoadParameterFile(options.parameterFile.toStdString(), values, warnings)) {
      PrintError(*error);
      return kExitBadInput;
    }
    for (const std::string& warning : warnings) PrintWarning(warning);
  }
  for (const QString& setting : options.settings) {
    if (const auto error = ApplySetting(setting.toStdString(), values)) {
      PrintError(*error);
      return kExitBadInput;
    }
  }
  // The window shows every real with 15 digits and reads it back before a
  // run; so does this, so that a file gives the same bits in both.
  if (const auto error = RoundTripReals(values)) {
    PrintError(*error);
    return kExitBadInput;
  }
  if (const auto error = CheckGammaRange(values)) {
    PrintError(*error);
    return kExitCheckFailed;
  }
  // The checks run on a copy: a refused value is reported, never replaced.
  SolverValues checked = values;
  if (const auto failure = CheckRunValues(checked)) {
    PrintError(failure->caption + ": " + failure->text + " (" + DescribeValue(values, failure->valueName) + ")");
    return kExitCheckFailed;
  }

  const bool writeTable = options.outputGiven || options.plots.empty();
  const bool toStandardOutput = writeTable && (!options.outputGiven || options.output == "-");
  const std::string outputPath = options.output.toStdString();
  if (writeTable && !toStandardOutput) {
    if (const auto error = CheckWritable(outputPath)) {
      PrintError(*error + " (-o)");
      return kExitBadInput;
    }
  }
  for (const PlotRequest& picture : options.plots) {
    if (const auto error = CheckWritable(picture.file)) {
      PrintError(*error + " (--plot)");
      return kExitBadInput;
    }
  }

  if (options.results.hdf5) {
    if (const auto error = CheckFieldsFit(values)) {
      PrintError(*error);
      return kExitCheckFailed;
    }
  }
  if (!options.quiet) PrintNote("scales: " + ScalesText(values));
  const bool showProgress = !options.quiet && isatty(STDERR_FILENO);
  ConsoleReporter reporter(values.m_numTraces, showProgress);
  SimulationRequest request = FillRequest(values, &reporter, &reporter);
  request.method = options.method;
  FieldTraces fields;
  if (options.results.hdf5) request.fields = &fields;
  ResultsStore results;
  RunSimulation(request, results);
  reporter.FinishProgress();
  if (reporter.Outcome() != kRunSucceeded) {
    PrintError("run failed: " + RunFailureText(reporter.Outcome()));
    return kExitRunFailed;
  }

  // The same case with the step halved, its traces at the same distances.
  bool toleranceExceeded = false;
  std::optional<ResultsErrorEstimate> estimateFigures;
  if (options.errorEstimate) {
    ConsoleReporter doubledReporter(values.m_numTraces, showProgress, " (error estimate, twice the steps)");
    SimulationRequest doubled = request;
    doubled.window = &doubledReporter;
    doubled.messages = &doubledReporter;
    doubled.stepSize = request.stepSize / 2;
    doubled.substeps = 2;
    doubled.fields = nullptr;
    ResultsStore fine;
    RunSimulation(doubled, fine);
    doubledReporter.FinishProgress();
    if (doubledReporter.Outcome() != kRunSucceeded) {
      PrintError("the run with twice the steps (--error-estimate) failed: " +
                 RunFailureText(doubledReporter.Outcome()));
      return kExitRunFailed;
    }
    const ErrorEstimate estimate = EstimateError(results, fine, MethodOrder(options.method));
    PrintNote(EstimateText(estimate, options.method, values.m_numSteps));
    estimateFigures = ResultsErrorEstimate{estimate.time, estimate.frequency, estimate.order};
    // A non-finite estimate (a run that blew up) exceeds every tolerance.
    if (options.tolerance > 0 && !(estimate.Largest() <= options.tolerance)) {
      toleranceExceeded = true;
      PrintError("the error estimate exceeds the tolerance " + FormatReal(options.tolerance) +
                 " (--tolerance); more steps" +
                 (options.method == StepMethod::rk4ip ? "" : ", or --method rk4ip,") + " would bring it down");
    }
  }

  const auto table = [&](std::ostream& out) { return WriteExport(out, results); };
  if (!writeTable) {
    // pictures only
  } else if (options.results.hdf5) {
    if (const auto error = WriteResultsOutput(toStandardOutput ? "-" : outputPath, values, options.method, results,
                                              fields, estimateFigures)) {
      PrintError(*error);
      return kExitRunFailed;
    }
  } else if (toStandardOutput) {
    const bool written = table(std::cout);
    std::cout.flush();
    if (!written || !std::cout) {
      PrintError("cannot write the results table to standard output");
      return kExitRunFailed;
    }
  } else if (const auto error = WriteSafely(outputPath, std::function<bool(std::ostream&)>(table))) {
    PrintError(*error);
    return kExitRunFailed;
  }
  for (const PlotRequest& picture : options.plots) {
    if (const auto error =
            WritePlotPicture(picture, results, values.m_width, options.pictureWidth, options.pictureHeight)) {
      PrintError(*error);
      return kExitRunFailed;
    }
  }
  return toleranceExceeded ? kExitToleranceExceeded : kExitSuccess;
}
