/*
 * Sums each stored trace into an energy and a photon number. Both PhotonNumber overloads go
 * through one template, which takes the power at an index as a callable, so complex spectra and
 * ready intensities share the same sum.
 */
#include "run/TraceBudget.h"

#include <limits>

#include "common/PhysicalConstants.h"
#include "engine/SimulationResults.h"

namespace {

template <typename PowerAt>
double Photons(PowerAt power, const double* omega, int count, double carrier) {
  if (count < 2) return 0.0;
  // One step serves the whole sum, so the axis must be evenly spaced.
  const double dw = omega[1] - omega[0];
  double sum = 0.0;
  for (int k = 0; k < count; ++k) {
    const double absolute = carrier + omega[k];
    // Samples at or below zero absolute frequency are left out; at zero the division would fail.
    if (absolute > 0) sum += power(k) / absolute;
  }
  return sum * dw / (2 * kPi * kReducedPlanckWPs2);
}

}  // namespace

double PhotonNumber(const Complex* spectrum, const double* omega, int count, double carrier) {
  return Photons([&](int k) { return spectrum[k].re * spectrum[k].re + spectrum[k].im * spectrum[k].im; }, omega,
                 count, carrier);
}

double PhotonNumber(const double* spectralIntensity, const double* omega, int count, double carrier) {
  return Photons([&](int k) { return spectralIntensity[k]; }, omega, count, carrier);
}

double TraceBudget::Drift(const std::vector<double>& values) {
  // From 2.0 to 1.9 the drift is -0.05; a first value of zero gives NaN.
  if (values.empty() || !(values.front() != 0)) return std::numeric_limits<double>::quiet_NaN();
  return (values.back() - values.front()) / values.front();
}

TraceBudget BudgetOf(const ResultsStore& store, double carrier) {
  TraceBudget budget;
  const int n = store.sampleCount;
  if (n < 2 || store.timeTraces == nullptr || store.spectrumTraces == nullptr) return budget;
  const double dT = store.timeAxis[1] - store.timeAxis[0];
  for (int t = 0; t < store.traceCount; ++t) {
    double sum = 0;
    for (int k = 0; k < n; ++k) sum += store.timeTraces[t][k];
    budget.energy.push_back(sum * dT);
    budget.photons.push_back(PhotonNumber(store.spectrumTraces[t], store.frequencyAxis, n, carrier));
  }
  return budget;
}
