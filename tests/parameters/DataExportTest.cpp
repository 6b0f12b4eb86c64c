/*
 * Checks the text that WriteExport puts on a stream for a results store, and when it refuses. Each
 * test fills a HandBuiltStore, passes its store to WriteExport with a string stream, and compares
 * the returned flag and the collected text. The helper owns the arrays and the store only points
 * into them, so a test changes the data through the vectors and damages the store through its
 * pointers.
 */
#include "parameters/DataExport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "engine/SimulationResults.h"

namespace {

// A store over arrays of the test's own; emptied again before it is destroyed,
// so the store never releases what it did not allocate.
class HandBuiltStore {
 public:
  // n is the number of samples in a row and m the number of traces. Vectors built this way hold
  // zeros, so a test sets only the values it looks at.
  HandBuiltStore(int n, int m) : m_time(n), m_frequency(n), m_timeRows(m, std::vector<double>(n)),
                                 m_spectrumRows(m, std::vector<double>(n)) {
    for (int r = 0; r < m; ++r) {
      m_timeRowPointers.push_back(m_timeRows[r].data());
      m_spectrumRowPointers.push_back(m_spectrumRows[r].data());
    }
    store.sampleCount = n;
    store.traceCount = m;
    store.timeAxis = m_time.data();
    store.frequencyAxis = m_frequency.data();
    store.timeTraces = m_timeRowPointers.data();
    store.spectrumTraces = m_spectrumRowPointers.data();
  }
  ~HandBuiltStore() { store.MarkEmpty(); }
  ResultsStore store;
  std::vector<double> m_time, m_frequency;
  std::vector<std::vector<double>> m_timeRows, m_spectrumRows;
  std::vector<double*> m_timeRowPointers, m_spectrumRowPointers;
};

// Splits at each line feed. It starts with one empty line, so a text ending in a line feed gives
// an empty last entry.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (const char c : text) {
    if (c == '\n')
      lines.emplace_back();
    else
      lines.back() += c;
  }
  return lines;
}

}  // namespace

TEST(DataExport, WritesTheExactLayout) {
  HandBuiltStore results(3, 2);
  // These lists have the sizes given to the constructor. A longer one would make a vector
  // reallocate and leave the store's pointers dangling.
  results.m_time = {-10, 0, 9.98046875};
  results.m_frequency = {-160.84954, 0, 1.5e-05};
  results.m_timeRows = {{0.5, 1, 2.5e6}, {0, 1.570796326795, -0.0}};
  results.m_spectrumRows = {{1, 2, 3}, {4, 5, 6}};
  std::ostringstream out;
  EXPECT_TRUE(WriteExport(out, results.store));
  EXPECT_EQ(out.str(),
            "Time scale 1x3\n"
            "-10 0 9.98047 \n"
            "\n"
            "Intensity in the Time domain 2x3\n"
            "0.5 1 2.5e+06 \n"
            "0 1.5708 -0 \n"
            "\n"
            "Frequency scale 1x3\n"
            "-160.85 0 1.5e-05 \n"
            "\n"
            "Intensity in the Frequency domain 2x3\n"
            "1 2 3 \n"
            "4 5 6 ");
}

TEST(DataExport, HasTwoLinesPerTracePlusNine) {
  HandBuiltStore results(1024, 50);
  for (int i = 0; i < 1024; ++i) results.m_frequency[i] = i;
  std::ostringstream out;
  ASSERT_TRUE(WriteExport(out, results.store));
  const std::vector<std::string> lines = Lines(out.str());
  ASSERT_EQ(lines.size(), 109u);
  EXPECT_EQ(lines[0], "Time scale 1x1024");
  EXPECT_EQ(lines[3], "Intensity in the Time domain 50x1024");
  EXPECT_EQ(lines[54], "");
  EXPECT_EQ(lines[55], "Frequency scale 1x1024");
  EXPECT_EQ(lines[56].substr(0, 8), "0 1 2 3 ");
  EXPECT_EQ(lines[58], "Intensity in the Frequency domain 50x1024");
  EXPECT_NE(out.str().back(), '\n');
  for (size_t i : {1u, 4u, 53u, 56u, 59u, 108u}) {
    EXPECT_EQ(lines[i].back(), ' ') << i;
    std::istringstream row(lines[i]);
    int count = 0;
    double value;
    while (row >> value) ++count;
    EXPECT_EQ(count, 1024) << i;
  }
}

TEST(DataExport, RefusesAStoreWithoutItsArrays) {
  HandBuiltStore results(4, 2);
  // The missing row is the last one to be written, so the empty output shows that the arrays are
  // checked before the first heading goes out.
  results.store.spectrumTraces[1] = nullptr;
  std::ostringstream out;
  EXPECT_FALSE(WriteExport(out, results.store));
  EXPECT_TRUE(out.str().empty());
}

TEST(DataExport, ReportsAFailedStream) {
  HandBuiltStore results(4, 2);
  std::ostringstream out;
  out.setstate(std::ios::badbit);
  EXPECT_FALSE(WriteExport(out, results.store));
}
