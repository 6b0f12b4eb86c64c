// Who may end a run and who holds its store: the stop flag read once per
// pass, and a store's hand-over by moving.
#include <gtest/gtest.h>

#include <atomic>

#include "engine/RunProtocol.h"
#include "engine/RunSimulation.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/RunRequests.h"

namespace {

// A fundamental soliton in steps of 0.01 m.
SimulationRequest SmallRun(int samples, int steps, int traces) {
  return RequestOf({.samples = samples, .steps = steps, .traces = traces, .distance = 0.01 * steps, .gamma = 1});
}

// Sets the stop flag when the given trace is reported, as a window's Quit
// would between two passes.
class StoppingReceiver final : public RunReceiver {
 public:
  StoppingReceiver(std::atomic<bool>& stop, int stopAtProgress) : m_stop(stop), m_stopAt(stopAtProgress) {}
  void Post(unsigned message, std::intptr_t wParam, std::intptr_t lParam) override {
    recorder.Post(message, wParam, lParam);
    if (message == WM_RUN_PROGRESS && recorder.ProgressCount() == m_stopAt) m_stop = true;
  }
  RecordingReceiver recorder;

 private:
  std::atomic<bool>& m_stop;
  int m_stopAt;
};

TEST(RunStop, TheFlagEndsTheRunBeforeTheNextPassWithTheStoppedCode) {
  // 100 steps, a trace every pass: the flag set at trace k ends the run
  // before pass k + 1, so no further trace is recorded.
  for (int stopAt : {1, 2, 50}) {
    std::atomic<bool> stop = false;
    StoppingReceiver receiver(stop, stopAt);
    SimulationRequest request = SmallRun(64, 100, 100);
    request.receiver = &receiver;
    request.stop = &stop;
    ResultsStore store;
    EXPECT_EQ(RunSimulation(request, store), 1);
    EXPECT_EQ(receiver.recorder.ProgressCount(), stopAt) << stopAt;
    EXPECT_EQ(receiver.recorder.Outcome(), kRunStopped);
    EXPECT_EQ(store.Inconsistency(), "");
  }
  // A flag that is never set changes nothing.
  std::atomic<bool> never = false;
  RecordingReceiver plain;
  SimulationRequest request = SmallRun(64, 100, 100);
  request.receiver = &plain;
  request.stop = &never;
  ResultsStore store;
  EXPECT_EQ(RunSimulation(request, store), 0);
  EXPECT_EQ(plain.ProgressCount(), 100);
}

TEST(ResultsStore, MovingHandsEveryArrayOverAndLeavesTheSourceEmpty) {
  CountingAllocator arrays;
  ResultsStore first;
  ASSERT_TRUE(first.Replace(16, 3, &arrays));
  double* axis = first.timeAxis;
  ResultsStore second(std::move(first));
  EXPECT_EQ(first.sampleCount, 0);
  EXPECT_EQ(first.timeAxis, nullptr);
  EXPECT_EQ(second.timeAxis, axis);
  EXPECT_EQ(second.traceCount, 3);
  ResultsStore third;
  ASSERT_TRUE(third.Replace(8, 2, &arrays));
  third = std::move(second);  // what third held is released, not lost
  EXPECT_EQ(third.timeAxis, axis);
  third.Release();
  EXPECT_TRUE(arrays.live.empty());
  EXPECT_EQ(arrays.badReleases, 0);
}

TEST(ResultsStore, InconsistencyNamesCountsThatDescribeArraysItDoesNotHold) {
  ResultsStore store;
  EXPECT_EQ(store.Inconsistency(), "");
  ASSERT_TRUE(store.Replace(16, 3, nullptr));
  EXPECT_EQ(store.Inconsistency(), "");
  store.traceCount = 4;  // one row more than held
  EXPECT_EQ(store.Inconsistency(), "4 traces counted, fewer rows held");
  store.traceCount = 3;
  double* axis = store.timeAxis;
  store.timeAxis = nullptr;
  EXPECT_EQ(store.Inconsistency(), "16 samples counted without both axes");
  store.timeAxis = axis;
  store.Release();
}

}  // namespace
