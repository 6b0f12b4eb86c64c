/*
 * Exercises the checks made on the solver's values before a run, then the filling of a simulation
 * request from such values. CheckRunValues reports one failure per call and may write a
 * replacement into the values it was given, so calling it again on the same object moves on to the
 * next fault. The gain note and the error about more traces than steps replace nothing and come
 * back until the caller changes a value. FillRequest is tested by itself, on values that no check
 * has seen.
 */
#include "parameters/RunChecks.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// One row of the table. breakValue spoils a default-constructed SolverValues and afterwards judges
// the same object once the check has run. The rows rely on the remaining defaults passing, since
// an earlier failing check would answer in place of the one meant.
struct CheckCase {
  const char* name;
  std::function<void(SolverValues&)> breakValue;
  const char* text;
  const char* caption;
  MessageIcon icon;
  std::function<bool(const SolverValues&)> afterwards;  // the replacement, or the value kept
  bool replaces = true;  // false: the value stays, so the next run fails the same way
};

// Time scale and width have a row for zero as well as for -1, because zero is refused there.
// Distance and power have only the negative row, as zero passes for them.
const CheckCase kCases[] = {
    {"negative alpha", [](SolverValues& v) { v.m_alpha = -0.1; },
     "This code does not currently include gain.\n\rNice attempt to include it though.", "Note",
     MessageIcon::exclamation, [](const SolverValues& v) { return v.m_alpha == -0.1; }, false},
    {"negative distance", [](SolverValues& v) { v.m_distance = -1; }, "Distances must be > 0", "Error",
     MessageIcon::error, [](const SolverValues& v) { return v.m_distance == 1.570796326795; }},
    {"negative power", [](SolverValues& v) { v.m_peakPower = -1; }, "Power must be positive", "Error",
     MessageIcon::error, [](const SolverValues& v) { return v.m_peakPower == 1; }},
    {"negative time scale", [](SolverValues& v) { v.m_timeScale = -1; }, "The time scale must be positive",
     "Error", MessageIcon::error, [](const SolverValues& v) { return v.m_timeScale == 20; }},
    {"zero time scale", [](SolverValues& v) { v.m_timeScale = 0; }, "The time scale must be positive", "Error",
     MessageIcon::error, [](const SolverValues& v) { return v.m_timeScale == 20; }},
    {"negative width", [](SolverValues& v) { v.m_width = -1; }, "The pulse width must be positive", "Error",
     MessageIcon::error, [](const SolverValues& v) { return v.m_width == 1; }},
    {"zero width", [](SolverValues& v) { v.m_width = 0; }, "The pulse width must be positive", "Error",
     MessageIcon::error, [](const SolverValues& v) { return v.m_width == 1; }},
    {"15 samples", [](SolverValues& v) { v.m_numSamples = 15; }, "The number of samples must be > 16", "Error",
     MessageIcon::error, [](const SolverValues& v) { return v.m_numSamples == 1024; }},
    {"1 step", [](SolverValues& v) { v.m_numSteps = 1; }, "The number of steps to take must be > 2", "Error",
     MessageIcon::error, [](const SolverValues& v) { return v.m_numSteps == 50; }},
    {"more traces than steps",
     [](SolverValues& v) {
       // Two steps pass the check on the step count and three traces pass the one on the trace
       // count, so only the comparison of 3 with 2 is left to fail.
       v.m_numSteps = 2;
       v.m_numTraces = 3;
     },
     "You have attempted to view more traces than you will have data for", "Error", MessageIcon::error,
     [](const SolverValues& v) { return v.m_numSteps == 2 && v.m_numTraces == 3; }, false},
    {"1 trace", [](SolverValues& v) { v.m_numTraces = 1; }, "The number of traces must be > 2", "Error",
     MessageIcon::error, [](const SolverValues& v) { return v.m_numTraces == 1000; }},
};

}  // namespace

TEST(CheckRunValues, EachCheckHasItsMessageAndReplacement) {
  for (const CheckCase& c : kCases) {
    SolverValues values;
    c.breakValue(values);
    // The check gets the spoiled object itself, not a copy, so that the replacement can be looked
    // for in it below.
    const auto failure = CheckRunValues(values);
    // Stops the test here, because the lines below dereference the result.
    ASSERT_TRUE(failure.has_value()) << c.name;
    EXPECT_EQ(failure->text, c.text) << c.name;
    EXPECT_EQ(failure->caption, c.caption) << c.name;
    EXPECT_EQ(failure->icon, c.icon) << c.name;
    EXPECT_TRUE(c.afterwards(values)) << c.name;
    // After a replacement the next run passes.
    EXPECT_EQ(!CheckRunValues(values).has_value(), c.replaces) << c.name;
  }
}

