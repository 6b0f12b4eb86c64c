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
#include "model/ModelRun.h"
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

// Fused silica's index (Malitson's Sellmeier fit), lambda in nm.
double Sellmeier(double nm) {
  const double l2 = nm * nm * 1e-6;
  return std::sqrt(1 + 0.6961663 * l2 / (l2 - 0.0684043 * 0.0684043) + 0.4079426 * l2 / (l2 - 0.1162414 * 0.1162414) +
                   0.8974794 * l2 / (l2 - 9.896161 * 9.896161));
}

// beta(w) of that index at 835 nm + w, per metre.
double SilicaBeta(double w) {
  const double w0 = 2 * M_PI * kC / 835;
  return Sellmeier(2 * M_PI * kC / (w0 + w)) * (w0 + w) / 2.99792458e-4;
}

// The silica fibre on a grid of N samples over a window (ps) at 835 nm with
// a table from 400 to 1600 nm every `step` nm: its index, or D of its beta2.
RunDescription SilicaTable(DispersionSource source, int samples, double window = 0.5, double step = 25) {
  RunDescription run = Grid();
  run.pulse.wavelength = 835;
  run.samples = samples;
  run.window = window;
  run.fibre.dispersion = source;
  run.fibre.dispersionTable.path = "silica.txt";
  const double w0 = 2 * M_PI * kC / 835;
  for (double lambda = 400; lambda <= 1600 + 1e-9; lambda += step) {
    const double w = 2 * M_PI * kC / lambda - w0, d = 0.5;
    const double beta2 = (SilicaBeta(w + d) - 2 * SilicaBeta(w) + SilicaBeta(w - d)) / (d * d);
    run.fibre.dispersionTable.rows.push_back(
        {lambda, source == DispersionSource::indexTable ? Sellmeier(lambda)
                                                        : -2 * M_PI * kC * beta2 * 1e3 / (lambda * lambda)});
  }
  return run;
}

TEST(FibreModel, BeyondADispersionTableBeta2HoldsAndTheGroupDelayIsContinuous) {
  // 128 samples stay inside the table (+-804 rad/ps), 2048 reach far beyond
  // it and beyond zero frequency. The samples both grids share are the same
  // bits; beyond the table beta2 keeps its end value, and the group delay
  // beta1 has no jump: an index held at its end value would give the light
  // there the phase velocity as group velocity, a jump of (n_g - n)/c, some
  // 50 ps/m in silica.
  for (const DispersionSource source : {DispersionSource::dTable, DispersionSource::indexTable}) {
    FibreModel inside, wide;
    ASSERT_FALSE(BuildFibreModel(SilicaTable(source, 128), inside));
    ASSERT_FALSE(BuildFibreModel(SilicaTable(source, 2048), wide));
    EXPECT_TRUE(inside.warnings.empty());
    ASSERT_EQ(wide.warnings.size(), 1u);
    EXPECT_NE(wide.warnings[0].find("the dispersion table silica.txt covers 400 nm to 1600 nm but the grid reaches "
                                    "from"),
              std::string::npos)
        << wide.warnings[0];
    EXPECT_NE(wide.warnings[0].find("beyond it beta2 holds its value at the table's end"), std::string::npos);
    for (int k = 0; k < 128; ++k) EXPECT_EQ(Beta(inside, k), Beta(wide, k + 1024 - 64)) << k;

    const double dw = wide.omega[1] - wide.omega[0];
    const auto secondDifference = [&](int k) {
      return (Beta(wide, k + 1) - 2 * Beta(wide, k) + Beta(wide, k - 1)) / (dw * dw);
    };
    const auto delay = [&](int k) { return (Beta(wide, k + 1) - Beta(wide, k - 1)) / (2 * dw); };
    const ::FibreModel::TableReach& reach = wide.tableReaches.at(0);
    double largest = 0;
    for (int k = 1; k < 2047; ++k) largest = std::max(largest, std::fabs(secondDifference(k)));
    for (int k = 2; k < 2046; ++k) EXPECT_LT(std::fabs(delay(k + 1) - delay(k)), 1.5 * largest * dw) << k;
    // beta2 on each side beyond the table: that of its first sample beyond,
    // close to that of the last sample inside, and for the D table the end
    // row's -lambda^2 D / (2 pi c).
    const auto& rows = SilicaTable(source, 2048).fibre.dispersionTable.rows;
    for (const int side : {-1, 1}) {
      int first = 1024;
      while (wide.omega[first] >= reach.lowest && wide.omega[first] <= reach.highest) first += side;
      const double held = secondDifference(first + side);
      EXPECT_LT(std::fabs(held - secondDifference(first - 2 * side)), 0.05 * largest) << side;
      int beyond = 0;
      for (int k = first + side; k > 0 && k < 2047; k += side, ++beyond)
        EXPECT_NEAR(secondDifference(k), held, 1e-6 * largest) << k;
      EXPECT_GT(beyond, 100);
      if (source == DispersionSource::dTable) {
        const auto& row = side < 0 ? rows.back() : rows.front();
        EXPECT_NEAR(held, -row[0] * row[0] * row[1] / (2 * M_PI * kC) * 1e-3, 1e-3 * largest) << side;
      }
    }
  }
}

