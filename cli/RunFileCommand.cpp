#include "cli/RunFileCommand.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <new>
#include <stdexcept>
#include <sstream>
#include <unistd.h>

#include "cli/AccuracyReport.h"
#include "cli/BatchProgress.h"
#include "cli/CoherenceOutput.h"
#include "cli/ConsoleReporter.h"
#include "cli/ExitCodes.h"
#include "cli/FieldPictureOutput.h"
#include "cli/OptionTable.h"
#include "cli/OutputOverInput.h"
#include "cli/PictureOutput.h"
#include "cli/RunValues.h"
#include "cli/StopOnSignal.h"
#include "cli/ThreadsOption.h"
#include "cli/OutputFile.h"
#include "cli/ResultsOutput.h"
#include "cli/RunDiagnostics.h"
#include "cli/RunOptions.h"
#include "cli/RunFileOutputs.h"
#include "run/EngineRoute.h"
#include "run/EngineValues.h"
#include "run/GeneralModelRun.h"
#include "run/KeptBytes.h"
#include "run/TracesOfRun.h"
#include "cli/StandardInput.h"
#include "engine/FieldTraces.h"
#include "engine/FiniteResults.h"
#include "engine/WorkerPool.h"
#include "model/EngineCase.h"
#include "model/FibreModel.h"
#include "model/Ensemble.h"
#include "model/RunFile.h"
#include "model/RunMemory.h"
#include "model/ShotSpectrumFile.h"
#include "results/ResultsFile.h"
#include "parameters/RealFormat.h"

