// The engine against closed-form results of fibre optics, in soliton units
// (T0 = 1, |beta2| = 1, so the dispersion length is 1).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/RunSimulation.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/RunRequests.h"

namespace {

struct Fibre {
  double alpha = 0, gamma = 0, beta2 = 0, beta3 = 0, ramanTime = 0, steepening = 0;
};

struct Pulse {
  std::string shape = "Secant";
  double peakPower = 1, width = 1, chirp = 0;
};

struct Grid {
  int samples = 1024, steps = 1000, traces = 50;
  double distance = 1.570796326795, timeScale = 10;
};

// A run as the solver window would ask for it.
void RunInto(ResultsStore& store, const Fibre& fibre, const Pulse& pulse, const Grid& grid) {
  SimulationRequest request = RequestOf({.samples = grid.samples,
                                         .steps = grid.steps,
                                         .traces = grid.traces,
                                         .distance = grid.distance,
                                         .timeScale = grid.timeScale,
                                         .peakPower = pulse.peakPower,
                                         .width = pulse.width,
                                         .chirp = pulse.chirp,
                                         .alpha = fibre.alpha,
                                         .beta2 = fibre.beta2,
                                         .beta3 = fibre.beta3,
                                         .gamma = fibre.gamma,
                                         .ramanTime = fibre.ramanTime,
                                         .steepening = fibre.steepening,
                                         .shape = pulse.shape});
  RecordingReceiver receiver;
  request.receiver = &receiver;
  ASSERT_EQ(RunSimulation(request, store), 0);
  ASSERT_EQ(receiver.Outcome(), 0);
}

double Energy(const ResultsStore& store, int trace) {
  double sum = 0;
  for (int k = 0; k < store.sampleCount; ++k) sum += store.timeTraces[trace][k];
  return sum * (store.timeAxis[1] - store.timeAxis[0]);
}

double Peak(const double* row, int count) { return *std::max_element(row, row + count); }

double LargestDifference(const double* a, const double* b, int count) {
  double worst = 0;
  for (int k = 0; k < count; ++k) worst = std::max(worst, std::abs(a[k] - b[k]));
  return worst;
}

// The stored field starts without the leading half nonlinear step (a phase
// error of gamma P0 h / 2), so the soliton breathes slightly, by an amount
// proportional to h: about 1.3e-3 of the peak with 1000 steps over 5 L_D.
TEST(Physics, FundamentalSolitonKeepsItsShapeOverFiveDispersionLengths) {
  ResultsStore store;
  RunInto(store, {.gamma = 1, .beta2 = -1}, {}, {.steps = 1000, .traces = 6, .distance = 5, .timeScale = 20});
  const int n = store.sampleCount;
  for (int r = 0; r < store.traceCount; ++r) {
    double worstPower = 0, worstSpectrum = 0;
    for (int k = 0; k < n; ++k) {
      const double sech = 1 / std::cosh(store.timeAxis[k]);
      worstPower = std::max(worstPower, std::abs(store.timeTraces[r][k] - sech * sech));
      // |integral of sech(T) exp(i w T) dT|^2 = (pi sech(pi w / 2))^2, sampled with step dT.
      const double w = store.frequencyAxis[k];
      const double spectrum = std::numbers::pi / std::cosh(std::numbers::pi * w / 2);
      worstSpectrum = std::max(worstSpectrum, std::abs(store.spectrumTraces[r][k] - spectrum * spectrum));
    }
    EXPECT_LT(worstPower, 2e-3) << "z = " << store.traceDistances[r];
    EXPECT_LT(worstSpectrum, 2e-3 * std::numbers::pi * std::numbers::pi) << "z = " << store.traceDistances[r];
  }
}

// Third-order soliton (gamma P0 T0^2 / |beta2| = 9): the start values of the
// solver window. It returns to its input shape at z0 = pi/2.
double RecurrenceError(int steps) {
  ResultsStore store;
  RunInto(store, {.gamma = 9, .beta2 = -1}, {}, {.steps = steps, .traces = 2});
  const int n = store.sampleCount;
  return LargestDifference(store.timeTraces[1], store.timeTraces[0], n) / Peak(store.timeTraces[0], n);
}

TEST(Physics, ThirdOrderSolitonRecursAtHalfPiWithSecondOrderConvergence) {
  const double coarse = RecurrenceError(1000);
  const double fine = RecurrenceError(10000);
  EXPECT_LT(coarse, 2e-3);
  EXPECT_GT(coarse, 1e-4);  // a genuine splitting error, not a field that never moved
  EXPECT_GT(coarse / fine, 60.0);
  EXPECT_LT(coarse / fine, 160.0);
  // On the way it does change: it narrows into a peak several times higher.
  ResultsStore store;
  RunInto(store, {.gamma = 9, .beta2 = -1}, {}, {});
  double highest = 0;
  for (int r = 0; r < store.traceCount; ++r) highest = std::max(highest, Peak(store.timeTraces[r], store.sampleCount));
  EXPECT_GT(highest, 3 * Peak(store.timeTraces[0], store.sampleCount));
}

double RmsWidth(const ResultsStore& store, int trace) {
  double sum = 0, first = 0, second = 0;
  for (int k = 0; k < store.sampleCount; ++k) {
    const double t = store.timeAxis[k], p = store.timeTraces[trace][k];
    sum += p;
    first += t * p;
    second += t * t * p;
  }
  const double mean = first / sum;
  return std::sqrt(second / sum - mean * mean);
}

TEST(Physics, ChirpedGaussianBroadensAsTheClosedFormSays) {
  struct Case {
    double beta2, chirp;
  };
  for (const Case c : {Case{1, -1.5}, Case{-1, -1.5}, Case{1, 2}, Case{-0.5, 0}}) {
    ResultsStore store;
    RunInto(store, {.beta2 = c.beta2}, {.shape = "Gaussian", .chirp = c.chirp},
            {.samples = 2048, .steps = 60, .traces = 31, .distance = 3, .timeScale = 60});
    const double width0 = RmsWidth(store, 0);
    EXPECT_NEAR(width0, 1 / std::sqrt(2.0), 1e-12);
    for (int r = 1; r < store.traceCount; ++r) {
      const double z = store.traceDistances[r];
      const double expected = std::sqrt(std::pow(1 + c.chirp * c.beta2 * z, 2) + std::pow(c.beta2 * z, 2));
      EXPECT_NEAR(RmsWidth(store, r) / width0, expected, 1e-9 * expected)
          << "beta2 " << c.beta2 << " C " << c.chirp << " z " << z;
    }
  }
}

TEST(Physics, LossTakesEnergyAsExpOfMinusAlphaZFromTraceZeroOn) {
  const double alpha = 0.3;
  ResultsStore store;
  RunInto(store, {.alpha = alpha, .gamma = 1, .beta2 = -1}, {},
          {.steps = 400, .traces = 11, .distance = 2, .timeScale = 20});
  const double e0 = Energy(store, 0);
  for (int r = 1; r < store.traceCount; ++r) {
    const double z = store.traceDistances[r];
    EXPECT_NEAR(Energy(store, r) / e0, std::exp(-alpha * z), 1e-12) << "z = " << z;
  }
}

TEST(Physics, WithoutLossEnergyIsConservedInTimeAndSpectrum) {
  ResultsStore store;
  RunInto(store, {.gamma = 9, .beta2 = -1, .beta3 = 0.1}, {.chirp = 0.5}, {});
  const int n = store.sampleCount;
  const double dT = store.timeAxis[1] - store.timeAxis[0];
  const double e0 = Energy(store, 0);
  EXPECT_NEAR(e0, 2 * std::tanh(10.0), 1e-10);  // sech^2 integrated over the window
  for (int r = 0; r < store.traceCount; ++r) {
    EXPECT_NEAR(Energy(store, r) / e0, 1.0, 1e-12) << r;
    // Parseval for the centred transform: sum |dT F|^2 = N dT^2 sum |A|^2.
    double spectral = 0;
    for (int k = 0; k < n; ++k) spectral += store.spectrumTraces[r][k];
    EXPECT_NEAR(spectral / (n * dT * Energy(store, r)), 1.0, 1e-12) << r;
  }
}

// Intrapulse Raman scattering pulls a fundamental soliton's spectrum
// steadily to the red at the rate 8 T_R |beta2| / (15 T0^4) per metre.
TEST(Physics, RamanShiftsTheSolitonFrequencyAtTheClosedFormRate) {
  const double ramanTime = 0.01;
  ResultsStore store;
  RunInto(store, {.gamma = 1, .beta2 = -1, .ramanTime = ramanTime}, {},
          {.samples = 1024, .steps = 2000, .traces = 5, .distance = 8, .timeScale = 30});
  auto meanFrequency = [&](int r) {
    double sum = 0, first = 0;
    for (int k = 0; k < store.sampleCount; ++k) {
      sum += store.spectrumTraces[r][k];
      first += store.frequencyAxis[k] * store.spectrumTraces[r][k];
    }
    return first / sum;
  };
  const double rate = 8 * ramanTime / 15;
  for (int r = 1; r < store.traceCount; ++r) {
    const double shift = meanFrequency(r) - meanFrequency(0);
    // Towards lower frequency (the red), as the spectrum carries exp(+i w T).
    EXPECT_NEAR(shift, -rate * store.traceDistances[r], 0.01 * rate * store.traceDistances[r]) << r;
  }
}

}  // namespace
