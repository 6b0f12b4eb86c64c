// The run on several threads: the same bits as on one, for every term of the
// equation and both steps; and the Kerr step's shared exponential of the
// loss, which must give the bits of one exponential per sample.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/CPropagator.h"
#include "engine/RunSimulation.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/RunRequests.h"

namespace {

bool SameBits(double a, double b) {
  std::uint64_t x, y;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y || (std::isnan(a) && std::isnan(b));
}

// Everything the store holds, as bits; the first difference named.
::testing::AssertionResult SameStore(const ResultsStore& a, const ResultsStore& b) {
  if (a.sampleCount != b.sampleCount || a.traceCount != b.traceCount) return ::testing::AssertionFailure() << "shape";
  for (int r = 0; r < a.traceCount; ++r) {
    if (!SameBits(a.traceDistances[r], b.traceDistances[r])) return ::testing::AssertionFailure() << "distance " << r;
    for (int k = 0; k < a.sampleCount; ++k) {
      if (!SameBits(a.timeTraces[r][k], b.timeTraces[r][k])) {
        return ::testing::AssertionFailure() << "power, trace " << r << " sample " << k;
      }
      if (!SameBits(a.spectrumTraces[r][k], b.spectrumTraces[r][k])) {
        return ::testing::AssertionFailure() << "spectrum, trace " << r << " sample " << k;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// 2^16 samples of a chirped soliton with every term on; few steps, so that
// the test stays cheap, but each pass of each transform is split.
SimulationRequest LargeRun(bool generalized, StepMethod method) {
  return RequestOf({.samples = 1 << 16,
                    .steps = 4,
                    .traces = 3,
                    .distance = 0.04,
                    .timeScale = 40,
                    .peakPower = 4,
                    .chirp = 0.5,
                    .alpha = 0.05,
                    .beta3 = 0.1,
                    .gamma = 1.3,
                    .ramanTime = generalized ? 0.02 : 0.0,
                    .steepening = generalized ? 0.01 : 0.0,
                    .method = method});
}

TEST(ThreadedRun, TheBitsAreTheSameAtAnyThreadCount) {
  struct Case {
    const char* name;
    bool generalized;
    StepMethod method;
  };
  for (const Case& c : {Case{"Kerr step", false, StepMethod::splitStep},
                        Case{"generalized step", true, StepMethod::splitStep},
                        Case{"RK4IP", true, StepMethod::rk4ip}}) {
    SimulationRequest request = LargeRun(c.generalized, c.method);
    request.threads = 1;
    ResultsStore alone;
    ASSERT_EQ(RunSimulation(request, alone), 0) << c.name;
    for (const unsigned threads : {2u, 3u, 5u, 8u}) {
      request.threads = threads;
      ResultsStore shared;
      ASSERT_EQ(RunSimulation(request, shared), 0) << c.name;
      EXPECT_TRUE(SameStore(shared, alone)) << c.name << ", " << threads << " threads";
    }
  }
}

// The half step with one exponential per sample, as the equation's operator
// is written: field * exp((i g |A|^2 - a/2) * distance).
Complex LiteralNonlinearStep(const Complex& field, double gamma, double alpha, double distance) {
  const double magnitude = abs(field);
  const double power = magnitude * magnitude;
  return field * exp((kImaginaryUnit * gamma * power - alpha / 2) * distance);
}

// Every class of sample (signed zeros, subnormals, powers that overflow,
// infinities, NaN) under every class of gamma, alpha and step.
TEST(ThreadedRun, TheSharedLossFactorGivesTheBitsOfOneExponentialPerSample) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double tiny = std::numeric_limits<double>::denorm_min();
  const std::vector<double> parts = {0.0, -0.0, tiny, -3 * tiny, 1e-300, 0.7, -1.9, 1e154, -3e200, inf, -inf, nan};
  std::vector<Complex> field;
  for (double re : parts) {
    for (double im : parts) field.emplace_back(re, im);
  }
  while ((field.size() & (field.size() - 1)) != 0) field.emplace_back(0.5, -0.25);
  const int count = static_cast<int>(field.size());
  const std::vector<double> omega(field.size(), 0.0);
  const std::vector<double> coefficients = {0.0, -0.0, 1.3, -2.0, 1e300, inf, -inf, nan};
  for (double gamma : coefficients) {
    for (double alpha : coefficients) {
      for (double h : {0.01, -0.5, 1e300, 0.0}) {
        RecordingSink sink;
        CPropagator propagator(field.data(), omega.data(), 1.0, h, count, &sink);
        ASSERT_TRUE(propagator.IsReady());
        propagator.SetNonlinearity(gamma);
        propagator.SetLoss(alpha);
        // A read takes half a step off the field and puts it back: the first
        // read shows the input less half a step, the second that value with
        // half a step put on and taken off again.
        std::vector<Complex> first(field.size()), second(field.size());
        propagator.GetField(first.data());
        propagator.GetField(second.data());
        for (std::size_t n = 0; n < field.size(); ++n) {
          const Complex once = LiteralNonlinearStep(field[n], gamma, alpha, -(h / 2));
          const Complex twice =
              LiteralNonlinearStep(LiteralNonlinearStep(once, gamma, alpha, h / 2), gamma, alpha, -(h / 2));
          for (const auto& [out, expected] : {std::pair{first[n], once}, std::pair{second[n], twice}}) {
            ASSERT_TRUE(SameBits(out.re, expected.re) && SameBits(out.im, expected.im))
                << "sample (" << field[n].re << ", " << field[n].im << "), gamma " << gamma << ", alpha " << alpha
                << ", h " << h << ": (" << out.re << ", " << out.im << ") vs (" << expected.re << ", "
                << expected.im << ")";
          }
        }
      }
    }
  }
}

}  // namespace
