/*
 * Evaluates the delayed response of the chosen Raman model at one time, samples it for a discrete
 * convolution and integrates its first moment. The point evaluation serves both other functions.
 * Two of the three curves have unit area by their closed forms; the mode sum is divided by a
 * numerical integral that is computed once and kept.
 */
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
  constexpr double c = 2.99792458e-2;  // cm/ps
  double sum = 0;
  for (const VibrationalMode& mode : kSilicaModes) {
    // A wavenumber in 1/cm times c in cm/ps is a frequency in 1/ps: the mode at 463 1/cm gives w =
    // 87.2 rad/ps, a period of 72 fs.
    const double w = 2 * kPi * c * mode.position;
    const double lorentz = kPi * c * mode.lorentzianWidth;
    const double gauss = kPi * c * mode.gaussianWidth;
    sum += mode.intensity * std::exp(-lorentz * t) * std::exp(-gauss * gauss * t * t / 4) * std::sin(w * t);
  }
  return sum;
}

// The integral of the mode sum, by Simpson's rule on a fine grid (the slowest
// mode decays within about 2 ps).
double HollenbeckCantrellNorm() {
  static const double norm = [] {
    // Simpson's rule needs an even number of intervals; odd points weigh 4, inner even ones 2 and
    // the two ends 1.
    const int intervals = 200000;
    const double end = 5.0, h = end / intervals;
    double sum = HollenbeckCantrellSum(0) + HollenbeckCantrellSum(end);
    for (int i = 1; i < intervals; ++i) sum += (i % 2 == 1 ? 4 : 2) * HollenbeckCantrellSum(i * h);
    return sum * h / 3;
  }();
  return norm;
}

}  // namespace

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
