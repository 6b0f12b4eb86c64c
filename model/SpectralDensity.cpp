/*
 * Computes c / wavelength^2 for a wavelength in nm, or NaN unless it is finite and positive.
 */
#include "model/SpectralDensity.h"

#include <cmath>
#include <limits>

#include "model/RunDescription.h"

double PerWavelengthFactor(double wavelengthNm) {
  if (!std::isfinite(wavelengthNm) || !(wavelengthNm > 0)) return std::numeric_limits<double>::quiet_NaN();
  return kSpeedOfLightNmPerPs / (wavelengthNm * wavelengthNm);
}
