/*
 * Tests the checks made on the solver's values before a run and the copying of those values into a
 * simulation request. CheckRunValues stops at the first check that fails and returns its message;
 * for most checks it also overwrites the bad value in the caller's object, so that calling again
 * moves on to the next fault. The tests therefore depend on the order of calls: a table breaks one
 * value at a time, and a second test breaks many at once and repairs them call by call.
 * FillRequest is tested apart, with the derived step sizes worked out by hand.
 */
#include "solver/RunChecks.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One fault: breakValue is applied to default values, and afterwards looks at the same object once
// the check has had its chance to change it.
struct CheckCase {
  const char* name;
  std::function<void(SolverValues&)> breakValue;
  const char* text;
  const char* caption;
  MessageIcon icon;
  std::function<bool(const SolverValues&)> afterwards;  // the replacement, or the value kept
};

// The order matters: the test below picks out rows 0 and 9, the two faults that are reported
// without a replacement, by index. A row put in before them shifts those indices.
const CheckCase kCases[] = {
    {"negative alpha", [](SolverValues& v) { v.m_alpha = -0.1; },
     "This code does not currently include gain.\n\rNice attempt to include it though.", "Note",
     MessageIcon::exclamation, [](const SolverValues& v) { return v.m_alpha == -0.1; }},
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
       // Both counts pass their own minimum of 2, so only the comparison of traces with steps can
       // fail.
       v.m_numSteps = 2;
       v.m_numTraces = 3;
     },
     "You have attempted to view more traces than you will have data for", "Error", MessageIcon::error,
     [](const SolverValues& v) { return v.m_numSteps == 2 && v.m_numTraces == 3; }},
    {"1 trace", [](SolverValues& v) { v.m_numTraces = 1; }, "The number of traces must be > 2", "Error",
     MessageIcon::error, [](const SolverValues& v) { return v.m_numTraces == 1000; }},
};

}  // namespace

TEST(CheckRunValues, EachCheckHasItsMessageAndReplacement) {
  for (const CheckCase& c : kCases) {
    SolverValues values;
    c.breakValue(values);
    const auto failure = CheckRunValues(values);
    ASSERT_TRUE(failure.has_value()) << c.name;
    EXPECT_EQ(failure->text, c.text) << c.name;
    EXPECT_EQ(failure->caption, c.caption) << c.name;
    EXPECT_EQ(failure->icon, c.icon) << c.name;
    EXPECT_TRUE(c.afterwards(values)) << c.name;
    // After the replacement the next run passes, except where nothing was
    // replaced (gain, too many traces).
    const bool replaced = c.text != kCases[0].text && c.text != kCases[9].text;
    // The replacements must also agree with the other defaults: 1 step becomes 50, just enough for
    // the default 50 traces, and 1 trace becomes 1000, just enough for the default 1000 steps.
    EXPECT_EQ(!CheckRunValues(values).has_value(), replaced) << c.name;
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
  // The gain note leaves alpha as it was, so without this line every further call would return the
  // same note.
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
  // Each call reports one fault and repairs it, which lets the next call reach the following text.
  for (const char* text : expected) {
    const auto failure = CheckRunValues(values);
    ASSERT_TRUE(failure) << text;
    EXPECT_EQ(failure->text, text);
  }
  // The last fault is only reported: the 1000 traces stay although there are 50 steps.
  EXPECT_EQ(values.m_numTraces, 1000);
}

// The limits themselves are allowed: 0 for distance and power, 16 samples, 2 steps, 2 traces, and
// as many traces as steps. Large or negative gamma, beta2 and chirp pass as well.
TEST(CheckRunValues, BoundaryValuesPass) {
  SolverValues values;
  values.m_distance = 0;
  values.m_peakPower = 0;
  values.m_numSamples = 16;
  values.m_numSteps = 2;
  values.m_numTraces = 2;
  values.m_gamma = 1000;
  values.m_beta2 = 5;
  values.m_chirp = -3;
  EXPECT_FALSE(CheckRunValues(values).has_value());
  values.m_numSamples = 17;  // not a power of two: the propagator refuses it, not the checks
  // Width and time scale need only be above zero, however small.
  values.m_width = 1e-300;
  values.m_timeScale = 1e-300;
  EXPECT_FALSE(CheckRunValues(values).has_value());
}

TEST(CheckRunValues, NamesTheValueAtFault) {
  SolverValues values;
  values.m_width = 0;
  EXPECT_STREQ(CheckRunValues(values)->valueName, "width");
  // The call above has already put the width right, so this one gets as far as the traces: 20
  // against 10 steps.
  values.m_numSteps = 10;
  values.m_numTraces = 20;
  EXPECT_STREQ(CheckRunValues(values)->valueName, "traces");
}

TEST(FillRequest, CopiesTheValuesFieldByField) {
  // The values set here all differ, so a field copied from the wrong source shows up.
  SolverValues values;
  values.m_alpha = 0.5;
  values.m_gamma = 2;
  values.m_beta2 = -0.25;
  values.m_beta3 = 0.125;
  values.m_shape = kShapeGaussian;
  values.m_chirp = -1.5;
  values.m_width = 0.75;
  values.m_peakPower = 3;
  values.m_ramanResponse = 0.03;
  values.m_selfSteepening = 0.01;
  // Made-up addresses that differ, fit only for comparing; nothing may dereference them.
  auto* receiver = reinterpret_cast<RunReceiver*>(0x10);
  auto* sink = reinterpret_cast<MessageSink*>(0x20);
  const SimulationRequest r = FillRequest(values, receiver, sink);
  EXPECT_EQ(r.sampleCount, 1024);
  EXPECT_EQ(r.traceCount, 50);
  EXPECT_EQ(r.stepCount, 1000);
  // 50 traces have 49 gaps between them, so a trace falls every 20.4 steps or so, and the quotient
  // must not be rounded.
  EXPECT_EQ(r.stepsPerTrace, 1000.0 / 49.0);
  EXPECT_EQ(r.stepSize, 1.570796326795 / 1000.0);
  // The window's time scale is the full width, 20, while the request holds half of it, 10; the
  // time step divides the full width by the samples.
  EXPECT_EQ(r.timeStep, 20.0 / 1024.0);
  EXPECT_EQ(r.timeScale, 10);
  EXPECT_EQ(r.peakPower, 3);
  EXPECT_EQ(r.chirp, -1.5);
  EXPECT_EQ(r.pulseWidth, 0.75);
  EXPECT_EQ(r.alpha, 0.5);
  EXPECT_EQ(r.beta2, -0.25);
  EXPECT_EQ(r.beta3, 0.125);
  EXPECT_EQ(r.gamma, 2);
  EXPECT_EQ(r.ramanTime, 0.03);
  EXPECT_EQ(r.selfSteepening, 0.01);
  EXPECT_EQ(r.receiver, receiver);
  EXPECT_EQ(r.messages, sink);
  EXPECT_EQ(r.shapeName, "Gaussian");
}
