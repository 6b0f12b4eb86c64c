/*
 * Carries out the model commands of zova-run: the command line is parsed into one ModelOptions,
 * then either a run file is run or shot spectra already on disk are combined. A run goes through
 * the program's own engine when AsEngineCase accepts it, otherwise through the general model, as
 * one shot or as an ensemble. Both routes end in the same ResultsStore and RunFields, from which
 * the outputs are written. Output paths are checked before the computation and a stop signal is
 * tested right after it, so the order of steps in RunFileCommand matters. Errors travel as text up
 * to the command functions, which print them and choose the exit status.
 */
#include "cli/ModelRun.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QFileInfo>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>

#include "cli/ConsoleReporter.h"
#include "cli/ExitCodes.h"
#include "cli/FieldPictureOutput.h"
#include "cli/ModelResultsFile.h"
#include "cli/PictureOutput.h"
#include "cli/ModelRoute.h"
#include "cli/PlotPictures.h"
#include "cli/RunValues.h"
#include "cli/StopOnSignal.h"
#include "cli/ThreadsOption.h"
#include "cli/OutputFile.h"
#include "cli/ResultsOutput.h"
#include "cli/RunFields.h"
#include "engine/FieldTraces.h"
#include "engine/FiniteResults.h"
#include "engine/RunSimulation.h"
#include "model/EngineCase.h"
#include "model/Ensemble.h"
#include "model/RunFile.h"
#include "model/ShotSpectrumFile.h"
#include "results/ResultsFile.h"
#include "render/PaintCoherence.h"
#include "solver/DataExport.h"
#include "solver/RealFormat.h"
#include "solver/RunChecks.h"

