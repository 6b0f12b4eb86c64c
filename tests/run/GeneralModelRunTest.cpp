// The run layer's run of a run file on the general model: what its observer
// is told, and a stop that ends the run within one step.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "run/GeneralModelRun.h"
#include "tests/model/ModelTestSupport.h"

namespace {

TEST(GeneralModelRun, TheObserverSeesEveryTraceEveryStepAndEveryShot) {
  RunDescription run = FundamentalSoliton(0.1, 0.5, 256, 4);
  std::vector<int> traces;
  std::vector<double> distances;
  // Carries the step count from one callback to the next, so the check in stepDone catches a count
  // that falls back.
  long lastSteps = 0;
  RunObserver observer;
  observer.tracesDone = [&](int done) { traces.push_back(done); };
  observer.stepDone = [&](int shot, double z, const IntegrationStats& stats, double step) {
    EXPECT_EQ(shot, 0);
    EXPECT_GT(step, 0);
    EXPECT_GE(stats.steps, lastSteps);
    lastSteps = stats.steps;
    distances.push_back(z);
  };
  const GeneralModelTraces one = RunGeneralModel(run, {}, observer);
  ASSERT_EQ(one.results.failure, "");
  ASSERT_EQ(traces.size(), 11u);
  // The observer gets a running count, not an index: 1 comes first and 11 last, with none skipped
  // or repeated.
  for (int r = 0; r < 11; ++r) EXPECT_EQ(traces[r], r + 1);
  ASSERT_FALSE(distances.empty());
  EXPECT_TRUE(std::is_sorted(distances.begin(), distances.end()));
  EXPECT_DOUBLE_EQ(distances.back(), run.fibre.length);
  // One callback for each step the statistics count, so a step reported twice or left out shows
  // here.
  EXPECT_EQ(static_cast<long>(distances.size()), one.results.stats.steps);

  // An ensemble of three shots: each shot's steps, then the count of shots done.
  run.noise.shotNoise = true;
  run.noise.shots = 3;
  std::mutex mutex;
  std::vector<int> shotsDone;
  // Neighbouring flags of a vector<bool> can share a word, so two threads marking different shots
  // would still race; stepDone therefore takes the mutex too.
  std::vector<bool> stepped(3, false);
  RunObserver watching;
  watching.shotsDone = [&](int done) {
    const std::lock_guard lock(mutex);
    shotsDone.push_back(done);
  };
  watching.stepDone = [&](int shot, double, const IntegrationStats&, double) {
    const std::lock_guard lock(mutex);
    // Shots are numbered from 0, so three shots give 0 to 2; at() throws on any other number
    // instead of writing outside the vector.
    stepped.at(static_cast<std::size_t>(shot)) = true;
  };
  GeneralModelRequest request;
  request.ensemble = true;
  request.threads = 2;
  const GeneralModelTraces ensemble = RunGeneralModel(run, request, watching);
  ASSERT_EQ(ensemble.results.failure, "");
  EXPECT_EQ(ensemble.results.distances.size(), 11u);
  EXPECT_EQ(ensemble.coherence.g12.size(), 256u);
  ASSERT_FALSE(shotsDone.empty());
  EXPECT_EQ(shotsDone.back(), 3);
  EXPECT_EQ(stepped, std::vector<bool>(3, true));
}

TEST(GeneralModelRun, AStopEndsTheRunWithinOneStep) {
  for (const bool ensemble : {false, true}) {
    RunDescription run = FundamentalSoliton(0.1, 2, 256, 4);
    if (ensemble) {
      run.noise.shotNoise = true;
      run.noise.shots = 2;
    }
    std::atomic<bool> stop{false};
    std::atomic<int> stepsAfterStop{0};
    RunObserver observer;
    observer.stepDone = [&](int, double, const IntegrationStats& stats, double) {
      // Tested before the flag is set below, so the step that asks for the stop is not counted.
      // Step 3 sets it; a callback for step 4, or for any step of the second shot, would make the
      // count 1.
      if (stop.load()) ++stepsAfterStop;
      if (stats.steps == 3) stop = true;
    };
    GeneralModelRequest request;
    request.ensemble = ensemble;
    // With a second thread, another shot could be in the middle of a step when the flag is set,
    // and its callback would be counted.
    request.threads = 1;
    request.stop = &stop;
    const GeneralModelTraces stopped = RunGeneralModel(run, request, observer);
    EXPECT_EQ(stopped.results.failure, "stopped") << ensemble;
    EXPECT_EQ(stepsAfterStop.load(), 0) << ensemble;
  }
}

}  // namespace
