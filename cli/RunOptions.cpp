/*
 * Turns the arguments of zova-run into a RunOptions, or into an error text or an answer already
 * printed. The arguments go through the Qt parser first; then a fixed series of small steps reads
 * the parsed line, each filling its part of one shared RunOptions and returning an error text or
 * nullopt. The first error ends the reading. Later steps use what earlier ones stored, so their
 * order in ReadRunOptions is part of the logic. The parsing of option values is largely left to
 * functions of other modules, while the steps here check repeats and combinations.
 */
#include "cli/RunOptions.h"

#include <QCommandLineParser>

#include <cmath>
#include <cstdio>

#include "cli/OptionTable.h"
#include "cli/OutputOverInput.h"
#include "cli/PictureOutput.h"
#include "cli/RunValues.h"
#include "cli/ThreadsOption.h"
#include "parameters/RealFormat.h"

namespace {

// Shown as the parser's description through QString::fromLatin1, which makes one character of each
// byte. Keep the text to plain ASCII: a UTF-8 character of two bytes would appear as two wrong
// ones.
const char* kDescription =
    "Runs one ZOVA simulation without windows: the solver window's start values, then the\n"
    "parameter file PARAMS.zov (if given), then every --set, checked as \"Run Program\" checks\n"
    "them. The results table (the layout of \"Save Data\") goes to OUT, or to standard output\n"
    "when OUT is \"-\" or when neither -o nor --plot is given; on a terminal without -o a\n"
    "summary of the run takes the table's place. --plot writes the picture of a plot window\n"
    "as PNG, SVG or PDF. Output files are replaced only by complete ones; an output that is\n"
    "no regular file (a device, a pipe) is written to directly; a file you may not write, and\n"
    "an output that is an input of the run, are refused. \"-\" as PARAMS.zov: standard input.\n"
    "\n"
    "Before the run a line on standard error gives the physical scales (unless --quiet).\n"
    "--error-estimate runs the case again with twice the steps and reports how far the\n"
    "output trace moved, relative to its peak, in both domains.\n"
    "\n"
    "A run file of the general fibre model is run by zova-run RUN.toml (see\n"
    "zova-run RUN.toml --help).\n"
    "\n"
    "Exit status: 0 success; 2 bad command line, unreadable parameter file or unwritable\n"
    "output (also when the write fails after the run); 3 a value the run refuses; 4 the run\n"
    "failed; 5 the error estimate exceeds --tolerance (the results are written all the same);\n"
    "6 the results are written, but the field became infinite or NaN; 130, 143 stopped by\n"
    "SIGINT (Ctrl+C) or SIGTERM within one step, nothing written (a write under way stops,\n"
    "the old file stays).";

using Step = std::optional<std::string> (*)(const ParsedCommandLine&, RunOptions&);

// shown: the option as messages spell it ("-o", "--size").
std::optional<std::string> OnceAtMost(const ParsedCommandLine& line, const char* name, const std::string& shown) {
  // Counts occurrences, not values, so repeating an option with the same value is refused too;
  // otherwise one of two contradicting values would be dropped without a word.
  if (line.Count(name) > 1) return shown + " given more than once";
  return std::nullopt;
}

// Takes the single positional argument as it stands. A "-" is stored like any other name here and
// gets its meaning in LoadParameterFile.
std::optional<std::string> ReadParameterFileName(const ParsedCommandLine& line, RunOptions& options) {
  const std::vector<std::string> files = line.Positional();
  if (files.size() > 1) {
    // The message lists what was taken for a file, which exposes a stray word or an unquoted
    // space: "my run.zov" without quotes reads "2 were given: my run.zov".
    std::string names;
    for (const std::string& file : files) names += (names.empty() ? "" : " ") + file;
    return "one parameter file at most, but " + std::to_string(files.size()) + " were given: " + names;
  }
  if (!files.empty()) options.parameterFile = files.front();
  return std::nullopt;
}

// Must run before ReadResultsAndDecibels and CheckDistinctFiles, which read output and
// outputGiven.
std::optional<std::string> ReadOutput(const ParsedCommandLine& line, RunOptions& options) {
  if (auto error = OnceAtMost(line, "output", "-o")) return error;
  options.outputGiven = line.IsSet("output");
  options.output = line.Value("output");
  // An explicit empty name, as from an unset shell variable in -o "$OUT", is an error of its own;
  // outputGiven tells it from a missing -o, which is allowed.
  if (options.outputGiven && options.output.empty()) return "-o needs a file name (or \"-\")";
  return std::nullopt;
}

// Keeps the --set texts unread and in order; a malformed one is found when ApplySetting takes it
// apart. Repeats are allowed here, and nothing in this step can fail.
std::optional<std::string> ReadSettings(const ParsedCommandLine& line, RunOptions& options) {
  options.settings = line.Values("set");
  options.quiet = line.IsSet("quiet");
  return std::nullopt;
}

// Sorts the --plot values into two lists, window plots and pictures over wavelength and delay.
// Order is kept within a list but not between the two. ReadResultsAndDecibels and ReadPictureStyle
// later write the shared decibel range and colour map into the requests stored here, so this step
// has to come first.
std::optional<std::string> ReadPictures(const ParsedCommandLine& line, RunOptions& options) {
  for (const std::string& text : line.Values("plot")) {
    // The form of the text picks the parser, and that parser's error is final: a faulty field
    // picture request is not tried again as a window plot.
    if (IsFieldPictureRequest(text)) {
      FieldPictureRequest request;
      if (auto error = ParseFieldPictureRequest(text, request)) return error;
      options.fieldPictures.push_back(request);
      continue;
    }
    PlotRequest request;
    if (auto error = ParsePlotRequest(text, request)) return error;
    options.plots.push_back(request);
  }
  if (auto error = OnceAtMost(line, "size", "--size")) return error;
  options.pictureSizeGiven = line.IsSet("size");
  // Without --size the width and height keep the defaults from RunOptions, and pictureSizeGiven
  // stays false so that later code can tell a default from a size the user chose.
  if (line.IsSet("size")) return ParsePictureSize(line.Value("size"), options.pictureWidth, options.pictureHeight);
  return std::nullopt;
}

// Names are compared exactly, so "RK4IP" is refused. Without the option the method stays
// split-step, the default in RunOptions.
std::optional<std::string> ReadMethod(const ParsedCommandLine& line, RunOptions& options) {
  if (auto error = OnceAtMost(line, "method", "--method")) return error;
  if (!line.IsSet("method")) return std::nullopt;
  const std::string name = line.Value("method");
  if (name == "rk4ip") {
    options.method = StepMethod::rk4ip;
  } else if (name == "split-step") {
    options.method = StepMethod::splitStep;
  } else {
    return "--method \"" + name + "\": expected split-step or rk4ip";
  }
  return std::nullopt;
}

std::optional<std::string> ReadErrorEstimate(const ParsedCommandLine& line, RunOptions& options) {
  return ReadErrorEstimateOptions(line, options.errorEstimate, options.tolerance);
}

// --format, --from and --db-range; the logic is in ResultsOutput.cpp and
// PictureOutput.cpp.
std::optional<std::string> ReadResultsAndDecibels(const ParsedCommandLine& line, RunOptions& options) {
  // The pairs hold the name the parser knows and the spelling for messages. The first element is
  // spelled std::pair so that the list's type can be deduced; the others convert to it.
  for (const auto& [name, shown] : {std::pair{"format", "--format"}, {"from", "--from"}, {"db-range", "--db-range"}})
    if (auto error = OnceAtMost(line, name, shown)) return error;
  ResultsWords words;
  if (line.IsSet("format")) words.format = line.Value("format");
  if (line.IsSet("from")) words.from = line.Value("from");
  // An empty output stands for no -o at all. ReadOutput has already refused an empty name that was
  // given, so the two cases cannot be confused.
  words.output = options.outputGiven ? options.output : std::string();
  // Collects what the user gave that concerns a run, in the spelling for messages: "--set a=1
  // --method rk4ip" yields "--set" and "--method". ResolveResultsOptions gets the list along with
  // the --from file and decides on the combination.
  for (const char* name : {"set", "method", "error-estimate", "tolerance"})
    if (line.IsSet(name)) words.runOnly.push_back(std::string("--") + name);
  if (!options.parameterFile.empty()) words.runOnly.push_back("a parameter file");
  if (auto error = ResolveResultsOptions(words, options.results)) return error;
  if (!line.IsSet("db-range")) return std::nullopt;
  // Parsed into a local first, then copied to both kinds of picture: into every stored plot
  // request, and once into the view that the field pictures share.
  double range = 0.0;
  if (auto error = ParseDecibelRange(line.Value("db-range"), range)) return error;
  for (PlotRequest& request : options.plots) request.decibelRange = range;
  options.fieldView.decibelRange = range;
  return std::nullopt;
}

// The pictures over wavelength and delay need a run in physical units: a
// run file's, here only as its results file.
std::optional<std::string> ReadFieldView(const ParsedCommandLine& line, RunOptions& options) {
  // Repeats of both options are checked before either range is parsed, so a doubled --delay-range
  // is reported ahead of a malformed --lambda-range.
  for (const auto& [name, shown] : {std::pair{"lambda-range", "--lambda-range"}, {"delay-range", "--delay-range"}})
    if (auto error = OnceAtMost(line, name, shown)) return error;
  if (line.IsSet("lambda-range"))
    if (auto error = ParseViewRange("--lambda-range", line.Value("lambda-range"), options.fieldView.lambdaFrom,
                                    options.fieldView.lambdaTo))
      return error;
  if (line.IsSet("delay-range"))
    if (auto error = ParseViewRange("--delay-range", line.Value("delay-range"), options.fieldView.delayFrom,
                                    options.fieldView.delayTo))
      return error;
  // The spectra per unit wavelength and the spectrograms' gate.
  for (const auto& [name, shown] :
       {std::pair{"spectral-density", "--spectral-density"}, {"spectrogram-gate", "--spectrogram-gate"}})
    if (auto error = OnceAtMost(line, name, shown)) return error;
  if (line.IsSet("spectral-density"))
    if (auto error = ParseSpectralDensity(line.Value("spectral-density"), options.fieldView)) return error;
  if (line.IsSet("spectrogram-gate"))
    if (auto error = ParseSpectrogramGate(line.Value("spectrogram-gate"), options.fieldView)) return error;
  // Needs results.from, which ReadResultsAndDecibels sets; run earlier, this check would refuse
  // field pictures even when --from was given. The message names the first such picture.
  if (!options.fieldPictures.empty() && options.results.from.empty())
    return "--plot " + options.fieldPictures.front().file +
           ": the pictures over wavelength and delay are drawn by a run file's run (zova-run RUN.toml) or "
           "from its results file (--from FILE.h5)";
  return std::nullopt;
}

// --colour-map and --ticks: for the surface pictures in decibels and the
// pictures over wavelength and delay (render/FieldMapStyle.h).
std::optional<std::string> ReadPictureStyle(const ParsedCommandLine& line, RunOptions& options) {
  for (const auto& [name, shown] : {std::pair{"colour-map", "--colour-map"}, {"ticks", "--ticks"}})
    if (auto error = OnceAtMost(line, name, shown)) return error;
  if (line.IsSet("colour-map"))
    if (auto error = ParseColourMap(line.Value("colour-map"), options.fieldView)) return error;
  if (line.IsSet("ticks"))
    if (auto error = ParseTicks(line.Value("ticks"), options.fieldView)) return error;
  // Done even without --colour-map, so the window plots take whatever map PlotColourMap derives
  // from the view. It has to follow ParseColourMap, which fills that view.
  for (PlotRequest& request : options.plots) request.colourMap = PlotColourMap(options.fieldView);
  // Comes last because it weighs the finished style against the complete lists of plots and
  // pictures; its answer is the result of the step.
  return UnusedPictureStyle(options.fieldView, options.plots, options.fieldPictures);
}

// Without --threads the count stays 0, which leaves the choice to the run.
std::optional<std::string> ReadThreads(const ParsedCommandLine& line, RunOptions& options) {
  if (auto error = OnceAtMost(line, "threads", "--threads")) return error;
  if (!line.IsSet("threads")) return std::nullopt;
  return ParseThreadCount(line.Value("threads"), options.threads);
}

// Outputs over the parameter file or the --from file, or over each other.
std::optional<std::string> CheckDistinctFiles(const ParsedCommandLine&, RunOptions& options) {
  // Gathers the outputs that are files, with the option that named them for the message. A table
  // bound for standard output is left out, since "-" is then no file name. Both input names are
  // passed on even when empty.
  std::vector<RunFileName> outputs;
  if (options.WritesTable() && !options.TableToStandardOutput()) outputs.push_back({options.output, "-o"});
  for (const PlotRequest& request : options.plots) outputs.push_back({request.file, "--plot"});
  for (const FieldPictureRequest& request : options.fieldPictures) outputs.push_back({request.file, "--plot"});
  return CheckOutputsAgainstInputs(
      {{options.parameterFile, "the parameter file"}, {options.results.from, "the --from file"}}, outputs);
}

}  // namespace

