// The general model against physics: the soliton, the photon number, the
// Raman self-frequency shift, and convergence of the adaptive integrator.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

#include "model/RamanResponse.h"
#include "tests/model/ModelTestSupport.h"

namespace {

TEST(ModelPhysics, FundamentalSolitonIsUnchangedOverFivePeriods) {
  const RunDescription run = FundamentalSoliton(0.1, 5, 1024, 4.0);
  const ModelResults r = RunModel(run);
  ASSERT_TRUE(r.failure.empty()) << r.failure;
  ASSERT_EQ(r.fields.size(), 11u);
  EXPECT_DOUBLE_EQ(r.distances.back(), run.fibre.length);
  double peak = 0, largest = 0, spectralPeak = 0, spectralLargest = 0;
  for (std::size_t i = 0; i < r.fields[0].size(); ++i) {
    peak = std::max(peak, std::sqrt(Power(r.fields[0][i])));
    largest = std::max(largest, std::fabs(std::sqrt(Power(r.fields.back()[i])) - std::sqrt(Power(r.fields[0][i]))));
    spectralPeak = std::max(spectralPeak, std::sqrt(Power(r.spectra[0][i])));
    spectralLargest = std::max(spectralLargest, std::fabs(std::sqrt(Power(r.spectra.back()[i])) -
                                                          std::sqrt(Power(r.spectra[0][i]))));
  }
  EXPECT_LT(largest / peak, 1e-6);
  EXPECT_LT(spectralLargest / spectralPeak, 1e-6);
  // The soliton's phase turns by z / (2 L_D) (its amplitude stays real at T = 0).
  const Complex centre = r.fields.back()[512];
  const double expected = run.fibre.length * 0.02 / (2 * run.pulse.t0 * run.pulse.t0);
  EXPECT_NEAR(std::remainder(std::atan2(centre.im, centre.re) - expected, 2 * M_PI), 0.0, 1e-5);
}

TEST(ModelPhysics, PhotonNumberIsConservedWithRamanAndSelfSteepening) {
  // The benchmark through its soliton fission (near 0.8 cm): Raman and the
  // shock term move energy to the red and change the pulse's energy, but not
  // its number of photons.
  RunDescription run = Benchmark();
  run.fibre.length = 0.015;
  run.output.traces = 3;
  run.method.tolerance = 3e-8;
  const ModelResults r = RunModel(run);
  ASSERT_TRUE(r.failure.empty()) << r.failure;
  const double photons = PhotonNumber(r, r.spectra.back()) / PhotonNumber(r, r.spectra.front()) - 1;
  EXPECT_LT(std::fabs(photons), 1e-6);
  double energyIn = 0, energyOut = 0;
  for (std::size_t k = 0; k < r.spectra[0].size(); ++k) {
    energyIn += Power(r.spectra.front()[k]);
    energyOut += Power(r.spectra.back()[k]);
  }
  EXPECT_LT(energyOut / energyIn - 1, -0.01);  // energy is not conserved here
}

// The self-frequency shift of a fundamental soliton with the Blow-Wood
// response, fitted over three soliton periods, against Gordon's rate.
double ShiftRate(double t0, double* predicted) {
  const double window = std::max(10.0, 60 * t0);
  RunDescription run = FundamentalSoliton(t0, 3, 4096, window);
  run.raman.model = RamanModel::blowWood;
  run.raman.fraction = 0.18;
  run.method.tolerance = 1e-7;
  const ModelResults r = RunModel(run);
  EXPECT_TRUE(r.failure.empty()) << r.failure;
  // The least-squares slope of the centroid over distance.
  double sz = 0, sw = 0, szz = 0, szw = 0;
  const double n = static_cast<double>(r.spectra.size());
  for (std::size_t t = 0; t < r.spectra.size(); ++t) {
    const double z = r.distances[t], w = Centroid(r, r.spectra[t]);
    sz += z;
    sw += w;
    szz += z * z;
    szw += z * w;
  }
  const double tR = RamanResponseTime(run.raman);
  *predicted = -8 * tR * 0.02 / (15 * std::pow(t0, 4));
  return (n * szw - sz * sw) / (n * szz - sz * sz);
}

TEST(ModelPhysics, SelfFrequencyShiftFollowsGordonsRateForLongSolitons) {
  double predicted = 0;
  const double ratio = ShiftRate(0.3, &predicted) / predicted;
  EXPECT_NEAR(ratio, 1.0, 0.1) << "predicted " << predicted << " rad/ps/m";
  std::cout << "T0 = 300 fs: measured / first-order rate = " << ratio << "\n";
  // Shorter solitons reach the part of the Raman gain that rises faster than
  // linearly towards its peak at 13 THz: the first-order rate, which takes
  // the gain's slope at zero, falls short of the shift.
  double previous = ratio;
  for (const double t0 : {0.1, 0.05}) {
    const double shorter = ShiftRate(t0, &predicted) / predicted;
    std::cout << "T0 = " << t0 * 1000 << " fs: measured / first-order rate = " << shorter << "\n";
    EXPECT_GT(shorter, previous);
    previous = shorter;
  }
}

TEST(ModelPhysics, HalvingTheToleranceMovesTheBenchmarkLessThanTheToleranceImplies) {
  RunDescription run = Benchmark();
  run.fibre.length = 0.012;
  run.output.traces = 2;
  run.method.tolerance = 1e-6;
  const ModelResults coarse = RunModel(run);
  run.method.tolerance = 5e-7;
  const ModelResults fine = RunModel(run);
  ASSERT_TRUE(coarse.failure.empty() && fine.failure.empty());
  // The global error is at most the sum of the local ones, steps * tolerance
  // of the field's norm; a sample 40 dB down carries a hundredth of the
  // peak's amplitude, so its relative error is at most 100 times that, and
  // its intensity moves by 20 log10(1 + e) dB.
  const double bound = 20 * std::log10(1 + 100 * static_cast<double>(coarse.stats.steps) * 1e-6);
  const double moved = LargestDbDifference(fine.spectra.back(), coarse.spectra.back(), -40);
  EXPECT_LT(moved, bound);
  EXPECT_GT(fine.stats.steps, coarse.stats.steps);

  // The fixed-step method at four times the steps agrees to 0.1 dB.
  run.method.integrator = Integrator::rk4ip;
  run.method.steps = static_cast<int>(4 * coarse.stats.steps);
  const ModelResults fixed = RunModel(run);
  ASSERT_TRUE(fixed.failure.empty());
  EXPECT_LT(LargestDbDifference(fixed.spectra.back(), coarse.spectra.back(), -40), 0.1);
  EXPECT_EQ(fixed.stats.rejected, 0);
}

TEST(ModelPhysics, RecordsTracesAtTheAskedDistancesAndReportsTheSteps) {
  RunDescription run = FundamentalSoliton(0.1, 1, 256, 4.0);
  run.output.traces = 7;
  const ModelResults r = RunModel(run);
  ASSERT_EQ(r.distances.size(), 7u);
  for (int t = 0; t < 7; ++t) EXPECT_EQ(r.distances[t], t == 6 ? run.fibre.length : run.fibre.length * t / 6);
  EXPECT_GT(r.stats.steps, 6);
  EXPECT_GT(r.stats.smallestStep, 0);
  EXPECT_LE(r.stats.smallestStep, r.stats.largestStep);
  // The count the benchmark divides by: the input's transform and first
  // evaluation, four evaluations of two transforms per step tried, one
  // transform per trace read.
  EXPECT_EQ(r.stats.transforms, static_cast<std::uint64_t>(3 + 8 * (r.stats.steps + r.stats.rejected) + 7));
}

// A step held at min_step_m above the tolerance is warned of once, while the
// run goes on; each step is reported as it is taken.
TEST(ModelPhysics, WarnsOnceWhenTheStepStaysAtItsSmallestAboveTheTolerance) {
  RunDescription run = FundamentalSoliton(0.1, 1, 256, 4.0);
  run.output.traces = 2;
  run.method.tolerance = 1e-30;  // the run file refuses it; the model is asked directly
  run.method.minStep = run.method.maxStep = run.fibre.length / 1200;
  std::vector<std::string> warnings;
  long reported = 0;
  double lastZ = 0;
  ModelRunOptions options;
  options.warning = [&](const std::string& text) { warnings.push_back(text); };
  options.stepDone = [&](double z, const IntegrationStats& stats, double step) {
    EXPECT_GT(z, lastZ);
    EXPECT_LE(step, run.method.minStep * (1 + 1e-12));  // the last one lands on the end
    lastZ = z;
    reported = stats.steps;
  };
  const ModelResults r = RunModel(run, options);
  EXPECT_GE(r.stats.forced, r.stats.steps - 1);
  EXPECT_EQ(reported, r.stats.steps);
  EXPECT_EQ(lastZ, run.fibre.length);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("the step has stayed at min_step_m"), std::string::npos) << warnings[0];
  // Within the tolerance, no warning.
  run.method.tolerance = 1e-3;
  warnings.clear();
  lastZ = 0;
  RunModel(run, options);
  EXPECT_TRUE(warnings.empty());
}

}  // namespace
