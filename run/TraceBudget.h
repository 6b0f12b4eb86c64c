#pragma once
// The energy and photon number of every trace of a run, with their drift
// over the run: a lossless fibre keeps both; the Raman effect moves energy
// but keeps photons.
#include <vector>

#include "engine/Complex.h"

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