namespace {

// Names are the bytes of argv, as the parameter file's route keeps them.
struct ModelOptions {
  std::string runFile;
  std::vector<std::string> shotFiles;  // --combine
  bool combine = false;
  bool allowMissing = false;  // --allow-missing: --combine takes the shots given although the ensemble has more
  std::string output;     // -o: the results table (the coherence table with --combine)
  bool outputGiven = false;
  std::vector<PlotRequest> plots;
  std::vector<FieldPictureRequest> fieldPictures;  // the pictures in wavelength and delay
  FieldPictureView view;
  int pictureWidth = kPlotWindowWidth;
  int pictureHeight = kPlotWindowHeight;
  bool pictureSizeGiven = false;  // --size: else each picture's own size
  bool quiet = false;
  unsigned threads = 0;   // --threads; 0: chosen from the samples and the machine
  int shot = -1;          // --shot: one shot of the ensemble
  std::string spectrumOut;  // --spectrum-out
  std::string picture;      // --picture: the coherence picture of --combine
  std::optional<std::string> format;  // --format: text, hdf5 or matlab; else -o's name chooses
  bool errorEstimate = false;  // --error-estimate: a second, truer run of the case
  double tolerance = 0.0;      // --tolerance: the error of the output above which the exit status is 5; 0: none
};

// The message of a run that could not have the memory it needed.
constexpr const char* kOutOfMemoryText = "the run failed: out of memory; nothing written";

// How often a batch log gets a line of the run's progress.
constexpr double kBatchProgressSeconds = 5.0;

bool IsRunFile(const std::string& argument) {
  if (argument.size() < 5) return false;
  std::string end = argument.substr(argument.size() - 5);
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".toml";
}

const char* kModelDescription =
    "Runs a run file (RUN.toml) of the general fibre model: every key with its unit is in section 13\n"
    "of the manual. The results table (the layout of \"Save Data\", time in ps, angular frequency in\n"
    "rad/ps from the carrier) goes to -o, to the run file's [output] table, or to standard output.\n"
    "An ensemble ([noise] shots) runs its shots side by side on all cores; --shot K runs one of\n"
    "its shots, and --combine gathers the shots' spectra into the coherence table.\n"
    "\n"
    "\"-\" as RUN.toml (or as a shot's spectrum): standard input. An output that is an input of\n"
    "the run, or a file you may not write, is refused before the run.\n"
    "\n"
    "Exit status: 0 success; 2 bad run file, table, command line or output; 3 a value the program's\n"
    "engine refuses; 4 the run failed; 5 the error estimate exceeds --tolerance (results written);\n"
    "6 results written but the field became infinite or NaN;\n"
    "130, 143 stopped by SIGINT (Ctrl+C) or SIGTERM (a write under way stops, the old file stays).";

std::string Parse(const std::vector<std::string>& arguments, ModelOptions& options, bool* done) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QString::fromLatin1(kModelDescription));
  parser.addPositionalArgument("RUN.toml", "The run file (or, with --combine, the shots' spectra); \"-\": standard input.",
                               "RUN.toml");
  if (const auto error = ParseZovaRunOptions(parser, kRunFileRoute, arguments, "zova-run RUN.toml --help")) return *error;
  const ParsedCommandLine line(parser);
  if (line.IsSet("help")) {
    std::cout << line.HelpText();
    *done = true;
    return {};
  }
  if (line.IsSet("version")) {
    std::cout << "zova-run " << QCoreApplication::applicationVersion().toStdString() << '\n';
    *done = true;
    return {};
  }
  options.combine = line.IsSet("combine");
  const std::vector<std::string> positional = line.Positional();
  if (options.combine) {
    options.shotFiles = positional;
    if (options.shotFiles.size() < 2) return "--combine needs the spectra of two shots or more";
    if (!line.IsSet("output")) return "--combine needs -o, the coherence table to write";
  } else {
    if (positional.size() != 1) return "one run file, but " + std::to_string(positional.size()) + " were given";
    options.runFile = positional.front();
  }
  options.picture = line.Value("picture");
  if (line.IsSet("picture") && !options.combine) return "--picture goes with --combine (a run file names its own)";
  options.allowMissing = line.IsSet("allow-missing");
  if (options.allowMissing && !options.combine) return "--allow-missing goes with --combine";
  for (const char* single :
       {"output", "format", "size", "threads", "shot", "spectrum-out", "picture", "db-range", "lambda-range",
        "delay-range", "spectral-density", "spectrogram-gate", "colour-map", "ticks"})
    if (line.Count(single) > 1) return std::string("--") + single + " given more than once";
  options.outputGiven = line.IsSet("output");
  options.output = line.Value("output");
  if (options.outputGiven && options.output.empty()) return "-o needs a file name (or \"-\")";
  if (line.IsSet("format")) {
    options.format = line.Value("format");
    if (*options.format != "text" && *options.format != "hdf5" && *options.format != "matlab")
      return "--format \"" + *options.format + "\": expected text, hdf5 or matlab";
  }
  if (line.IsSet("db-range"))
    if (const auto error = ParseDecibelRange(line.Value("db-range"), options.view.decibelRange)) return *error;
  if (line.IsSet("lambda-range"))
    if (const auto error = ParseViewRange("--lambda-range", line.Value("lambda-range"), options.view.lambdaFrom,
                                          options.view.lambdaTo))
      return *error;
  if (line.IsSet("delay-range"))
    if (const auto error = ParseViewRange("--delay-range", line.Value("delay-range"), options.view.delayFrom,
                                          options.view.delayTo))
      return *error;
  // The spectra per unit wavelength and the spectrograms' gate.
  if (line.IsSet("spectral-density"))
    if (const auto error = ParseSpectralDensity(line.Value("spectral-density"), options.view)) return *error;
  if (line.IsSet("spectrogram-gate"))
    if (const auto error = ParseSpectrogramGate(line.Value("spectrogram-gate"), options.view)) return *error;
  if (line.IsSet("colour-map"))
    if (const auto error = ParseColourMap(line.Value("colour-map"), options.view)) return *error;
  if (line.IsSet("ticks"))
    if (const auto error = ParseTicks(line.Value("ticks"), options.view)) return *error;
  for (const std::string& text : line.Values("plot")) {
    if (IsFieldPictureRequest(text)) {
      FieldPictureRequest request;
      if (const auto error = ParseFieldPictureRequest(text, request)) return *error;
      options.fieldPictures.push_back(request);
      continue;
    }
    PlotRequest request;
    if (const auto error = ParsePlotRequest(text, request)) return *error;
    options.plots.push_back(request);
  }
  options.pictureSizeGiven = line.IsSet("size");
  if (line.IsSet("size"))
    if (const auto error = ParsePictureSize(line.Value("size"), options.pictureWidth, options.pictureHeight))
      return *error;
  options.quiet = line.IsSet("quiet");
  if (const auto error = ReadErrorEstimateOptions(line, options.errorEstimate, options.tolerance)) return *error;
  if (options.errorEstimate && options.combine) return "--error-estimate goes with a run file, not with --combine";
  // --combine reads no run file and draws only its coherence picture (at --size): what
  // belongs to a run or to its pictures over wavelength and delay is refused, not ignored.
  if (options.combine)
    for (const char* runOnly : {"plot", "format", "shot", "spectrum-out", "threads", "db-range", "lambda-range",
                                "delay-range", "spectral-density", "spectrogram-gate", "colour-map", "ticks"})
      if (line.IsSet(runOnly)) return std::string("--") + runOnly + " goes with a run file, not with --combine";
  if (line.IsSet("threads"))
    if (const auto error = ParseThreadCount(line.Value("threads"), options.threads)) return *error;
  if (line.IsSet("shot")) {
    const auto value = ParseInt(line.Value("shot"));
    if (!value || *value < 0) return "--shot: expected a shot number, 0 or above";
    options.shot = *value;
  }
  options.spectrumOut = line.Value("spectrum-out");
  if (line.IsSet("spectrum-out") && options.shot < 0) return "--spectrum-out needs --shot";
  return {};
}

std::string Real(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", v);
  return text;
}

