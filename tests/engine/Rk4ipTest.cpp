// The interaction-picture Runge-Kutta propagator against physics: its order,
// the invariance of the fundamental soliton, the Raman self-frequency shift,
// and the split step where that one has converged. Soliton units: T0 = 1,
// |beta2| = 1, so the dispersion length is 1.
#include <gtest/gtest.h>

#include "engine/RunProtocol.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/CPropagator.h"
#include "engine/Rk4ipPropagator.h"
#include "engine/RunSimulation.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/RunRequests.h"

namespace {

struct Case {
  double gamma = 1, beta2 = -1, beta3 = 0, alpha = 0, ramanTime = 0, steepening = 0;
  double peakPower = 1, distance = 1;
  int samples = 1024;
  double timeScale = 10;
};

// The grids of a run: t_i = i dT - timeScale, the frequency axis as the run fills it.
struct Grids {
  explicit Grids(const Case& c) : dT(2 * c.timeScale / c.samples), time(c.samples), omega(c.samples) {
    for (int i = 0; i < c.samples; ++i) {
      time[i] = i * dT - c.timeScale;
      omega[i] = ((i - c.samples / 2) * (3.14159265359 / dT)) / (c.samples / 2);
    }
  }
  double dT;
  std::vector<double> time, omega;
};

// sqrt(P0) sech(t) after steps steps over the case's distance.
std::vector<Complex> PropagateSech(const Case& c, int steps) {
  const Grids grids(c);
  std::vector<Complex> field(c.samples);
  for (int i = 0; i < c.samples; ++i) field[i] = Complex(std::sqrt(c.peakPower) / std::cosh(grids.time[i]), 0.0);
  RecordingSink sink;
  Rk4ipPropagator propagator(field.data(), grids.omega.data(), grids.dT, c.distance / steps, c.samples, &sink);
  EXPECT_TRUE(propagator.IsReady());
  if (!propagator.IsReady()) return {};
  propagator.SetLoss(c.alpha);
  propagator.SetDispersion(c.beta2, c.beta3);
  propagator.SetNonlinearity(c.gamma);
  propagator.SetRamanTime(c.ramanTime);
  propagator.SetSelfSteepening(c.steepening);
  for (int n = 0; n < steps; ++n) propagator.Step();
  propagator.GetField(field.data());
  return field;
}

double LargestDifference(const std::vector<Complex>& a, const std::vector<Complex>& b) {
  double worst = 0;
  for (size_t k = 0; k < a.size(); ++k) worst = std::max(worst, abs(a[k] - b[k]));
  return worst;
}

TEST(Rk4ip, ConvergesAtFourthOrderWithSelfSteepeningAndRaman) {
  // A third-order soliton over one period with s = T_R = 0.01: it splits and
  // its spectrum spreads. Differences of successive halvings fall as h^4.
  const Case c{.gamma = 9, .ramanTime = 0.01, .steepening = 0.01, .distance = std::numbers::pi / 2};
  const std::vector<Complex> a = PropagateSech(c, 1000), b = PropagateSech(c, 2000), d = PropagateSech(c, 4000);
  const double coarse = LargestDifference(a, b), fine = LargestDifference(b, d);
  EXPECT_LT(coarse, 1e-3 * 3);  // small already: the peak amplitude is 3
  EXPECT_GT(fine, 1e-9);        // far above rounding, so the ratio means something
  EXPECT_GT(coarse / fine, 12.0);
  EXPECT_LT(coarse / fine, 20.0);
}

TEST(Rk4ip, FundamentalSolitonOnlyTurnsItsPhase) {
  // A(z, T) = sech(T) exp(i z / 2), with nothing to spare for the sign
  // conventions: a wrong sign of dispersion or Kerr disperses the pulse.
  const Case c{.distance = 5, .timeScale = 20};
  const std::vector<Complex> out = PropagateSech(c, 500);
  const Grids grids(c);
  double worst = 0;
  for (int i = 0; i < c.samples; ++i) {
    const Complex expected = exp(Complex(0.0, c.distance / 2)) * (1 / std::cosh(grids.time[i]));
    worst = std::max(worst, abs(out[i] - expected));
  }
  EXPECT_LT(worst, 1e-6);
}

TEST(Rk4ip, LossIsExact) {
  // Without nonlinearity a step is the exact linear factor, whatever its
  // length: the energy falls as exp(-alpha z).
  const Case c{.gamma = 0, .alpha = 0.3, .distance = 2};
  const std::vector<Complex> out = PropagateSech(c, 7);
  const Grids grids(c);
  double energy = 0, start = 0;
  for (int i = 0; i < c.samples; ++i) {
    energy += abs(out[i]) * abs(out[i]);
    start += 1 / (std::cosh(grids.time[i]) * std::cosh(grids.time[i]));
  }
  EXPECT_NEAR(energy / start, std::exp(-c.alpha * c.distance), 1e-12);
}

// Mean angular frequency of each trace's spectrum.
std::vector<double> SpectralCentres(const ResultsStore& store) {
  std::vector<double> centres;
  for (int r = 0; r < store.traceCount; ++r) {
    double sum = 0, first = 0;
    for (int k = 0; k < store.sampleCount; ++k) {
      sum += store.spectrumTraces[r][k];
      first += store.frequencyAxis[k] * store.spectrumTraces[r][k];
    }
    centres.push_back(first / sum);
  }
  return centres;
}

SimulationRequest Request(const Case& c, int steps, int traces, StepMethod method) {
  return RequestOf({.samples = c.samples,
                    .steps = steps,
                    .traces = traces,
                    .distance = c.distance,
                    .timeScale = c.timeScale,
                    .peakPower = c.peakPower,
                    .alpha = c.alpha,
                    .beta2 = c.beta2,
                    .beta3 = c.beta3,
                    .gamma = c.gamma,
                    .ramanTime = c.ramanTime,
                    .steepening = c.steepening,
                    .method = method});
}

TEST(Rk4ip, RamanShiftsAFundamentalSolitonAtTheClosedFormRate) {
  // d<w>/dz = -8 T_R |beta2| / (15 T0^4) for a fundamental soliton, towards
  // the red: on this frequency axis (the forward transform carries
  // exp(+i w T)) towards negative w.
  for (const double ramanTime : {0.005, 0.02}) {
    const Case c{.ramanTime = ramanTime, .distance = 5, .timeScale = 20};
    RecordingReceiver receiver;
    SimulationRequest request = Request(c, 500, 11, StepMethod::rk4ip);
    request.receiver = &receiver;
    ResultsStore store;
    ASSERT_EQ(RunSimulation(request, store), 0);
    const std::vector<double> centres = SpectralCentres(store);
    const double rate = -8 * ramanTime / 15;
    EXPECT_NEAR(centres.front(), 0.0, 1e-12);
    for (int r = 1; r < store.traceCount; ++r) {
      const double z = store.traceDistances[r];
      EXPECT_NEAR(centres[r] / z, rate, 0.01 * std::abs(rate)) << "T_R = " << ramanTime << ", z = " << z;
    }
  }
}

void RunInto(ResultsStore& store, const Case& c, int steps, StepMethod method) {
  RecordingReceiver receiver;
  SimulationRequest request = Request(c, steps, 11, method);
  request.receiver = &receiver;
  ASSERT_EQ(RunSimulation(request, store), 0);
}

TEST(Rk4ip, AgreesWithTheSplitStepWhereBothHaveConverged) {
  // Kerr cases: the start values, a lossy second-order soliton with
  // third-order dispersion, and a pulse in normal dispersion. The split step
  // is first order (its input lacks the leading half nonlinear step), so its
  // converged value is the extrapolation 2 S(h/2) - S(h) of two runs.
  const struct {
    const char* name;
    Case c;
  } cases[] = {
      {"third-order soliton", {.gamma = 9, .distance = std::numbers::pi / 2}},
      {"lossy N = 2 with beta3", {.gamma = 4, .beta3 = 0.05, .alpha = 0.2, .distance = 2, .timeScale = 20}},
      {"normal dispersion", {.gamma = 4, .beta2 = 1, .distance = 2, .timeScale = 40}},
  };
  for (const auto& [name, c] : cases) {
    SCOPED_TRACE(name);
    ResultsStore rk4ip, coarse, fine;
    RunInto(rk4ip, c, 2000, StepMethod::rk4ip);
    RunInto(coarse, c, 10000, StepMethod::splitStep);
    RunInto(fine, c, 20000, StepMethod::splitStep);
    const double dT = 2 * c.timeScale / c.samples;
    double inputEnergy = 0;
    for (int k = 0; k < c.samples; ++k) inputEnergy += rk4ip.timeTraces[0][k] * dT;
    for (int r = 1; r < rk4ip.traceCount; ++r) {
      const double z = rk4ip.traceDistances[r];
      ASSERT_NEAR(z, fine.traceDistances[r], 1e-12);
      double worst = 0, peak = 0, energy = 0;
      for (int k = 0; k < c.samples; ++k) {
        const double split = 2 * fine.timeTraces[r][k] - coarse.timeTraces[r][k];
        worst = std::max(worst, std::abs(rk4ip.timeTraces[r][k] - split));
        peak = std::max(peak, split);
        energy += rk4ip.timeTraces[r][k] * dT;
      }
      EXPECT_LT(worst, 1e-4 * peak) << "z = " << z;
      // Loss takes exp(-alpha z) of the energy, whatever else happens (the
      // Runge-Kutta steps keep it to their own accuracy, not to rounding).
      EXPECT_NEAR(energy, inputEnergy * std::exp(-c.alpha * z), 1e-7 * inputEnergy) << "z = " << z;
    }
  }
}

TEST(Rk4ip, RefusesWhatThePropagatorRefuses) {
  const Case c{.samples = 48};
  const Grids grids(c);
  std::vector<Complex> field(48);
  RecordingSink sink;
  Rk4ipPropagator propagator(field.data(), grids.omega.data(), grids.dT, 0.01, 48, &sink);
  EXPECT_FALSE(propagator.IsReady());
  propagator.SetLoss(0.1);  // harmless on an object that is not ready
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].text, kPropagatorNotPowerOfTwoText);
  // A run reports it as the split step's run does.
  RecordingReceiver receiver;
  SimulationRequest request = Request({.samples = 48}, 10, 2, StepMethod::rk4ip);
  request.receiver = &receiver;
  request.messages = &sink;
  ResultsStore store;
  EXPECT_EQ(RunSimulation(request, store), 1);
  EXPECT_EQ(receiver.Outcome(), kRunPropagatorNotReady);
}

TEST(Rk4ip, ReleasesEveryArrayWhateverAllocationFails) {
  const Case c{};
  const Grids grids(c);
  std::vector<Complex> field(c.samples);
  for (int failAt = 1; failAt <= 15; ++failAt) {
    CountingAllocator allocator;
    allocator.failAt = failAt;
    RecordingSink sink;
    {
      Rk4ipPropagator propagator(field.data(), grids.omega.data(), grids.dT, 0.01, c.samples, &sink, &allocator);
      const bool ready = propagator.IsReady();
      EXPECT_EQ(ready, failAt > allocator.allocations) << failAt;
      EXPECT_EQ(sink.messages.size(), ready ? 0u : 1u);
    }
    EXPECT_TRUE(allocator.live.empty()) << failAt;
    EXPECT_EQ(allocator.badReleases, 0);
  }
}

}  // namespace
