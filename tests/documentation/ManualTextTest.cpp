// The HTML manual: well-formed, self-contained, and in step with the program:
// the texts it quotes are the program's own, the parameter file it shows is the
// one "Save Parameters" writes, and the names it gives zova-run are the real ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "parameters/ParameterFile.h"
#include "parameters/RunChecks.h"
#include "parameters/SolverValues.h"
#include "tests/documentation/ManualText.h"

namespace {

const ManualText& Manual() {
  static const ManualText manual = ReadManual();
  return manual;
}

// Quoted exactly, a trailing blank included (the export's headers end in one).
bool Quotes(const std::string& text) {
  const std::string trailing = !text.empty() && text.back() == ' ' ? " " : "";
  std::string quoted = "\"";  // appended, not "\"" + temporary: see Quoted in DataExchange.cpp
  quoted += CollapseWhiteSpace(text);
  quoted += trailing;
  quoted += '"';
  return Manual().text.find(quoted) != std::string::npos;
}

bool Mentions(const std::string& text) { return Manual().text.find(CollapseWhiteSpace(text)) != std::string::npos; }

// A message box text shows its line feed + carriage return pairs as line
// breaks, so the manual quotes each line on its own.
std::vector<std::string> MessageLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at; (at = text.find("\n\r", start)) != std::string::npos; start = at + 2)
    lines.push_back(text.substr(start, at - start));
  lines.push_back(text.substr(start));
  return lines;
}

}  // namespace

TEST(Manual, IsWellFormedSelfContainedAndItsLinksLand) {
  ASSERT_EQ(Manual().parseError, "");
  EXPECT_TRUE(Manual().external.empty()) << "loads " << Manual().external.front();
  for (const std::string& link : Manual().links) {
    ASSERT_EQ(link.rfind('#', 0), 0u) << "link leaves the document: " << link;
    EXPECT_NE(std::find(Manual().anchors.begin(), Manual().anchors.end(), link.substr(1)), Manual().anchors.end())
        << "no anchor for " << link;
  }
}

TEST(Manual, QuotesEveryRunCheckMessageAsTheProgramShowsIt) {
  struct Case {
    const char* what;
    void (*spoil)(SolverValues&);
  };
  const Case cases[] = {
      {"gain", [](SolverValues& v) { v.m_alpha = -1; }},
      {"distance", [](SolverValues& v) { v.m_distance = -1; }},
      {"power", [](SolverValues& v) { v.m_peakPower = -1; }},
      {"time scale", [](SolverValues& v) { v.m_timeScale = 0; }},
      {"width", [](SolverValues& v) { v.m_width = 0; }},
      {"samples", [](SolverValues& v) { v.m_numSamples = 15; }},
      {"steps", [](SolverValues& v) { v.m_numSteps = 1; }},
      {"more traces than steps", [](SolverValues& v) { v.m_numTraces = 2000; }},
      {"traces", [](SolverValues& v) { v.m_numTraces = 1; }},
  };
  for (const Case& c : cases) {
    SolverValues values;
    c.spoil(values);
    const auto failure = CheckRunValues(values);
    ASSERT_TRUE(failure.has_value()) << c.what;
    for (const std::string& line : MessageLines(failure->text)) EXPECT_TRUE(Quotes(line)) << c.what << ": " << line;
    EXPECT_TRUE(Quotes(failure->caption)) << c.what;
  }
}

TEST(Manual, QuotesTheOtherTextsUsersMeet) {
  const char* const texts[] = {
      // shapes, groups, fields and plots
      "Secant", "Gaussian", "Super-Guassian m=3", "From File", "Select The Fiber Parameters",
      "Select The Input Field", "Other Options", "Plotting Options", "Propagation Distance", "Raman Response",
      "Self-Steepening", "Width (T0)", "Input/Output Plot", "Waterfall Plot", "Surface Plot", "Animated Plot",
      // Advanced Options
      "Number of Samples in Time", "Number of Steps in Z", "Number of Traces", "The number of steps must be > 10",
      // files
      "Open ZOVA Parameter File", "Save Data As", "Comma Deliminated File *.csv", "Text File *.txt",
      "Data File *.dat", "Unable to Load the specified file.", "Unable to Load the default parameter file.",
      "Unable to open the specified File for saving.", "Make sure its not being used by another program",
      "Unable to close the file just saved!?",
      // the export's header texts, with their trailing blanks
      "Time scale 1x", "Intensity in the Time domain ", "Frequency scale 1x", "Intensity in the Frequency domain ",
      // plot windows
      "Time (t/T0)", "Frequency Shift (v-v_s)T0", "Intensity (W)", "Distance (m)", "Double Click to Animate",
      "Energy has leaked out of the simulation window!", "The numerical results should not be trusted.",
      "Increase the window size and repeat the simulation.", "Plots must contain more than two points.",
      "You requested a finer resolution than possible.", "Defaulting to last size.",
      "Surface plots must contain more than two traces.", "Close Figure", "Display Angle", "About ZOVA Plotter",
      // run failures and the Info menu
      "This code only works for fields with 2^n elements!",
      "Unable to allocate the nessesary memory. Close some applications or increase your virtual memory.",
      "Unable to allocate Memory", "The heap is full", "Please restart your computer",
      "Importing a profile from file is Currently not supported.", "Information (HTML)", "Information (pdf)",
      "Windows API Error",
  };
  for (const char* text : texts) EXPECT_TRUE(Quotes(text)) << text;
}

TEST(Manual, ShowsTheParameterFileThatSaveParametersWritesAtStart) {
  std::ostringstream written;
  WriteParameterFile(written, SolverValues{});
  std::string expected = written.str();
  while (!expected.empty() && expected.back() == '\n') expected.pop_back();
  EXPECT_NE(std::find(Manual().pre.begin(), Manual().pre.end(), expected), Manual().pre.end())
      << "no <pre> block holds\n" << expected;
}

TEST(Manual, TabulatesAll23LinesOfTheParameterFileInOrder) {
  const auto& tables = Manual().tables;
  const auto table = std::find_if(tables.begin(), tables.end(), [](const auto& rows) {
    return !rows.empty() && rows[0] == std::vector<std::string>{"Line", "Value", "Type"};
  });
  ASSERT_NE(table, tables.end());
  ASSERT_EQ(table->size(), 1u + kParameterCount);
  for (int line = 1; line <= kParameterCount; ++line) EXPECT_EQ((*table)[line].at(0), std::to_string(line));
  for (int line : {1, 2, 3, 8, 16, 23}) EXPECT_NE((*table)[line].at(2).find("integer"), std::string::npos) << line;
  for (int line : {4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15}) EXPECT_EQ((*table)[line].at(2), "real") << line;
}

TEST(Manual, NamesEverySetNameOfTheRunnerAndItsExitStatuses) {
  const auto& code = Manual().code;
  // --set takes the names of lines 1 to 15; the plot check boxes are not for a headless run.
  constexpr int kSettable = 15;
  for (int index = 0; index < kSettable; ++index)
    EXPECT_NE(std::find(code.begin(), code.end(), ParameterName(index)), code.end()) << ParameterName(index);
  for (const char* status : {"0 success", "2 bad command line", "3 a value the run refuses", "4 the run failed"})
    EXPECT_TRUE(Mentions(status)) << status;
}
