// The program's results outlive a solver window: a second window handed the
// same results must not lose what their store holds when it empties the
// store at its start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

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
  ResultsStore& SimulationResults = results.SimulationResults;
  ASSERT_TRUE(SimulationResults.Replace(16, 3, &arrays));  // what a finished run leaves
  ASSERT_GT(arrays.Outstanding(), 0u);
  {
    CSolverDlg window(results);
    EXPECT_EQ(SimulationResults.sampleCount, 0);
    EXPECT_EQ(SimulationResults.traceCount, 0);
  }
  EXPECT_EQ(arrays.Outstanding(), 0u) << "arrays of the store that no one holds any more";
  SimulationResults.MarkEmpty();  // whatever is left goes with the allocator
  EXPECT_TRUE(recorder.Messages().empty());
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}

}  // namespace
