#pragma once
// Every option of zova-run, with the one description that --help prints and
// that the manual page (packaging/zova-run.1) and the manual (section 10)
// carry word for word (a test holds all three to this table), and the core
// both command lines are read with: the argv bytes as Latin-1 text (names
// need not be UTF-8), bundled short options (-qo x), and "did you mean
// --plot?" for an option mistyped by up to two letters.
#include <QCommandLineParser>
#include <QString>

#include <optional>
#include <string>
#include <vector>

// The command lines an option belongs to.
enum OptionRoute : unsigned {
  kParameterFileRoute = 1,  // zova-run [PARAMS.zov] ..., --from
  kRunFileRoute = 2,        // zova-run RUN.toml ..., --combine
  kBothRoutes = 3,
};

struct OptionDescription {
  std::vector<std::string> names;  // the letter first where there is one, then the long name
  std::string valueName;           // "" for a switch
  std::string help;                // the description, one paragraph
  unsigned routes = kBothRoutes;
  std::string LongName() const { return names.back(); }
};

// All options, in the order --help lists them.
const std::vector<OptionDescription>& ZovaRunOptions();

// Argument bytes as parser text and back: each byte becomes the character of
// the same code (Latin-1), exact and reversible.
QString FromBytes(const std::string& bytes);
std::string ToBytes(const QString& text);

// Adds the options of route to parser and parses arguments (argv[1..], as
// bytes). Returns the error text (with "did you mean" when a known option is
// near and " (see HELP)" at its end), or nullopt.
std::optional<std::string> ParseZovaRunOptions(QCommandLineParser& parser, unsigned route,
                                               const std::vector<std::string>& arguments, const std::string& help);

// The words with bundled short options spelt out: "-qo" "x" -> "-q" "-o" "x",
// "-ofile" -> "-o" "file". A word that is a long option of route ("-plot"
// reads as "--plot"), an option's value or anything after "--" stays as it is.
std::vector<std::string> ExpandShortOptions(const std::vector<std::string>& arguments, unsigned route);

// Whether the option named (long or short) takes a value on the command line of route.
bool OptionTakesValue(const std::string& name, unsigned route);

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
  std::string HelpText() const {
    std::string text = ToBytes(m_parser.helpText());
    if (!text.empty() && text.back() != '\n') text += '\n';
    return text;
  }

 private:
  const QCommandLineParser& m_parser;
};
