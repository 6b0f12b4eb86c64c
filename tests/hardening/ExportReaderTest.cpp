/*
 * Checks that ReadExport takes text in one exact layout and refuses departures from it. The good
 * sample holds four blocks: time axis, time traces, frequency axis and spectra. One test reads it
 * and looks into the resulting table, another covers shapes with no samples or no traces. The
 * refusals mostly change the good sample in one place, so they mean something only while the
 * unchanged sample is accepted.
 */
#include "fuzz/ExportReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// 3 samples, 2 traces, in the layout of "Save Data".
const std::string kGood =
    "Time scale 1x3\n"
    "-10 0 9.98047 \n"
    "\n"
    "Intensity in the Time domain 2x3\n"
    "0.5 1 2.5e+06 \n"
    "0 1.5708 -0 \n"
    "\n"
    "Frequency scale 1x3\n"
    "-160.85 inf nan \n"
    "\n"
    "Intensity in the Frequency domain 2x3\n"
    "1 2 3 \n"
    "4 5 6 ";

// Works on a copy and changes the first match only: "domain 2x3" therefore hits the header of the
// time traces. A pattern that is not found records a failure, and replace then throws.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

TEST(ExportReader, ReadsTheLayoutIntoBlocksOfTheHeaderShape) {
  const ExportReadResult read = ReadExport(kGood);
  ASSERT_TRUE(read.ok) << read.error;
  const ExportTable& t = read.table;
  EXPECT_EQ(t.sampleCount, 3);
  EXPECT_EQ(t.traceCount, 2);
  EXPECT_EQ(t.timeTraces.rows, 2);
  // Stops the test before the indexing below could run past the end.
  ASSERT_EQ(t.timeTraces.values.size(), 6u);
  EXPECT_EQ(t.timeTraces.values[2], 2.5e6);
  // Values lie row by row, so index 5 is row 1, column 2. The sign bit is tested because -0 equals
  // 0.
  EXPECT_TRUE(std::signbit(t.timeTraces.values[5]));
  EXPECT_EQ(t.timeTraces.texts[4], "1.5708");
  EXPECT_TRUE(std::isinf(t.frequencyAxis.values[1]));
  EXPECT_TRUE(std::isnan(t.frequencyAxis.values[2]));
  EXPECT_EQ(t.spectrumTraces.values.back(), 6);
}

TEST(ExportReader, EmptyRowsAndNoTraces) {
  // With no samples each row still has its own empty line; the last one has no line break after
  // it.
  EXPECT_TRUE(ReadExport("Time scale 1x0\n\n\nIntensity in the Time domain 2x0\n\n\n\nFrequency scale 1x0\n\n\n"
                         "Intensity in the Frequency domain 2x0\n\n")
                  .ok);
  // With no traces there are no row lines at all.
  EXPECT_TRUE(ReadExport("Time scale 1x1\n5 \n\nIntensity in the Time domain 0x1\n\nFrequency scale 1x1\n6 \n\n"
                         "Intensity in the Frequency domain 0x1")
                  .ok);
}

TEST(ExportReader, RefusesAnythingOffTheLayout) {
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"line break at the end", kGood + "\n"},
      {"last blank missing", kGood.substr(0, kGood.size() - 1)},
      {"carriage returns", Replaced(kGood, "Time scale 1x3\n", "Time scale 1x3\r\n")},
      {"a value too many", Replaced(kGood, "4 5 6 ", "4 5 6 7 ")},
      {"a value too few", Replaced(kGood, "0 1.5708 -0 \n", "0 1.5708 \n")},
      {"two blanks", Replaced(kGood, "1 2 3 ", "1  2 3 ")},
      {"commas", Replaced(kGood, "1 2 3 ", "1,2,3 ")},
      {"a row too many", Replaced(kGood, "4 5 6 ", "4 5 6 \n7 8 9 ")},
      {"header of other columns", Replaced(kGood, "domain 2x3", "domain 2x4")},
      {"spectra of another count", Replaced(kGood, "Frequency domain 2x3", "Frequency domain 1x3")},
      {"frequency axis of another length", Replaced(kGood, "Frequency scale 1x3", "Frequency scale 1x4")},
      {"count with a leading zero", Replaced(kGood, "Time scale 1x3", "Time scale 1x03")},
      {"a word for a number", Replaced(kGood, "9.98047", "ten")},
      {"a number with a tail", Replaced(kGood, "9.98047", "9.98047x")},
      {"a huge count", Replaced(kGood, "Time scale 1x3", "Time scale 1x99999999999")},
      {"nothing", ""},
  };
  for (const Case& c : cases) {
    const ExportReadResult read = ReadExport(c.text);
    EXPECT_FALSE(read.ok) << c.what;
    // A refusal must also give a reason.
    EXPECT_FALSE(read.error.empty()) << c.what;
  }
}

}  // namespace
