// RunSimulation: grids, pulse shapes, the trace schedule, the store's
// replacement and every way a run can end.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/CPropagator.h"
#include "engine/RunProtocol.h"
#include "engine/RunSimulation.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/RunRequests.h"

namespace {

// Holds a request together with the receiver, sink and store it works on, so that a test can alter
// the request between building and running. The request keeps raw pointers to this object's own
// members, so a copied or moved fixture would still post to the old one.
struct RunFixture {
  SimulationRequest request;
  RecordingReceiver receiver;
  RecordingSink sink;
  ResultsStore store;

  // A linear fibre in steps of 1 m, so that distances count passes.
  RunFixture(int samples, int steps, int traces, const std::string& shape = "Secant")
      : request(RequestOf({.samples = samples,
                           .steps = steps,
                           .traces = traces,
                           .distance = static_cast<double>(steps),
                           .beta2 = 0,
                           .gamma = 0,
                           .shape = shape})) {
    request.receiver = &receiver;
    request.messages = &sink;
  }
  int Run() {
    // Only the posts start afresh, so counts after a second run speak of that run alone. The
    // sink's messages and the store stay; the tests of replacement need the first run's store
    // still in place.
    receiver.posts.clear();
    return RunSimulation(request, store);
  }
};

TEST(Run, GridsForTenTwentyFourSamplesAndTimeScaleTen) {
  RunFixture run(1024, 2, 2);
  ASSERT_EQ(run.Run(), 0);
  ASSERT_EQ(run.store.sampleCount, 1024);
  // The step 20/1024 = 0.01953125 is exact in binary, which is why the time axis can be compared
  // without a tolerance. The window excludes its right end: the last sample lies one step short of
  // 10, at 9.98046875.
  const double dT = 20.0 / 1024;
  EXPECT_EQ(run.store.timeAxis[0], -10.0);
  EXPECT_EQ(run.store.timeAxis[512], 0.0);
  EXPECT_EQ(run.store.timeAxis[1023], 10.0 - dT);
  EXPECT_EQ(run.store.frequencyAxis[512], 0.0);
  // The spacing is 2 pi over the window of 20, that is pi/10. As the comparison is exact, the
  // expected value needs this same twelve-digit pi; a fuller one differs by about 2e-13 and would
  // fail.
  EXPECT_EQ(run.store.frequencyAxis[513], 3.14159265359 / 10);
  EXPECT_EQ(run.store.frequencyAxis[0], -512 * 3.14159265359 / 10);
  EXPECT_EQ(run.receiver.Outcome(), kRunSucceeded);
}

struct Schedule {
  int steps;
  int traces;
  std::vector<std::pair<int, int>> tracePasses;  // (trace, pass at which it is recorded)
};

// Trace r is recorded at pass trunc(r * steps / (traces - 1)). With 1000 steps and 50 traces that
// is 1000/49 = 20.408 passes per trace: trace 3 at 61.2 falls due at pass 61, trace 48 at 979.6 at
// pass 979.
TEST(Run, TracesFallDueAtTruncatedMultiplesOfStepsPerTrace) {
  const std::vector<Schedule> schedules = {
      {1000, 50, {{1, 20}, {2, 40}, {3, 61}, {4, 81}, {5, 102}, {48, 979}, {49, 1000}}},
      {15, 12, {{1, 1}, {10, 13}, {11, 14}}},  // 11 * (15/11) is just below 15
      {50, 50, {{1, 1}, {17, 17}, {48, 48}, {49, 50}}},
      {37, 2, {{1, 37}}},
  };
  for (const Schedule& schedule : schedules) {
    RunFixture run(16, schedule.steps, schedule.traces, "");
    ASSERT_EQ(run.Run(), 0);
    EXPECT_EQ(run.receiver.ProgressCount(), schedule.traces);
    // One progress post for each trace and one more for the end of the run; nothing else may be
    // posted.
    EXPECT_EQ(run.receiver.posts.size(), static_cast<std::size_t>(schedule.traces) + 1);
    EXPECT_EQ(run.receiver.Outcome(), kRunSucceeded);
    EXPECT_EQ(run.store.traceDistances[0], 0.0);
    for (const auto& [trace, pass] : schedule.tracePasses) {
      EXPECT_EQ(run.store.traceDistances[trace], pass) << schedule.steps << "/" << schedule.traces << " trace " << trace;
    }
  }
}

TEST(Run, FromFileMakesNoPulseAndEndsWithCodeFive) {
  RunFixture run(64, 10, 5, "From File");
  // The return value 1 says only that the run did not complete; the reason is in the outcome
  // posted to the receiver. The shape is looked at after the store has been replaced, so the
  // previous results are gone even though no pulse was made.
  EXPECT_EQ(run.Run(), 1);
  ASSERT_EQ(run.receiver.posts.size(), 1u);
  EXPECT_EQ(run.receiver.Outcome(), kRunShapeFromFile);
  EXPECT_EQ(run.store.sampleCount, 64);  // replaced, grids filled
  EXPECT_EQ(run.store.traceCount, 5);
  EXPECT_EQ(run.store.timeAxis[0], -10.0);
  EXPECT_TRUE(run.sink.messages.empty());
}

TEST(Run, AnUnknownShapeGivesAZeroFieldAndSucceeds) {
  // Shape names are matched letter by letter, case included, and an unmatched one is not an error.
  for (const char* shape : {"", "secant", "Super-Gaussian m=3"}) {
    RunFixture run(32, 10, 4, shape);
    // With dispersion and the Kerr term both on, the steps have real work to do, and a zero field
    // must still come out as exactly zero in both tables.
    run.request.gamma = 1.0;
    run.request.beta2 = -1.0;
    ASSERT_EQ(run.Run(), 0) << shape;
    for (int r = 0; r < 4; ++r) {
      for (int k = 0; k < 32; ++k) {
        EXPECT_EQ(run.store.timeTraces[r][k], 0.0);
        EXPECT_EQ(run.store.spectrumTraces[r][k], 0.0);
      }
    }
  }
}

TEST(Run, InputShapesInTraceZero) {
  struct Case {
    const char* shape;
    double (*power)(double t);  // |A|^2 / P0 at T0 = 1
  };
  // The third name must stay spelled as it is here, since this is the form the engine matches. The
  // more usual spelling is among the unknown shapes of the test above and would give a zero field.
  const Case cases[] = {
      {"Secant", [](double t) { return 1 / (std::cosh(t) * std::cosh(t)); }},
      {"Gaussian", [](double t) { return std::exp(-t * t); }},
      {"Super-Guassian m=3", [](double t) { return std::exp(-std::pow(t, 6)); }},
  };
  for (const Case& c : cases) {
    for (double chirp : {0.0, -2.5}) {  // the chirp turns only the phase
      RunFixture run(256, 4, 2, c.shape);
      run.request.peakPower = 2.0;
      run.request.chirp = chirp;
      ASSERT_EQ(run.Run(), 0);
      for (int k = 0; k < 256; ++k) {
        const double t = run.store.timeAxis[k];
        EXPECT_NEAR(run.store.timeTraces[0][k], 2.0 * c.power(t), 1e-14) << c.shape << " t = " << t;
      }
    }
  }
}

TEST(Run, SecantFarOutInAWideWindowIsZeroNotNaN) {
  RunFixture run(4096, 4, 2, "Secant");
  run.request.timeScale = 1000.0;  // |t/T0| up to 1000: cosh overflows beyond ~710
  // The time step was derived when the fixture was built, so a changed time scale needs it set
  // again by hand: 2 * 1000 / 4096 = 0.48828125.
  run.request.timeStep = 2 * run.request.timeScale / 4096;
  run.request.chirp = 1.0;
  run.request.gamma = 1.0;
  run.request.beta2 = -1.0;
  run.request.stepSize = 0.01;
  ASSERT_EQ(run.Run(), 0);
  for (int r = 0; r < 2; ++r) {
    for (int k = 0; k < 4096; ++k) {
      // An infinite cosh may only lead to zero. Were it to meet a zero or another infinity in the
      // complex arithmetic, the result would be NaN, and one transform would spread a single NaN
      // over the whole trace.
      ASSERT_TRUE(std::isfinite(run.store.timeTraces[r][k])) << r << " " << k;
      ASSERT_TRUE(std::isfinite(run.store.spectrumTraces[r][k])) << r << " " << k;
    }
  }
  EXPECT_EQ(run.store.timeTraces[0][0], 0.0);
  EXPECT_NEAR(run.store.timeTraces[0][2048], 1.0, 1e-15);
}

TEST(Run, EveryStepIsKerrUnlessRamanOrSteepeningIsSet) {
  // The generalized step with T_R = s = 0 differs from the Kerr step only in
  // rounding; with either set the output changes visibly.
  auto output = [](double ramanTime, double steepening) {
    RunFixture run(256, 200, 2, "Secant");
    run.request.gamma = 4.0;
    run.request.beta2 = -1.0;
    run.request.stepSize = 0.005;
    run.request.ramanTime = ramanTime;
    run.request.selfSteepening = steepening;
    // An ASSERT cannot stand here, because it returns without a value and this lambda returns a
    // vector.
    EXPECT_EQ(run.Run(), 0);
    // The row is copied out because the fixture and its store end with this call. With two traces,
    // row 1 is the field after the last step.
    return std::vector<double>(run.store.timeTraces[1], run.store.timeTraces[1] + 256);
  };
  const std::vector<double> kerr = output(0.0, 0.0);
  const std::vector<double> negativeZero = output(-0.0, -0.0);
  EXPECT_EQ(kerr, negativeZero);  // exactly 0 either way: the same Kerr steps
  for (const auto& [ramanTime, steepening] : {std::pair{0.05, 0.0}, std::pair{0.0, 0.05}}) {
    const std::vector<double> general = output(ramanTime, steepening);
    double difference = 0;
    for (int k = 0; k < 256; ++k) difference = std::max(difference, std::abs(general[k] - kerr[k]));
    // The threshold lies far above rounding, so passing it shows that the other term really acted.
    EXPECT_GT(difference, 1e-3);
  }
}

// 48 is not a power of two, which the propagator refuses. It is built after the store is replaced
// and the grids are filled, so the store already describes the new run when this one ends.
TEST(Run, APropagatorThatIsNotReadyEndsTheRunWithItsMessage) {
  RunFixture run(48, 10, 5, "Gaussian");
  EXPECT_EQ(run.Run(), 1);
  ASSERT_EQ(run.receiver.posts.size(), 1u);
  EXPECT_EQ(run.receiver.Outcome(), kRunPropagatorNotReady);
  EXPECT_NE(kRunPropagatorNotReady, kRunSucceeded);
  EXPECT_NE(kRunPropagatorNotReady, kRunOutOfMemory);
  EXPECT_NE(kRunPropagatorNotReady, kRunShapeFromFile);
  ASSERT_EQ(run.sink.messages.size(), 1u);
  EXPECT_EQ(run.sink.messages[0].text, kPropagatorNotPowerOfTwoText);
  EXPECT_EQ(run.store.sampleCount, 48);
  // 20/48 has no exact binary form, unlike the steps of the power-of-two grids, hence the
  // comparison within a few units in the last place.
  EXPECT_DOUBLE_EQ(run.store.timeAxis[47], 10.0 - 20.0 / 48);
}

// Allocations of one run, in order: 2 work arrays; the store's 2 axes and
// distances, then each table and its rows; then the propagator's arrays.
constexpr int kWorkArrays = 2;
// Each of the two tables is one array of row pointers plus a row per trace. Three traces give 3 +
// 2 * 4 = 11 allocations, eleven give 27.
int StoreAllocations(int traces) { return 3 + 2 * (1 + traces); }

TEST(Run, AWorkArrayThatCannotBeHadLeavesTheStoreAsItWas) {
  for (int failAt : {1, 2}) {
    RunFixture run(64, 10, 3);
    CountingAllocator allocator;
    run.request.allocator = &allocator;
    ASSERT_EQ(run.Run(), 0);
    double* const timeAxis = run.store.timeAxis;
    double* const lastRow = run.store.spectrumTraces[2];
    const double lastValue = lastRow[32];
    const std::size_t held = allocator.live.size();

    // Counting restarts here so that failAt refers to the second run: 1 and 2 are its two work
    // arrays, which are taken before the store is touched.
    allocator.allocations = 0;
    allocator.failAt = failAt;
    run.request.sampleCount = 128;
    EXPECT_EQ(run.Run(), 1);
    EXPECT_EQ(run.receiver.Outcome(), kRunOutOfMemory);
    EXPECT_EQ(run.receiver.posts.size(), 1u);
    EXPECT_EQ(run.store.sampleCount, 64);
    EXPECT_EQ(run.store.traceCount, 3);
    EXPECT_EQ(run.store.timeAxis, timeAxis);
    EXPECT_EQ(run.store.spectrumTraces[2][32], lastValue);
    EXPECT_EQ(allocator.live.size(), held);  // the work array that was had is back
    // The allocator is declared after the fixture and so is destroyed before it; the store has to
    // give its arrays back while the allocator still exists.
    run.store.Release();
    EXPECT_TRUE(allocator.live.empty());
    EXPECT_EQ(allocator.badReleases, 0);
  }
}

// The invariant readers rely on: every array the counts promise exists.
void ExpectCountsDescribeContents(const ResultsStore& store) {
  if (store.sampleCount > 0) {
    EXPECT_NE(store.timeAxis, nullptr);
    EXPECT_NE(store.frequencyAxis, nullptr);
  }
  if (store.traceCount > 0) {
    // The fatal checks come before the rows are dereferenced. They leave only this helper, and the
    // calling test goes on.
    ASSERT_GT(store.sampleCount, 0);
    ASSERT_NE(store.traceDistances, nullptr);
    ASSERT_NE(store.timeTraces, nullptr);
    ASSERT_NE(store.spectrumTraces, nullptr);
    for (int r = 0; r < store.traceCount; ++r) {
      EXPECT_NE(store.timeTraces[r], nullptr);
      EXPECT_NE(store.spectrumTraces[r], nullptr);
    }
  }
}

TEST(Run, AStoreCutShortKeepsTrueCountsAndTheNextRunReleasesExactlyWhatExists) {
  const int traces = 4;
  // With four traces the store makes 13 allocations, so failAt runs from 3 to 15 and each of them
  // fails once.
  for (int failAt = kWorkArrays + 1; failAt <= kWorkArrays + StoreAllocations(traces); ++failAt) {
    CountingAllocator allocator;
    RunFixture run(32, 8, traces);
    run.request.allocator = &allocator;
    ASSERT_EQ(run.Run(), 0);  // an old store to take apart

    allocator.allocations = 0;
    allocator.failAt = failAt;
    run.request.sampleCount = 64;
    EXPECT_EQ(run.Run(), 1) << failAt;
    EXPECT_EQ(run.receiver.Outcome(), kRunOutOfMemory);
    EXPECT_EQ(run.receiver.ProgressCount(), 0);
    EXPECT_TRUE(run.store.sampleCount == 0 || run.store.sampleCount == 64);
    EXPECT_LE(run.store.traceCount, traces);
    ExpectCountsDescribeContents(run.store);
    // No old array survives, the work arrays are back, and only the store's
    // new arrays are held (none released twice).
    EXPECT_EQ(allocator.badReleases, 0);
    // The store keeps the arrays it got before the failure: none at failAt 3, twelve of thirteen
    // at 15. Its counts may promise fewer than that, but not more.
    EXPECT_EQ(static_cast<int>(allocator.live.size()), failAt - 1 - kWorkArrays) << failAt;

    allocator.failAt = 0;
    run.request.sampleCount = 16;
    run.request.traceCount = 2;
    // Steps per trace does not follow the trace count by itself: 8 steps over 2 - 1 intervals give
    // 8.
    run.request.stepsPerTrace = 8.0;
    ASSERT_EQ(run.Run(), 0);
    EXPECT_EQ(allocator.badReleases, 0);
    EXPECT_EQ(static_cast<int>(allocator.live.size()), StoreAllocations(2));
    run.store.Release();
    // Nothing live and nothing released twice: every block went back once.
    EXPECT_TRUE(allocator.live.empty());
  }
}

TEST(Run, ASecondSmallerRunReleasesExactlyWhatTheFirstMade) {
  CountingAllocator allocator;
  RunFixture run(128, 20, 11, "Gaussian");
  run.request.allocator = &allocator;
  ASSERT_EQ(run.Run(), 0);
  EXPECT_EQ(static_cast<int>(allocator.live.size()), StoreAllocations(11));
  const int firstAllocations = allocator.allocations;

  run.request.sampleCount = 64;
  run.request.traceCount = 3;
  run.request.stepsPerTrace = 10.0;
  ASSERT_EQ(run.Run(), 0);
  EXPECT_EQ(run.store.sampleCount, 64);
  EXPECT_EQ(run.store.traceCount, 3);
  EXPECT_EQ(static_cast<int>(allocator.live.size()), StoreAllocations(3));
  // Both counters run over the two runs together, so everything ever allocated must be back except
  // the 11 arrays of the second store.
  EXPECT_EQ(allocator.releases, allocator.allocations - StoreAllocations(3));
  EXPECT_GT(allocator.allocations, firstAllocations);
  EXPECT_EQ(allocator.badReleases, 0);
  run.store.Release();
  EXPECT_EQ(run.store.sampleCount, 0);
  EXPECT_EQ(run.store.traceCount, 0);
  EXPECT_TRUE(allocator.live.empty());
}

TEST(Run, APropagatorAllocationFailureShowsItsMessageAndEndsWithoutResults) {
  const int traces = 3;
  // With three traces the first propagator array is allocation 2 + 11 + 1 = 14; the loop lets each
  // of 14 to 22 fail in turn. Lack of memory here is reported as a propagator that is not ready,
  // not as kRunOutOfMemory.
  const int first = kWorkArrays + StoreAllocations(traces) + 1;
  for (int failAt = first; failAt < first + 9; ++failAt) {
    CountingAllocator allocator;
    allocator.failAt = failAt;
    RunFixture run(64, 6, traces, "Gaussian");
    run.request.allocator = &allocator;
    EXPECT_EQ(run.Run(), 1);
    EXPECT_EQ(run.receiver.Outcome(), kRunPropagatorNotReady) << failAt;
    EXPECT_EQ(run.receiver.ProgressCount(), 0);
    ASSERT_EQ(run.sink.messages.size(), 1u);
    EXPECT_EQ(run.sink.messages[0].text, kPropagatorAllocationFailedText);
    EXPECT_EQ(run.sink.messages[0].caption, "Fatal Error");
    EXPECT_EQ(static_cast<int>(allocator.live.size()), StoreAllocations(traces));  // only the store
    EXPECT_EQ(allocator.badReleases, 0);
    run.store.Release();
  }
}

TEST(Run, AllMemoryIsTakenBeforeTheFirstStep) {
  auto allocationsOfARun = [](int steps) {
    CountingAllocator allocator;
    RunFixture run(64, steps, 5, "Secant");
    run.request.gamma = 2.0;
    run.request.beta2 = -1.0;
    run.request.ramanTime = 0.01;
    run.request.allocator = &allocator;
    EXPECT_EQ(run.Run(), 0);
    run.store.Release();
    return allocator.allocations;
  };
  // The trace count is the same in both runs, so the store's share is equal and a difference could
  // only come from memory taken during the steps.
  EXPECT_EQ(allocationsOfARun(8), allocationsOfARun(400));
}

}  // namespace

TEST(Run, NoTracesRecordsNothingAndWritesNowhere) {
  // The checks of the windows refuse fewer than two traces; the engine must
  // be safe without them (AddressSanitizer and UBSan watch the store here).
  for (const int traces : {0, -3}) {
    RunFixture run(16, 4, 2);
    // Set after the fixture is built, so that steps per trace still stems from two traces and only
    // the count is out of range. A negative count must end as 0 in the store.
    run.request.traceCount = traces;
    EXPECT_EQ(run.Run(), 0) << traces;
    EXPECT_EQ(run.store.traceCount, 0);
    EXPECT_EQ(run.receiver.ProgressCount(), 0);
    EXPECT_EQ(run.receiver.Outcome(), kRunSucceeded);
  }
}