// "3, 5-7, 9" for the sorted numbers, at most a few dozen of them named.
std::string NumberRanges(const std::vector<int>& numbers) {
  std::string text;
  std::size_t named = 0;
  for (std::size_t i = 0; i < numbers.size(); ++named) {
    std::size_t last = i;
    while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) ++last;
    if (named == 24) return text + " and more";
    if (!text.empty()) text += ", ";
    text += std::to_string(numbers[i]);
    if (last > i) text += "-" + std::to_string(numbers[last]);
    i = last + 1;
  }
  return text;
}

// The shots' files are read twice: their headers first, to find repeated and
// missing shots before any spectrum is read, then each spectrum in the order
// of its shot number (the ensemble's order, so the sums are the same bits),
// added to the coherence sums and let go. Memory stays that of one shot.
int Combine(const ModelOptions& options) {
  // SIGINT and SIGTERM stop the reading and the writes (exit 130, 143); the old files stay.
  const StopOnSignal stopOnSignal;
  std::vector<RunFileName> inputs, outputs{{options.output, "-o"}};
  for (const std::string& path : options.shotFiles) inputs.push_back({path, "a shot's spectrum"});
  if (!options.picture.empty()) outputs.push_back({options.picture, "--picture"});
  if (const auto error = CheckOutputsAgainstInputs(inputs, outputs)) {
    PrintError(*error);
    return kExitBadInput;
  }
  for (const RunFileName& output : outputs)
    if (const auto error = output.path == "-" ? std::nullopt : CheckWritable(output.path)) {
      PrintError(*error + " (" + output.role + ")");
      return kExitBadInput;
    }
  if (std::count(options.shotFiles.begin(), options.shotFiles.end(), "-") > 1) {
    PrintError("--combine: standard input (\"-\") is named more than once");
    return kExitBadInput;
  }
  // "-": that shot's spectrum comes from standard input, read once and kept.
  const auto readShot = [](const std::string& name, ShotSpectrum& shot, bool headerOnly) -> std::optional<std::string> {
    if (name != "-") return ReadShotSpectrumFile(name, shot, headerOnly);
    if (ReadStandardInput().error) return ReadStandardInput().error;
    std::istringstream given(ReadStandardInput().text);
    return ReadShotSpectrum(given, kStandardInputName, shot, headerOnly);
  };
  struct Given {
    std::string name;  // as given; "-" for standard input
    std::string path;  // as messages name it
    ShotSpectrum header;
  };
  std::vector<Given> given;
  for (const std::string& name : options.shotFiles) {
    Given shot{name, name == "-" ? std::string(kStandardInputName) : name, {}};
    if (const auto error = readShot(shot.name, shot.header, true)) {
      PrintError(*error);
      return kExitBadInput;
    }
    given.push_back(std::move(shot));
  }
  const Given& reference = given.front();
  for (const Given& shot : given) {
    if (shot.header.seed != reference.header.seed) {
      PrintError(shot.path + ": its seed differs from that of " + reference.path);
      return kExitBadInput;
    }
    if (shot.header.samples != reference.header.samples || shot.header.carrier != reference.header.carrier) {
      PrintError(shot.path + ": its grid differs from that of " + reference.path +
                 " (shots of one run file share one grid)");
      return kExitBadInput;
    }
    if (shot.header.shots != reference.header.shots) {
      const auto size = [](int shots) {
        return shots > 0 ? std::to_string(shots) + " shots" : std::string("not given");
      };
      PrintError(shot.path + ": its ensemble's size (" + size(shot.header.shots) + ") differs from that of " +
                 reference.path + " (" + size(reference.header.shots) + ")");
      return kExitBadInput;
    }
  }
  std::stable_sort(given.begin(), given.end(),
                   [](const Given& a, const Given& b) { return a.header.shot < b.header.shot; });
  for (std::size_t i = 1; i < given.size(); ++i)
    if (given[i].header.shot == given[i - 1].header.shot) {
      PrintError("shot " + std::to_string(given[i].header.shot) + " is given twice: " + given[i - 1].path + " and " +
                 given[i].path);
      return kExitBadInput;
    }
  // The ensemble's size from the files; files of earlier versions do not
  // give it, and then only gaps below the highest shot can be seen.
  const int ensembleShots = reference.header.shots > 0 ? reference.header.shots : given.back().header.shot + 1;
  std::vector<int> missing;
  for (std::size_t i = 0, shot = 0; static_cast<int>(shot) < ensembleShots; ++shot) {
    if (i < given.size() && given[i].header.shot == static_cast<int>(shot)) {
      ++i;
    } else {
      missing.push_back(static_cast<int>(shot));
    }
  }
  if (!missing.empty()) {
    const std::string what = "missing " + std::to_string(missing.size()) + " of the ensemble's " +
                             std::to_string(ensembleShots) + " shots: " + NumberRanges(missing);
    if (!options.allowMissing) {
      PrintError(what + " (--allow-missing combines the shots given)");
      return kExitBadInput;
    }
    PrintWarning(what + "; the coherence is that of the " + std::to_string(given.size()) + " shots given");
  }

  ShotSpectrum first;
  CoherenceSum sum(reference.header.samples);
  for (const Given& file : given) {
    if (const int status = StopOnSignal::Stopped()) return status;
    ShotSpectrum shot;
    if (const auto error = readShot(file.name, shot, false)) {
      PrintError(*error);
      return kExitBadInput;
    }
    if (sum.Shots() == 0) {
      first = std::move(shot);
      sum.Add(first.spectrum);
      continue;
    }
    if (shot.omega != first.omega || shot.carrier != first.carrier) {
      PrintError(file.path + ": its grid differs from that of " + given.front().path +
                 " (shots of one run file share one grid)");
      return kExitBadInput;
    }
    sum.Add(shot.spectrum);
  }
  const Coherence coherence = sum.Result();
  const int shots = sum.Shots();
  if (const auto error = WriteOutput(options.output, [&](std::ostream& out) {
        return WriteCoherenceTable(out, first.omega, first.carrier, coherence, shots);
      })) {
    if (const int status = StopOnSignal::Stopped()) return status;
    PrintError(*error);
    return WriteFailureStatus();
  }
  if (!options.picture.empty())
    if (const auto error = WriteCoherencePicture(options.picture, first.omega, first.carrier, coherence,
                                                 options.pictureWidth, options.pictureHeight)) {
      if (const int status = StopOnSignal::Stopped()) return status;
      PrintError(*error);
      return WriteFailureStatus();
    }
  if (!options.quiet)
    PrintNote(std::to_string(shots) + " shots: spectrally averaged |g12| = " + Real(coherence.SpectralAverage()));
  return kExitSuccess;
}