namespace {

// Filled by Parse and only read afterwards. Either runFile or shotFiles is set, depending on
// combine.
struct ModelOptions {
  QString runFile;
  QStringList shotFiles;  // --combine
  bool combine = false;
  QString output;         // -o: the results table (the coherence table with --combine)
  // Separates a missing -o from a given one: only when it is missing does the run file's own table
  // name count.
  bool outputGiven = false;
  std::vector<PlotRequest> plots;
  std::vector<FieldPictureRequest> fieldPictures;  // the pictures in wavelength and delay
  FieldPictureView view;
  int pictureWidth = kPlotWindowWidth;
  int pictureHeight = kPlotWindowHeight;
  bool quiet = false;
  unsigned threads = 0;   // --threads; 0: chosen from the samples and the machine
  // -1 stands for "not given", because 0 is a valid shot. RunFileCommand then runs the whole
  // ensemble, or shot 0 if the file has just one shot.
  int shot = -1;          // --shot: one shot of the ensemble
  QString spectrumOut;    // --spectrum-out
  QString picture;        // --picture: the coherence picture of --combine
};

// The name alone decides, in either case of letters, so "RUN.TOML" counts too; the file is not
// opened here.
bool IsRunFile(const QString& argument) { return argument.endsWith(".toml", Qt::CaseInsensitive); }

const char* kModelDescription =
    "Runs a run file (RUN.toml) of the general fibre model: every key with its unit is in section 13\n"
    "of the manual. The results table (the layout of \"Save Data\", time in ps, angular frequency in\n"
    "rad/ps from the carrier) goes to -o, to the run file's [output] table, or to standard output.\n"
    "An ensemble ([noise] shots) runs its shots side by side on all cores; --shot K runs one of its shots, and --combine\n"
    "gathers the shots' spectra into the coherence table.\n"
    "\n"
    "Exit status: 0 success; 2 bad run file, table, command line or output; 3 a value the program's\n"
    "engine refuses; 4 the run failed; 6 results written but the field became infinite or NaN.";

// Returns the error text, empty on success. Help also returns empty but sets *done, so the caller
// tests the error first and *done second, and must start *done as false.
std::string Parse(const QStringList& arguments, ModelOptions& options, bool* done) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QString::fromUtf8(kModelDescription));
  // A word after a single dash is one long option, so "-plot" means "--plot" and is not split into
  // letters. IsModelCommand accepts "-combine" for the same reason.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help({"h", "help"}, "Shows this help.");
  parser.addOption(help);
  parser.addPositionalArgument("RUN.toml", "The run file (or, with --combine, the shots' spectra).", "RUN.toml");
  const QCommandLineOption output({"o", "output"}, "The results table (\"-\": standard output).", "OUT");
  const QCommandLineOption plot("plot", "A plot window's picture, as for a parameter file.", "KIND-DOMAIN=FILE.png");
  const QCommandLineOption size("size", "Client size of the plot windows in pixels.", "WxH");
  const QCommandLineOption quiet({"q", "quiet"}, "No progress bar and no summary.");
  const QCommandLineOption threads("threads",
                                   QString::fromUtf8(kThreadsOptionHelp) +
                                       " An ensemble's shots run side by side and share the threads first.",
                                   "K");
  const QCommandLineOption shot("shot", "Runs shot K of the run file's ensemble alone (a task of a job array).", "K");
  const QCommandLineOption spectrumOut("spectrum-out", "Writes the output spectrum of the shot for --combine.",
                                       "FILE");
  const QCommandLineOption combine("combine", "Combines shot spectra (--spectrum-out files) into the coherence "
                                              "table, written to -o.");
  const QCommandLineOption picture("picture", "With --combine: the coherence picture over wavelength (PNG, SVG or PDF).",
                                   "FILE.png");
  const QCommandLineOption dbRange("db-range", "The floor of the decibel pictures below the peak (default 40).", "DB");
  const QCommandLineOption lambdaRange("lambda-range", "The wavelength view of the pictures, in nm.", "A:B");
  const QCommandLineOption delayRange("delay-range", "The delay view of the pictures, in ps.", "A:B");
  for (const auto& option : {output, plot, size, quiet, threads, shot, spectrumOut, combine, picture, dbRange,
                             lambdaRange, delayRange})
    parser.addOption(option);
  // parse() returns on an error where process() would end the program itself, which leaves the
  // message and the exit status to the caller.
  if (!parser.parse(arguments)) return parser.errorText().toStdString() + " (see zova-run RUN.toml --help)";
  if (parser.isSet(help)) {
    std::string text = parser.helpText().toStdString();
    if (!text.empty() && text.back() != '\n') text += '\n';
    std::cout << text;
    *done = true;
    return {};
  }
  options.combine = parser.isSet(combine);
  const QStringList positional = parser.positionalArguments();
  if (options.combine) {
    // With --combine the positional arguments are the spectra, not a run file. Coherence compares
    // shots with each other, so a single one is refused.
    options.shotFiles = positional;
    if (options.shotFiles.size() < 2) return "--combine needs the spectra of two shots or more";
    if (!parser.isSet(output)) return "--combine needs -o, the coherence table to write";
  } else {
    if (positional.size() != 1) return "one run file, but " + std::to_string(positional.size()) + " were given";
    options.runFile = positional.front();
  }
  options.picture = parser.value(picture);
  if (parser.isSet(picture) && !options.combine) return "--picture goes with --combine (a run file names its own)";
  // value() would quietly take the last of several values, so a repeated option is refused
  // instead. --plot is left out of this list because it may be given many times. names().back()
  // picks the long name, "output" rather than "o".
  for (const auto& single : {output, size, threads, shot, spectrumOut, picture, dbRange, lambdaRange, delayRange})
    if (parser.values(single).size() > 1) return "--" + single.names().back().toStdString() + " given more than once";
  options.outputGiven = parser.isSet(output);
  options.output = parser.value(output);
  // An empty name must not get through, since RunFileCommand reads an empty table path as "no
  // table asked for".
  if (options.outputGiven && options.output.isEmpty()) return "-o needs a file name (or \"-\")";
  if (parser.isSet(dbRange))
    if (const auto error = ParseDecibelRange(parser.value(dbRange).toStdString(), options.view.decibelRange))
      return *error;
  if (parser.isSet(lambdaRange))
    if (const auto error = ParseViewRange("--lambda-range", parser.value(lambdaRange).toStdString(),
                                          options.view.lambdaFrom, options.view.lambdaTo))
      return *error;
  if (parser.isSet(delayRange))
    if (const auto error = ParseViewRange("--delay-range", parser.value(delayRange).toStdString(),
                                          options.view.delayFrom, options.view.delayTo))
      return *error;
  // One option serves two kinds of picture. The field pictures are recognised first, and whatever
  // is left must parse as a plot window's request; each kind keeps the order of the command line.
  for (const QString& text : parser.values(plot)) {
    if (IsFieldPictureRequest(text.toStdString())) {
      FieldPictureRequest request;
      if (const auto error = ParseFieldPictureRequest(text.toStdString(), request)) return *error;
      options.fieldPictures.push_back(request);
      continue;
    }
    PlotRequest request;
    if (const auto error = ParsePlotRequest(text.toStdString(), request)) return *error;
    options.plots.push_back(request);
  }
  if (parser.isSet(size))
    if (const auto error =
            ParsePictureSize(parser.value(size).toStdString(), options.pictureWidth, options.pictureHeight))
      return *error;
  options.quiet = parser.isSet(quiet);
  if (parser.isSet(threads)) {
    if (const auto error = ParseThreadCount(parser.value(threads).toStdString(), options.threads)) return *error;
  }
  if (parser.isSet(shot)) {
    // Only the lower limit can be tested here. The upper one depends on the ensemble size in the
    // run file, which is not read yet, so RunFileCommand tests it.
    const auto value = ParseInt(parser.value(shot).toStdString());
    if (!value || *value < 0) return "--shot: expected a shot number, 0 or above";
    options.shot = *value;
  }
  options.spectrumOut = parser.value(spectrumOut);
  // A spectrum file holds one shot and records its number, so the shot has to be named.
  if (parser.isSet(spectrumOut) && options.shot < 0) return "--spectrum-out needs --shot";
  return {};
}

