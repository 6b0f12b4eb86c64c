#pragma once
// What a run file's run says about itself beside its traces: the energy and
// photon number of every trace with their drift over the run (a lossless
// fibre keeps both; the Raman effect moves energy but keeps photons), the
// fibre's dispersion and nonlinearity at the carrier with the
// zero-dispersion wavelengths inside the frequency window, and the physical
// scales they give the pulse.
#include <string>
#include <vector>

#include "engine/Complex.h"
#include "model/FibreModel.h"
#include "model/RunDescription.h"

class ResultsStore;

// The photon number of one spectrum S = dT FFT(A) (sqrt(W) ps) on the axis
// omega (rad/ps from the carrier w0): sum over w0 + w > 0 of
// |S|^2 dw / (2 pi hbar (w0 + w)), whose numerator summed alone is the energy.
double PhotonNumber(const Complex* spectrum, const double* omega, int count, double carrier);
double PhotonNumber(const double* spectralIntensity, const double* omega, int count, double carrier);

struct TraceBudget {
  std::vector<double> energy;   // pJ, sum |A|^2 dT
  std::vector<double> photons;  // PhotonNumber of each trace
  // (last - first) / first: 0 for a run that keeps it, NaN without a first.
  static double Drift(const std::vector<double>& values);
};

// From the store's intensities (either route fills it alike: time in ps,
// angular frequency in rad/ps from the carrier, |A|^2 and |dT FFT(A)|^2).
TraceBudget BudgetOf(const ResultsStore& store, double carrier);

// "energy 40.1 pJ in, 40.1 pJ out (drift -1.2e-07); photon number 1.69e+08
// in, 1.69e+08 out (drift 3.4e-10)".
std::string BudgetText(const TraceBudget& budget);

struct CarrierDispersion {
  double beta2 = 0.0;  // ps^2/m at the carrier
  double beta3 = 0.0;  // ps^3/m
  double beta4 = 0.0;  // ps^4/m
  double gamma = 0.0;  // 1/(W m) at the carrier
  std::vector<double> zeroDispersion;  // nm, where beta2(w) = 0 inside the window, shortest first
};

// For a Taylor series the values are the run file's own and beta2(w) its
// derivative, with the zeros found to the last bits; for a table, from the
// propagation constant on the grid (Im L(w), by finite differences), the
// zeros between the samples where beta2 changes its sign.
CarrierDispersion DispersionOf(const RunDescription& run, const FibreModel& model);

// The line of physical scales before a run (L_D, L_NL, N, z0 and the fibre
// length in each, as for a parameter file, in m), then beta2 and beta3 at the
// carrier in ps^k/km and the zero-dispersion wavelengths.
std::string RunScalesText(const RunDescription& run, const CarrierDispersion& dispersion);