// The program's own engine, for a run file of the program's own model.
int RunThroughEngine(const EngineCase& engineCase, const ModelOptions& options, ResultsStore& store,
                     EngineRun& engineRun) {
  SolverValues values;
  if (const auto refusal = PrepareEngineRun(engineCase, engineRun.keepFields, values)) {
    PrintError(options.runFile + ": " + refusal->text);
    return refusal->kind == EngineRefusal::Kind::badValue ? kExitBadInput : kExitCheckFailed;
  }
  const bool showProgress = !options.quiet && isatty(STDERR_FILENO);
  ConsoleReporter reporter(values.m_numTraces, showProgress);
  EngineRunRequest request;
  request.threads = options.threads;
  request.stop = StopOnSignal::Flag();
  request.receiver = &reporter;
  request.messages = &reporter;
  RunEngineCase(engineCase, values, request, store, engineRun);
  reporter.FinishProgress();
  if (StopOnSignal::Signal() != 0) return StopOnSignal::ExitStatus();
  if (reporter.Outcome() != kRunSucceeded) {
    PrintError("run failed (outcome code " + std::to_string(reporter.Outcome()) + ")");
    return kExitRunFailed;
  }
  if (!options.quiet)
    PrintNote(std::string("the program's own model: ") + MethodName(EngineMethod(engineCase)) + ", " +
              std::to_string(values.m_numSteps) + " steps");
  return kExitSuccess;
}

// --error-estimate of a run file: the case run again, truer (the adaptive
// integrator at a tenth of its tolerance, fixed steps twice as many), its
// output against this run's. The second run keeps its output trace only.
struct RunEstimate {
  OutputDifference figures;  // the difference scaled to the error of the first run (dB as they are)
  TruerRunDescription truer;
};

