#include "cli/RunOptions.h"

#include <QCommandLineParser>
#include <QStringList>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "cli/PictureOutput.h"
#include "cli/RunValues.h"
#include "cli/ThreadsOption.h"
#include "solver/RealFormat.h"

namespace {

const char* kDescription =
    "Runs one ZOVA simulation without windows: the solver window's start values, then the\n"
    "parameter file PARAMS.zov (if given), then every --set, checked as \"Run Program\" checks\n"
    "them. The results table (the layout of \"Save Data\") goes to OUT, or to standard output\n"
    "when OUT is \"-\" or when neither -o nor --plot is given; on a terminal without -o a\n"
    "summary of the run takes the table's place. --plot writes the picture of a plot window\n"
    "as PNG. Output files are replaced only by complete ones; an output that is no regular\n"
    "file (a device, a pipe) is written to directly.\n"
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
    "SIGINT (Ctrl+C) or SIGTERM within one step, nothing written.";

// One entry per option: the names (a letter first where there is one), the
// help text and the value's name ("" for a switch).
struct OptionEntry {
  QStringList names;
  QString help;
  QString valueName;
};

std::vector<OptionEntry> OptionTable() {
  return {
      {{"h", "help"}, "Shows this help.", ""},
      {{"V", "version"}, "Shows the version.", ""},
      {{"o", "output"}, "Writes the results table to OUT (\"-\": standard output).", "OUT"},
      {{"set"},
       QString::fromStdString("Sets one value after the parameter file; repeatable. Names: " + SettableNames() +
                              ". shape takes a code 1 to 4 or a shape name."),
       "NAME=VALUE"},
      {{"q", "quiet"}, "Shows no progress bar and no scales line.", ""},
      {{"plot"},
       "Writes a plot window's picture; repeatable. Kinds: io, waterfall, surface, animated (its first "
       "picture, the output); domains: time, freq. E.g. --plot waterfall-time=wf.png. With --from a run "
       "file's results file also spectrum-map, pulse-map, output-spectrum, output-pulse (=FILE.png).",
       "KIND-DOMAIN=FILE.png"},
      {{"size"}, "Client size of the plot windows in pixels (default 585x465).", "WxH"},
      {{"method"},
       "The integrator: split-step (the default, the program's own split-step Fourier method, first "
       "order) or rk4ip (fourth-order Runge-Kutta in the interaction picture, for the same equation, "
       "grids and traces).",
       "METHOD"},
      {{"error-estimate"},
       "Runs the case a second time with twice the steps and prints the estimated error of the output "
       "trace in both domains, as a fraction of its peak.",
       ""},
      {{"tolerance"}, "With the error estimate (implied): exit status 5 when it exceeds X, e.g. 1e-3.", "X"},
      {{"threads"}, kThreadsOptionHelp, "K"},
      {{"format"},
       "The form of -o's output: text (the table of \"Save Data\"), hdf5 (the results file: complex fields, "
       "axes, distances, parameters) or matlab (the same in MATLAB's v7.3 form, for MATLAB and Octave). "
       "Default: hdf5 for a name ending in .h5, matlab for .mat, else text.",
       "FORMAT"},
      {{"from"},
       "Draws the --plot pictures (and -o's table) of a saved results file, of a parameter file's run or a "
       "run file's, instead of running.",
       "FILE.h5"},
      {{"db-range"},
       "The decibel pictures (KIND-DOMAIN-db) show DB decibels below the peak of all traces; default 40.", "DB"},
      {{"lambda-range"}, "With --from a run file's results file: the wavelength view of its pictures, in nm.", "A:B"},
      {{"delay-range"}, "With --from a run file's results file: the delay view of its pictures, in ps.", "A:B"},
  };
}

// Arguments are bytes; the parser takes text. Each byte becomes the
// character of the same code (Latin-1), which is exact and reversible: the
// option names are ASCII, and every value and name comes back as the very
// bytes it was given, valid UTF-8 or not.
QString FromBytes(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
std::string ToBytes(const QString& text) { return text.toLatin1().toStdString(); }

// What the parser found, with values as bytes.
class ParsedCommandLine {
 public:
  explicit ParsedCommandLine(const QCommandLineParser& parser) : m_parser(parser) {}
  bool IsSet(const char* name) const { return m_parser.isSet(QString::fromLatin1(name)); }
  size_t Count(const char* name) const { return static_cast<size_t>(m_parser.values(QString::fromLatin1(name)).size()); }
  std::string Value(const char* name) const { return ToBytes(m_parser.value(QString::fromLatin1(name))); }
  std::vector<std::string> Values(const char* name) const {
    std::vector<std::string> values;
    for (const QString& value : m_parser.values(QString::fromLatin1(name))) values.push_back(ToBytes(value));
    return values;
  }
  std::vector<std::string> Positional() const {
    std::vector<std::string> values;
    for (const QString& value : m_parser.positionalArguments()) values.push_back(ToBytes(value));
    return values;
  }

 private:
  const QCommandLineParser& m_parser;
};

using Step = std::optional<std::string> (*)(const ParsedCommandLine&, RunOptions&);

// shown: the option as messages spell it ("-o", "--size").
std::optional<std::string> OnceAtMost(const ParsedCommandLine& line, const char* name, const std::string& shown) {
  if (line.Count(name) > 1) return shown + " given more than once";
  return std::nullopt;
}

std::optional<std::string> ReadParameterFileName(const ParsedCommandLine& line, RunOptions& options) {
  const std::vector<std::string> files = line.Positional();
  if (files.size() > 1) {
    std::string names;
    for (const std::string& file : files) names += (names.empty() ? "" : " ") + file;
    return "one parameter file at most, but " + std::to_string(files.size()) + " were given: " + names;
  }
  if (!files.empty()) options.parameterFile = files.front();
  return std::nullopt;
}

std::optional<std::string> ReadOutput(const ParsedCommandLine& line, RunOptions& options) {
  if (auto error = OnceAtMost(line, "output", "-o")) return error;
  options.outputGiven = line.IsSet("output");
  options.output = line.Value("output");
  if (options.outputGiven && options.output.empty()) return "-o needs a file name (or \"-\")";
  return std::nullopt;
}

std::optional<std::string> ReadSettings(const ParsedCommandLine& line, RunOptions& options) {
  options.settings = line.Values("set");
  options.quiet = line.IsSet("quiet");
  return std::nullopt;
}

std::optional<std::string> ReadPictures(const ParsedCommandLine& line, RunOptions& options) {
  for (const std::string& text : line.Values("plot")) {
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
  if (line.IsSet("size")) return ParsePictureSize(line.Value("size"), options.pictureWidth, options.pictureHeight);
  return std::nullopt;
}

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
  options.errorEstimate = line.IsSet("error-estimate");
  if (auto error = OnceAtMost(line, "tolerance", "--tolerance")) return error;
  if (!line.IsSet("tolerance")) return std::nullopt;
  const std::string text = line.Value("tolerance");
  const auto value = ParseReal(text);
  if (!value || !std::isfinite(*value) || *value <= 0)
    return "--tolerance \"" + text + "\": expected a positive number, e.g. 1e-3";
  options.tolerance = *value;
  options.errorEstimate = true;
  return std::nullopt;
}

// --format, --from and --db-range; the logic is in ResultsOutput.cpp and
// PictureOutput.cpp.
std::optional<std::string> ReadResultsAndDecibels(const ParsedCommandLine& line, RunOptions& options) {
  for (const auto& [name, shown] : {std::pair{"format", "--format"}, {"from", "--from"}, {"db-range", "--db-range"}})
    if (auto error = OnceAtMost(line, name, shown)) return error;
  ResultsWords words;
  if (line.IsSet("format")) words.format = line.Value("format");
  if (line.IsSet("from")) words.from = line.Value("from");
  words.output = options.outputGiven ? options.output : std::string();
  for (const char* name : {"set", "method", "error-estimate", "tolerance"})
    if (line.IsSet(name)) words.runOnly.push_back(std::string("--") + name);
  if (!options.parameterFile.empty()) words.runOnly.push_back("a parameter file");
  if (auto error = ResolveResultsOptions(words, options.results)) return error;
  if (!line.IsSet("db-range")) return std::nullopt;
  double range = 0.0;
  if (auto error = ParseDecibelRange(line.Value("db-range"), range)) return error;
  for (PlotRequest& request : options.plots) request.decibelRange = range;
  options.fieldView.decibelRange = range;
  return std::nullopt;
}

// The pictures over wavelength and delay need a run in physical units: a
// run file's, here only as its results file.
std::optional<std::string> ReadFieldView(const ParsedCommandLine& line, RunOptions& options) {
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
  if (!options.fieldPictures.empty() && options.results.from.empty())
    return "--plot " + options.fieldPictures.front().file +
           ": the pictures over wavelength and delay are drawn by a run file's run (zova-run RUN.toml) or "
           "from its results file (--from FILE.h5)";
  return std::nullopt;
}

std::optional<std::string> ReadThreads(const ParsedCommandLine& line, RunOptions& options) {
  if (auto error = OnceAtMost(line, "threads", "--threads")) return error;
  if (!line.IsSet("threads")) return std::nullopt;
  return ParseThreadCount(line.Value("threads"), options.threads);
}

// The same file by device and inode (also through links and other
// spellings); names that do not exist yet compare as written.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {}, second {};
  if (stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0)
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  std::error_code ec;
  const auto absoluteA = std::filesystem::absolute(a, ec).lexically_normal();
  const auto absoluteB = std::filesystem::absolute(b, ec).lexically_normal();
  return absoluteA == absoluteB;
}

// Two outputs into one file would leave only the last; an output over the
// parameter file (or the --from file) would replace the run's own input.
std::optional<std::string> CheckDistinctFiles(const ParsedCommandLine&, RunOptions& options) {
  std::vector<std::string> outputs;
  if (options.outputGiven && options.output != "-") outputs.push_back(options.output);
  for (const PlotRequest& request : options.plots) outputs.push_back(request.file);
  for (const FieldPictureRequest& request : options.fieldPictures) outputs.push_back(request.file);
  for (size_t i = 0; i < outputs.size(); ++i) {
    if (!options.parameterFile.empty() && SameFile(outputs[i], options.parameterFile))
      return "\"" + outputs[i] + "\" is the parameter file: an output would replace the run's input";
    if (!options.results.from.empty() && SameFile(outputs[i], options.results.from))
      return "\"" + outputs[i] + "\" is the --from file: an output would replace the saved run";
    for (size_t k = 0; k < i; ++k)
      if (SameFile(outputs[i], outputs[k])) return "\"" + outputs[i] + "\" is named for two outputs";
  }
  return std::nullopt;
}

}  // namespace