// beta2, beta3, beta4 at the carrier by a least-squares fit of degree 6 to
// beta(w) over +-150 rad/ps.
std::vector<double> CarrierBetas(const std::vector<double>& w, const std::vector<double>& beta) {
  const int m = 7;
  double a[m][m + 1] = {};
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (std::fabs(w[i]) > 150) continue;
    double p[m];
    p[0] = 1;
    for (int j = 1; j < m; ++j) p[j] = p[j - 1] * w[i] / 100;
    for (int r = 0; r < m; ++r) {
      for (int c = 0; c < m; ++c) a[r][c] += p[r] * p[c];
      a[r][m] += p[r] * beta[i];
    }
  }
  for (int i = 0; i < m; ++i)
    for (int r = i + 1; r < m; ++r) {
      const double f = a[r][i] / a[i][i];
      for (int c = i; c <= m; ++c) a[r][c] -= f * a[i][c];
    }
  double x[m];
  for (int i = m; i-- > 0;) {
    double sum = a[i][m];
    for (int j = i + 1; j < m; ++j) sum -= a[i][j] * x[j];
    x[i] = sum / a[i][i];
  }
  return {x[2] * 2 / 1e4, x[3] * 6 / 1e6, x[4] * 24 / 1e8};
}

TEST(FibreModel, IndexTableIsInterpolatedAsBetaOverFrequency) {
  // A table every 25 nm of silica's index: a spline of beta over w gives
  // beta2 and beta3 at the carrier some twenty and ten times closer than a
  // natural spline of n over the wavelength, beta4 twice as close, and beta2
  // across the whole table within 1 % (a natural spline of either would force
  // beta2 to 0 at the table's ends).
  const RunDescription run = SilicaTable(DispersionSource::indexTable, 4096, 5.0);
  FibreModel model;
  ASSERT_FALSE(BuildFibreModel(run, model));
  std::vector<double> lambda, index;
  for (const auto& row : run.fibre.dispersionTable.rows) {
    lambda.push_back(row[0]);
    index.push_back(row[1]);
  }
  const CubicSpline overWavelength(lambda, index);
  std::vector<double> w, fromModel, exact, fromWavelength;
  for (int k = 0; k < 4096; ++k) {
    w.push_back(model.omega[k]);
    fromModel.push_back(Beta(model, k));
    exact.push_back(SilicaBeta(w.back()));
    const double absolute = model.carrier + w.back();
    fromWavelength.push_back(absolute > 0 ? overWavelength(2 * M_PI * kC / absolute) * absolute / 2.99792458e-4 : 0);
  }
  const std::vector<double> a = CarrierBetas(w, fromModel), b = CarrierBetas(w, exact), c = CarrierBetas(w, fromWavelength);
  // (beta over w: 4e-7, 4e-5 and 1.5e-3 off; n over lambda: 9e-6, 4e-4, 3e-3)
  EXPECT_NEAR(a[0] / b[0], 1.0, 1e-6);
  EXPECT_NEAR(a[1] / b[1], 1.0, 1e-4);
  EXPECT_NEAR(a[2] / b[2], 1.0, 2e-3);
  EXPECT_GT(std::fabs(c[0] / b[0] - 1), 5 * std::fabs(a[0] / b[0] - 1));
  EXPECT_GT(std::fabs(c[1] / b[1] - 1), 5 * std::fabs(a[1] / b[1] - 1));
  EXPECT_GT(std::fabs(c[2] / b[2] - 1), std::fabs(a[2] / b[2] - 1));

  const double dw = model.omega[1] - model.omega[0];
  const ::FibreModel::TableReach& reach = model.tableReaches.at(0);
  double worst = 0, largest = 0;
  for (int k = 1; k < 4095; ++k) {
    if (model.omega[k - 1] < reach.lowest || model.omega[k + 1] > reach.highest) continue;
    const double second = (fromModel[k + 1] - 2 * fromModel[k] + fromModel[k - 1]) / (dw * dw);
    const double truth = (exact[k + 1] - 2 * exact[k] + exact[k - 1]) / (dw * dw);
    worst = std::max(worst, std::fabs(second - truth));
    largest = std::max(largest, std::fabs(truth));
  }
  EXPECT_LT(worst / largest, 0.01);
}

