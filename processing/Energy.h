#pragma once
// Energies and photon numbers of sampled fields, in the fibre model's units:
// |A|^2 in W, time in ps, so energies in W ps (pJ); a spectrum S = FFT(A)
// of N samples, dT apart, holds dT |S_k|^2 / N in its sample k.
#include <cstddef>

#include "common/PhysicalConstants.h"

// The energy of one photon at absolute angular frequency w (rad/ps), W ps.
inline double PhotonEnergy(double absoluteOmega) { return kReducedPlanckWPs2 * absoluteOmega; }

// The energy in one frequency sample of intensity |S_k|^2.
inline double SpectralSampleEnergy(double spectralIntensity, double dT, int samples) {
  return dT * spectralIntensity / samples;
}

// The energy of a field in time, dT sum |A|^2 (Sample has re and im).
template <class Sample>
double FieldEnergy(const Sample* field, std::size_t samples, double dT) {
  double sum = 0.0;
  for (std::size_t k = 0; k < samples; ++k) sum += field[k].re * field[k].re + field[k].im * field[k].im;
  return sum * dT;
}
