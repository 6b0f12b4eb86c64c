/*
 * Edits a run file's text in place, one setting at a time, without parsing it as a whole. Each
 * setting is split, its value put into TOML form and its names checked against the known keys
 * before the text is touched. The text is then walked line by line, following the section headers,
 * until the key is found and its value replaced; otherwise a new assignment is inserted. Positions
 * are offsets into the text, so they hold only until the first change, after which the work on
 * that setting ends.
 */
#include "run/RunFileSettings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "common/NearestName.h"
#include "model/RunFile.h"

namespace {

std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  // Blank text has no first character to start from; it gives an empty string.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// VALUE as TOML: as given when it reads as a value, else a basic string.
std::string TomlValue(const std::string& value) {
  if (value.empty()) return "\"\"";
  const char first = value.front();
  // An opening quote or bracket is taken as the sign of a finished TOML value, which passes
  // through unchecked.
  if (first == '"' || first == '\'' || first == '[' || first == '{') return value;
  if (value == "true" || value == "false" || value == "inf" || value == "+inf" || value == "-inf" ||
      value == "nan" || value == "+nan" || value == "-nan")
    return value;
  char* end = nullptr;
  std::strtod(value.c_str(), &end);
  // The number must use up the whole text: 1e-6 passes, 5mm does not. strtod also reads
  // hexadecimal floats such as 0x1p3, so an x or p sends the text on to be quoted.
  if (end != value.c_str() && *end == '\0' && value.find_first_of("xXpP") == std::string::npos) return value;
  std::string quoted = "\"";
  for (const char c : value) {
    // Quotes and backslashes would end or alter a basic string, so a\b is written as "a\\b".
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// The end of the value that starts at `at` (after "key ="): a line's end,
// or for an array or a multi-line string where it closes; strings and
// comments inside an array are skipped.
std::size_t ValueEnd(const std::string& text, std::size_t at) {
  const auto lineEnd = [&](std::size_t from) {
    const std::size_t end = text.find('\n', from);
    return end == std::string::npos ? text.size() : end;
  };
  // Triple quotes are tested first, since the one-line scan below would read the first two as an
  // empty string and stop at the line's end.
  for (const char* quotes : {"\"\"\"", "'''"})
    if (text.compare(at, 3, quotes) == 0) {
      const std::size_t close = text.find(quotes, at + 3);
      return close == std::string::npos ? text.size() : close + 3;
    }
  if (at < text.size() && text[at] == '[') {
    // The depth finds the bracket that matches the first: in [[1, 2], [3]] it goes 1, 2, 1, 2, 1,
    // 0, and the value ends after the last one.
    int depth = 0;
    for (std::size_t i = at; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '#') {
        // Leaves i on the newline, which the loop then steps over, so a bracket or quote in a
        // comment does not count.
        i = lineEnd(i);
      } else if (c == '"' || c == '\'') {
        // Only double-quoted strings have escapes; in a single-quoted one a backslash is an
        // ordinary character and cannot hide the closing quote.
        for (++i; i < text.size() && text[i] != c && text[i] != '\n'; ++i)
          if (c == '"' && text[i] == '\\') ++i;
      } else if (c == '[') {
        ++depth;
      } else if (c == ']' && --depth == 0) {
        return i + 1;
      }
    }
    return text.size();
  }
  // One line: up to a comment outside a string, trailing blanks left out.
  std::size_t end = lineEnd(at);
  // Holds the quote that opened the current string, or 0 outside one, so that the # in "a#b" does
  // not end the value.
  char quote = 0;
  for (std::size_t i = at; i < end; ++i) {
    const char c = text[i];
    if (quote != 0) {
      if (quote == '"' && c == '\\') ++i;
      else if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '#') {
      end = i;
      break;
    }
  }
  while (end > at && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r')) --end;
  return end;
}

struct Line {
  std::size_t begin, end;  // [begin, end) without the '\n'
};

// The lines of text, each with its start and end.
std::vector<Line> Lines(const std::string& text) {
  std::vector<Line> lines;
  // The <= lets a text that ends in a newline yield a last, empty line: "a\n" gives [0, 1) and [2,
  // 2).
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back({at, end == std::string::npos ? text.size() : end});
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

// The table a header line opens ("pulse" of "[pulse]", "[[fibre]]" as "[fibre" with
// array set); empty when the line is no header.
std::string HeaderOf(const std::string& line, bool& array) {
  const std::string trimmed = Trim(line.substr(0, line.find('#')));
  array = trimmed.rfind("[[", 0) == 0;
  if (trimmed.size() < 3 || trimmed.front() != '[' || trimmed.back() != ']') return {};
  const std::size_t open = array ? 2 : 1;
  if (array && trimmed.compare(trimmed.size() - 2, 2, "]]") != 0) return {};
  // Strips both sides alike: "[[fibre]]" has 9 characters and loses 2 at each end, which leaves
  // "fibre".
  return Trim(trimmed.substr(open, trimmed.size() - 2 * open));
}

// Every error return comes before the first change, so a setting that fails leaves the text as it
// found it.
std::optional<std::string> Apply(std::string& text, const std::string& setting) {
  const std::string where = "--set \"" + setting + "\": ";
  const std::size_t equals = setting.find('=');
  const std::size_t dot = setting.find('.');
  // The dot has to stand before the '=', or the one in fibre=0.5 would pass for the separator
  // between section and key.
  if (equals == std::string::npos || dot == std::string::npos || dot > equals)
    return where + "expected SECTION.KEY=VALUE, e.g. fibre.length_m=0.5";
  const std::string section = Trim(setting.substr(0, dot));
  const std::string key = Trim(setting.substr(dot + 1, equals - dot - 1));
  const std::string value = TomlValue(Trim(setting.substr(equals + 1)));
  const auto& known = RunFileKeys();
  const auto keys = known.find(section);
  if (keys == known.end()) {
    std::vector<std::string> sections;
    for (const auto& [name, names] : known) sections.push_back(name);
    const auto nearest = NearestName(section, sections);
    return where + "a run file has no section [" + section + "]" + (nearest ? "; did you mean " + *nearest + "?" : "");
  }
  if (std::find(keys->second.begin(), keys->second.end(), key) == keys->second.end()) {
    const auto nearest = NearestName(key, keys->second);
    return where + "[" + section + "] has no key " + key + (nearest ? "; did you mean " + *nearest + "?" : "");
  }
  const std::vector<Line> lines = Lines(text);
  bool inSection = false;
  std::size_t headerEnd = std::string::npos;  // the end of the section's header line
  for (const Line& line : lines) {
    const std::string content = text.substr(line.begin, line.end - line.begin);
    bool array = false;
    const std::string header = HeaderOf(content, array);
    if (!header.empty()) {
      if (header == section && array)
        return where + "the run file has a chain of [[" + section + "]] sections; set the value in the file";
      // Any other header, a subtable's such as [pulse.x] included, ends the section, so keys of
      // the same name elsewhere are left alone.
      inSection = header == section;
      if (inSection) headerEnd = line.end;
      continue;
    }
    if (!inSection) continue;
    // "key = value" (the key bare or quoted).
    std::size_t at = content.find_first_not_of(" \t");
    if (at == std::string::npos) continue;
    std::string name;
    if (content[at] == '"' || content[at] == '\'') {
      const std::size_t close = content.find(content[at], at + 1);
      if (close == std::string::npos) continue;
      name = content.substr(at + 1, close - at - 1);
      at = close + 1;
    } else {
      const std::size_t end = content.find_first_of(" \t=", at);
      if (end == std::string::npos) continue;
      name = content.substr(at, end - at);
      at = end;
    }
    at = content.find_first_not_of(" \t", at);
    if (name != key || at == std::string::npos || content[at] != '=') continue;
    const std::size_t valueStart = line.begin + content.find_first_not_of(" \t", at + 1);
    if (valueStart >= line.end) continue;
    // ValueEnd gets the whole text, not just this line, because an array or multi-line string may
    // close further down. The offsets in lines are stale after the replacement, hence the return
    // at once.
    text.replace(valueStart, ValueEnd(text, valueStart) - valueStart, value);
    return std::nullopt;
  }
  const std::string assignment = key + " = " + value;
  if (headerEnd != std::string::npos) {
    // Goes in before the header's own newline: "[pulse]\nt0 = 1" becomes the header, the new
    // assignment, then t0 = 1. At the head it cannot slip into a subtable that follows.
    text.insert(headerEnd, "\n" + assignment);
  } else {
    // A last line without a newline would otherwise run into the new header.
    if (!text.empty() && text.back() != '\n') text += '\n';
    text += "\n[" + section + "]\n" + assignment + "\n";
  }
  return std::nullopt;
}

}  // namespace

// Each setting works on the text its predecessors left, so a later one for the same key wins. On
// an error the earlier settings stay applied.
std::optional<std::string> ApplyRunFileSettings(std::string& text, const std::vector<std::string>& settings) {
  for (const std::string& setting : settings)
    if (auto error = Apply(text, setting)) return error;
  return std::nullopt;
}