// The run's traces in the program's store, for the export table and the
// painters: time in ps, angular frequency in rad/ps from the carrier.
bool FillStore(const ModelResults& results, ResultsStore& store) {
  const int n = results.model.count, traces = static_cast<int>(results.distances.size());
  // Sizes the arrays before anything is written into them. On false the store is left unfilled,
  // and the caller reports that memory ran out.
  if (!store.Replace(n, traces, nullptr)) return false;
  for (int i = 0; i < n; ++i) {
    store.timeAxis[i] = results.model.time[i];
    store.frequencyAxis[i] = results.model.omega[i];
  }
  for (int t = 0; t < traces; ++t) {
    store.traceDistances[t] = results.distances[t];
    for (int i = 0; i < n; ++i) {
      // The store holds squared magnitudes, so the phase is lost here: a field value of 3 + 4i is
      // kept as 25. Outputs that need the complex values take them from RunFields instead.
      const Complex a = results.fields[t][i], s = results.spectra[t][i];
      store.timeTraces[t][i] = a.re * a.re + a.im * a.im;
      store.spectrumTraces[t][i] = s.re * s.re + s.im * s.im;
    }
  }
  return true;
}

// Four significant digits for the notes on the console, so 0.000123456 becomes "0.0001235". The
// files have formats of their own.
std::string Real(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", v);
  return text;
}

// Writes one row per frequency sample in the order of omega. g12 and meanSpectrum must be at least
// as long as omega, because they are indexed with the same k.
bool WriteCoherenceTable(std::ostream& out, const std::vector<double>& omega, double carrier,
                         const Coherence& coherence, int shots) {
  out << "# first-order coherence |g12| of " << shots << " shots\n";
  out << "# wavelength_nm omega_rad_per_ps g12 mean_spectral_intensity_W_ps2\n";
  // Roomy enough for any row: even with signs and three-digit exponents, the four numbers and
  // their separators stay below 70 characters.
  char line[160];
  for (std::size_t k = 0; k < omega.size(); ++k) {
    const double absolute = carrier + omega[k];
    // omega counts from the carrier, so the sum is the absolute frequency. A carrier of 1200
    // rad/ps with omega 0 gives about 1570 nm. At omega = -1200 or below there is no wavelength,
    // and 0 is written, which also avoids a division by zero.
    const double wavelength = absolute > 0 ? 2 * kPi * kSpeedOfLightNmPerPs / absolute : 0.0;
    std::snprintf(line, sizeof line, "%.10g %.10g %.6g %.6g\n", wavelength, omega[k], coherence.g12[k],
                  coherence.meanSpectrum[k]);
    out << line;
  }
  // A stream's failure state stays set, so this one test covers all the rows above.
  return static_cast<bool>(out);
}

// The common way out for text and binary outputs: write gets the open stream and returns false on
// failure. The result is empty on success, else the error text.
std::optional<std::string> WriteText(const std::string& path, const std::function<bool(std::ostream&)>& write) {
  if (path == "-") {
    const bool written = write(std::cout);
    // Buffered output may fail only when it is flushed, so the flush has to come before the test
    // of the stream.
    std::cout.flush();
    if (!written || !std::cout) return std::string("cannot write to standard output");
    return std::nullopt;
  }
  return WriteOutputFile(path, write);
}

