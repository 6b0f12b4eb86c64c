// The operators of the general equation: dispersion from betas and from the
// two kinds of table, their flat extension, and the Raman responses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "engine/FFTPlan.h"
#include "model/CubicSpline.h"
#include "model/FibreModel.h"
#include "model/RamanResponse.h"

namespace {

constexpr double kC = 299792.458;  // nm/ps

// beta2 = -20 ps^2/km and beta3 = 0.1 ps^3/km at 1550 nm, per metre.
constexpr double kBeta2 = -0.02, kBeta3 = 1e-4;

RunDescription Grid() {
  RunDescription run;
  run.pulse.wavelength = 1550;
  run.pulse.t0 = 0.1;
  run.fibre.length = 1;
  run.fibre.gamma = 0.001;
  run.samples = 256;
  run.window = 10;  // w from -80 to +80 rad/ps: 1487 to 1618 nm
  return run;
}

// The dispersion operator's phase per metre at sample k.
double Beta(const FibreModel& model, int k) { return model.linear[k].im; }

TEST(FibreModel, DispersionTablesGiveTheBetasTheyWereMadeFrom) {
  RunDescription betas = Grid();
  betas.fibre.betas = {kBeta2, kBeta3};
  FibreModel reference;
  ASSERT_FALSE(BuildFibreModel(betas, reference));
  const double w0 = reference.carrier;

  // D(lambda) = -2 pi c beta2(w) / lambda^2 (ps/(nm km)), beta2(w) = beta2 + beta3 w.
  RunDescription dTable = Grid();
  dTable.fibre.dispersion = DispersionSource::dTable;
  // The index: beta = n (w0 + w)/c with beta = b0 + b1 w + beta2 w^2/2 + beta3 w^3/6.
  RunDescription indexTable = Grid();
  indexTable.fibre.dispersion = DispersionSource::indexTable;
  const double b0 = 1.45 * w0 / 2.99792458e-4, b1 = 1.47 / 2.99792458e-4;
  for (double lambda = 1400; lambda <= 1700; lambda += 5) {
    const double w = 2 * M_PI * kC / lambda - w0;
    dTable.fibre.dispersionTable.rows.push_back({lambda, -2 * M_PI * kC * (kBeta2 + kBeta3 * w) * 1e3 / (lambda * lambda)});
    const double beta = b0 + b1 * w + kBeta2 * w * w / 2 + kBeta3 * w * w * w / 6;
    indexTable.fibre.dispersionTable.rows.push_back({lambda, beta * 2.99792458e-4 / (w0 + w)});
  }
  for (const RunDescription* run : {&dTable, &indexTable}) {
    FibreModel model;
    ASSERT_FALSE(BuildFibreModel(*run, model));
    EXPECT_TRUE(model.warnings.empty());
    double largest = 0, worst = 0;
    for (int k = 0; k < 256; ++k) {
      largest = std::max(largest, std::fabs(Beta(reference, k)));
      worst = std::max(worst, std::fabs(Beta(model, k) - Beta(reference, k)));
    }
    EXPECT_LT(worst / largest, 1e-3) << (run == &dTable ? "D table" : "index table");
  }
}

TEST(FibreModel, HoldsATablesEndValuesBeyondItWithAWarning) {
  RunDescription run = Grid();
  run.fibre.dispersion = DispersionSource::dTable;
  run.fibre.dispersionTable.path = "d.txt";
  run.fibre.dispersionTable.rows = {{1540, 17}, {1550, 17}, {1560, 17}, {1570, 17}};
  FibreModel model;
  ASSERT_FALSE(BuildFibreModel(run, model));
  ASSERT_EQ(model.warnings.size(), 1u);
  EXPECT_NE(model.warnings[0].find("the dispersion table d.txt covers 1540 nm to 1570 nm but the grid reaches from"),
            std::string::npos)
      << model.warnings[0];
  EXPECT_NE(model.warnings[0].find("outside the table its end values hold"), std::string::npos);
  // Beyond the table D holds its end value: beta2 = -lambda^2 D/(2 pi c) of
  // the sample's own wavelength, not an extrapolated D.
  const CubicSpline flat({1540, 1570}, {17, 17});
  EXPECT_EQ(flat(1200), 17);
  EXPECT_EQ(flat(1900), 17);
}

TEST(FibreModel, CubicSplineIsExactOnStraightLinesAndPassesItsPoints) {
  const CubicSpline line({0, 1, 3, 4}, {1, 3, 7, 9});
  for (const double x : {0.0, 0.5, 2.0, 3.7, 4.0}) EXPECT_NEAR(line(x), 1 + 2 * x, 1e-12) << x;
  const CubicSpline curve({0, 1, 2, 4}, {0, 1, 0, 5});
  EXPECT_EQ(curve(1), 1);
  EXPECT_EQ(curve(4), 5);
}

TEST(RamanResponses, AreNormalisedAndHaveTheirKnownMoments) {
  for (const RamanModel model : {RamanModel::blowWood, RamanModel::linAgrawal, RamanModel::hollenbeckCantrell}) {
    RamanDescription raman;
    raman.model = model;
    raman.fraction = 1;
    const double h = 2e-4;  // 0.2 fs, against the fastest mode's 27 fs
    double integral = RamanResponse(raman, 0) * h / 2;  // the trapezoid rule
    for (int i = 1; i < 25000; ++i) integral += RamanResponse(raman, i * h) * h;
    EXPECT_NEAR(integral, 1.0, 1e-4) << static_cast<int>(model);
  }
  // Blow-Wood's first moment in closed form: 2 tau1^2 tau2 / (tau1^2 + tau2^2).
  RamanDescription blowWood;
  blowWood.model = RamanModel::blowWood;
  blowWood.fraction = 0.18;
  const double t1 = 0.0122, t2 = 0.032;
  EXPECT_NEAR(RamanResponseTime(blowWood), 0.18 * 2 * t1 * t1 * t2 / (t1 * t1 + t2 * t2), 1e-9);
}

TEST(RamanResponses, HollenbeckCantrellGainPeaksNear13THz) {
  // Im H(f) = int h(t) sin(2 pi f t) dt: the Raman gain of silica peaks at 13.2 THz.
  RamanDescription raman;
  raman.model = RamanModel::hollenbeckCantrell;
  const double h = 5e-4;  // 0.5 fs over 3 ps
  std::vector<double> response(6000);
  for (std::size_t i = 0; i < response.size(); ++i) response[i] = RamanResponse(raman, static_cast<double>(i) * h);
  double best = 0, bestFrequency = 0;
  for (double f = 5; f <= 20; f += 0.1) {
    double gain = 0;
    for (std::size_t i = 1; i < response.size(); ++i)
      gain += response[i] * std::sin(2 * M_PI * f * static_cast<double>(i) * h) * h;
    if (gain > best) {
      best = gain;
      bestFrequency = f;
    }
  }
  EXPECT_NEAR(bestFrequency, 13.2, 0.5);
}

}  // namespace

