#pragma once
// The general equation on its grid:
//   dA/dz = L A + N(A),   in the frequency domain
//   L(w) = i beta(w) - alpha(w)/2 (+ g(w)/2, a gain that does not saturate),
//          beta(w) = sum_k beta_k w^k / k! (or from a table)
//   N(A)(w) = i gamma(w) (1 + tau_shock w) F[ A ((1 - f_R) |A|^2 + f_R h_R * |A|^2) ]
//             (- i gamma T_R F[A d|A|^2/dT] for the linear Raman model)
//             (+ g(w)/2 / (1 + E/E_sat) F[A], a saturable gain, E = dT sum |A|^2)
// w is the angular frequency relative to the carrier w0 (the physical one is
// w0 + w), F the centred forward transform (it carries exp(+i w T), so a time
// derivative is a factor -i w). Time in ps, w in rad/ps, z in m, |A|^2 in W.
//
// The Raman convolution h_R * |A|^2 is taken by transforms on the grid itself,
// with the response sampled at lags 0 .. half the window and zero at the
// negative lags (it is causal). That convolution is circular, as the grid is:
// the dispersion step already carries light that leaves one edge of the
// window in at the other, and the convolution joins the edges in just the
// same way, so it adds no wrap-around of its own. Light near the seam is a
// fault of the window in either case; the run warns when its output has any
// there (NearEdgeFraction). Truncating h_R at half the window costs nothing
// measurable once the window is a few ps (h_R decays within about 1 ps).
#include <optional>
#include <string>
#include <vector>

#include "engine/Complex.h"
#include "model/RunDescription.h"

struct FibreModel {
  int count = 0;             // N
  double dT = 0.0;           // ps
  double carrier = 0.0;      // w0, rad/ps
  std::vector<double> time;        // ps, index N/2 at 0
  std::vector<double> omega;       // rad/ps relative to the carrier, index N/2 at 0
  std::vector<double> wavelength;  // nm at each frequency sample; 0 where w0 + w <= 0
  std::vector<Complex> linear;     // L(w) per metre
  std::vector<Complex> nonlinear;  // i gamma(w) (1 + tau_shock w), per W per metre
  std::vector<Complex> linearRaman;  // i gamma(w) T_R, for the linear model (else empty)
  double ramanFraction = 0.0;        // f_R of the convolved response (0: none)
  std::vector<Complex> ramanTransform;  // F of the sampled dT h_R, lag 0 at index N/2 (N values)
  std::vector<std::string> warnings;    // tables extended beyond their range, and the like
  // A saturable gain: g0(w)/2 of the field per metre, which the nonlinear
  // part multiplies by 1/(1 + E/E_sat) with E the energy of the field it is
  // given (an unsaturated gain is part of linear instead). Empty: none.
  std::vector<double> saturableGain;
  double saturationEnergy = 0.0;  // E_sat in pJ (W ps)
};

// Builds the model of a run; returns the error text when the description
// cannot be put on its grid (a pulse table outside the window, ...).
std::optional<std::string> BuildFibreModel(const RunDescription& run, FibreModel& model);

// The fraction of a field's energy within the outer sixteenth of the window
// at either edge (a window that holds the pulse has next to none there).
double NearEdgeFraction(const std::vector<Complex>& field);

// The input pulse on the model's grid (N values): the shape, scaled by its
// peak power (or energy), then the spectral phase gdd w^2/2 + tod w^3/6 +
// fod w^4/24 applied to its spectrum F[A] (which keeps the energy; a positive
// GDD delays the higher frequencies, as a fibre's beta2 L > 0 does).
std::vector<Complex> InputPulse(const RunDescription& run, const FibreModel& model);

// The energy of a field on the grid, dT sum |A|^2 (pJ when A is in sqrt(W)).
double FieldEnergy(const FibreModel& model, const std::vector<Complex>& field);

// The seed of one shot of an ensemble: a mix of the run's seed and the shot's
// number, so that shots are independent and each reproducible by itself.
std::uint64_t ShotSeed(std::uint64_t seed, int shot);

// Adds one photon per mode: at each frequency sample with w0 + w > 0 a field
// of energy hbar (w0 + w) (the energy of one photon; a sample of the grid is
// one mode) with a uniformly random phase from a generator seeded by seed.
void AddShotNoise(const FibreModel& model, std::uint64_t seed, std::vector<Complex>& field);

// The photon number of each frequency sample of a field's forward transform
// S (unscaled): dT |S_k|^2 / (N hbar (w0 + w_k)); 0 where w0 + w <= 0.
std::vector<double> PhotonsPerMode(const FibreModel& model, const std::vector<Complex>& spectrum);
