/*
 * Fills a SolverValues from a parameter file and then from single NAME=VALUE settings. Both routes
 * identify a value by its index in the file's order and ask ParameterKindOf how to read it. Much
 * of the code sorts failures: text of the wrong kind is told apart from a well-formed number that
 * does not fit its type. Errors are returned as text, while a file that ends early is only a
 * warning.
 */
#include "cli/RunValues.h"

#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "cli/StandardInput.h"
#include "common/NearestName.h"
#include "parameters/ParameterFile.h"
#include "parameters/FieldRules.h"
#include "parameters/RealFormat.h"

namespace {

// --set covers the run's own values; the plot check boxes (lines 16 to 23)
// choose windows, which zova-run does not open.
constexpr int kSettableCount = 15;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Lowercase(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string IntRangeText() {
  return std::to_string(std::numeric_limits<int>::min()) + " to " + std::to_string(std::numeric_limits<int>::max());
}

// Relies on codes 1 to 4 all having a name; ApplySetting walks the same range.
std::string ShapeChoices() {
  std::string text;
  for (int code = 1; code <= 4; ++code) {
    if (code > 1) text += ", ";
    text += std::to_string(code) + " " + Quoted(ShapeName(code));
  }
  return text;
}

}  // namespace

std::string SettableNames() {
  std::string names;
  for (int i = 0; i < kSettableCount; ++i) {
    if (i > 0) names += ", ";
    names += ParameterName(i);
  }
  return names;
}

std::optional<std::string> LoadParameterFile(const std::string& file, SolverValues& values,
                                             std::vector<std::string>& warnings) {
  // "-": standard input.
  const std::string path = file == "-" ? kStandardInputName : file;
  // Both streams are declared here so that the one chosen outlives the reference bound to it
  // below.
  std::ifstream opened;
  std::istringstream given;
  if (file == "-") {
    const StandardInputText& input = ReadStandardInput();
    if (input.error) return *input.error;
    given.str(input.text);
  } else {
    std::error_code ec;
    // Tested first because some systems open a folder like a file and fail only at the first read.
    // The error_code form does not throw.
    if (std::filesystem::is_directory(path, ec)) return "parameter file " + Quoted(path) + " is a folder";
    opened.open(path);
    if (!opened) return "cannot open parameter file " + Quoted(path) + ": " + std::strerror(errno);
  }
  // The cast gives both branches the common type std::istream; the two stream classes do not
  // convert to each other.
  std::istream& in = file == "-" ? static_cast<std::istream&>(given) : opened;
  const ParameterReadResult result = ReadParameterFile(in, values);
  // Checked before the result is interpreted, or a read error midway could pass for a short file.
  if (in.bad()) return "cannot read parameter file " + Quoted(path);
  const std::string where = path + ":" + std::to_string(result.stopLine) + ": ";
  // Reading stopped at a word, not at the end. valuesRead is also the zero-based index of the
  // value that failed: after 2 good values the message says "value 3".
  if (!result.Complete() && !result.endOfInput) {
    const int index = result.valuesRead;
    const bool real = ParameterKindOf(index) == ParameterKind::real;
    const std::string value = "value " + std::to_string(index + 1) + " (" + ParameterName(index) + ")";
    const std::string& text = result.stopText;
    // Comes before the range tests, which would otherwise judge a cut-off word as if it were
    // whole.
    if (result.stopWordTooLong)
      return where + value + " starts a word of more than " + std::to_string(kLongestParameterWord) +
             " characters, longer than any value is read from: " + Quoted(text + "...");
    // Text of the right grammar that still could not be stored lies outside
    // the type's range.
    if (real && RealPrefixLength(text) == text.size())
      return where + value + " " + Quoted(text) + " lies beyond the range of a double";
    if (!real && IntegerPrefixLength(text) == text.size())
      return where + value + " " + Quoted(text) + " is out of range for an integer (" + IntRangeText() + ")";
    return where + value + " must be " + (real ? "a real number" : "an integer") + ", found " + Quoted(text);
  }
  // The shape is the eighth value, so a file that ends after seven has no code to check.
  if (result.valuesRead >= 8 && !ShapeName(result.shapeCode))
    return path + ": value 8 (shape) is " + std::to_string(result.shapeCode) + ", not a shape code (" +
           ShapeChoices() + ")";
  if (!result.Complete()) {
    // With 8 values read, index 8 names the ninth, the first one missing.
    warnings.push_back(path + " holds " + std::to_string(result.valuesRead) + " of the " +
                       std::to_string(kParameterCount) + " values; from " +
                       ParameterName(result.valuesRead) + " on, the start values are used");
  }
  return std::nullopt;
}

std::optional<std::string> ApplySetting(const std::string& assignment, SolverValues& values) {
  const std::string option = "--set " + Quoted(assignment) + ": ";
  // Splits at the first equals sign: "a=b=c" gives the name "a" and the text "b=c".
  const size_t equals = assignment.find('=');
  if (equals == std::string::npos) return option + "expected NAME=VALUE";
  const std::string name = assignment.substr(0, equals);
  const std::string text = assignment.substr(equals + 1);
  const int index = ParameterIndex(name);
  // A plot check box has a valid index but is past the settable ones, so it is refused like an
  // unknown name.
  if (index < 0 || index >= kSettableCount) {
    std::vector<std::string> names;
    for (int i = 0; i < kSettableCount; ++i) names.push_back(ParameterName(i));
    if (const auto near = NearestName(name, names)) return option + "unknown name " + Quoted(name) + " (did you mean " + *near + "?)";
    return option + "unknown name " + Quoted(name) + " (names: " + SettableNames() + ")";
  }
  switch (ParameterKindOf(index)) {
    case ParameterKind::integer: {
      const auto value = ReadIntegerField(text);
      // The empty test matters: an empty text has prefix length 0, equal to its size, and would be
      // called out of range.
      if (!value && !text.empty() && IntegerPrefixLength(text) == text.size())
        return option + name + " takes an integer, but " + Quoted(text) + " is out of range (" + IntRangeText() + ")";
      if (!value) return option + name + " takes an integer, not " + Quoted(text);
      *IntegerParameter(values, index) = *value;
      return std::nullopt;
    }
    case ParameterKind::real: {
      const auto value = ReadRealField(text);
      if (!value && !text.empty() && RealPrefixLength(text) == text.size())
        return option + name + " takes a real number, but " + Quoted(text) + " lies beyond the range of a double";
      if (!value) return option + name + " takes a real number, not " + Quoted(text);
      *RealParameter(values, index) = *value;
      return std::nullopt;
    }
    case ParameterKind::shape: {
      // A number is taken as a code and never tried as a name, so 7 reports a missing code.
      if (const auto code = ReadIntegerField(text)) {
        if (!ShapeName(*code)) return option + "no shape has the code " + text + " (" + ShapeChoices() + ")";
        values.m_shape = ShapeName(*code);
        return std::nullopt;
      }
      for (int code = 1; code <= 4; ++code) {
        if (Lowercase(text) == Lowercase(ShapeName(code))) {
          // Stores the table's own spelling, whatever letter case was typed.
          values.m_shape = ShapeName(code);
          return std::nullopt;
        }
      }
      return option + "unknown shape " + Quoted(text) + " (" + ShapeChoices() + ")";
    }
  }
  return option + "cannot be applied";
}