// The coherence picture as every other picture is made: PNG, SVG or PDF by
// its extension (PNG for any other name, and for "-", standard output).
std::optional<std::string> WriteCoherencePicture(const std::string& path, const std::vector<double>& omega,
                                                 double carrier, const Coherence& coherence, int width, int height) {
  CoherencePicture picture;
  // Follows the table's rule, with 0 where the absolute frequency is not positive. Such samples
  // are kept, not skipped, so that wavelength, g12 and meanSpectrum stay aligned index by index.
  for (const double w : omega)
    picture.wavelength.push_back(carrier + w > 0 ? 2 * kPi * kSpeedOfLightNmPerPs / (carrier + w) : 0.0);
  picture.g12 = coherence.g12;
  picture.meanSpectrum = coherence.meanSpectrum;
  const PictureScale scaled = ScaleForPicture(width, height);
  const QByteArray bytes = PaintPictureFile([&](Canvas& canvas) { PaintCoherence(canvas, picture); },
                                            Rgb{255, 255, 255}, scaled.paintWidth, scaled.paintHeight, width,
                                            height, scaled.scale, PictureFormatOf(path).value_or(PictureFormat::png));
  // Tested before WriteText, so that a failed painting does not touch the output file.
  if (bytes.isEmpty()) return path + ": the picture could not be made";
  return WriteText(path, [&](std::ostream& out) {
    out.write(bytes.constData(), bytes.size());
    return static_cast<bool>(out);
  });
}

// A progress bar on standard error, which leaves standard output free for a table. Each Update
// redraws the same line through the carriage return; Finish ends that line, and the destructor
// does so on an early return.
class Progress {
 public:
  // A total of at least 1 keeps the division in Update defined.
  Progress(bool show, int total, const char* unit) : m_show(show), m_total(std::max(total, 1)), m_unit(unit) {}
  ~Progress() { Finish(); }
  void Update(int done) {
    if (!m_show) return;
    constexpr int kBarWidth = 40;
    // Whole cells out of 40, rounded down: 3 of 8 shots give 3 * 40 / 8 = 15. The product is
    // formed in long long so that a large count cannot overflow, and done is capped at the total
    // so that the bar never exceeds its width.
    const int filled = static_cast<int>(static_cast<long long>(std::min(done, m_total)) * kBarWidth / m_total);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(kBarWidth, '.');
    std::fprintf(stderr, "\rzova-run [%s] %d/%d %s", bar.c_str(), std::min(done, m_total), m_total, m_unit);
    std::fflush(stderr);
    m_drawn = true;
  }
  void Finish() {
    // The line break is written only if a bar was drawn. Clearing m_drawn makes a second call
    // harmless, as when the destructor runs after an explicit Finish.
    if (m_drawn) std::fputc('\n', stderr);
    m_drawn = false;
  }

 private:
  bool m_show;
  int m_total;
  const char* m_unit;
  bool m_drawn = false;
};

// Reads all the spectra before it computes anything, so a bad file ends the command with no output
// written. Grid, carrier and seed of the first file are the reference for the others.
int Combine(const ModelOptions& options) {
  std::vector<std::vector<Complex>> spectra;
  ShotSpectrum first;
  for (const QString& file : options.shotFiles) {
    const std::string path = file.toStdString();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      PrintError(path + ": cannot be opened");
      return kExitBadInput;
    }
    ShotSpectrum shot;
    if (const auto error = ReadShotSpectrum(in, path, shot)) {
      PrintError(*error);
      return kExitBadInput;
    }
    if (spectra.empty()) {
      // A copy, because shot.spectrum is moved away below while the axis, carrier and seed are
      // still needed for the comparisons and the outputs.
      first = shot;
    } else if (shot.omega != first.omega || shot.carrier != first.carrier) {
      // The comparison is exact on purpose: ComputeCoherence gets the spectra without their axes,
      // so sample k has to mean the same frequency in each file.
      PrintError(path + ": its grid differs from that of " + options.shotFiles.front().toStdString() +
                 " (shots of one run file share one grid)");
      return kExitBadInput;
    } else if (shot.seed != first.seed) {
      // Shots of one ensemble share the run file's seed, so another seed points to a different
      // ensemble.
      PrintError(path + ": its seed differs from that of " + options.shotFiles.front().toStdString());
      return kExitBadInput;
    }
    spectra.push_back(std::move(shot.spectrum));
  }
  const Coherence coherence = ComputeCoherence(spectra);
  const int shots = static_cast<int>(spectra.size());
  if (const auto error = WriteText(options.output.toStdString(), [&](std::ostream& out) {
        return WriteCoherenceTable(out, first.omega, first.carrier, coherence, shots);
      })) {
    // An output that cannot be written shares the exit status of bad input, as the help text says.
    PrintError(*error);
    return kExitBadInput;
  }
  if (!options.picture.isEmpty())
    if (const auto error = WriteCoherencePicture(options.picture.toStdString(), first.omega, first.carrier, coherence,
                                                 options.pictureWidth, options.pictureHeight)) {
      PrintError(*error);
      return kExitBadInput;
    }
  if (!options.quiet)
    PrintNote(std::to_string(shots) + " shots: spectrally averaged |g12| = " + Real(coherence.SpectralAverage()));
  return kExitSuccess;
}

