// A run with substeps takes that many steps per pass of its trace schedule:
// with the step halved and two substeps it records its traces at the very
// distances of the run it doubles, which the error estimate compares with.
#include <gtest/gtest.h>

#include <vector>

#include "engine/RunSimulation.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/RunRequests.h"

namespace {

// The start values with a little self-steepening, on 256 samples.
SimulationRequest StartValues(int steps, int traces, StepMethod method) {
  return RequestOf({.samples = 256, .steps = steps, .traces = traces, .steepening = 0.001, .method = method});
}

std::vector<double> Row(const double* row, int count) { return std::vector<double>(row, row + count); }

TEST(StepDoubling, HalvedStepsKeepTheTraceDistancesAndEqualARunOfTwiceTheSteps) {
  for (const StepMethod method : {StepMethod::splitStep, StepMethod::rk4ip}) {
    // 15 steps and 12 traces: the last trace falls due at pass 14, and the
    // doubled run must record it at the same distance, not at 29 or 30 halves.
    for (const auto& [steps, traces] : {std::pair{15, 12}, std::pair{1000, 11}}) {
      RecordingReceiver receiver;
      SimulationRequest plain = StartValues(steps, traces, method);
      plain.receiver = &receiver;
      SimulationRequest doubled = plain;
      doubled.stepSize = plain.stepSize / 2;
      doubled.substeps = 2;
      ResultsStore a, b;
      ASSERT_EQ(RunSimulation(plain, a), 0);
      ASSERT_EQ(RunSimulation(doubled, b), 0);
      for (int r = 0; r < traces; ++r) EXPECT_EQ(a.traceDistances[r], b.traceDistances[r]) << r;
      if (steps != 1000) continue;
      // Where trace passes double exactly (100 r), it is the run of 2000 steps, bit for bit.
      SimulationRequest twice = StartValues(2 * steps, traces, method);
      twice.receiver = &receiver;
      ResultsStore c;
      ASSERT_EQ(RunSimulation(twice, c), 0);
      for (int r = 0; r < traces; ++r) {
        EXPECT_EQ(Row(b.timeTraces[r], 256), Row(c.timeTraces[r], 256)) << r;
        EXPECT_EQ(Row(b.spectrumTraces[r], 256), Row(c.spectrumTraces[r], 256)) << r;
      }
    }
  }
}

}  // namespace
