#include "model/RamanResponse.h"

#include <cmath>

namespace {

// The factor in front is the reciprocal of the integral of exp(-t/tau2) sin(t/tau1) from 0 to
// infinity, so the area is 1. Both times must be nonzero.
double BlowWood(double tau1, double tau2, double t) {
  return (tau1 * tau1 + tau2 * tau2) / (tau1 * tau2 * tau2) * std::exp(-t / tau2) * std::sin(t / tau1);
}

// Hollenbeck and Cantrell's table 1: component position, peak intensity,
// Gaussian and Lorentzian full widths, all in 1/cm.
struct VibrationalMode {
  double position, intensity, gaussianWidth, lorentzianWidth;
};
constexpr VibrationalMode kSilicaModes[] = {
    {56.25, 1.00, 52.10, 17.37},    {100.00, 11.40, 110.42, 38.81}, {231.25, 36.67, 175.00, 58.33},
    {362.50, 67.67, 162.50, 54.17}, {463.00, 74.00, 135.33, 45.11}, {497.00, 4.50, 24.50, 8.17},
    {611.50, 6.80, 41.50, 13.83},   {691.67, 4.60, 155.00, 51.67},  {793.67, 4.20, 59.50, 19.83},
    {835.50, 4.50, 64.30, 21.43},   {930.00, 2.70, 150.00, 50.00},  {1080.00, 3.10, 91.00, 30.33},
    {1215.00, 3.00, 160.00, 53.33},
};

// The sum of the modes, not yet normalised (t in ps).
double HollenbeckCantrellSum(double t) {
  constexpr double c = kSpeedOfLightCmPerPs;
  double sum = 0;
  for (const VibrationalMode& mode : kSilicaModes) {
    const double w = 2 * kPi * c * mode.position;
    const double lorentz = kPi * c * mode.lorentzianWidth;
    const double gauss = kPi * c * mode.gaussianWidth;
    sum += mode.intensity * std::exp(-lorentz * t) * std::exp(-gauss * gauss * t * t / 4) * std::sin(w * t);
  }
  return sum;
}

// The transform of the mode sum at w, not yet normalised (w in rad/ps).
std::complex<double> HollenbeckCantrellTransform(double w) {
  constexpr double c = kSpeedOfLightCmPerPs;
  const std::complex<double> i(0.0, 1.0);
  std::complex<double> sum = 0;
  for (const VibrationalMode& mode : kSilicaModes) {
    const double wv = 2 * kPi * c * mode.position;
    const double lorentz = kPi * c * mode.lorentzianWidth;
    const double gauss = kPi * c * mode.gaussianWidth;
    // sin(wv t) = (exp(i wv t) - exp(-i wv t)) / 2i; each exponential damped
    // by exp(-lorentz t - gauss^2 t^2/4) integrates to a Faddeeva function.
    const auto damped = [&](double shift) {
      const std::complex<double> z(lorentz, -(w + shift));
      return std::sqrt(kPi) / gauss * Faddeeva(i * z / gauss);
    };
    sum += mode.intensity * (damped(wv) - damped(-wv)) / (2.0 * i);
  }
  return sum;
}

// The integral of the mode sum: its transform at zero frequency.
double HollenbeckCantrellNorm() {
  static const double norm = HollenbeckCantrellTransform(0).real();
  return norm;
}

std::complex<double> BlowWoodTransform(double tau1, double tau2, double w) {
  const std::complex<double> damping(1.0, -w * tau2);
  return (tau1 * tau1 + tau2 * tau2) / (tau1 * tau1 * damping * damping + tau2 * tau2);
}

// Weideman's coefficients a_1 .. a_N of the series in Z = (L + i z)/(L - i z):
// the cosine transform of exp(-t^2)(L^2 + t^2) at t = L tan(theta/2).
constexpr int kFaddeevaTerms = 40;
struct FaddeevaSeries {
  double length = 0.0;  // L
  double coefficient[kFaddeevaTerms + 1] = {};
};

const FaddeevaSeries& Series() {
  static const FaddeevaSeries series = [] {
    FaddeevaSeries made;
    const int n = kFaddeevaTerms, m = 2 * n, m2 = 2 * m;
    made.length = std::sqrt(n / std::sqrt(2.0));
    std::vector<double> f(static_cast<std::size_t>(m2), 0.0);  // k = -M .. M-1 at k + M; f(-M) = 0
    for (int k = -m + 1; k < m; ++k) {
      const double t = made.length * std::tan(k * kPi / m / 2);
      f[static_cast<std::size_t>(k + m)] = std::exp(-t * t) * (made.length * made.length + t * t);
    }
    for (int j = 1; j <= n; ++j) {
      double sum = 0;
      for (int k = -m; k < m; ++k) sum += f[static_cast<std::size_t>(k + m)] * std::cos(2 * kPi * k * j / m2);
      made.coefficient[j] = sum / m2;
    }
    return made;
  }();
  return series;
}

}  // namespace

