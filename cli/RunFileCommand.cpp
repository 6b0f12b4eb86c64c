#include "cli/RunFileCommand.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <new>
#include <stdexcept>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/AccuracyReport.h"
#include "cli/CoherenceOutput.h"
#include "cli/ConsoleReporter.h"
#include "cli/ExitCodes.h"
#include "cli/FieldPictureOutput.h"
#include "cli/OptionTable.h"
#include "cli/OutputOverInput.h"
#include "cli/PictureOutput.h"
#include "cli/StopOnSignal.h"
#include "cli/ThreadsOption.h"
#include "cli/OutputFile.h"
#include "cli/ResultsOutput.h"
#include "cli/RunDiagnostics.h"
#include "cli/RunOptions.h"
#include "cli/RunFileOutputs.h"
#include "run/EngineValues.h"
#include "run/RunFileRun.h"
#include "run/RunFileSettings.h"
#include "run/ShotCombine.h"
#include "run/StreamRoom.h"
#include "cli/StandardInput.h"
#include "model/RunFile.h"
#include "model/ShotSpectrumFile.h"
#include "parameters/RealFormat.h"

namespace {

// Names are the bytes of argv, as the parameter file's route keeps them.
struct ModelOptions {
  std::string runFile;
  std::vector<std::string> settings;   // --set SECTION.KEY=VALUE, in order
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
  options.settings = line.Values("set");
  if (const auto error = ReadErrorEstimateOptions(line, options.errorEstimate, options.tolerance)) return *error;
  if (options.errorEstimate && options.combine) return "--error-estimate goes with a run file, not with --combine";
  // --combine reads no run file and draws only its coherence picture (at --size): what
  // belongs to a run or to its pictures over wavelength and delay is refused, not ignored.
  if (options.combine)
    for (const char* runOnly : {"plot", "set", "format", "shot", "spectrum-out", "threads", "db-range", "lambda-range",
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

// Whether path names this process's standard input: "-", /dev/stdin, or
// any name of the same pipe or file.
bool NamesStandardInput(const std::string& path) {
  if (path == "-") return true;
  struct stat named {}, input {};
  return stat(path.c_str(), &named) == 0 && fstat(STDIN_FILENO, &input) == 0 && named.st_dev == input.st_dev &&
         named.st_ino == input.st_ino;
}

// Whether the positional file reads as a run file: standard input by its
// text (read once and kept), a regular file by its beginning; nullopt for
// what cannot be looked into without being used up (another pipe, a device)
// or read at all.
std::optional<bool> ReadsAsRunFile(const std::string& path) {
  if (NamesStandardInput(path)) {
    if (ReadStandardInput().error) return std::nullopt;
    return LooksLikeRunFile(ReadStandardInput().text);
  }
  struct stat file {};
  if (stat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string head(1 << 16, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  return LooksLikeRunFile(head);
}

// A run file by its content, or by its name ending in .toml.
bool IsRunFileArgument(const std::string& word) { return ReadsAsRunFile(word).value_or(false) || IsRunFile(word); }

// --combine: the outputs checked against the shots' files, the shots joined
// by the run layer (run/ShotCombine.h), the coherence written.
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
  std::vector<ShotSource> sources;
  for (const std::string& name : options.shotFiles)
    sources.push_back({name, name == "-" ? std::string(kStandardInputName) : name});
  CombinedShots combined;
  std::string refusal;
  switch (CombineShots(sources, readShot, options.allowMissing, StopOnSignal::Flag(),
                       [](const std::string& text) { PrintWarning(text); }, combined, refusal)) {
    case CombineStatus::done:
      break;
    case CombineStatus::stopped:
      return StopOnSignal::Stopped();
    case CombineStatus::badInput:
      PrintError(refusal);
      return kExitBadInput;
  }
  const Coherence& coherence = combined.coherence;
  const int shots = combined.shots;
  if (const auto error = WriteOutput(options.output, [&](std::ostream& out) {
        return WriteCoherenceTable(out, combined.omega, combined.carrier, coherence, shots);
      })) {
    if (const int status = StopOnSignal::Stopped()) return status;
    PrintError(*error);
    return WriteFailureStatus();
  }
  if (!options.picture.empty())
    if (const auto error = WriteCoherencePicture(options.picture, combined.omega, combined.carrier, coherence,
                                                 options.pictureWidth, options.pictureHeight)) {
      if (const int status = StopOnSignal::Stopped()) return status;
      PrintError(*error);
      return WriteFailureStatus();
    }
  if (!options.quiet)
    PrintNote(std::to_string(shots) + " shots: spectrally averaged |g12| = " + Real(coherence.SpectralAverage()));
  return kExitSuccess;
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
  // So does /dev/stdin (or another name of the same pipe), read once; a
  // regular file is read by its name, its tables named from its folder
  // unless that name is a device's (/dev/stdin redirected from a file).
  struct stat named {};
  const bool regular = options.runFile != "-" && stat(options.runFile.c_str(), &named) == 0 && S_ISREG(named.st_mode);
  const bool fromStandardInput = !regular && NamesStandardInput(options.runFile);
  const bool deviceName = options.runFile.rfind("/dev/", 0) == 0 || options.runFile.rfind("/proc/", 0) == 0;
  const std::string runPath = options.runFile == "-" ? kStandardInputName : options.runFile;
  std::string runText;
  if (fromStandardInput) {
    if (ReadStandardInput().error) {
      PrintError(*ReadStandardInput().error);
      return kExitBadInput;
    }
    runText = ReadStandardInput().text;
  } else if (const auto error = ReadRunFileText(runPath, runText)) {
    PrintError(*error);
    return kExitBadInput;
  }
  // --set SECTION.KEY=VALUE, in the text, so that a results file keeps the run as made.
  if (const auto error = ApplyRunFileSettings(runText, options.settings)) {
    PrintError(*error);
    return kExitBadInput;
  }
  const RunFileResult file =
      ReadRunText(runText, runPath, fromStandardInput || deviceName ? "." : RunFileFolder(runPath));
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

  // The run: its progress and notes as they come, its end to the outputs.
  // Ctrl+C or a scheduler's SIGTERM ends the run at its next step; nothing
  // is written then (exit 130 or 143).
  const StopOnSignal stopOnSignal;
  RunFileChoices choices;
  choices.shot = options.shot;
  choices.threads = options.threads;
  choices.errorEstimate = options.errorEstimate;
  // A table named .h5 (or .mat) is the results file, as for a parameter file.
  choices.resultsFile = choice.ResultsFile();
  choices.keepFields = choices.resultsFile || !choice.fieldPictures.empty() || !options.spectrumOut.empty();
  choices.pictures = !choice.fieldPictures.empty() || !choice.plots.empty();
  // The side-by-side maps are twice a window wide unless --size says otherwise.
  const bool mapPair = std::any_of(choice.fieldPictures.begin(), choice.fieldPictures.end(),
                                   [](const FieldPictureRequest& p) { return p.kind == FieldPictureKind::spectrumAndPulseMaps; });
  choices.pictureWidth =
      mapPair && !options.pictureSizeGiven ? std::max(options.pictureWidth, kMapPairWidth) : options.pictureWidth;
  choices.pictureHeight = options.pictureHeight;
  choices.stop = StopOnSignal::Flag();
  // A results file written as the run goes, when it alone needs the traces
  // of the general model: the run keeps its output trace only. Its traces
  // wait on the disk beside the file, which must hold them.
  std::unique_ptr<RunFileResultsStream> stream;
  if (!AsEngineCase(run) && StreamsResultsFile(choice, false)) {
    const std::string folder = ResultsScratchFolder(choice.tablePath);
    if (const auto room = FreeBytesIn(folder))
      if (const auto refusal = CheckStreamRoom(run, folder, *room)) {
        PrintError(runPath + ": " + *refusal);
        return kExitCheckFailed;
      }
    stream = StartResultsStream(choice, run);
    choices.streamTraces = true;
  }

  ProgressReporter progress(ProgressReporter::ModeFor(options.quiet, true), kBatchProgressSeconds);
  SetActiveProgress(&progress);
  struct ActiveProgressEnd {
    ~ActiveProgressEnd() { SetActiveProgress(nullptr); }
  } activeProgressEnd;
  int ensembleStatus = kExitSuccess;
  std::atomic<bool> warnedStuck{false};
  RunFileObserver observer;
  observer.scales = [&](const CarrierDispersion& dispersion) {
    if (!options.quiet) PrintNote("scales: " + RunScalesText(run, dispersion));
  };
  observer.shotsInFlight = [&](unsigned planned, unsigned wanted) {
    if (planned < wanted && !options.quiet)
      PrintNote("runs " + std::to_string(planned) + " shots at once, not " + std::to_string(wanted) +
                ", to fit the memory it may have");
  };
  observer.progress = [&](const RunProgress& p) { progress.Report(p); };
  // A run held at min_step_m is warned once.
  observer.warning = [&](const std::string& text) {
    if (!warnedStuck.exchange(true)) PrintWarning(text);
  };
  observer.problem = [](const std::string& text) { PrintError(text); };
  if (stream)
    observer.traceMade = [&stream](int index, double z, const std::vector<Complex>& field,
                                   const std::vector<Complex>& spectrum) { stream->TraceMade(index, z, field, spectrum); };
  observer.integrated = [&](const RunFileRun& done) {
    progress.Finish();
    if (done.engineCase) {
      if (!options.quiet)
        PrintNote(std::string("the program's own model: ") + MethodName(EngineMethod(*done.engineCase)) + ", " +
                  std::to_string(done.engineSteps) + " steps");
      return;
    }
    // The model's warnings, among them the edge checks of every trace.
    for (const std::string& warning : done.results.model.warnings) PrintWarning(warning);
    const IntegrationStats& s = done.results.stats;
    if (!options.quiet)
      PrintNote(std::to_string(s.steps) + " steps, " + std::to_string(s.rejected) + " rejected, smallest " +
                Real(s.smallestStep) + " m, largest " + Real(s.largestStep) + " m" +
                (s.forced > 0 ? ", " + std::to_string(s.forced) + " kept above the tolerance at min_step_m" : "") +
                (done.ensemble ? " (all shots)" : ""));
  };
  observer.ensembleEnded = [&](const RunFileRun& done) {
    if (!options.quiet)
      PrintNote(std::to_string(run.noise.shots) + " shots: spectrally averaged |g12| = " +
                Real(done.coherence.SpectralAverage()));
    const FinishedEnsemble ended{done.results.model.omega, done.results.model.carrier, done.coherence, run.noise.shots};
    for (const EnsembleOutput& output : AttachEnsembleOutputs(run, choice))
      if ((ensembleStatus = output(ended)) != kExitSuccess) return false;
    return true;
  };
  observer.tracesReady = [&](const RunFileRun& done) {
    if (!options.quiet && done.store.traceCount > 0)
      PrintNote(BudgetText(stream ? stream->Budget() : BudgetOf(done.store, done.traces.carrier)));
  };
  RunFileRun ran;
  const RunFileStatus status = RunRunFile(run, choices, observer, ran);
  progress.Finish();
  if (const int signalStatus = StopOnSignal::Stopped()) return signalStatus;
  if (ensembleStatus != kExitSuccess) return ensembleStatus;
  if (status != RunFileStatus::done) {
    PrintError(ran.error);
    switch (status) {
      case RunFileStatus::badInput:
        return kExitBadInput;
      case RunFileStatus::refused:
        return kExitCheckFailed;
      default:
        return kExitRunFailed;
    }
  }
  bool toleranceExceeded = false;
  if (ran.estimate) {
    const RunEstimate& estimate = *ran.estimate;
    PrintNote(OutputEstimateText(estimate.figures, estimate.truer));
    // A non-finite estimate exceeds every tolerance.
    if (options.tolerance > 0 && !(estimate.figures.Largest() <= options.tolerance)) {
      toleranceExceeded = true;
      PrintError("the error estimate exceeds the tolerance " + Real(options.tolerance) + " (--tolerance); " +
                 (estimate.truer.adaptive ? "a smaller [method] tolerance" : "more [method] steps") +
                 " makes it smaller; the results are written all the same");
    }
  }
  const FinishedRun done{run,
                         ran.traces,
                         ran.store,
                         ran.record,
                         ran.engineCase ? ran.engineCase->width : 1.0,
                         runPath,
                         fromStandardInput,
                         QCoreApplication::applicationVersion().toStdString(),
                         runText,
                         stream.get()};
  for (const RunFileOutput& output : AttachRunFileOutputs(choice))
    if (const int outputStatus = output(done)) return outputStatus;
  if (!ran.finite) {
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
    if (word == "--") return i + 1 < words.size() && IsRunFileArgument(words[i + 1]);
    if (word == "--combine" || word == "-combine") return true;
    if (word.size() > 1 && word[0] == '-') {
      // An option's value (-o out.toml) is no run file.
      const std::size_t dashes = word[1] == '-' ? 2 : 1;
      if (word.find('=') == std::string::npos && OptionTakesValue(word.substr(dashes), kBothRoutes)) ++i;
      continue;
    }
    // "-", /dev/stdin: standard input, a run file when it reads as one.
    if (IsRunFileArgument(word)) return true;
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
