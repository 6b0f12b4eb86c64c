// The spectrogram against the closed forms of Gaussians: a chirped Gaussian
// A = sqrt(P) exp(-(1 + iC) T^2 / 2 T0^2) under a Gaussian gate
// exp(-T^2 / 2 sigma^2) gives a Gaussian spectrogram whose ridge (its mean
// frequency at each delay) is w(tau) = C tau / (T0^2 + sigma^2), the
// instantaneous frequency C tau / T0^2 seen through the gate's width, and
// flat for C = 0; its marginal over delay is (1/2 pi) |A~|^2 * |G~|^2.
// The per-wavelength density keeps the energy of a broad spectrum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

#include "model/RunDescription.h"
#include "processing/SpectralDensity.h"
#include "model/Spectrogram.h"

namespace {

constexpr int kSamples = 4096;
constexpr double kWindow = 20.0;  // ps
constexpr double kT0 = 0.3;       // ps
constexpr double kPower = 2.0;    // W

struct Grid {
  double dT = kWindow / kSamples;
  std::vector<double> time, omega;
  Grid() {
    for (int k = 0; k < kSamples; ++k) {
      time.push_back((k - kSamples / 2) * dT);
      omega.push_back((k - kSamples / 2) * 2 * kPi / kWindow);
    }
  }
};

std::vector<Complex> ChirpedGaussian(const Grid& grid, double chirp) {
  std::vector<Complex> field;
  for (const double t : grid.time) {
    const double envelope = std::sqrt(kPower) * std::exp(-t * t / (2 * kT0 * kT0));
    const double phase = -chirp * t * t / (2 * kT0 * kT0);
    field.emplace_back(envelope * std::cos(phase), envelope * std::sin(phase));
  }
  return field;
}

Spectrogram Make(const Grid& grid, const std::vector<Complex>& field, const std::vector<Complex>& gate) {
  Spectrogram s;
  EXPECT_EQ(MakeSpectrogram(field.data(), gate.data(), kSamples, grid.dT, grid.omega.data(), s), std::nullopt);
  return s;
}

// sigma of the Gaussian gate of intensity FWHM F: |g|^2 = exp(-T^2/sigma^2).
double Sigma(double fwhm) { return fwhm / (2 * std::sqrt(std::log(2.0))); }

TEST(Spectrogram, RidgeOfAChirpedGaussianHasTheAnalyticSlope) {
  const Grid grid;
  const double fwhm = 0.2, sigma = Sigma(fwhm);
  for (const double chirp : {0.0, 5.0, -3.0}) {
    SCOPED_TRACE(chirp);
    const Spectrogram s = Make(grid, ChirpedGaussian(grid, chirp), GaussianGate(grid.time.data(), kSamples, fwhm));
    ASSERT_GT(s.delay.size(), 100u);  // delays every FWHM/4 or closer
    EXPECT_LE(s.delay[1] - s.delay[0], fwhm / 4);
    EXPECT_NEAR(s.gateFwhm, fwhm, grid.dT);
    const double expected = chirp / (kT0 * kT0 + sigma * sigma);
    double worst = 0.0;
    int rows = 0;
    for (std::size_t j = 0; j < s.delay.size(); ++j) {
      if (std::abs(s.delay[j]) > 2 * kT0) continue;
      double weight = 0, moment = 0;
      for (std::size_t m = 0; m < s.Columns(); ++m) {
        weight += s.Row(j)[m];
        moment += s.Row(j)[m] * s.omega[m];
      }
      worst = std::max(worst, std::abs(moment / weight - expected * s.delay[j]));
      ++rows;
    }
    EXPECT_GT(rows, 20);
    // rad/ps; the ridge spans about 2 T0 * slope = 60 rad/ps for C = 5.
    EXPECT_LT(worst, 1e-7);
  }
}

TEST(Spectrogram, MarginalOverDelayIsTheSpectrumConvolvedWithTheGates) {
  const Grid grid;
  struct Case {
    bool inputGate;
    double chirp;
  };
  for (const Case c : {Case{false, 0.0}, Case{false, 5.0}, Case{true, 0.0}, Case{true, 5.0}}) {
    SCOPED_TRACE(std::to_string(c.inputGate) + " " + std::to_string(c.chirp));
    const std::vector<Complex> field = ChirpedGaussian(grid, c.chirp);
    const double fwhm = 0.15, sigma = Sigma(fwhm);
    const Spectrogram s = Make(grid, field, c.inputGate ? field : GaussianGate(grid.time.data(), kSamples, fwhm));
    // |A~|^2 = a exp(-b w^2); the gate's |G~|^2 = 2 pi sigma^2 exp(-sigma^2 w^2), or the pulse's over P.
    const double a = 2 * kPi * kPower * kT0 * kT0 / std::sqrt(1 + c.chirp * c.chirp);
    const double b = kT0 * kT0 / (1 + c.chirp * c.chirp);
    const double ga = c.inputGate ? a / kPower : 2 * kPi * sigma * sigma, gb = c.inputGate ? b : sigma * sigma;
    const auto marginal = [&](double w) {
      return a * ga / (2 * kPi) * std::sqrt(kPi / (b + gb)) * std::exp(-b * gb * w * w / (b + gb));
    };
    const double step = s.delay[1] - s.delay[0];
    const double peak = marginal(0.0);
    double worst = 0.0;
    for (std::size_t m = 0; m < s.Columns(); ++m) {
      double sum = 0;
      for (std::size_t j = 0; j < s.delay.size(); ++j) sum += s.Row(j)[m] * step;
      worst = std::max(worst, std::abs(sum - marginal(s.omega[m])) / peak);
    }
    EXPECT_LT(worst, 1e-9);
  }
}

TEST(Spectrogram, ZeroGateAndGaussiansWithinTwoSamplesOrBeyondTheWindowAreRefused) {
  const Grid grid;
  Spectrogram s;
  const std::vector<Complex> zero(kSamples), field = ChirpedGaussian(grid, 0.0);
  EXPECT_NE(MakeSpectrogram(field.data(), zero.data(), kSamples, grid.dT, grid.omega.data(), s), std::nullopt);
  // A gate of one sample would give a spectrogram of a few frequencies; two samples is the least.
  const SpectrogramGate narrow{SpectrogramGateKind::gaussian, 1.9 * grid.dT};
  const SpectrogramGate least{SpectrogramGateKind::gaussian, 2 * grid.dT};
  const auto refusal = MakeSpectrogram(field.data(), nullptr, narrow, kSamples, grid.dT, grid.time.data(),
                                       grid.omega.data(), s);
  ASSERT_NE(refusal, std::nullopt);
  EXPECT_NE(refusal->find("narrower than two of the grid's samples"), std::string::npos) << *refusal;
  EXPECT_EQ(MakeSpectrogram(field.data(), nullptr, least, kSamples, grid.dT, grid.time.data(), grid.omega.data(), s),
            std::nullopt);
  // Wider than the window it passes the whole field at every delay.
  const SpectrogramGate wide{SpectrogramGateKind::gaussian, 1.01 * kWindow};
  const auto wider = MakeSpectrogram(field.data(), nullptr, wide, kSamples, grid.dT, grid.time.data(),
                                     grid.omega.data(), s);
  ASSERT_NE(wider, std::nullopt);
  EXPECT_NE(wider->find("wider than the time window"), std::string::npos) << *wider;
}

TEST(SpectralDensity, PerWavelengthKeepsTheEnergyOfABroadSpectrum) {
  // A 5 fs Gaussian (T0 = 3 fs) at 835 nm: within 40 dB its spectrum spans
  // 580 to 1500 nm, over which c / lambda^2 changes sevenfold.
  const int n = 8192;
  const double window = 4.0, t0 = 0.003, carrier = CarrierFrequency(835.0);
  double perFrequency = 0.0;
  std::vector<std::pair<double, double>> perWavelength;  // (lambda, S_lambda)
  for (int k = 0; k < n; ++k) {
    const double w = (k - n / 2) * 2 * kPi / window;
    const double density = 2 * kPi * t0 * t0 * std::exp(-t0 * t0 * w * w);  // |A~|^2 of exp(-T^2/2T0^2)
    perFrequency += density * (2 * kPi / window) / (2 * kPi);
    if (carrier + w > 0) {
      const double lambda = 2 * kPi * kSpeedOfLightNmPerPs / (carrier + w);
      perWavelength.emplace_back(lambda, density * PerWavelengthFactor(lambda));
    }
  }
  std::sort(perWavelength.begin(), perWavelength.end());
  double overLambda = 0.0;
  for (std::size_t k = 1; k < perWavelength.size(); ++k)
    overLambda += (perWavelength[k].first - perWavelength[k - 1].first) *
                  (perWavelength[k].second + perWavelength[k - 1].second) / 2;
  // The energy of exp(-T^2/2T0^2) is sqrt(pi) T0.
  EXPECT_NEAR(perFrequency, std::sqrt(kPi) * t0, 1e-12);
  EXPECT_NEAR(overLambda / perFrequency, 1.0, 1e-5);
  EXPECT_TRUE(std::isnan(PerWavelengthFactor(std::nan(""))));
  EXPECT_TRUE(std::isnan(PerWavelengthFactor(-1.0)));
}

}  // namespace