std::complex<double> Faddeeva(std::complex<double> z) {
  if (std::abs(z) >= 12) {
    // Far out, the asymptotic series i/(sqrt(pi) z) sum (2n-1)!!/(2 z^2)^n,
    // whose first omitted term is below 1e-12 here.
    const std::complex<double> u = 1.0 / (2.0 * z * z);
    std::complex<double> sum = 1, term = 1;
    for (int n = 1; n <= 6; ++n) {
      term *= u * static_cast<double>(2 * n - 1);
      sum += term;
    }
    return std::complex<double>(0.0, 1 / std::sqrt(kPi)) / z * sum;
  }
  const FaddeevaSeries& series = Series();
  const std::complex<double> i(0.0, 1.0);
  const std::complex<double> below = series.length - i * z;
  const std::complex<double> ratio = (series.length + i * z) / below;
  std::complex<double> p = 0;  // sum of a_j Z^(j-1), by Horner's rule
  for (int j = kFaddeevaTerms; j >= 1; --j) p = p * ratio + series.coefficient[j];
  return 2.0 * p / (below * below) + 1 / std::sqrt(kPi) / below;
}

std::complex<double> RamanTransform(const RamanDescription& raman, double w) {
  switch (raman.model) {
    case RamanModel::none:
    case RamanModel::linear:
      return 0;
    case RamanModel::blowWood:
      return BlowWoodTransform(raman.tau1, raman.tau2, w);
    case RamanModel::linAgrawal: {
      const double fb = 0.21, taub = 0.096;
      const std::complex<double> damping(1.0, -w * taub), doubled(1.0, -2 * w * taub);
      return (1 - fb) * BlowWoodTransform(0.0122, 0.032, w) + fb * doubled / (damping * damping);
    }
    case RamanModel::hollenbeckCantrell:
      return HollenbeckCantrellTransform(w) / HollenbeckCantrellNorm();
  }
  return 0;
}

double RamanResponse(const RamanDescription& raman, double t) {
  if (t < 0) return 0;
  switch (raman.model) {
    case RamanModel::none:
    case RamanModel::linear:
      return 0;
    case RamanModel::blowWood:
      return BlowWood(raman.tau1, raman.tau2, t);
    case RamanModel::linAgrawal: {
      const double fb = 0.21, taub = 0.096;
      // Both parts have area 1, so the weights 1 - fb and fb keep the area of the sum at 1. The
      // time constants are fixed here; raman.tau1 and raman.tau2 play no part.
      return (1 - fb) * BlowWood(0.0122, 0.032, t) + fb * (2 * taub - t) / (taub * taub) * std::exp(-t / taub);
    }
    case RamanModel::hollenbeckCantrell:
      return HollenbeckCantrellSum(t) / HollenbeckCantrellNorm();
  }
  return 0;
}

std::vector<double> SampledRamanResponse(const RamanDescription& raman, double dT, int count) {
  std::vector<double> h(static_cast<std::size_t>(count), 0.0);
  double sum = 0;
  for (int k = 0; k < count; ++k) {
    h[k] = RamanResponse(raman, k * dT) * (k == 0 ? 0.5 : 1.0);
    sum += h[k];
  }
  // The models without a response give only zeros; dividing by their sum would fill h with NaN.
  if (sum * dT == 0) return h;
  for (double& value : h) value /= sum * dT;
  return h;
}

double RamanResponseTime(const RamanDescription& raman) {
  if (raman.model == RamanModel::linear) return raman.ramanTime;
  if (raman.model == RamanModel::none) return 0;
  // Simpson's rule over 0 .. 5 ps, fine against the fastest oscillation (2.7 fs).
  const int intervals = 200000;
  const double end = 5.0, h = end / intervals;
  // The term at t = 0 vanishes through the factor t, so the sum starts with the end point. For
  // Blow-Wood with 0.0122 and 0.032 ps and a fraction of 0.18 the moment is 0.00812 ps and the
  // result 0.00146 ps.
  double moment = end * RamanResponse(raman, end);
  for (int i = 1; i < intervals; ++i) moment += (i % 2 == 1 ? 4 : 2) * (i * h) * RamanResponse(raman, i * h);
  return raman.fraction * moment * h / 3;
}