namespace {

TEST(FibreModel, GammaFromN2AndTheEffectiveArea) {
  RunDescription run = Grid();
  run.fibre.gammaFromArea = true;
  run.fibre.n2 = 2.6e-20;
  run.fibre.effectiveArea = 80;
  FibreModel model;
  ASSERT_FALSE(BuildFibreModel(run, model));
  // In SI units: n2 w0 / (c Aeff), w0 = 2 pi c / 1550 nm.
  const double w0 = 2 * M_PI * 299792458.0 / 1550e-9;
  const double gamma = 2.6e-20 * w0 / (299792458.0 * 80e-12);
  EXPECT_NEAR(model.nonlinear[128].im, gamma, gamma * 1e-12);
  EXPECT_EQ(model.nonlinear[128].re, 0.0);
}

TEST(FibreModel, PulseFromATableIsInterpolatedAndZeroOutsideIt) {
  RunDescription run = Grid();
  run.pulse.shape = PulseShape::file;
  run.pulse.file.path = "pulse.txt";
  // A chirped Gaussian of T0 = 200 fs, sampled every 20 fs over +-1 ps
  // (times in fs, then re and im of A in sqrt(W)).
  const auto field = [](double t) {
    const double x = t / 0.2;
    return exp(Complex(-x * x / 2, -0.5 * x * x / 2)) * 3.0;
  };
  for (double fs = -1000; fs <= 1000; fs += 20) {
    const Complex a = field(fs * 1e-3);
    run.pulse.file.rows.push_back({fs, a.re, a.im});
  }
  FibreModel model;
  ASSERT_FALSE(BuildFibreModel(run, model));
  const std::vector<Complex> pulse = InputPulse(run, model);
  double worst = 0;
  for (int i = 0; i < 256; ++i) {
    const double t = model.time[i];
    const Complex expected = std::fabs(t) <= 1.0 ? field(t) : Complex();
    worst = std::max(worst, std::hypot(pulse[i].re - expected.re, pulse[i].im - expected.im));
  }
  EXPECT_LT(worst / 3, 1e-4);
  EXPECT_EQ(pulse[0].re, 0.0);  // -5 ps, outside the table

  // A table reaching beyond the window is refused.
  run.pulse.file.rows.push_back({6000, 0, 0});
  const auto error = BuildFibreModel(run, model);
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("pulse.txt: the table's times"), std::string::npos) << *error;
}

}  // namespace