// What a run through the program's own engine leaves beside its store.
struct EngineRun {
  // Set by the caller before the run. The members below are results of RunThroughEngine, and
  // fields is handed to the engine only when this is true.
  bool keepFields = false;  // for a results file, a shot spectrum or the pictures over wavelength and delay
  FieldTraces fields;
  double timeStep = 0.0;    // ps
  long steps = 0;
};

// The program's own engine, for a run file of the program's own model.
int RunThroughEngine(const EngineCase& engineCase, const ModelOptions& options, ResultsStore& store,
                     EngineRun& engineRun) {
  // Conversion, gamma range, run checks and memory check all come before RunSimulation, so a
  // refused run has computed nothing. A value that cannot be converted is bad input; one refused
  // by a check has its own exit status.
  SolverValues values;
  if (const auto error = EngineValues(engineCase, values)) {
    PrintError(options.runFile.toStdString() + ": " + *error);
    return kExitBadInput;
  }
  if (const auto error = CheckGammaRange(values, FormatReal(values.m_gamma))) {
    PrintError(options.runFile.toStdString() + ": " + *error);
    return kExitCheckFailed;
  }
  // The checks work on a copy, so whatever they do to it, the request below is built from the
  // values as converted.
  SolverValues checked = values;
  if (const auto failure = CheckRunValues(checked)) {
    PrintError(options.runFile.toStdString() + ": " + failure->caption + ": " + failure->text + " (" +
               failure->valueName + ")");
    return kExitCheckFailed;
  }
  // The complex fields share the store's budget: a run they would not fit
  // beside it is refused before it starts, as a parameter file's is.
  if (engineRun.keepFields)
    if (const auto refusal = CheckFieldsFit(checked)) {
      PrintError(options.runFile.toStdString() + ": " + *refusal);
      return kExitCheckFailed;
    }
  // The bar needs a terminal; a log file would only collect its redrawn lines.
  const bool showProgress = !options.quiet && isatty(STDERR_FILENO);
  ConsoleReporter reporter(values.m_numTraces, showProgress);
  SimulationRequest request = FillRequest(values, &reporter, &reporter);
  request.method = EngineMethod(engineCase);
  // The flag is polled by the run, so the caller's StopOnSignal object has to exist before this
  // function is called.
  request.stop = StopOnSignal::Flag();
  request.threads = options.threads;
  if (engineRun.keepFields) request.fields = &engineRun.fields;
  // Kept because the request ends with this function, while RunFields needs the time step and step
  // count after the run.
  engineRun.timeStep = request.timeStep;
  engineRun.steps = request.stepCount;
  RunSimulation(request, store);
  reporter.FinishProgress();
  // Tested before the outcome, so a stopped run is not reported as a failed one. There is no
  // message here, since the caller's stopped() prints it.
  if (StopOnSignal::Signal() != 0) return StopOnSignal::ExitStatus();
  if (reporter.Outcome() != kRunSucceeded) {
    PrintError("run failed (outcome code " + std::to_string(reporter.Outcome()) + ")");
    return kExitRunFailed;
  }
  if (!options.quiet)
    PrintNote(std::string("the program's own model: ") + MethodName(request.method) + ", " +
              std::to_string(values.m_numSteps) + " steps");
  return kExitSuccess;
}

