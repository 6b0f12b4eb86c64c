/*
 * Starts zova-run through the shell inside a scratch folder made for one test and hands back its
 * exit code and both output streams. The exported table, whether from a file or from standard
 * output, is then turned into numbers by ParseTable, and the small functions at the end reduce a
 * row to a peak, sum, centre or width. The fixture's folder is the state its methods share: it
 * exists from SetUp to TearDown, and relative names in the arguments resolve there.
 */
#pragma once
// Runs the built zova-run as a user would, in a scratch folder of its own,
// and reads back the export table it writes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/UniqueFolder.h"

namespace fs = std::filesystem;

struct Outcome {
  // -1 lies outside the 0 to 255 that an exit status can hold, so it marks a run that did not exit
  // normally.
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Within single quotes the shell takes everything literally except a single quote, so that one is
// written by closing the quotes, adding an escaped quote and reopening them: it's becomes
// 'it'\''s'.
inline std::string ShellQuoted(const std::string& word) {
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A file that cannot be opened reads as an empty string, without an exception.
inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

inline std::string Example(const char* name) { return std::string(ZOVA_EXAMPLES_DIR) + "/" + name; }

// A scratch folder per test, removed afterwards.
class ZovaRun : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = MakeUniqueFolder("zova-run-test");
  }
  void TearDown() override { fs::remove_all(m_folder); }

  // Runs zova-run with arguments; prefix goes before it in the shell (a ulimit).
  Outcome Run(const std::vector<std::string>& arguments, const std::string& prefix = "") {
    // The prefix goes in unquoted because it is shell syntax; the program path and the arguments
    // are quoted.
    std::string command = prefix + " " + ShellQuoted(ZOVA_RUN_PATH);
    for (const std::string& a : arguments) {
      command += ' ';  // not " " + ShellQuoted(a): gcc 12 -O3 warns on it (-Wrestrict), wrongly
      command += ShellQuoted(a);
    }
    const fs::path out = m_folder / ".stdout", err = m_folder / ".stderr";
    command += " >" + ShellQuoted(out.string()) + " 2>" + ShellQuoted(err.string());
    // std::system returns a wait status, which must be decoded before it can be compared with an
    // exit code.
    const int status = std::system(("cd " + ShellQuoted(m_folder.string()) + " && (" + command + ")").c_str());
    Outcome outcome;
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = ReadFile(out);
    outcome.err = ReadFile(err);
    // The captures lie in the scratch folder, so they must go before Files() is used to see what
    // the program left behind.
    fs::remove(out);
    fs::remove(err);
    return outcome;
  }

  // Names of the files in the scratch folder.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_folder)) names.push_back(entry.path().filename().string());
    return names;
  }

  fs::path m_folder;
};

// The export table read back: axes and rows of both domains.
struct Table {
  int n = 0, m = 0;
  std::vector<double> time, frequency;
  std::vector<std::vector<double>> timeRows, spectrumRows;
  size_t lineCount = 0;
};

inline std::vector<double> Numbers(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> values;
  double v;
  while (in >> v) values.push_back(v);
  return values;
}

// With m traces the layout is: scale line, time axis, a line skipped here, the heading with m, m
// time rows from index 4, the frequency axis at m + 6 and m spectrum rows from m + 9. A text of
// another shape gives a table with empty vectors, so callers check lineCount or the sizes before
// using rows.
inline Table ParseTable(const std::string& text) {
  std::vector<std::string> lines(1);
  for (const char c : text) {
    if (c == '\n')
      lines.emplace_back();
    else
      lines.back().push_back(c);
  }
  Table t;
  // Set before the checks so that a test can still report the length of a rejected text.
  t.lineCount = lines.size();
  if (lines.size() < 10 || lines[0].rfind("Time scale 1x", 0) != 0) return t;
  // 13 is the length of "Time scale 1x"; the sample count follows directly.
  t.n = std::stoi(lines[0].substr(13));
  t.m = std::stoi(lines[3].substr(std::string("Intensity in the Time domain ").size()));
  // The last spectrum row has index 2m + 8, hence 2m + 9 lines: 109 for 50 traces. A final newline
  // would count as one more, empty line.
  if (lines.size() != static_cast<size_t>(2 * t.m + 9)) return t;
  t.time = Numbers(lines[1]);
  for (int r = 0; r < t.m; ++r) t.timeRows.push_back(Numbers(lines[4 + r]));
  t.frequency = Numbers(lines[t.m + 6]);
  for (int r = 0; r < t.m; ++r) t.spectrumRows.push_back(Numbers(lines[t.m + 9 + r]));
  return t;
}

// The row must not be empty, since the result of max_element is dereferenced.
inline double Peak(const std::vector<double>& row) { return *std::max_element(row.begin(), row.end()); }
// A plain sum without the axis spacing. The tests use it in ratios, where a uniform spacing
// cancels.
inline double Energy(const std::vector<double>& row) { return std::accumulate(row.begin(), row.end(), 0.0); }
// Mean position weighted by the row: axis 0, 1, 2 with row 1, 2, 1 gives (0 + 2 + 2) / 4 = 1. A
// row that sums to zero has no centre.
inline double Centre(const std::vector<double>& axis, const std::vector<double>& row) {
  return std::inner_product(axis.begin(), axis.end(), row.begin(), 0.0) / Energy(row);
}
// Root of the weighted mean square distance from the centre; the same row gives sqrt((1 + 0 + 1) /
// 4), about 0.71.
inline double RmsWidth(const std::vector<double>& axis, const std::vector<double>& row) {
  const double c = Centre(axis, row);
  double sum = 0;
  for (size_t i = 0; i < row.size(); ++i) sum += (axis[i] - c) * (axis[i] - c) * row[i];
  return std::sqrt(sum / Energy(row));
}

