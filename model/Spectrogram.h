#pragma once
// The spectrogram of a field on the grid: the short-time Fourier transform
//
//   S(tau, w) = | integral A(T) g(T - tau) exp(i w T) dT |^2
//
// with a gate g of unit peak modulus: a Gaussian of a given intensity FWHM
// (a short-time Fourier spectrogram), or the input pulse itself, complex
// (cross-correlation FROG, XFROG, with the input as its reference). Its
// marginal over delay is the spectrum convolved with the gate's:
//   integral S dtau = (1/2 pi) integral |A~(v)|^2 |G~(w - v)|^2 dv.
//
// Sampling. Delays are shifts of the gate by whole grid samples, so the gate
// is never interpolated: every s-th sample, s the largest power of two with
// s dT <= FWHM/4 (the marginal's sum over delays then equals its integral to
// far below 1e-6 for a Gaussian gate), over the whole window, delay 0
// included. At each delay only the L samples around the gate count, L the
// power of two that holds all the gate's samples above 1e-12 of its peak
// intensity (its support); their L-point transform gives every (N/L)-th
// frequency of the grid, which still samples the gated spectrum (its width
// is the gate's) many times over. When delays x frequencies would exceed
// kLargestSpectrogramValues, the delay step is doubled until they fit.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/Complex.h"

enum class SpectrogramGateKind { input, gaussian };

struct SpectrogramGate {
  SpectrogramGateKind kind = SpectrogramGateKind::input;
  double fwhm = 0.0;  // ps, the Gaussian's intensity FWHM (kind gaussian)
};

// The most values one spectrogram holds (32 MB of doubles).
inline constexpr std::size_t kLargestSpectrogramValues = std::size_t{1} << 22;

struct Spectrogram {
  std::vector<double> delay;   // ps, evenly spaced, index delay.size() / 2 at 0
  std::vector<double> omega;   // rad/ps from the carrier: every frequencyStride-th sample of the grid's axis
  std::vector<double> values;  // delay.size() x omega.size(), one row per delay: W ps^2
  int delayStride = 1;         // grid samples per delay step
  int frequencyStride = 1;     // grid frequencies per frequency step
  double gateFwhm = 0.0;       // ps, the gate's intensity FWHM as sampled
  std::size_t Columns() const { return omega.size(); }
  const double* Row(std::size_t delayIndex) const { return values.data() + delayIndex * omega.size(); }
};

// Why a Gaussian gate of this FWHM (ps) makes no spectrogram on the grid:
// narrower than two samples, or wider than the window; none when it does.
std::optional<std::string> GaussianGateProblem(double fwhm, int samples, double dT);

// The gate as the grid's samples: exp(-2 ln2 T^2 / FWHM^2) at time[k] (ps).
std::vector<Complex> GaussianGate(const double* time, int samples, double fwhm);

// The spectrogram of field (N samples at spacing dT, ps; omega the grid's
// frequency axis, rad/ps, index N/2 at 0) under gate (N samples, scaled here
// to unit peak modulus). Returns why there is none: a gate that is zero, or
// a transform that could not be made (memory).
std::optional<std::string> MakeSpectrogram(const Complex* field, const Complex* gate, int samples, double dT,
                                           const double* omega, Spectrogram& out);

// The same under the gate described: the input field itself (input, N
// samples) or a Gaussian over time (ps, N samples).
std::optional<std::string> MakeSpectrogram(const Complex* field, const Complex* input, const SpectrogramGate& gate,
                                           int samples, double dT, const double* time, const double* omega,
                                           Spectrogram& out);

// "input pulse" or "Gaussian of 30 fs FWHM", for titles and attributes.
std::string GateName(const SpectrogramGate& gate);