TEST(CheckRunValues, FirstFailingCheckWinsAndOnlyItsValueChanges) {
  // Every value bad at once: the checks come in table order, one per run.
  SolverValues values;
  values.m_alpha = -1;
  values.m_distance = -1;
  values.m_peakPower = -1;
  values.m_timeScale = -1;
  values.m_width = -1;
  values.m_numSamples = 8;
  values.m_numSteps = 1;
  values.m_numTraces = 1;
  EXPECT_EQ(CheckRunValues(values)->caption, "Note");
  EXPECT_EQ(values.m_distance, -1);  // nothing replaced after the gain note
  // The gain note leaves alpha as it was and would answer every further call, so alpha has to be
  // put right by hand before the other checks get their turn.
  values.m_alpha = 0;
  const char* expected[] = {
      "Distances must be > 0",
      "Power must be positive",
      "The time scale must be positive",
      "The pulse width must be positive",
      "The number of samples must be > 16",
      "The number of steps to take must be > 2",
      // Steps are now 50 and traces 1: the trace check replaces them by 1000,
      "The number of traces must be > 2",
      // which is more than the 50 steps.
      "You have attempted to view more traces than you will have data for",
  };
  // Every call works on what the call before left behind. The first finds distance -1 and replaces
  // it, which lets the second reach the power, and so on. The seventh turns 1 trace into 1000, and
  // the eighth then fails because 1000 is more than the 50 steps set by the sixth.
  for (const char* text : expected) {
    const auto failure = CheckRunValues(values);
    ASSERT_TRUE(failure) << text;
    EXPECT_EQ(failure->text, text);
  }
  // The last failure replaces nothing, so the 1000 from the call before it is still there.
  EXPECT_EQ(values.m_numTraces, 1000);
}

TEST(CheckRunValues, BoundaryValuesPass) {
  SolverValues values;
  values.m_distance = 0;
  values.m_peakPower = 0;
  values.m_numSamples = 16;
  values.m_numSteps = 2;
  // As many traces as steps is allowed; only more traces than steps fail.
  values.m_numTraces = 2;
  values.m_gamma = 1000;
  values.m_beta2 = 5;
  values.m_chirp = -3;
  EXPECT_FALSE(CheckRunValues(values).has_value());
  values.m_numSamples = 17;  // not a power of two: the propagator refuses it, not the checks
  // The limit for width and time scale lies at zero itself: 0 is refused, but a value as small as
  // 1e-300 passes.
  values.m_width = 1e-300;
  values.m_timeScale = 1e-300;
  EXPECT_FALSE(CheckRunValues(values).has_value());
}

TEST(CheckRunValues, NamesTheValueAtFault) {
  SolverValues values;
  values.m_width = 0;
  // This call also replaces the width by 1, so the next call gets past it and reaches the 20
  // traces set against 10 steps.
  EXPECT_STREQ(CheckRunValues(values)->valueName, "width");
  values.m_numSteps = 10;
  values.m_numTraces = 20;
  EXPECT_STREQ(CheckRunValues(values)->valueName, "traces");
}

TEST(FillRequest, DerivesTheGridAndStepAndPassesThePhysicsUnconverted) {
  // Counts and lengths chosen so that every derived value is told apart.
  SolverValues values;
  values.m_numSamples = 256;
  values.m_numSteps = 300;
  values.m_numTraces = 7;
  values.m_distance = 3;
  values.m_timeScale = 16;
  values.m_shape = kShapeGaussian;
  // No two of the ten physics values compared below are alike, so a pair of swapped fields would
  // show.
  values.m_alpha = 0.5, values.m_gamma = 2, values.m_beta2 = -0.25, values.m_beta3 = 0.125;
  values.m_chirp = -1.5, values.m_width = 0.75, values.m_peakPower = 3;
  values.m_ramanResponse = 0.03, values.m_selfSteepening = 0.01;
  // These addresses point at no object. The request must only carry them along, and they differ so
  // that each can be told from the other.
  auto* receiver = reinterpret_cast<RunReceiver*>(0x10);
  auto* sink = reinterpret_cast<MessageSink*>(0x20);
  const SimulationRequest r = FillRequest(values, receiver, sink);

  // Worked out with the numbers above: 7 traces have 6 gaps between them, so one falls due every
  // 300 / 6 = 50 passes. A step is 3 / 300 = 0.01, and a time window of 2 * 16 = 32 over 256
  // samples gives 0.125 a sample.
  const struct {
    const char* behaviour;
    double got;
    double expected;
  } derived[] = {
      {"traces fall due every steps / (traces - 1) passes", r.stepsPerTrace, 300.0 / 6.0},
      {"a step is the distance over the steps", r.stepSize, 3.0 / 300.0},
      {"the time grid spans twice the time scale", r.timeStep, 32.0 / 256.0},
      {"the samples are the window's", static_cast<double>(r.sampleCount), 256},
      {"the steps are the window's", static_cast<double>(r.stepCount), 300},
      {"the traces are the window's", static_cast<double>(r.traceCount), 7},
  };
  // The comparison is exact, without a tolerance. 0.01 has no exact double, so a step size
  // computed by another route than one division could differ in its last bit and fail.
  for (const auto& d : derived) EXPECT_EQ(d.got, d.expected) << d.behaviour;
  // The physics goes over as typed, in the units typed.
  EXPECT_TRUE((std::vector<double>{r.alpha, r.gamma, r.beta2, r.beta3, r.chirp, r.pulseWidth, r.peakPower,
                                   r.ramanTime, r.selfSteepening, r.timeScale}) ==
              (std::vector<double>{0.5, 2, -0.25, 0.125, -1.5, 0.75, 3, 0.03, 0.01, 16}));
  EXPECT_EQ(r.shapeName, "Gaussian");
  EXPECT_EQ(r.receiver, receiver);
  EXPECT_EQ(r.messages, sink);
  EXPECT_EQ(r.stop, nullptr) << "the run's owner sets the stop flag";
}
