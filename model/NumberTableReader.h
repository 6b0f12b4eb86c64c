#pragma once
// Tables of numbers in plain text, as a fibre's data sheet gives them: one row
// per line, columns separated by blanks, tabs or commas, '#' starting a
// comment. Blank lines are skipped, and so is one line of column names
// before the first row (a line in which no word is a number, as spreadsheets
// and instruments write it); text anywhere else is an error. Messages quote
// at most a few words of the file, escaped.
#include <istream>
#include <optional>
#include <string>

#include "model/RunDescription.h"

struct TableShape {
  int minColumns = 2;  // every row has minColumns .. maxColumns numbers
  int maxColumns = 2;
  int minRows = 2;
  // The first column must rise or fall strictly (a table over wavelength or
  // time); a falling table is turned round so that it rises.
  bool monotonicFirstColumn = true;
};

// Reads text (named `name` in messages) into table. Returns the error text,
// naming the line and what was expected, or nullopt.
std::optional<std::string> ReadNumberTable(std::istream& text, const std::string& name, const TableShape& shape,
                                           NumberTable& table);
// The same from a file: a regular file of at most kLargestTableBytes.
inline constexpr unsigned long long kLargestTableBytes = 64ull << 20;
std::optional<std::string> ReadNumberTableFile(const std::string& path, const TableShape& shape, NumberTable& table);