int EstimateRunError(const RunDescription& run, const std::optional<EngineCase>& engineCase,
                     const ModelOptions& options, const RunTraces& traces, bool ensemble, RunEstimate& estimate) {
  TruerRunDescription& truer = estimate.truer;
  truer.steps = ensemble ? 0 : traces.steps;
  ResultsStore truerStore;
  EngineRun truerEngine;
  ModelResults truerModel;
  RunTraces truerTraces;
  if (engineCase) {
    EngineCase doubled;
    if (TruerEngineCase(*engineCase, doubled, truer) != TruerRunRefusal::none) {
      PrintError(options.runFile + ": --error-estimate: twice the run's " + std::to_string(engineCase->steps) +
                 " steps are more than a run may take");
      return kExitCheckFailed;
    }
    truerEngine.keepFields = true;
    ModelOptions quiet = options;
    quiet.quiet = true;
    if (const int status = RunThroughEngine(doubled, quiet, truerStore, truerEngine)) return status;
    truerTraces = TracesOfEngineRun(truerStore, truerEngine.fields, traces.carrier, truerEngine.timeStep,
                                    truerEngine.steps);
  } else {
    RunDescription finer;
    switch (TruerModelRun(run, finer, truer)) {
      case TruerRunRefusal::none:
        break;
      case TruerRunRefusal::smallestTolerance:
        PrintError(options.runFile + ": --error-estimate: no truer run than at the tolerance " +
                   Real(run.method.tolerance) + " can be made (" + kSmallestToleranceWhy + ")");
        return kExitCheckFailed;
      case TruerRunRefusal::tooManySteps:
        PrintError(options.runFile + ": --error-estimate: twice the run's " + std::to_string(run.method.steps) +
                   " steps are more than a run may take");
        return kExitCheckFailed;
    }
    ProgressBar progress(run.output.traces, !options.quiet && isatty(STDERR_FILENO), "traces", true,
                         " (error estimate)");
    RunObserver observer;
    observer.tracesDone = [&](int done) { progress.Draw(done); };
    GeneralModelRequest request;
    request.shot = std::max(options.shot, 0);
    request.outputOnly = true;
    request.threads = options.threads;
    request.stop = StopOnSignal::Flag();
    truerModel = RunGeneralModel(finer, request, observer).results;
    progress.Finish();
    if (StopOnSignal::Signal() != 0) return StopOnSignal::ExitStatus();
    if (!truerModel.failure.empty()) {
      PrintError(options.runFile + ": the truer run of --error-estimate failed: " +
                 (truerModel.failure == "out of memory" ? std::string(kOutOfMemoryText) : truerModel.failure));
      return kExitRunFailed;
    }
    truerTraces = TracesOfModelRun(truerModel);
  }
  if (!EstimateOutputError(traces, truerTraces, truer, estimate.figures)) {
    PrintError(options.runFile + ": --error-estimate: the output of a run is missing");
    return kExitRunFailed;
  }
  return kExitSuccess;
}

// The figures of an estimate as /diagnostics attributes beside the error
// estimate's time, frequency and order.
std::vector<ResultsParameter> EstimateValues(const RunEstimate& estimate) {
  const auto real = [](const char* name, double value, const char* unit) {
    ResultsParameter p;
    p.name = name;
    p.real = value;
    p.unit = unit;
    return p;
  };
  ResultsParameter how;
  how.name = "error_estimate_method";
  how.kind = ResultsParameter::Kind::text;
  how.text = estimate.truer.adaptive
                 ? "against a run at a tenth of the tolerance (" + Real(estimate.truer.truerTolerance) + ")"
                 : "against a run with twice the steps (" + std::to_string(estimate.truer.truerSteps) + ")";
  return {how,
          real("error_estimate_largest_db_change", estimate.figures.largestDecibels, "dB"),
          real("error_estimate_rms_db_change", estimate.figures.rmsDecibels, "dB"),
          real("error_estimate_db_range", kEstimateDecibelRange, "dB below the peak of the output spectrum")};
}

// The files a run file's run reads: the run file and the tables it names.
// runFile as given ("-": standard input).
std::vector<RunFileName> RunFileInputs(const std::string& runFile, const RunDescription& run) {
  std::vector<RunFileName> inputs{{runFile, "the run file"}};
  for (const NamedTable& table : TablesOfRun(run))
    inputs.push_back({table.path, "[" + table.section + "] " + table.key});
  return inputs;
}

