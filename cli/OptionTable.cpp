/*
 * Keeps zova-run's options as data and drives Qt's command-line parser from that data. The table
 * is built once and filtered by a route mask, so a route can look up, register and suggest only
 * its own options. Parsing first rewrites bundled short options into separate words, then
 * registers the route's entries with the caller's parser and runs it. The rewriting consults the
 * same table for which options take a value, so the two steps agree on where a value begins. On
 * failure the parser's message is extended with a hint taken from the table.
 */
#include "cli/OptionTable.h"

#include <QStringList>

#include "cli/RunValues.h"
#include "cli/ThreadsOption.h"
#include "common/NearestName.h"

namespace {

// Built at run time because two help texts join in strings from elsewhere (SettableNames() and
// kThreadsOptionHelp). In each entry the long name must come last, since LongName() returns the
// last name and the suggestions print it after "--". An empty second field makes the option a
// switch, which changes how the words after it are read.
std::vector<OptionDescription> MakeOptions() {
  return {
      {{"h", "help"}, "", "Shows this help and exits.", kBothRoutes},
      {{"V", "version"}, "", "Shows the version and exits.", kBothRoutes},
      {{"o", "output"},
       "OUT",
       "Writes the results table to OUT (\"-\": standard output); a name ending in .h5 writes the results file "
       "instead, one ending in .mat the same in MATLAB's v7.3 form. With --combine: the coherence table.",
       kBothRoutes},
      {{"set"},
       "NAME=VALUE",
       "Sets one value after the parameter file; repeatable. Names: " + SettableNames() +
           ". shape takes a code 1 to 4 or a shape name. After a run file: SECTION.KEY=VALUE, any key of the run "
           "file with a TOML value (a bare word is a string), e.g. --set fibre.length_m=0.5 --set pulse.shape=gaussian.",
       kBothRoutes},
      {{"q", "quiet"}, "", "Shows no progress bar, no line of physical scales and no summary.", kBothRoutes},
      {{"plot"},
       "KIND-DOMAIN=FILE",
       "Writes a plot window's picture, as PNG, SVG or PDF by the file's extension; repeatable. Kinds: io, "
       "waterfall, surface, animated (its output trace); domains: time, freq, with -db appended for decibels, "
       "e.g. --plot waterfall-time=wf.png. A run file's run, or --from its results file, also draws "
       "spectrum-map, pulse-map, output-spectrum, output-pulse and spectrum-and-pulse-maps (the two maps side by "
       "side, 1170x465 unless --size is given) (KIND=FILE), spectrogram@Z=FILE, the spectrogram at the saved "
       "distance nearest Z m (end: the output), and for an ensemble coherence=FILE, its |g12| over its mean "
       "spectrum.",
       kBothRoutes},
      {{"size"},
       "WxH",
       "The size of the pictures in pixels (default 585x465, a new plot window's); text and lines grow with it.",
       kBothRoutes},
      {{"method"},
       "METHOD",
       "The integrator: split-step (the default, the program's own split-step Fourier method, first order) or "
       "rk4ip (fourth-order Runge-Kutta in the interaction picture, for the same equation, grids and traces).",
       kParameterFileRoute},
      {{"error-estimate"},
       "",
       "Runs the case again, with twice the steps or a tenth of a run file's tolerance, and prints the estimated "
       "error of the output in both domains, as a fraction of its peak.",
       kBothRoutes},
      {{"tolerance"}, "X", "Implies --error-estimate: exit status 5 when the estimate exceeds X, e.g. 1e-3.",
       kBothRoutes},
      {{"threads"},
       "K",
       std::string(kThreadsOptionHelp) + " An ensemble's shots run side by side and take the threads first.",
       kBothRoutes},
      {{"format"},
       "FORMAT",
       "The form of -o's output: text (the table of \"Save Data\"), hdf5 (the results file: complex fields, "
       "axes, distances, parameters) or matlab (the same in MATLAB's v7.3 form, for MATLAB and Octave). "
       "Default: hdf5 for a name ending in .h5, matlab for .mat, else text.",
       kBothRoutes},
      {{"from"},
       "FILE.h5",
       "Draws the --plot pictures (and writes -o's table) of a saved results file, of a parameter file's run or a "
       "run file's, instead of running.",
       kParameterFileRoute},
      {{"db-range"},
       "DB",
       "The decibel pictures show DB decibels below the peak of all traces (default 40).",
       kBothRoutes},
      {{"lambda-range"}, "A:B", "The wavelength view of the pictures over wavelength, in nm.", kBothRoutes},
      {{"delay-range"}, "A:B", "The delay view of the pictures over delay, in ps.", kBothRoutes},
      // The spectra per unit wavelength and the spectrograms' gate.
      {{"spectral-density"},
       "PER",
       "The spectra of the pictures over wavelength, and of a run file's results file, per unit frequency "
       "(frequency) or per unit wavelength (wavelength: |A~|^2 c/lambda^2, by the Jacobian 2 pi c/lambda^2); "
       "default: the run file's spectral_density, else frequency.",
       kBothRoutes},
      {{"spectrogram-gate"},
       "GATE",
       "The gate of the spectrograms: input (the input pulse, as in XFROG) or the intensity FWHM in fs of a "
       "Gaussian, e.g. 30; default: the run file's spectrogram_gate, else input.",
       kBothRoutes},
      {{"colour-map"},
       "NAME",
       "The colours of the maps in decibels (the -db surface pictures and the maps over wavelength and delay) and "
       "of their bars: inferno, magma or viridis (perceptually uniform: 30 to 40 dB below the peak stays visible, "
       "in grey and to colour-blind eyes too) or white-red. Default: inferno for spectrum-and-pulse-maps, "
       "white-red for the others, as before.",
       kBothRoutes},
      {{"ticks"},
       "STYLE",
       "The tick labels of the pictures over wavelength and delay, their distance axes and colour bars: round (at "
       "1, 2 or 5 x 10^k) or quarters (at the quarters of the view). Default: round for spectrum-and-pulse-maps, "
       "quarters for the others, as before.",
       kBothRoutes},
      {{"shot"}, "K", "Runs shot K of the run file's ensemble alone (a task of a job array).", kRunFileRoute},
      {{"spectrum-out"}, "FILE", "With --shot: writes the shot's output spectrum, for --combine.", kRunFileRoute},
      {{"combine"},
       "",
       "Combines the spectra of two shots or more (--spectrum-out files, named in place of the run file) into "
       "the coherence table, written to -o.",
       kRunFileRoute},
      {{"allow-missing"},
       "",
       "With --combine: combines the shots given although some of the ensemble's are missing (a warning names "
       "them).",
       kRunFileRoute},
      {{"picture"},
       "FILE",
       "With --combine: the coherence picture over wavelength, as PNG, SVG or PDF by the file's extension.",
       kRunFileRoute},
  };
}

// Matches letter or long name exactly and with regard to case, so "V" is found and "v" is not. The
// pointer refers into the static table and stays valid. An unknown or empty name gives nullptr.
const OptionDescription* Find(const std::string& name, unsigned route) {
  for (const OptionDescription& option : ZovaRunOptions()) {
    // The routes are bits: "method" has routes 1 and is skipped for kRunFileRoute (1 & 2 = 0),
    // while "set" has 3 and is kept (3 & 2 = 2).
    if ((option.routes & route) == 0) continue;
    for (const std::string& spelt : option.names)
      if (spelt == name) return &option;
  }
  return nullptr;
}

}  // namespace