CommandLineOutcome ReadRunOptions(const std::vector<std::string>& arguments, const std::string& version) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QString::fromLatin1(kDescription));
  // "-plot" reads as "--plot", as the options were always spelt.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  for (const OptionEntry& entry : OptionTable()) parser.addOption(QCommandLineOption(entry.names, entry.help, entry.valueName));
  parser.addPositionalArgument("PARAMS.zov", "A parameter file: 23 values, as the solver window saves them.",
                               "[PARAMS.zov]");
  QStringList words{QStringLiteral("zova-run")};
  for (const std::string& argument : arguments) words.push_back(FromBytes(argument));

  CommandLineOutcome outcome;
  if (!parser.parse(words)) {
    outcome.error = ToBytes(parser.errorText()) + " (see zova-run --help)";
    return outcome;
  }
  const ParsedCommandLine line(parser);
  if (line.IsSet("help")) {
    std::string text = ToBytes(parser.helpText());
    if (!text.empty() && text.back() != '\n') text += '\n';
    std::fputs(text.c_str(), stdout);
    outcome.answered = true;
    return outcome;
  }
  if (line.IsSet("version")) {
    std::printf("zova-run %s\n", version.c_str());
    outcome.answered = true;
    return outcome;
  }
  RunOptions options;
  for (const Step step : {ReadParameterFileName, ReadOutput, ReadSettings, ReadPictures, ReadMethod,
                          ReadErrorEstimate, ReadThreads, ReadResultsAndDecibels, ReadFieldView, CheckDistinctFiles}) {
    if (auto error = step(line, options)) {
      outcome.error = error;
      return outcome;
    }
  }
  outcome.run = std::move(options);
  return outcome;
}