int RunFileCommand(const ModelOptions& options) {
  // "-": the run file comes from standard input; its tables are named from the working folder.
  const bool fromStandardInput = options.runFile == "-";
  const std::string runPath = fromStandardInput ? kStandardInputName : options.runFile;
  if (fromStandardInput && ReadStandardInput().error) {
    PrintError(*ReadStandardInput().error);
    return kExitBadInput;
  }
  const RunFileResult file =
      fromStandardInput ? ReadRunText(ReadStandardInput().text, runPath, ".") : ReadRunFile(runPath);
  if (!file.description) {
    PrintError(file.error);
    return kExitBadInput;
  }
  const RunDescription& run = *file.description;
  // The spectra per unit wavelength and the spectrograms' gate: the command
  // line's, else the run file's.
  FieldPictureView view = options.view;
  ResolveFieldView(view, run.output.perWavelength, run.output.spectrogramGate);
  // A pulse table the window cannot hold is a bad table, refused before the run.
  if (const auto error = PulseTableBeyondWindow(run)) {
    PrintError(*error);
    return kExitBadInput;
  }

  const bool ensemble = run.noise.shots > 1 && options.shot < 0;
  // Outputs: the command line's, then the run file's.
  RunFileOutputChoice choice;
  choice.tablePath = options.outputGiven ? options.output : run.output.table;
  choice.outputGiven = options.outputGiven;
  choice.plots = options.plots;
  choice.fieldPictures = options.fieldPictures;
  choice.view = view;
  choice.spectrumOut = options.spectrumOut;
  choice.shot = options.shot;
  choice.pictureWidth = options.pictureWidth;
  choice.pictureHeight = options.pictureHeight;
  choice.pictureSizeGiven = options.pictureSizeGiven;
  choice.quiet = options.quiet;
  if (const auto error = ChooseRunFileOutputs(run, runPath, ensemble, choice)) {
    PrintError(*error);
    return kExitBadInput;
  }
  // --colour-map and --ticks with no picture to take them are refused, not ignored.
  if (const auto error = UnusedPictureStyle(choice.view, choice.plots, choice.fieldPictures)) {
    PrintError(*error);
    return kExitBadInput;
  }
  // --format: the form of the table's output, as for a parameter file; it has
  // none to give when no table is written (pictures only, a shot's spectrum).
  if (options.format) {
    if (choice.tablePath.empty()) {
      PrintError("--format goes with a results table or file: this run writes none (name one with -o)");
      return kExitBadInput;
    }
    const ResultsWords words{options.format, std::nullopt, choice.tablePath == "-" ? std::string() : choice.tablePath,
                             {}};
    if (const auto error = ResolveResultsOptions(words, choice.format)) {
      PrintError(*error);
      return kExitBadInput;
    }
  }
  if (options.shot >= run.noise.shots) {
    PrintError("--shot " + std::to_string(options.shot) + ": the run file's ensemble has " +
               std::to_string(run.noise.shots) + " shots (0 to " + std::to_string(run.noise.shots - 1) + ")");
    return kExitBadInput;
  }
  // A spectrogram's gate the grid cannot hold is refused before the run, not after it.
  if (choice.view.gate.kind == SpectrogramGateKind::gaussian)
    for (const FieldPictureRequest& request : choice.fieldPictures)
      if (request.kind == FieldPictureKind::spectrogram)
        if (const auto problem = GaussianGateProblem(choice.view.gate.fwhm, run.samples, run.window / run.samples)) {
          PrintError("--spectrogram-gate: " + *problem);
          return kExitBadInput;
        }
  const std::vector<RunFileName> outputs = RunFileOutputNames(run, ensemble, choice);
  if (const auto error = CheckOutputsAgainstInputs(RunFileInputs(options.runFile, run), outputs)) {
    PrintError(*error);
    return kExitBadInput;
  }
  for (const RunFileName& output : outputs)
    if (const auto error = CheckWritable(output.path)) {
      PrintError(*error + " (" + output.role + ")");
      return kExitBadInput;
    }

  // The fibre at the carrier and the scales it gives the pulse, before the
  // run as for a parameter file; the tables' texts for the results file, as
  // the run reads them.
  // A grid too large for the memory is left to the run's own refusal.
  ModelRunRecord record;
  try {
    FibreModel grid;
    if (!BuildFibreModel(run, grid)) {
      record.dispersion = DispersionOf(run, grid);
      if (!options.quiet) PrintNote("scales: " + RunScalesText(run, record.dispersion));
    }
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  if (choice.ResultsFile())
    if (const auto error = ReadRunInputs(run, record.inputs)) {
      PrintError(*error);
      return kExitBadInput;
    }

  ResultsStore store;
  bool finite = true;
  std::string why;
  const std::optional<EngineCase> engineCase = AsEngineCase(run, &why);
  // A table named .h5 (or .mat) is the results file, as for a parameter file.
  const bool resultsFile = choice.ResultsFile();
  if (run.method.integrator == Integrator::splitStep && !engineCase) {
    PrintError(runPath + ": [method] integrator = \"split-step\" is the program's own model, which has no " + why +
               "; use \"adaptive\" or \"rk4ip\"");
    return kExitBadInput;
  }
  const bool showProgress = !options.quiet && isatty(STDERR_FILENO);
  // Ctrl+C or a scheduler's SIGTERM ends the run at its next step; nothing
  // is written then (exit 130 or 143).
  const StopOnSignal stopOnSignal;
  ModelResults results;  // the general model's run
  EngineRun engineRun;   // the program's own engine's
  std::unique_ptr<RunFileResultsStream> stream;  // the results file as the run goes, when it alone needs the traces
  engineRun.keepFields = resultsFile || !choice.fieldPictures.empty() || !options.spectrumOut.empty() || options.errorEstimate;
  if (engineCase) {
    const int status = RunThroughEngine(*engineCase, options, store, engineRun);
    if (const int signalStatus = StopOnSignal::Stopped()) return signalStatus;
    if (status != kExitSuccess) return status;
    if (engineRun.keepFields && !engineRun.fields.Holds(store.sampleCount, store.traceCount)) {
      PrintError(runPath + ": the complex fields of the run could not be kept (memory); nothing written");
      return kExitRunFailed;
    }
    if (const int trace = FirstNonFiniteTrace(store); trace >= 0) {
      PrintError("trace " + std::to_string(trace) + ": " + NonFiniteFieldText(store.traceDistances[trace]));
      finite = false;
    }
  } else {
    // A results file written as the run goes: the run keeps its output trace only.
    if (StreamsResultsFile(choice, false)) stream = StartResultsStream(choice, run);
    if (const auto refusal = stream ? std::nullopt : CheckTraceMemory(run)) {
      PrintError(runPath + ": " + *refusal);
      return kExitCheckFailed;
    }
    // The run's peak against what the process may really have: the shots in
    // flight, the traces kept, and what the outputs take while written.
    const unsigned cores = options.threads != 0 ? options.threads : UsableCores();
    const unsigned wantedInFlight = ensemble ? std::min<unsigned>(cores, static_cast<unsigned>(run.noise.shots)) : 1;
    // The side-by-side maps are twice a window wide unless --size says otherwise.
    const bool mapPair = std::any_of(choice.fieldPictures.begin(), choice.fieldPictures.end(), [](const FieldPictureRequest& p) {
      return p.kind == FieldPictureKind::spectrumAndPulseMaps;
    });
    const int keptWidth =
        mapPair && !options.pictureSizeGiven ? std::max(options.pictureWidth, kMapPairWidth) : options.pictureWidth;
    const MemoryPlanResult memory =
        PlanRunMemory(run, wantedInFlight,
                      KeptBytes(run, ensemble, resultsFile, !choice.fieldPictures.empty() || !choice.plots.empty(), keptWidth,
                                options.pictureHeight, stream != nullptr),
                      CurrentMemoryLimit());
    if (!memory.plan) {
      PrintError(runPath + ": " + memory.refusal);
      return kExitCheckFailed;
    }
    if (memory.plan->shotsInFlight < wantedInFlight && !options.quiet)
      PrintNote("runs " + std::to_string(memory.plan->shotsInFlight) + " shots at once, not " +
                std::to_string(wantedInFlight) + ", to fit the memory it may have");
    Coherence coherence;
    // A batch log gets a line every few seconds instead of the bar, so a
    // slow or stuck run shows; a run held at min_step_m is warned once.
    std::optional<BatchProgress> batchProgress;
    if (!options.quiet && !isatty(STDERR_FILENO))
      batchProgress.emplace(run.fibre.length, ensemble ? run.noise.shots : 1, kBatchProgressSeconds,
                            BatchProgress::SteadyClock(), [](const std::string& line) { PrintNote(line); });
    std::atomic<bool> warnedStuck{false};
    const auto warnStuck = [&](const std::string& text) {
      if (warnedStuck.exchange(true)) return;
      if (showProgress) std::fputc('\n', stderr);
      PrintWarning(text);
    };
    // One bar: of the shots for an ensemble, else of the traces.
    ProgressBar progress(ensemble ? run.noise.shots : run.output.traces, showProgress, ensemble ? "shots" : "traces",
                         !ensemble);
    RunObserver observer;
    if (stream)
      observer.traceMade = [&stream](int index, double z, const std::vector<Complex>& field,
                                     const std::vector<Complex>& spectrum) {
        stream->TraceMade(index, z, field, spectrum);
      };
    observer.warning = warnStuck;
    observer.tracesDone = [&](int done) { progress.Draw(done); };
    observer.shotsDone = [&](int done) {
      progress.Draw(done);
      if (batchProgress) batchProgress->ShotsDone(done);
    };
    if (batchProgress)
      observer.stepDone = [&](int shot, double z, const IntegrationStats& stats, double step) {
        batchProgress->Step(ensemble ? shot : 0, z, stats.steps, step);
      };
    GeneralModelRequest request;
    request.ensemble = ensemble;
    request.shot = std::max(options.shot, 0);
    request.threads = options.threads;
    request.shotsInFlight = memory.plan->shotsInFlight;
    request.streamTraces = stream != nullptr;
    request.stop = StopOnSignal::Flag();
    GeneralModelTraces delivered = RunGeneralModel(run, request, observer);
    progress.Finish();
    results = std::move(delivered.results);
    coherence = std::move(delivered.coherence);
    if (const int signalStatus = StopOnSignal::Stopped()) return signalStatus;
    if (!results.failure.empty()) {
      PrintError(runPath + ": " +
                 (results.failure == "out of memory" ? std::string(kOutOfMemoryText)
                                                     : "the run failed: " + results.failure));
      return kExitRunFailed;
    }
    // The model's warnings, among them the edge checks of every trace.
    for (const std::string& warning : results.model.warnings) PrintWarning(warning);
    record.edgeChecks = results.model.edgeChecks;
    record.warnings = results.model.warnings;
    finite = results.finite;
    const IntegrationStats& s = results.stats;
    if (!options.quiet)
      PrintNote(std::to_string(s.steps) + " steps, " + std::to_string(s.rejected) + " rejected, smallest " +
                Real(s.smallestStep) + " m, largest " + Real(s.largestStep) + " m" +
                (s.forced > 0 ? ", " + std::to_string(s.forced) + " kept above the tolerance at min_step_m" : "") +
                (ensemble ? " (all shots)" : ""));
    if (ensemble && finite) {
      if (!options.quiet)
        PrintNote(std::to_string(run.noise.shots) + " shots: spectrally averaged |g12| = " +
                  Real(coherence.SpectralAverage()));
      const FinishedEnsemble done{results.model.omega, results.model.carrier, coherence, run.noise.shots};
      record.coherence = coherence;  // the results file keeps it beside the first shot's traces
      record.shots = run.noise.shots;
      for (const EnsembleOutput& output : AttachEnsembleOutputs(run, choice))
        if (const int status = output(done)) return status;
    }
    if (!StoreOfTraces(TracesOfModelRun(results), store)) {
      PrintError("out of memory for the results table");
      return kExitRunFailed;
    }
  }

  // The results file, the shot's spectrum and the pictures over wavelength
  // and delay, from either integrator's traces in the run file's units.
  const RunTraces traces =
      engineCase ? TracesOfEngineRun(store, engineRun.fields, CarrierFrequency(run.pulse.wavelength),
                                     engineRun.timeStep, engineRun.steps)
                 : TracesOfModelRun(results);
  if (!options.quiet && store.traceCount > 0)
    PrintNote(BudgetText(stream ? stream->Budget() : BudgetOf(store, traces.carrier)));
  // A field that is not finite has no error to estimate: exit 6 says more.
  std::optional<RunEstimate> estimate;
  bool toleranceExceeded = false;
  if (options.errorEstimate && finite) {
    estimate.emplace();
    if (const int status = EstimateRunError(run, engineCase, options, traces, ensemble, *estimate)) {
      if (const int signalStatus = StopOnSignal::Stopped()) return signalStatus;
      return status;
    }
    PrintNote(OutputEstimateText(estimate->figures, estimate->truer));
    record.errorEstimate =
        ResultsErrorEstimate{estimate->figures.time, estimate->figures.frequency, estimate->truer.order};
    record.estimateValues = EstimateValues(*estimate);
    // A non-finite estimate exceeds every tolerance.
    if (options.tolerance > 0 && !(estimate->figures.Largest() <= options.tolerance)) {
      toleranceExceeded = true;
      PrintError("the error estimate exceeds the tolerance " + Real(options.tolerance) + " (--tolerance); " +
                 (estimate->truer.adaptive ? "a smaller [method] tolerance" : "more [method] steps") +
                 " makes it smaller; the results are written all the same");
    }
  }
  const FinishedRun done{run,
                         traces,
                         store,
                         record,
                         engineCase ? engineCase->width : 1.0,
                         runPath,
                         fromStandardInput,
                         QCoreApplication::applicationVersion().toStdString(),
                         stream.get()};
  for (const RunFileOutput& output : AttachRunFileOutputs(choice))
    if (const int status = output(done)) return status;
  if (!finite) {
    PrintError("the field became infinite or NaN; the results up to there are written");
    return kExitNotFinite;
  }
  return toleranceExceeded ? kExitToleranceExceeded : kExitSuccess;
}

}  // namespace