const std::vector<OptionDescription>& ZovaRunOptions() {
  // Built on the first call and constant from then on, which is what lets Find hand out pointers
  // to its entries.
  static const std::vector<OptionDescription> options = MakeOptions();
  return options;
}

// A name in UTF-8 is not decoded: the two bytes C3 A9 become the two characters U+00C3 and U+00A9,
// and ToBytes turns them back into the same two bytes.
QString FromBytes(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Exact only for characters up to U+00FF, which is all that FromBytes produces.
std::string ToBytes(const QString& text) { return text.toLatin1().toStdString(); }

// False for a name unknown on this route too, so the word after an unknown option is read as a
// word of its own.
bool OptionTakesValue(const std::string& name, unsigned route) {
  const OptionDescription* option = Find(name, route);
  return option != nullptr && !option->valueName.empty();
}

// Needed because the parser is set to read "-qo" as the long option "--qo". One pass over the
// words carries two states: whether the next word is an option's value, and whether "--" has been
// passed.
std::vector<std::string> ExpandShortOptions(const std::vector<std::string>& arguments, unsigned route) {
  std::vector<std::string> words;
  bool valueNext = false, positionalOnly = false;
  for (const std::string& word : arguments) {
    // A lone "-" is too short to be an option and passes through, as in "-o -". A word awaited as
    // a value passes even with a dash in front: in "-o -q" the "-q" is the value.
    const bool option = !positionalOnly && !valueNext && word.size() >= 2 && word[0] == '-';
    // Cleared only after the test above has used it, as an option claims one word at most.
    valueNext = false;
    if (!option) {
      words.push_back(word);
      continue;
    }
    // Reached only when no value is awaited: in "-o --" the "--" is the value and options may
    // still follow.
    if (word == "--") {
      positionalOnly = true;
      words.push_back(word);
      continue;
    }
    // For "--plot=a", equals is 6 and dashes is 2, so the name is the 4 characters "plot".
    const std::size_t equals = word.find('=');
    const std::size_t dashes = word[1] == '-' ? 2 : 1;
    const std::string name = word.substr(dashes, equals == std::string::npos ? std::string::npos : equals - dashes);
    // The whole word is tried before its letters, so that "-plot" or "-set" is never split. A word
    // with two dashes is never a bundle and goes through even when unknown, for the parser to
    // report.
    if (dashes == 2 || Find(name, route) != nullptr) {
      // "--plot", "-plot", "-o": as they are.
      words.push_back(word);
      // With "=" the value is already in the word, so the next word is read afresh.
      valueNext = equals == std::string::npos && OptionTakesValue(name, route);
      continue;
    }
    // Letters of short options; the first that takes a value takes the rest
    // of the word, or the next word.
    std::vector<std::string> spelt;
    bool letters = true;
    // "-qofile" gives "-q", then "-o" and "file"; "-qo" gives "-q" and "-o" and leaves the value
    // to the next word.
    for (std::size_t i = 1; i < word.size() && letters; ++i) {
      const std::string letter(1, word[i]);
      letters = Find(letter, route) != nullptr;
      if (!letters) break;
      spelt.push_back("-" + letter);
      // Letters after this one belong to its value even if they name options: "-oq" means "-o"
      // "q".
      if (OptionTakesValue(letter, route)) {
        if (i + 1 < word.size()) spelt.push_back(word.substr(i + 1));
        else valueNext = true;
        break;
      }
    }
    // One unknown letter drops the whole split: "-qz" stays "-qz", so the error shows the word as
    // typed.
    if (!letters) {
      words.push_back(word);  // the parser names it as unknown
      valueNext = false;
      continue;
    }
    words.insert(words.end(), spelt.begin(), spelt.end());
  }
  return words;
}

// The parser keeps the result, and the caller reads it from there once nullopt is returned.
std::optional<std::string> ParseZovaRunOptions(QCommandLineParser& parser, unsigned route,
                                               const std::vector<std::string>& arguments, const std::string& help) {
  // "-plot" reads as "--plot", as the options were always spelt.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  // Long names of this route only, so a suggestion never names an option that the same command
  // line would refuse.
  std::vector<std::string> known;
  for (const OptionDescription& option : ZovaRunOptions()) {
    if ((option.routes & route) == 0) continue;
    QStringList names;
    for (const std::string& name : option.names) names.push_back(QString::fromStdString(name));
    // An empty value name makes a switch for Qt as well, in step with OptionTakesValue.
    parser.addOption(QCommandLineOption(names, QString::fromStdString(option.help),
                                        QString::fromStdString(option.valueName)));
    known.push_back(option.LongName());
  }
  // Qt takes the first word as the program's name and skips it; without it the first real argument
  // would be lost.
  QStringList words{QStringLiteral("zova-run")};
  for (const std::string& argument : ExpandShortOptions(arguments, route)) words.push_back(FromBytes(argument));
  // parse(), unlike process(), does not print the error and exit, so the message can be extended
  // and returned.
  if (parser.parse(words)) return std::nullopt;
  std::string error = ToBytes(parser.errorText());
  while (!error.empty() && (error.back() == '\n' || error.back() == '.')) error.pop_back();
  // Empty when the failure is of another kind, such as a missing value ("--size" as the last
  // word); the message then gets no hint but the pointer to the help.
  const QStringList unknown = parser.unknownOptionNames();
  if (!unknown.isEmpty()) {
    const std::string name = ToBytes(unknown.front());
    // For route 2 the mask is 3 & ~2 = 1, the other route alone. This is tested before the
    // spelling, so a correctly typed option of the other route is explained instead of being
    // answered with a similar name.
    if (Find(name, kBothRoutes & ~route) != nullptr)
      error += route == kRunFileRoute ? " (an option of a parameter file's run, not of a run file's)"
                                      : " (an option of a run file's run, zova-run RUN.toml)";
    else if (const auto near = NearestName(name, known))
      error += " (did you mean --" + *near + "?)";
  }
  return error + " (see " + help + ")";
}
