/*
 * Matches argument words against a table of options and lays out the help from the same table.
 * ParseCommandLine walks the words once from left to right and files each value under the option's
 * long name, so short and long spellings share one list, which the getters of ParsedCommandLine
 * then read. The first error ends the walk and leaves in parsed what came before it. Results are
 * added to parsed without clearing it, so a fresh one is needed for each command line.
 */
#include "cli/CommandLine.h"

namespace {

const OptionSpec* FindLong(const std::vector<OptionSpec>& options, const std::string& name) {
  for (const OptionSpec& option : options)
    if (option.longName == name) return &option;
  return nullptr;
}

const OptionSpec* FindShort(const std::vector<OptionSpec>& options, char letter) {
  for (const OptionSpec& option : options)
    if (option.shortName.size() == 1 && option.shortName[0] == letter) return &option;
  return nullptr;
}

// Words of text laid out from column indent to 79, the first line starting
// at column `at`.
std::string Wrapped(const std::string& text, size_t indent, size_t at) {
  constexpr size_t kWidth = 79;
  std::string out;
  size_t column = at;
  size_t start = 0;
  bool first = true;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    start = end + 1;
    // Repeated spaces give empty words; dropping them collapses the run into a single space.
    if (word.empty()) continue;
    // From column 75 a word of 3 letters ends exactly at 79 and stays, while one of 4 would reach
    // 80 and moves down. A word longer than the line is not split.
    if (!first && column + 1 + word.size() > kWidth) {
      out += '\n' + std::string(indent, ' ');
      column = indent;
    } else if (!first) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    first = false;
  }
  return out;
}

}  // namespace

size_t ParsedCommandLine::Count(const std::string& longName) const {
  const auto found = values.find(longName);
  return found == values.end() ? 0 : found->second.size();
}

std::string ParsedCommandLine::Value(const std::string& longName) const {
  const auto found = values.find(longName);
  // An option given an empty value looks the same here as one not given; IsSet tells them apart.
  return found == values.end() || found->second.empty() ? std::string() : found->second.back();
}

const std::vector<std::string>& ParsedCommandLine::Values(const std::string& longName) const {
  // Static, so that the returned reference stays valid for an option that was not given.
  static const std::vector<std::string> kNone;
  const auto found = values.find(longName);
  return found == values.end() ? kNone : found->second;
}

std::optional<std::string> ParseCommandLine(const std::vector<std::string>& arguments,
                                            const std::vector<OptionSpec>& options, ParsedCommandLine& parsed) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    // The remaining words become positional even when they start with a dash; the "--" itself is
    // dropped.
    if (word == "--") {
      parsed.positional.insert(parsed.positional.end(), arguments.begin() + static_cast<long>(i) + 1,
                               arguments.end());
      break;
    }
    if (word.size() < 2 || word[0] != '-') {
      parsed.positional.push_back(word);  // also "-", which names standard output where a value is due
      continue;
    }
    const OptionSpec* option = nullptr;
    std::optional<std::string> attached;  // a value in the same word
    std::string shown;                    // the option as the user spelt it
    if (word[1] == '-' || word.size() > 2) {
      // "--name[=value]", or a single-dash long name "-name[=value]"; a
      // short option with its value attached ("-oFILE") when no long name fits.
      const size_t dashes = word[1] == '-' ? 2 : 1;
      const size_t equals = word.find('=');
      // For "--name=value" the equals sign is at 6, so 6 - 2 = 4 characters are taken from
      // position 2.
      const std::string name = word.substr(dashes, equals == std::string::npos ? std::string::npos : equals - dashes);
      // The long name is tried first, so a single-dash word that spells one is never split into a
      // letter and a value.
      option = FindLong(options, name);
      if (option != nullptr) {
        if (equals != std::string::npos) attached = word.substr(equals + 1);
        shown = std::string(dashes, '-') + name;
      } else if (dashes == 1) {
        option = FindShort(options, word[1]);
        if (option != nullptr && option->valueName.empty()) option = nullptr;  // "-qx" is no "-q"
        // Everything after the letter is the value, an equals sign included.
        if (option != nullptr) attached = word.substr(2);
        shown = word.substr(0, 2);
      }
      if (option == nullptr) return "unknown option \"" + word.substr(0, equals) + "\" (see zova-run --help)";
    } else {
      option = FindShort(options, word[1]);
      shown = word;
      if (option == nullptr) return "unknown option \"" + word + "\" (see zova-run --help)";
    }
    // The entry is made on first use, so a switch counts as set as well. Repeated options append,
    // which lets Count tell the uses and Value return the last.
    std::vector<std::string>& values = parsed.values[option->longName];
    if (option->valueName.empty()) {
      if (attached) return shown + " takes no value";
      values.emplace_back();
    } else if (attached) {
      values.push_back(*attached);
    } else if (i + 1 < arguments.size()) {
      // The next word is taken whatever it looks like, even with a leading dash, and the increment
      // keeps the loop from parsing it again.
      values.push_back(arguments[++i]);
    } else {
      return shown + " needs a value: " + option->valueName + " (see zova-run --help)";
    }
  }
  return std::nullopt;
}

std::string CommandLineHelp(const std::string& usage, const std::string& description,
                            const std::vector<OptionSpec>& options) {
  constexpr size_t kHelpColumn = 30;
  std::string text = "Usage: " + usage + "\n" + description + "\n\nOptions:\n";
  for (const OptionSpec& option : options) {
    std::string names = "  ";
    if (!option.shortName.empty()) names += "-" + option.shortName + ", ";
    names += "--" + option.longName;
    if (!option.valueName.empty()) names += " <" + option.valueName + ">";
    // Names of up to 28 characters leave at least two spaces before the help column; longer ones
    // get a line to themselves, with the help starting below.
    if (names.size() + 2 > kHelpColumn) {
      text += names + "\n" + std::string(kHelpColumn, ' ');
    } else {
      text += names + std::string(kHelpColumn - names.size(), ' ');
    }
    text += Wrapped(option.help, kHelpColumn, kHelpColumn) + "\n";
  }
  return text;
}
