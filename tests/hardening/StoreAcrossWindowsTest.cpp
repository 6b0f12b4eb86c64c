// The program's results belong to whoever handed them to a solver window:
// they outlive it, a second window handed the same results must not lose what
// their store holds when it empties the store at its start, and a window
// reads and writes only the results it was handed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/ArrayAllocator.h"
#include "engine/SimulationResults.h"
#include "platform/MessageBox.h"
#include "solver/CSolverDlg.h"
#include "solver/ProgramResults.h"
#include "tests/support/UniqueFolder.h"

namespace {

// Hands out plain blocks and keeps count of those not given back.
class CountingAllocator : public ArrayAllocator {
 public:
  ~CountingAllocator() override {
    for (void* block : m_blocks) std::free(block);
  }
  void* Allocate(std::size_t bytes) noexcept override {
    void* block = std::malloc(bytes);
    if (block) m_blocks.insert(block);
    return block;
  }
  void Release(void* block) noexcept override {
    m_blocks.erase(block);
    std::free(block);
  }
  std::size_t Outstanding() const { return m_blocks.size(); }

 private:
  std::set<void*> m_blocks;
};

// A solver window that only marked the store empty at its start would leave
// the arrays of the last run held by nobody (LeakSanitizer saw it in the
// desktop suites).
TEST(StoreAcrossWindows, ANewSolverWindowReleasesWhatTheStoreHolds) {
  const std::filesystem::path previous = std::filesystem::current_path();
  const std::filesystem::path folder = MakeUniqueFolder("zova-hardening-store");
  std::filesystem::current_path(folder);  // no default.zov here
  MessageRecorder recorder;

  CountingAllocator arrays;
  ProgramResults results;
  ResultsStore& store = results.SimulationResults;
  ASSERT_TRUE(store.Replace(16, 3, &arrays));  // what a finished run leaves
  ASSERT_GT(arrays.Outstanding(), 0u);
  {
    CSolverDlg window(results);
    EXPECT_EQ(store.sampleCount, 0);
    EXPECT_EQ(store.traceCount, 0);
  }
  EXPECT_EQ(arrays.Outstanding(), 0u) << "arrays of the store that no one holds any more";
  store.MarkEmpty();  // whatever is left goes with the allocator
  EXPECT_TRUE(recorder.Messages().empty());
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}

// Each window runs into the results it was handed and reads those alone: a
// run of one leaves another's store as it was, and its plots are given its
// own store.
TEST(StoreAcrossWindows, EachWindowRunsIntoAndPlotsTheResultsItWasHanded) {
  const std::filesystem::path previous = std::filesystem::current_path();
  const std::filesystem::path folder = MakeUniqueFolder("zova-hardening-own-results");
  std::filesystem::current_path(folder);
  MessageRecorder recorder;

  ProgramResults mine, other;
  CSolverDlg otherWindow(other);
  ASSERT_TRUE(other.SimulationResults.Replace(16, 3, nullptr));  // what a run of the other window left
  const double* otherAxis = other.SimulationResults.timeAxis;
  {
    CSolverDlg window(mine);
    std::vector<const ResultsStore*> plotted;
    window.SetPlotOpener([&](PlotKind, PlotDomain, const ResultsStore& results, double, QWidget*) {
      plotted.push_back(&results);
    });
    window.Values().m_numSamples = 64;
    window.Values().m_numSteps = 20;
    window.Values().m_numTraces = 5;
    window.OnRunProgram();
    QElapsedTimer timer;
    timer.start();
    while (window.IsRunning() && timer.elapsed() < 60000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(window.IsRunning());
    EXPECT_EQ(&window.Results(), &mine);
    EXPECT_EQ(mine.SimulationResults.traceCount, 5);
    EXPECT_EQ(mine.SimulationResults.sampleCount, 64);
    EXPECT_TRUE(mine.SimulationFields.Holds(64, 5));
    EXPECT_EQ(mine.lastRun.values.m_numTraces, 5);
    ASSERT_EQ(plotted.size(), 1u);  // the start values' one waterfall
    EXPECT_EQ(plotted.front(), &mine.SimulationResults);
  }
  EXPECT_EQ(mine.SimulationResults.traceCount, 5) << "the results outlive the window";
  EXPECT_EQ(other.SimulationResults.timeAxis, otherAxis);
  EXPECT_EQ(other.SimulationResults.traceCount, 3);
  EXPECT_FALSE(other.SimulationFields.Holds(64, 5));
  EXPECT_TRUE(recorder.Messages().empty());
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}

}  // namespace