namespace {

TEST(RamanResponses, SampledTransformConvolutionEqualsTheLinearOneForAPulseInsideTheWindow) {
  // The circular convolution by transforms against the plain causal sum
  // y[n] = sum over m <= n of I[m] h[n - m] dT, for a 60 fs pulse in a 2 ps
  // window (2 fs samples): no wrap-around, and the lags in the right place.
  RunDescription run = Grid();
  run.samples = 1024;
  run.window = 2.048;
  run.raman.model = RamanModel::blowWood;
  run.raman.fraction = 0.18;
  run.raman.discretisation = RamanDiscretisation::sampled;
  FibreModel model;
  ASSERT_FALSE(BuildFibreModel(run, model));
  const int n = 1024;
  std::vector<Complex> intensity(n);
  for (int i = 0; i < n; ++i) intensity[i] = Complex(std::exp(-std::pow(model.time[i] / 0.06, 2)), 0.0);
  const std::vector<double> h = SampledRamanResponse(run.raman, model.dT, n / 2);
  double largest = 0, worst = 0;
  std::vector<double> direct(n, 0.0);
  for (int i = 0; i < n; ++i) {
    for (int m = std::max(0, i - n / 2 + 1); m <= i; ++m) direct[i] += intensity[m].re * h[i - m] * model.dT;
    largest = std::max(largest, direct[i]);
  }
  FFTPlan::Made made = FFTPlan::Make(n, nullptr);
  ASSERT_TRUE(made);
  const FFTPlan& plan = *made.plan;
  std::vector<double> work(2 * n);
  plan.Forward(intensity.data(), intensity.data(), work.data());
  for (int k = 0; k < n; ++k) intensity[k] = intensity[k] * model.ramanTransform[k];
  plan.Inverse(intensity.data(), intensity.data(), work.data());
  for (int i = 0; i < n; ++i) worst = std::max(worst, std::fabs(intensity[i].re - direct[i]));
  EXPECT_LT(worst / largest, 1e-12);
  // The response lags the pulse: its peak comes after the intensity's.
  EXPECT_GT(std::max_element(direct.begin(), direct.end()) - direct.begin(), n / 2);
}

}  // namespace

