#include "model/NumberTableReader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "common/QuotedInput.h"

namespace {

// The carriage return counts as a blank, so that files with CRLF line ends, opened in binary,
// parse as others do.
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r'; }

// The words of a line, split at blanks, tabs and commas.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSeparator(line[i])) ++i;
    if (i >= line.size()) break;
    std::size_t end = i;
    while (end < line.size() && !IsSeparator(line[end])) ++end;
    words.push_back(line.substr(i, end - i));
    i = end;
  }
  return words;
}

enum class Word { number, notFinite, text };

Word ParseWord(std::string_view word, double& value) {
  const std::string text(word);
  char* stop = nullptr;
  errno = 0;
  value = std::strtod(text.c_str(), &stop);
  if (stop != text.c_str() + text.size()) return Word::text;
  if (!std::isfinite(value) || errno == ERANGE) return Word::notFinite;
  return Word::number;
}

// Parses each word of a line as a whole number.
std::optional<std::string> ParseRow(const std::vector<std::string_view>& words, std::vector<double>& row) {
  row.clear();
  for (const std::string_view word : words) {
    double value = 0;
    switch (ParseWord(word, value)) {
      case Word::text: return QuotedInput(word) + " is not a number";
      case Word::notFinite: return QuotedInput(word) + " is not a finite number";
      case Word::number: row.push_back(value); break;
    }
  }
  return std::nullopt;
}

// A line of column names, as spreadsheets and instruments write above their
// numbers: words of which none is a number. A row with one mistyped number
// still has numbers in it and stays an error.
bool IsHeader(const std::vector<std::string_view>& words) {
  for (const std::string_view word : words) {
    double value = 0;
    if (ParseWord(word, value) != Word::text) return false;
  }
  return !words.empty();
}

std::string Columns(const TableShape& shape) {
  if (shape.minColumns == shape.maxColumns) return std::to_string(shape.minColumns) + " numbers";
  return std::to_string(shape.minColumns) + " to " + std::to_string(shape.maxColumns) + " numbers";
}

}  // namespace

std::optional<std::string> ReadNumberTable(std::istream& text, const std::string& name, const TableShape& shape,
                                           NumberTable& table) {
  table.path = name;
  table.rows.clear();
  const std::string shown = ShownName(name);
  std::string line;
  int lineNumber = 0;
  std::size_t columns = 0;
  bool firstLine = true;  // the first line that is neither blank nor a comment
  int headerLine = 0;     // the line taken for column names, if any
  std::vector<double> row;
  while (std::getline(text, line)) {
    ++lineNumber;
    // A byte order mark, as spreadsheets put before the first line.
    if (lineNumber == 1 && line.compare(0, 3, "\xef\xbb\xbf") == 0) line.erase(0, 3);
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    const std::vector<std::string_view> words = Words(line);
    if (words.empty()) continue;
    const bool header = firstLine && IsHeader(words);
    firstLine = false;
    if (header) {
      headerLine = lineNumber;
      continue;
    }
    const std::string where = shown + ":" + std::to_string(lineNumber) + ": ";
    if (const auto error = ParseRow(words, row)) return where + *error;
    const int count = static_cast<int>(row.size());
    if (count < shape.minColumns || count > shape.maxColumns)
      return where + "expected " + Columns(shape) + " in a row, found " + std::to_string(count);
    if (columns == 0) columns = row.size();
    if (row.size() != columns)
      return where + "expected " + std::to_string(columns) + " numbers, as in the first row, found " +
             std::to_string(count);
    table.rows.push_back(row);
  }
  if (text.bad()) return shown + ": cannot be read";
  if (static_cast<int>(table.rows.size()) < shape.minRows)
    return shown + ": expected at least " + std::to_string(shape.minRows) + " rows of " + Columns(shape) +
           ", found " + std::to_string(table.rows.size()) +
           (headerLine > 0 ? " (line " + std::to_string(headerLine) + " was taken for a line of column names)" : "");
  if (shape.monotonicFirstColumn) {
    const bool falling = table.rows[1][0] < table.rows[0][0];
    if (falling) std::reverse(table.rows.begin(), table.rows.end());
    for (std::size_t r = 1; r < table.rows.size(); ++r) {
      if (!(table.rows[r][0] > table.rows[r - 1][0])) {
        // The data row as the file counts it, 1-based.
        const std::size_t fileRow = falling ? table.rows.size() - r : r + 1;
        return shown + ": the first column must rise or fall throughout; data row " + std::to_string(fileRow) +
               " breaks the order";
      }
    }
  }
  return std::nullopt;
}

std::optional<std::string> ReadNumberTableFile(const std::string& path, const TableShape& shape, NumberTable& table) {
  // A device or a pipe could be read for ever; a table is a file.
  const std::string shown = ShownName(path);
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    if (!std::filesystem::exists(path, error)) return shown + ": cannot be opened";
    return shown + ": is not a regular file";
  }
  if (std::filesystem::file_size(path, error) > kLargestTableBytes)
    return shown + ": is larger than " + std::to_string(kLargestTableBytes >> 20) + " MiB, too large for a table";
  std::ifstream in(path, std::ios::binary);
  if (!in) return shown + ": cannot be opened";
  return ReadNumberTable(in, path, shape, table);
}