// Works in phases: read the file, collect and check the outputs, compute by one of two routes,
// then write. Keep new refusals in the early phases, where they cost no computing time and leave
// no partial set of outputs.
int RunFileCommand(const ModelOptions& options) {
  const std::string runPath = options.runFile.toStdString();
  const RunFileResult file = ReadRunFile(runPath);
  if (!file.description) {
    PrintError(file.error);
    return kExitBadInput;
  }
  // A reference into file, which therefore has to live until the end of this function.
  const RunDescription& run = *file.description;

  // Outputs: the command line's, then the run file's.
  std::string tablePath = options.outputGiven ? options.output.toStdString() : run.output.table;
  // Pictures from the command line and the run file add up, whereas -o replaces the run file's
  // table.
  std::vector<PlotRequest> plots = options.plots;
  std::vector<FieldPictureRequest> fieldPictures = options.fieldPictures;
  for (const std::string& text : run.output.pictures) {
    if (IsFieldPictureRequest(text)) {
      FieldPictureRequest request;
      if (const auto error = ParseFieldPictureRequest(text, request)) {
        PrintError(runPath + ": [output] pictures: " + *error);
        return kExitBadInput;
      }
      fieldPictures.push_back(request);
      continue;
    }
    PlotRequest request;
    if (const auto error = ParsePlotRequest(text, request)) {
      PrintError(runPath + ": [output] pictures: " + *error);
      return kExitBadInput;
    }
    plots.push_back(request);
  }
  // --shot turns an ensemble file into a single run: with 20 shots and no --shot this is true,
  // with --shot 3 it is false and the coherence outputs are left out.
  const bool ensemble = run.noise.shots > 1 && options.shot < 0;
  // Shots count from 0, so with 20 shots the last valid number is 19. The default of -1 passes.
  if (options.shot >= run.noise.shots) {
    PrintError("--shot " + std::to_string(options.shot) + ": the run file's ensemble has " +
               std::to_string(run.noise.shots) + " shots (0 to " + std::to_string(run.noise.shots - 1) + ")");
    return kExitBadInput;
  }
  // Done after both lists are merged, so that the run file's plots follow --db-range as well.
  for (PlotRequest& request : plots) request.decibelRange = options.view.decibelRange;
  // Without any output the table goes to standard output. Coherence outputs count only for an
  // ensemble, since nothing else writes them: a file that names just a coherence table, run with
  // --shot 3, still prints its results table.
  if (tablePath.empty() && plots.empty() && fieldPictures.empty() && options.spectrumOut.isEmpty() &&
      ((run.output.coherence.empty() && run.output.coherencePicture.empty()) || !ensemble))
    tablePath = "-";
  // Collects the outputs this run will really write, so a coherence file does not stand in the way
  // of a single shot. A table on standard output has no path to check.
  std::vector<std::pair<std::string, std::string>> files;  // path, what
  if (!tablePath.empty() && tablePath != "-") files.emplace_back(tablePath, "the results table");
  for (const PlotRequest& p : plots) files.emplace_back(p.file, "a picture");
  for (const FieldPictureRequest& p : fieldPictures) files.emplace_back(p.file, "a picture");
  if (ensemble && !run.output.coherence.empty()) files.emplace_back(run.output.coherence, "the coherence table");
  if (ensemble && !run.output.coherencePicture.empty())
    files.emplace_back(run.output.coherencePicture, "the coherence picture");
  if (!options.spectrumOut.isEmpty()) files.emplace_back(options.spectrumOut.toStdString(), "the shot's spectrum");
  // Each path is compared with those before it, because a later output would overwrite an earlier
  // one. Absolute paths catch different spellings: in /tmp, "out.txt" and "/tmp/out.txt" are the
  // same file.
  for (std::size_t i = 0; i < files.size(); ++i) {
    for (std::size_t k = 0; k < i; ++k)
      if (QFileInfo(QString::fromStdString(files[i].first)).absoluteFilePath() ==
          QFileInfo(QString::fromStdString(files[k].first)).absoluteFilePath()) {
        PrintError("\"" + files[i].first + "\" is named for two outputs");
        return kExitBadInput;
      }
    // Asked now so that a bad path shows up before a long computation and not after it.
    if (const auto error = CheckWritable(files[i].first)) {
      PrintError(*error + " (" + files[i].second + ")");
      return kExitBadInput;
    }
  }

  ResultsStore store;
  // A field that is not finite does not stop the outputs; this only changes the exit status at the
  // very end.
  bool finite = true;
  std::string why;
  // Decides the route. A run file that fits the program's own model always takes that engine;
  // otherwise why receives the feature that rules it out, for the message below.
  const std::optional<EngineCase> engineCase = AsEngineCase(run, &why);
  // A table named .h5 is the results file, as for a parameter file.
  const bool resultsFile = IsResultsFileName(tablePath);
  // An explicit request for split-step is refused rather than quietly answered by another
  // integrator.
  if (run.method.integrator == Integrator::splitStep && !engineCase) {
    PrintError(runPath + ": [method] integrator = \"split-step\" is the program's own model, which has no " + why +
               "; use \"adaptive\" or \"rk4ip\"");
    return kExitBadInput;
  }
  const bool showProgress = !options.quiet && isatty(STDERR_FILENO);
  // Ctrl+C or a scheduler's SIGTERM ends the run at its next step; nothing
  // is written then (exit 130 or 143).
  const StopOnSignal stopOnSignal;
  // Returns 0 when no signal came, so the callers can test and return the status in one statement.
  // Both routes call it straight after the computation, before any output.
  const auto stopped = [] {
    if (StopOnSignal::Signal() == 0) return 0;
    PrintError(std::string("stopped by ") + StopOnSignal::SignalName() + "; nothing written");
    return StopOnSignal::ExitStatus();
  };
  ModelResults results;  // the general model's run
  EngineRun engineRun;   // the program's own engine's
  // These three outputs need complex values. The table and the plot windows manage with the
  // store's intensities, so without the three the memory for the fields is saved.
  engineRun.keepFields = resultsFile || !fieldPictures.empty() || !options.spectrumOut.isEmpty();
  if (engineCase) {
    const int status = RunThroughEngine(*engineCase, options, store, engineRun);
    // Comes before the status test, so that the message about the signal is printed.
    if (const int signalStatus = stopped()) return signalStatus;
    if (status != kExitSuccess) return status;
    // Success of the run alone does not show that the fields were kept, so their size is compared
    // with the store's before anything reads them.
    if (engineRun.keepFields && !engineRun.fields.Holds(store.sampleCount, store.traceCount)) {
      PrintError(runPath + ": the complex fields of the run could not be kept (memory); nothing written");
      return kExitRunFailed;
    }
    if (const int trace = FirstNonFiniteTrace(store); trace >= 0) {
      PrintError("trace " + std::to_string(trace) + ": " + NonFiniteFieldText(store.traceDistances[trace]));
      finite = false;
    }
  } else {
    // Refuses a run whose traces would not fit before any step is computed.
    if (const auto refusal = CheckTraceMemory(run)) {
      PrintError(runPath + ": " + *refusal);
      return kExitCheckFailed;
    }
    Coherence coherence;
    if (ensemble) {
      Progress progress(showProgress, run.noise.shots, "shots");
      EnsembleResults shots =
          RunEnsemble(run, options.threads, [&](int done) { progress.Update(done); }, StopOnSignal::Flag());
      progress.Finish();
      // One shot is kept in full, so an ensemble's table and pictures show that shot. The lines
      // below have to follow this move, which replaces the whole of results, and put in the
      // figures that cover all shots.
      results = std::move(shots.first);
      // The kept shot's own failure text wins; otherwise the ensemble's is taken, so that a
      // failure elsewhere still ends the command.
      if (results.failure.empty()) results.failure = shots.failure;
      results.stats = shots.stats;
      results.finite = shots.finite;
      coherence = std::move(shots.coherence);
    } else {
      // The same progress bar as a parameter file's run, one step a trace.
      ConsoleReporter reporter(run.output.traces, showProgress);
      ModelRunOptions runOptions;
      // Without --shot the value is -1, which becomes shot 0.
      runOptions.shot = std::max(options.shot, 0);
      // The callback's argument is not used: each call posts one progress step, and the reporter
      // was given the number of traces as its total.
      runOptions.progress = [&](int) { reporter.Post(WM_RUN_PROGRESS, 0, 0); };
      runOptions.stop = StopOnSignal::Flag();
      runOptions.threads = options.threads;
      results = RunModel(run, runOptions);
      reporter.FinishProgress();
    }
    // Before the failure test, so that a run ended by a signal is reported as stopped.
    if (const int signalStatus = stopped()) return signalStatus;
    if (!results.failure.empty()) {
      PrintError(runPath + ": the run failed: " + results.failure);
      return kExitRunFailed;
    }
    // The model's warnings, among them the edge checks of every trace.
    for (const std::string& warning : results.model.warnings) PrintWarning(warning);
    finite = results.finite;
    const IntegrationStats& s = results.stats;
    if (!options.quiet)
      PrintNote(std::to_string(s.steps) + " steps, " + std::to_string(s.rejected) + " rejected, smallest " +
                Real(s.smallestStep) + " m, largest " + Real(s.largestStep) + " m" +
                (s.forced > 0 ? ", " + std::to_string(s.forced) + " kept above the tolerance at min_step_m" : "") +
                (ensemble ? " (all shots)" : ""));
    // Infinite or NaN values in one shot would spoil the averages over all of them, so neither the
    // coherence table nor its picture is written then.
    if (ensemble && finite) {
      if (!options.quiet)
        PrintNote(std::to_string(run.noise.shots) + " shots: spectrally averaged |g12| = " +
                  Real(coherence.SpectralAverage()));
      if (!run.output.coherence.empty())
        if (const auto error = WriteText(run.output.coherence, [&](std::ostream& out) {
              return WriteCoherenceTable(out, results.model.omega, results.model.carrier, coherence,
                                         run.noise.shots);
            })) {
          PrintError(*error);
          return kExitBadInput;
        }
      if (!run.output.coherencePicture.empty())
        if (const auto error = WriteCoherencePicture(run.output.coherencePicture, results.model.omega,
                                                     results.model.carrier, coherence, options.pictureWidth,
                                                     options.pictureHeight)) {
          PrintError(*error);
          return kExitBadInput;
        }
    }
    // Needed on this route only, because the program's own engine writes into the store directly.
    if (!FillStore(results, store)) {
      PrintError("out of memory for the results table");
      return kExitRunFailed;
    }
  }

  // The results file, the shot's spectrum and the pictures over wavelength
  // and delay, from either integrator's traces in the run file's units.
  const RunFields traces =
      engineCase ? FieldsOfEngineRun(store, engineRun.fields, CarrierFrequency(run.pulse.wavelength),
                                     engineRun.timeStep, engineRun.steps)
                 : FieldsOfModelRun(results);
  // The test for a trace protects the back() calls below, which are undefined on an empty list.
  if (!options.spectrumOut.isEmpty() && traces.TraceCount() > 0) {
    ShotSpectrum shot;
    shot.carrier = traces.carrier;
    // Parse guarantees a number of 0 or above here, since --spectrum-out is refused without
    // --shot.
    shot.shot = options.shot;
    shot.seed = run.noise.seed;
    shot.omega.assign(traces.omega, traces.omega + traces.samples);
    // The last trace is the field at the end of the run, so its spectrum is the output spectrum.
    // The ranges are samples long, like the axis above.
    shot.spectrum.assign(traces.spectra.back(), traces.spectra.back() + traces.samples);
    if (const auto error = WriteText(options.spectrumOut.toStdString(), [&](std::ostream& out) {
          // The writer's success is read from the stream's state afterwards, which is what
          // WriteText expects back.
          WriteShotSpectrum(out, shot);
          return static_cast<bool>(out);
        })) {
      PrintError(*error);
      return kExitBadInput;
    }
  }
  for (const FieldPictureRequest& picture : fieldPictures)
    if (const auto error =
            WriteFieldPicture(picture, traces, options.view, options.pictureWidth, options.pictureHeight)) {
      PrintError(*error);
      return kExitBadInput;
    }
  if (resultsFile) {
    // Binary mode takes over the run file's bytes without any conversion of line ends.
    std::ifstream in(runPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (const auto error = WriteModelResultsFile(tablePath, run, traces, text.str(),
                                                 QCoreApplication::applicationVersion().toStdString())) {
      PrintError(*error);
      return kExitBadInput;
    }
  }

  // A results file was already written above under the same path, so the text table must not
  // follow and replace it. An empty path means that no table was asked for.
  if (!tablePath.empty() && !resultsFile)
    if (const auto error = WriteText(tablePath, [&](std::ostream& out) { return WriteExport(out, store); })) {
      PrintError(*error);
      return kExitBadInput;
    }
  // The general model has no engine case to take a width from and passes 1.
  const double width = engineCase ? engineCase->width : 1.0;
  for (const PlotRequest& picture : plots)
    if (const auto error = WritePlotPicture(picture, store, width, options.pictureWidth, options.pictureHeight)) {
      PrintError(*error);
      return kExitBadInput;
    }
  // Comes last so that the outputs exist before the special exit status is returned.
  if (!finite) {
    PrintError("the field became infinite or NaN; the results up to there are written");
    return kExitNotFinite;
  }
  return kExitSuccess;
}

}  // namespace