namespace {

// The grid's convolution F^-1[H F[I]] of a Gaussian intensity.
std::vector<double> ConvolvedOnTheGrid(const FibreModel& model, const std::vector<double>& intensity) {
  const int n = model.count;
  std::vector<Complex> values(n);
  for (int i = 0; i < n; ++i) values[i] = Complex(intensity[i], 0.0);
  FFTPlan::Made made = FFTPlan::Make(n, nullptr);
  std::vector<double> work(2 * n);
  made.plan->Forward(values.data(), values.data(), work.data());
  for (int k = 0; k < n; ++k) values[k] = values[k] * model.ramanTransform[k];
  made.plan->Inverse(values.data(), values.data(), work.data());
  std::vector<double> out(n);
  for (int i = 0; i < n; ++i) out[i] = values[i].re;
  return out;
}

RunDescription RamanGrid(RamanModel response, int samples, double window) {
  RunDescription run = Grid();
  run.samples = samples;
  run.window = window;
  run.raman.model = response;
  run.raman.fraction = 0.18;
  return run;
}

TEST(RamanResponses, AnalyticTransformConvolvesAsTheContinuousResponse) {
  // Each closed-form H against the integral of h_R(s) I(T - s) ds taken by
  // Simpson's rule at 0.05 fs, for a 40 fs Gaussian on 2 fs samples.
  for (const RamanModel response : {RamanModel::blowWood, RamanModel::linAgrawal, RamanModel::hollenbeckCantrell}) {
    const RunDescription run = RamanGrid(response, 2048, 4.096);
    FibreModel model;
    ASSERT_FALSE(BuildFibreModel(run, model));
    const auto gaussian = [](double t) { return std::exp(-std::pow(t / 0.04, 2)); };
    std::vector<double> intensity(2048);
    for (int i = 0; i < 2048; ++i) intensity[i] = gaussian(model.time[i]);
    const std::vector<double> grid = ConvolvedOnTheGrid(model, intensity);
    const double ds = 5e-5;
    std::vector<double> h(40001);  // 0 .. 2 ps
    for (std::size_t j = 0; j < h.size(); ++j) h[j] = RamanResponse(run.raman, static_cast<double>(j) * ds);
    double worst = 0, largest = 0;
    for (int i = 1024 - 40; i < 1024 + 200; i += 4) {
      double sum = h[0] * gaussian(model.time[i]);  // Simpson's rule (h.size() - 1 intervals, even)
      for (std::size_t j = 1; j < h.size(); ++j)
        sum += (j + 1 == h.size() ? 1 : j % 2 == 1 ? 4 : 2) * h[j] * gaussian(model.time[i] - static_cast<double>(j) * ds);
      sum *= ds / 3;
      largest = std::max(largest, std::fabs(sum));
      worst = std::max(worst, std::fabs(grid[i] - sum));
    }
    EXPECT_LT(worst / largest, 1e-8) << static_cast<int>(response);
  }
}

TEST(RamanResponses, DelayOfTheRespondedIntensityIsTheFirstMomentAtAnyStep) {
  // A slowly varying intensity comes out of h_R delayed by the first moment
  // of h_R, T_R / f_R (blow-wood: 2 tau1^2 tau2 / (tau1^2 + tau2^2) = 8.12 fs).
  // The closed-form transform gives it at every dT; the sampled response
  // drifts with dT (+1.5 % at 5 fs).
  RamanDescription blowWood;
  blowWood.model = RamanModel::blowWood;
  blowWood.fraction = 0.18;
  const double moment = RamanResponseTime(blowWood) / 0.18;
  struct Case {
    RamanDiscretisation discretisation;
    int samples;  // over 5.12 ps: dT 5, 2.5 and 1.25 fs
    double within;
  } cases[] = {
      {RamanDiscretisation::analytic, 1024, 1e-4},  {RamanDiscretisation::analytic, 2048, 1e-4},
      {RamanDiscretisation::analytic, 4096, 1e-4},  {RamanDiscretisation::sampled, 4096, 2e-3},
  };
  for (const Case& c : cases) {
    RunDescription run = RamanGrid(RamanModel::blowWood, c.samples, 5.12);
    run.raman.discretisation = c.discretisation;
    FibreModel model;
    ASSERT_FALSE(BuildFibreModel(run, model));
    std::vector<double> intensity(c.samples);
    for (int i = 0; i < c.samples; ++i) intensity[i] = std::exp(-std::pow(model.time[i] / 0.2, 2));
    const std::vector<double> out = ConvolvedOnTheGrid(model, intensity);
    double delay = 0, total = 0;
    for (int i = 0; i < c.samples; ++i) {
      delay += model.time[i] * out[i];
      total += out[i];
    }
    EXPECT_NEAR(delay / total / moment, 1.0, c.within) << c.samples << " samples";
    EXPECT_NEAR(total, std::accumulate(intensity.begin(), intensity.end(), 0.0), 1e-9 * total);
  }
  // And the sampled response at 5 fs is off by more than 1 %.
  RunDescription coarse = RamanGrid(RamanModel::blowWood, 1024, 5.12);
  coarse.raman.discretisation = RamanDiscretisation::sampled;
  FibreModel model;
  ASSERT_FALSE(BuildFibreModel(coarse, model));
  const double slope = model.ramanTransform[513].im / model.omega[513];  // Im H(w) / w near 0: the moment
  EXPECT_GT(slope / moment - 1, 0.01);
}

TEST(RamanResponses, FaddeevaFunctionMatchesItsKnownValues) {
  // W(i y) = exp(y^2) erfc(y), and W(z) = i/(sqrt(pi) z) (1 + 1/(2 z^2) + ...) far out.
  for (const double y : {0.1, 0.5, 1.0, 3.0}) {
    const std::complex<double> w = Faddeeva({0.0, y});
    EXPECT_NEAR(w.real(), std::exp(y * y) * std::erfc(y), 1e-13) << y;
    EXPECT_NEAR(w.imag(), 0.0, 1e-13);
  }
  const std::complex<double> far(300.0, 0.4);
  const std::complex<double> asymptote = std::complex<double>(0, 1) / (std::sqrt(M_PI) * far) * (1.0 + 0.5 / (far * far));
  EXPECT_LT(std::abs(Faddeeva(far) - asymptote) / std::abs(asymptote), 1e-9);
}

}  // namespace