bool IsModelCommand(int argc, char** argv) {
  const std::vector<std::string> words =
      ExpandShortOptions(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), kBothRoutes);
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "--") return i + 1 < words.size() && IsRunFile(words[i + 1]);
    if (word == "--combine" || word == "-combine") return true;
    if (word.size() > 1 && word[0] == '-') {
      // An option's value (-o out.toml) is no run file.
      const std::size_t dashes = word[1] == '-' ? 2 : 1;
      if (word.find('=') == std::string::npos && OptionTakesValue(word.substr(dashes), kBothRoutes)) ++i;
      continue;
    }
    if (IsRunFile(word)) return true;
    // "-": standard input, a run file when it reads as one.
    if (word == "-" && !ReadStandardInput().error && LooksLikeRunFile(ReadStandardInput().text)) return true;
  }
  return false;
}

int RunModelCommand(int argc, char** argv, const std::string& version) {
  // A run file may name pictures, which need a QGuiApplication for their
  // fonts; they are painted off screen, so no display is needed or used.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QCoreApplication::setApplicationName("zova-run");
  QCoreApplication::setApplicationVersion(QString::fromStdString(version));
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  ModelOptions options;
  bool done = false;
  if (const std::string error = Parse(arguments, options, &done); !error.empty()) {
    PrintError(error);
    return kExitBadInput;
  }
  if (done) return kExitSuccess;
  // Memory the estimate before the run did not foresee (another process
  // took it meanwhile, a limit lowered): the run ends, nothing is written.
  try {
    return options.combine ? Combine(options) : RunFileCommand(options);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  PrintError(std::string(options.combine ? "--combine" : options.runFile) + ": " + kOutOfMemoryText);
  return kExitRunFailed;
}