// Looks at the raw arguments because no Qt application exists yet. A run file's name may stand
// anywhere, but an argument that starts with a dash never counts as one, so "--plot=a.toml" does
// not match.
bool IsModelCommand(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const QString argument = QString::fromLocal8Bit(argv[i]);
    if (argument == "--combine" || argument == "-combine" || (!argument.startsWith('-') && IsRunFile(argument)))
      return true;
  }
  return false;
}

int RunModelCommand(int argc, char** argv) {
  // A run file may name pictures, which need a QGuiApplication for their
  // fonts; they are painted off screen, so no display is needed or used.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The constructor chooses the platform plugin, so the variable has to be set before this line.
  // The object stays alive to the end of the function, which covers all painting.
  QGuiApplication app(argc, argv);
  QCoreApplication::setApplicationName("zova-run");
  const QStringList arguments = QCoreApplication::arguments();
  ModelOptions options;
  bool done = false;
  // The text decides first: a non-empty one means that options may be only partly filled and must
  // not be used.
  if (const std::string error = Parse(arguments, options, &done); !error.empty()) {
    PrintError(error);
    return kExitBadInput;
  }
  // After --help runFile is still empty, so going on would try to read a file without a name.
  if (done) return kExitSuccess;
  return options.combine ? Combine(options) : RunFileCommand(options);
}
