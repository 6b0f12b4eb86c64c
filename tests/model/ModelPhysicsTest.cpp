// The general model against physics: the soliton, the photon number, the
// Raman self-frequency shift, and convergence of the adaptive integrator.
#include <gtest/gtest.h>

#include <cmath>
#include <chrono>
#include <cstring>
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
double ShiftRate(double t0, double* predicted, int samples = 4096, double window = 0,
                 RamanDiscretisation discretisation = RamanDiscretisation::analytic, double periods = 3) {
  if (window == 0) window = std::max(10.0, 60 * t0);
  RunDescription run = FundamentalSoliton(t0, periods, samples, window);
  run.raman.model = RamanModel::blowWood;
  run.raman.fraction = 0.18;
  run.raman.discretisation = discretisation;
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

TEST(ModelPhysics, SelfFrequencyShiftDoesNotDependOnTheTimeStep) {
  // A 100 fs soliton over one soliton period on 5.12 ps at dT = 5 fs and
  // 0.625 fs: with the response's closed-form transform the shift is the
  // same (the finer grid adds only empty frequencies); the sampled response
  // shifts 1.5 % faster on the coarser grid, as its first moment is larger.
  for (const RamanDiscretisation discretisation : {RamanDiscretisation::analytic, RamanDiscretisation::sampled}) {
    double predicted = 0;
    const double coarse = ShiftRate(0.1, &predicted, 1024, 5.12, discretisation, 1);
    const double fine = ShiftRate(0.1, &predicted, 8192, 5.12, discretisation, 1);
    if (discretisation == RamanDiscretisation::analytic) {
      EXPECT_NEAR(coarse / fine, 1.0, 0.002);
    } else {
      EXPECT_GT(coarse / fine, 1.01);
    }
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

namespace {

// The benchmark's pulse through its soliton fission with gamma from n2 and
// an effective-area table of area(lambda) (um^2, lambda in nm), lossless,
// with Raman and the shock term on, on a smaller grid.
RunDescription WithAreaTable(double (*area)(double)) {
  RunDescription run = Benchmark();
  run.fibre.length = 0.012;
  run.output.traces = 3;
  run.samples = 2048;
  run.window = 3.2;  // dT 1.6 fs, as the benchmark's
  run.method.tolerance = 1e-8;
  run.fibre.gammaFromArea = true;
  run.fibre.n2 = 2.6e-20;
  NumberTable table;
  table.path = "area.txt";
  for (double lambda = 200; lambda <= 5000; lambda += 20) table.rows.push_back({lambda, area(lambda)});
  run.fibre.areaTable = table;
  return run;
}

TEST(ModelPhysics, PhotonNumberIsConservedWithAFrequencyDependentEffectiveArea) {
  struct Case {
    const char* name;
    double (*area)(double);
  } cases[] = {
      {"2.394 (lambda/835 nm)^0.5 um^2", [](double lambda) { return 2.394 * std::sqrt(lambda / 835); }},
      {"1 + 2 (lambda/um)^2 um^2", [](double lambda) { return 1 + 2 * std::pow(lambda / 1000, 2); }},
  };
  for (const Case& c : cases) {
    const ModelResults r = RunModel(WithAreaTable(c.area));
    ASSERT_TRUE(r.failure.empty()) << r.failure;
    ASSERT_FALSE(r.model.areaScale.empty());
    const double photons = PhotonNumber(r, r.spectra.back()) / PhotonNumber(r, r.spectra.front()) - 1;
    EXPECT_LT(std::fabs(photons), 1e-6) << c.name;
  }
}

TEST(ModelPhysics, AConstantAreaTableIsTheConstantGamma) {
  RunDescription table = WithAreaTable([](double) { return 2.394; });
  table.fibre.length = 0.004;
  const ModelResults fromTable = RunModel(table);
  RunDescription constant = table;
  constant.fibre.gammaFromArea = false;
  constant.fibre.areaTable.reset();
  constant.fibre.gamma = fromTable.model.nonlinear[table.samples / 2].im;  // gamma at the carrier
  EXPECT_NEAR(constant.fibre.gamma, 2.6e-20 * CarrierFrequency(835) / 2.99792458e-4 / 2.394e-12, 1e-15);
  const ModelResults fromGamma = RunModel(constant);
  ASSERT_TRUE(fromTable.failure.empty() && fromGamma.failure.empty());
  EXPECT_TRUE(fromTable.model.areaScale.empty());
  EXPECT_EQ(std::memcmp(fromTable.spectra.back().data(), fromGamma.spectra.back().data(),
                        fromGamma.spectra.back().size() * sizeof(Complex)),
            0);
}

}  // namespace
namespace {

// The shock case: a 200 fs Gaussian of 100 W in a fibre of gamma 110 /(W km)
// without dispersion, with self-steepening at 835 nm. Until the shock forms
// (near 15.9 m) its peak power stays 100 W: each intensity travels along its
// own characteristic, unchanged.
RunDescription ShockCase(int samples, double window, double length) {
  RunDescription run;
  run.pulse.shape = PulseShape::gaussian;
  run.pulse.t0 = 0.2;
  run.pulse.peakPower = 100;
  run.pulse.wavelength = 835;
  run.fibre.gamma = 0.11;
  run.fibre.length = length;
  run.shockTime = 1 / CarrierFrequency(835);
  run.samples = samples;
  run.window = window;
  run.output.traces = 5;
  return run;
}

TEST(ModelPhysics, LightAtTheWindowsEdgesIsWarnedWithTheAdviceThatMendsIt) {
  struct Case {
    const char* name;
    RunDescription run;
    const char* advice;  // nullptr: no warning
    bool peakKept;
  } cases[] = {
      // dT 2.9 fs: the steepened spectrum reaches the frequency window's
      // edges and the peak grows to 159 W; twice the samples in the same
      // window keep it.
      {"coarse", ShockCase(1024, 3, 8), "in the outer sixteenths of the frequency window: raise samples at the same "
                                        "window_ps", false},
      {"fine", ShockCase(2048, 3, 8), nullptr, true},
      {"narrow", ShockCase(512, 0.75, 4), "in the outer sixteenths of the time window: widen window_ps (and raise "
                                          "samples in proportion to keep dT = 1.46 fs)", true},
      {"narrow and coarse", ShockCase(256, 0.75, 4), "widen window_ps and raise samples more", false},
  };
  for (const Case& c : cases) {
    const ModelResults r = RunModel(c.run);
    ASSERT_TRUE(r.failure.empty()) << r.failure;
    double peak = 0;
    for (const Complex& a : r.fields.back()) peak = std::max(peak, Power(a));
    if (c.peakKept) {
      EXPECT_NEAR(peak, 100, 1e-3) << c.name;
    } else {
      EXPECT_GT(peak, 110) << c.name;
    }
    if (c.advice == nullptr) {
      EXPECT_TRUE(r.model.warnings.empty()) << c.name << ": " << r.model.warnings.front();
      continue;
    }
    ASSERT_EQ(r.model.warnings.size(), 1u) << c.name;  // once for the run
    EXPECT_NE(r.model.warnings[0].find(c.advice), std::string::npos) << c.name << ": " << r.model.warnings[0];
  }
}

TEST(ModelPhysics, LightAtOrBelowZeroFrequencyIsWarned) {
  // A 1 fs Gaussian at 835 nm has exp(-w^2 T0^2) of its spectrum at w, so
  // erfc(w0 T0) / 2 = 3.8e-4 of its energy at w0 + w <= 0.
  RunDescription run = ShockCase(1024, 0.4, 1e-6);
  run.pulse.t0 = 0.001;
  run.fibre.gamma = 0;
  run.output.traces = 2;
  const ModelResults r = RunModel(run);
  ASSERT_TRUE(r.failure.empty()) << r.failure;
  const std::string* warning = nullptr;
  for (const std::string& w : r.model.warnings)
    if (w.find("at or below zero frequency") != std::string::npos) warning = &w;
  ASSERT_TRUE(warning != nullptr);
  EXPECT_NEAR(std::stod(warning->substr(std::string("a trace had ").size())),
              std::erfc(CarrierFrequency(835) * 0.001) / 2, 1e-5)
      << *warning;
}

}  // namespace