TEST(FibreModel, TheWarningSaysHowMuchLightWentBeyondTheTable) {
  // A 20 fs Gaussian without nonlinearity keeps its spectrum exp(-w^2 T0^2):
  // the fraction beyond a table from 820 to 850 nm is the erfc of its ends.
  RunDescription run = SilicaTable(DispersionSource::indexTable, 2048, 20.0, 5);
  run.fibre.gamma = 0;
  run.fibre.length = 0.001;
  run.pulse.shape = PulseShape::gaussian;
  run.pulse.t0 = 0.02;
  run.pulse.peakPower = 1;
  run.output.traces = 2;
  auto& rows = run.fibre.dispersionTable.rows;
  rows.erase(std::remove_if(rows.begin(), rows.end(), [](const auto& row) { return row[0] < 820 || row[0] > 850; }),
             rows.end());
  const ModelResults r = RunModel(run);
  ASSERT_TRUE(r.failure.empty()) << r.failure;
  ASSERT_EQ(r.model.warnings.size(), 1u);
  const std::string& warning = r.model.warnings[0];
  const auto at = warning.find("the traces had at most ");
  ASSERT_NE(at, std::string::npos) << warning;
  const double reported = std::stod(warning.substr(at + 23));
  const double w0 = 2 * M_PI * kC / 835, low = 2 * M_PI * kC / 850 - w0, high = 2 * M_PI * kC / 820 - w0;
  EXPECT_NEAR(reported, (std::erfc(high * 0.02) + std::erfc(-low * 0.02)) / 2, 0.02 * reported) << warning;
  EXPECT_NE(warning.find(" of their energy beyond it (at "), std::string::npos) << warning;
}

TEST(FibreModel, CubicSplineIsExactOnStraightLinesAndPassesItsPoints) {
  const CubicSpline line({0, 1, 3, 4}, {1, 3, 7, 9});
  for (const double x : {0.0, 0.5, 2.0, 3.7, 4.0}) EXPECT_NEAR(line(x), 1 + 2 * x, 1e-12) << x;
  const CubicSpline curve({0, 1, 2, 4}, {0, 1, 0, 5});
  EXPECT_EQ(curve(1), 1);
  EXPECT_EQ(curve(4), 5);
  // With each end's curvature from the cubic through its four points, a
  // cubic is reproduced with its slope and curvature.
  const auto cubic = [](double x) { return 2 - x + 0.5 * x * x - 0.25 * x * x * x; };
  std::vector<double> x = {-1, 0, 0.5, 2, 3, 4.5}, y;
  for (const double v : x) y.push_back(cubic(v));
  const CubicSpline ends(x, y, SplineEnds::endCubics);
  for (const double v : {-1.0, -0.3, 1.2, 2.7, 4.5}) {
    EXPECT_NEAR(ends(v), cubic(v), 1e-12) << v;
    EXPECT_NEAR(ends.Slope(v), -1 + v - 0.75 * v * v, 1e-12) << v;
    EXPECT_NEAR(ends.Curvature(v), 1 - 1.5 * v, 1e-12) << v;
  }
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
    int samples;  // over 5.12 ps: dT 5, 2.5, 1.25 and 0.625 fs
    double within;
  } cases[] = {
      {RamanDiscretisation::analytic, 1024, 1e-4}, {RamanDiscretisation::analytic, 2048, 1e-4},
      {RamanDiscretisation::analytic, 4096, 1e-4}, {RamanDiscretisation::analytic, 8192, 1e-4},
      {RamanDiscretisation::sampled, 4096, 2e-3},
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
  // Elsewhere W(z) = (i/pi) int exp(-t^2)/(z - t) dt, by the trapezoid rule
  // at 0.005 (exact to rounding for Im z >= 0.3), on both sides of |z| = 12
  // where the rational series hands over to the asymptotic one.
  for (const std::complex<double> z : {std::complex<double>(0.5, 0.3), {3.0, 1.0}, {-7.0, 0.5}, {11.9, 0.3},
                                       {12.1, 0.3}, {40.0, 2.0}}) {
    std::complex<double> sum = 0;
    for (int i = -4000; i <= 4000; ++i) {
      const double t = i * 0.005;
      sum += std::exp(-t * t) / (z - t);
    }
    const std::complex<double> reference = std::complex<double>(0, 0.005 / M_PI) * sum;
    EXPECT_LT(std::abs(Faddeeva(z) - reference) / std::abs(reference), 1e-11) << z;
  }
}

}  // namespace
