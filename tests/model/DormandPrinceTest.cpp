// The fifth-order pair against physics: its order with fixed steps, the
// fundamental soliton and the recurrence of the second-order soliton.
#include <gtest/gtest.h>

#include <cmath>

#include "model/InteractionPicture.h"
#include "tests/model/ModelTestSupport.h"

namespace {

double LargestDifference(const std::vector<Complex>& a, const std::vector<Complex>& b) {
  double largest = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    largest = std::max(largest, std::hypot(a[i].re - b[i].re, a[i].im - b[i].im));
  return largest;
}

double LargestAmplitude(const std::vector<Complex>& a) {
  double largest = 0;
  for (const Complex& c : a) largest = std::max(largest, std::sqrt(Power(c)));
  return largest;
}

// The spectrum after `steps` equal steps over the run's fibre.
std::vector<Complex> FixedSteps(const FibreModel& model, const std::vector<Complex>& input, double length, int steps,
                                EmbeddedPair pair) {
  InteractionPicture picture(model, input, nullptr, pair);
  for (int s = 0; s < steps; ++s) {
    picture.TryStep(length / steps);
    picture.Accept();
  }
  return picture.Spectrum();
}

TEST(DormandPrince, HalvingTheStepDividesTheErrorByThirtyTwo) {
  // A second-order soliton with Raman and self-steepening over a tenth of
  // its period: smooth, and every term of N takes part. The error of each
  // step count is taken against 8 times as many steps.
  RunDescription run = FundamentalSoliton(0.1, 0.1, 1024, 5);
  run.pulse.peakPower *= 4;
  run.raman.model = RamanModel::blowWood;
  run.raman.fraction = 0.18;
  run.shockAtCarrier = true;
  run.shockTime = run.pulse.wavelength / (2 * kPi * kSpeedOfLightNmPerPs);
  FibreModel model;
  ASSERT_FALSE(BuildFibreModel(run, model));
  const std::vector<Complex> input = InputPulse(run, model);
  const double length = run.fibre.length;
  const std::vector<Complex> truer = FixedSteps(model, input, length, 256, EmbeddedPair::dormandPrince54);
  const double coarse = LargestDifference(FixedSteps(model, input, length, 16, EmbeddedPair::dormandPrince54), truer);
  const double fine = LargestDifference(FixedSteps(model, input, length, 32, EmbeddedPair::dormandPrince54), truer);
  EXPECT_GT(fine, 1e-12 * LargestAmplitude(truer));  // far above the rounding (1e-15)
  EXPECT_NEAR(coarse / fine, 32, 6) << coarse << " " << fine;
}

TEST(DormandPrince, KeepsTheFundamentalSolitonAndTheSecondOrdersRecurrence) {
  // Order 1 over five periods: unchanged, its phase turned by z / (2 L_D).
  // Order 2 over one period (pi/2 L_D): back to its input shape.
  for (const double order : {1.0, 2.0}) {
    SCOPED_TRACE(testing::Message() << "soliton order " << order);
    RunDescription run = FundamentalSoliton(0.1, order == 1 ? 5 : 1, 2048, 6.0);
    run.pulse.peakPower *= order * order;
    run.method.integrator = Integrator::adaptive5;
    run.method.tolerance = 1e-10;
    const ModelResults r = RunModel(run);
    ASSERT_TRUE(r.failure.empty()) << r.failure;
    EXPECT_DOUBLE_EQ(r.distances.back(), run.fibre.length);
    std::vector<Complex> start(r.fields[0].size()), end(start.size());
    for (std::size_t i = 0; i < start.size(); ++i) {
      start[i] = Complex(std::sqrt(Power(r.fields[0][i])), 0.0);
      end[i] = Complex(std::sqrt(Power(r.fields.back()[i])), 0.0);
    }
    EXPECT_LT(LargestDifference(end, start) / LargestAmplitude(start), 1e-6);
    if (order == 1) {
      const Complex centre = r.fields.back()[1024];
      const double expected = run.fibre.length * 0.02 / (2 * run.pulse.t0 * run.pulse.t0);
      EXPECT_NEAR(std::remainder(std::atan2(centre.im, centre.re) - expected, 2 * M_PI), 0.0, 1e-6);
    }
  }
}

}  // namespace
