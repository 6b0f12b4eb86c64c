// The disk a results file written as the run goes needs is asked for before
// the run: a run whose traces cannot fit beside the file is refused at once,
// naming the folder, in place of failing when the disk is full.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "run/StreamRoom.h"

namespace {

RunDescription RunOf(int samples, int traces) {
  RunDescription run;
  run.samples = samples;
  run.output.traces = traces;
  return run;
}

TEST(StreamRoom, RefusesOnlyTracesThatCannotFitAndNamesTheFolder) {
  // 4096 samples x 100 traces x (field + spectrum) x 16 bytes.
  const RunDescription run = RunOf(4096, 100);
  const std::uint64_t need = 4096ull * 100 * 2 * 16;
  EXPECT_EQ(StreamedTraceBytes(run), static_cast<double>(need));
  struct Case {
    std::uint64_t free;
    bool refused;
  };
  for (const Case c : {Case{need, false}, Case{need + 1, false}, Case{need - 1, true}, Case{0, true}}) {
    const auto refusal = CheckStreamRoom(run, "/some/folder", c.free);
    EXPECT_EQ(refusal.has_value(), c.refused) << c.free;
    if (refusal) {
      EXPECT_NE(refusal->find("100 traces of 4096 samples"), std::string::npos) << *refusal;
      EXPECT_NE(refusal->find("\"/some/folder\""), std::string::npos) << *refusal;
    }
  }
  // A target with no folder of its own (standard output, a FIFO) streams
  // into the temporary folder, which the text names.
  const auto refusal = CheckStreamRoom(run, "", 0);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->find("\"\""), std::string::npos) << *refusal;
}

TEST(StreamRoom, AsksTheFolderItselfAndSaysNothingOfOneThatIsNotThere) {
  EXPECT_TRUE(FreeBytesIn(".").has_value());
  EXPECT_FALSE(FreeBytesIn("/no/such/folder/at/all").has_value());
}

}  // namespace
