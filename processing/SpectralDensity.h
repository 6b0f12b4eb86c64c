#pragma once
// The spectral density per unit wavelength. The grid's spectrum
// A~ = dT * FFT(A) gives |A~|^2 in W ps^2, whose integral over w / 2 pi is
// the energy: the energy per unit angular frequency is |A~|^2 / 2 pi. Per
// unit wavelength it takes the Jacobian |dw/dlambda| = 2 pi c / lambda^2:
//
//   S_lambda = |A~|^2 / (2 pi) * 2 pi c / lambda^2 = |A~|^2 c / lambda^2
//
// in pJ/nm (W ps/nm), so that its integral over lambda is the same energy.
// The wavelength of each sample comes from WavelengthNm (processing/Wavelength.h).
#include <cmath>
#include <limits>

#include "common/PhysicalConstants.h"

// The factor c / lambda^2 (nm/ps / nm^2) that turns |A~|^2 into S_lambda;
// NaN where the sample has no wavelength (lambda not finite or not positive).
inline double PerWavelengthFactor(double wavelengthNm) {
  if (!std::isfinite(wavelengthNm) || !(wavelengthNm > 0)) return std::numeric_limits<double>::quiet_NaN();
  return kSpeedOfLightNmPerPs / (wavelengthNm * wavelengthNm);
}

inline constexpr const char* kPerWavelengthUnit = "pJ/nm (W ps/nm)";
inline constexpr const char* kPerWavelengthJacobian =
    "|dw/dlambda| = 2 pi c / lambda^2: |spectrum|^2 / (2 pi) * 2 pi c / lambda^2 = |spectrum|^2 c / lambda^2, "
    "whose integral over lambda (nm) is the energy (pJ)";
