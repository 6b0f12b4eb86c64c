/*
 * Turns plain text into rows of doubles and checks them against the shape the caller passes. The
 * file entry point checks the kind and size of the path, then hands its stream to the stream entry
 * point, which cuts off comments, parses line by line and checks widths, row count and order.
 * Errors travel as optional strings, nullopt meaning success; after an error the table may hold
 * part of the rows.
 */
#include "model/NumberTableReader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// The carriage return counts as a blank, so that files with CRLF line ends, opened in binary,
// parse as others do.
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r'; }

// Splits a line at blanks, tabs and commas; parses each word as a whole
// number.
std::optional<std::string> ParseRow(const std::string& line, std::vector<double>& row) {
  row.clear();
  std::size_t i = 0;
  // A run of separators counts as one: "1, ,2" gives two numbers and no empty column.
  while (i < line.size()) {
    while (i < line.size() && IsSeparator(line[i])) ++i;
    if (i >= line.size()) break;
    std::size_t end = i;
    while (end < line.size() && !IsSeparator(line[end])) ++end;
    const std::string word = line.substr(i, end - i);
    char* stop = nullptr;
    errno = 0;
    const double value = std::strtod(word.c_str(), &stop);
    if (stop != word.c_str() + word.size()) return "\"" + word + "\" is not a number";
    // strtod also takes the words inf and nan, and turns 1e999 into infinity; none of these may
    // reach a table.
    if (!std::isfinite(value) || errno == ERANGE) return "\"" + word + "\" is not a finite number";
    row.push_back(value);
    i = end;
  }
  return std::nullopt;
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
  std::string line;
  int lineNumber = 0;
  std::size_t columns = 0;
  std::vector<double> row;
  while (std::getline(text, line)) {
    ++lineNumber;
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    if (const auto error = ParseRow(line, row)) return name + ":" + std::to_string(lineNumber) + ": " + *error;
    // Skipped lines have been counted above, so messages give the line as an editor shows it.
    if (row.empty()) continue;
    const int count = static_cast<int>(row.size());
    if (count < shape.minColumns || count > shape.maxColumns)
      return name + ":" + std::to_string(lineNumber) + ": expected " + Columns(shape) + " in a row, found " +
             std::to_string(count);
    // 0 means no row yet, as an empty row never gets here. With 2 to 3 columns allowed, a first
    // row of 3 makes a later row of 2 an error.
    if (columns == 0) columns = row.size();
    if (row.size() != columns)
      return name + ":" + std::to_string(lineNumber) + ": expected " + std::to_string(columns) +
             " numbers, as in the first row, found " + std::to_string(count);
    table.rows.push_back(row);
  }
  if (text.bad()) return name + ": cannot be read";
  if (static_cast<int>(table.rows.size()) < shape.minRows)
    return name + ": expected at least " + std::to_string(shape.minRows) + " rows of " + Columns(shape) +
           ", found " + std::to_string(table.rows.size());
  if (shape.monotonicFirstColumn) {
    // The first two rows settle the direction, so a shape with this check needs minRows of at
    // least 2. Equal values count as rising and then fail the strict test: 5, 5 stops at r = 1 and
    // names row 2.
    const bool falling = table.rows[1][0] < table.rows[0][0];
    if (falling) std::reverse(table.rows.begin(), table.rows.end());
    for (std::size_t r = 1; r < table.rows.size(); ++r) {
      if (!(table.rows[r][0] > table.rows[r - 1][0])) {
        // The data row as the file counts it, 1-based.
        const std::size_t fileRow = falling ? table.rows.size() - r : r + 1;
        return name + ": the first column must rise or fall throughout; data row " + std::to_string(fileRow) +
               " breaks the order";
      }
    }
  }
  return std::nullopt;
}

std::optional<std::string> ReadNumberTableFile(const std::string& path, const TableShape& shape, NumberTable& table) {
  // A device or a pipe could be read for ever; a table is a file.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    if (!std::filesystem::exists(path, error)) return path + ": cannot be opened";
    return path + ": is not a regular file";
  }
  // When the size cannot be had, file_size returns the largest value of its type, so that case is
  // refused here too.
  if (std::filesystem::file_size(path, error) > kLargestTableBytes)
    return path + ": is larger than " + std::to_string(kLargestTableBytes >> 20) + " MiB, too large for a table";
  std::ifstream in(path, std::ios::binary);
  if (!in) return path + ": cannot be opened";
  return ReadNumberTable(in, path, shape, table);
}