CommandLineOutcome ReadRunOptions(const std::vector<std::string>& arguments, const std::string& version) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QString::fromLatin1(kDescription));
  parser.addPositionalArgument("PARAMS.zov", "A parameter file: 23 values, as the solver window saves them (\"-\": standard input).",
                               "[PARAMS.zov]");
  CommandLineOutcome outcome;
  // A parse error is returned before help or version is looked at, so it wins over a --help on the
  // same line.
  if (auto error = ParseZovaRunOptions(parser, kParameterFileRoute, arguments, "zova-run --help")) {
    outcome.error = error;
    return outcome;
  }
  const ParsedCommandLine line(parser);
  // Help is tested before version, so with both given only the help is printed. Either way
  // outcome.run stays empty and answered tells the caller to stop without an error.
  if (line.IsSet("help")) {
    std::fputs(line.HelpText().c_str(), stdout);
    outcome.answered = true;
    return outcome;
  }
  if (line.IsSet("version")) {
    std::printf("zova-run %s\n", version.c_str());
    outcome.answered = true;
    return outcome;
  }
  RunOptions options;
  // The order matters: files, output and pictures come before ReadResultsAndDecibels, which uses
  // them; ReadFieldView needs its --from; CheckDistinctFiles needs every file name. A new step
  // belongs after those whose fields it reads.
  for (const Step step : {ReadParameterFileName, ReadOutput, ReadSettings, ReadPictures, ReadMethod,
                          ReadErrorEstimate, ReadThreads, ReadResultsAndDecibels, ReadFieldView, ReadPictureStyle,
                          CheckDistinctFiles}) {
    if (auto error = step(line, options)) {
      outcome.error = error;
      return outcome;
    }
  }
  // The options reach the caller only after every step has passed; an error leaves outcome.run
  // empty.
  outcome.run = std::move(options);
  return outcome;
}

std::optional<std::string> ReadErrorEstimateOptions(const ParsedCommandLine& line, bool& errorEstimate,
                                                    double& tolerance) {
  // Overwrites errorEstimate at once, even if a tolerance error follows, while tolerance is
  // changed only by a valid value. So "--tolerance 1e-3" alone ends with errorEstimate true and
  // tolerance 0.001.
  errorEstimate = line.IsSet("error-estimate");
  if (auto error = OnceAtMost(line, "tolerance", "--tolerance")) return error;
  if (!line.IsSet("tolerance")) return std::nullopt;
  const std::string text = line.Value("tolerance");
  const auto value = ParseReal(text);
  // The finite test is needed beside the sign test: NaN <= 0 is false, so NaN would pass as
  // positive. Zero is refused because a stored 0 means that no tolerance was set.
  if (!value || !std::isfinite(*value) || *value <= 0)
    return "--tolerance \"" + text + "\": expected a positive number, e.g. 1e-3";
  tolerance = *value;
  errorEstimate = true;
  return std::nullopt;
}
