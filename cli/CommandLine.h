#pragma once
// A small command-line parser over the bytes of argv. File names on Linux are
// bytes, not text: a name that is not valid UTF-8 must reach open() exactly
// as it was given, which a parser over decoded strings cannot promise.
//
// Options are declared in a table; each has a short name (one letter, may be
// empty), a long name and, when it takes a value, the value's name. Accepted
// forms: "-o VALUE", "-oVALUE", "--name VALUE", "--name=VALUE", a single-dash
// long name ("-plot" as "--plot"), "--" to end the options.
#include <map>
#include <optional>
#include <string>
#include <vector>

struct OptionSpec {
  std::string shortName;  // "" or one letter
  std::string longName;
  std::string valueName;  // "" for a switch
  std::string help;
};

struct ParsedCommandLine {
  std::map<std::string, std::vector<std::string>> values;  // by long name; a switch holds one "" per use
  std::vector<std::string> positional;

  bool IsSet(const std::string& longName) const { return values.count(longName) != 0; }
  size_t Count(const std::string& longName) const;
  // The last value given (empty when not set).
  std::string Value(const std::string& longName) const;
  const std::vector<std::string>& Values(const std::string& longName) const;
};

// Parses arguments (without the program name). Returns the error text of an
// unknown option or a missing value, or the parsed line.
std::optional<std::string> ParseCommandLine(const std::vector<std::string>& arguments,
                                            const std::vector<OptionSpec>& options, ParsedCommandLine& parsed);

// "Usage: ..." with the description and one entry per option, wrapped at 79 columns.
std::string CommandLineHelp(const std::string& usage, const std::string& description,
                            const std::vector<OptionSpec>& options);
