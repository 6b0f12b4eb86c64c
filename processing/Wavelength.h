#pragma once
// Wavelengths from angular frequencies and back, in the fibre model's units
// (nm, rad/ps), for every table, results file and picture.
//
// The one convention: a sample at or below zero absolute frequency
// (w0 + w <= 0, which only a frequency window wider than twice the carrier
// reaches) has no wavelength. Its wavelength is NaN: results files store it,
// tables print it as "nan", pictures and lookups leave it out
// (HasWavelength).
#include <limits>

#include "common/PhysicalConstants.h"

// The carrier's angular frequency in rad/ps.
inline double CarrierFrequency(double wavelengthNm) { return 2 * kPi * kSpeedOfLightNmPerPs / wavelengthNm; }

// The wavelength (nm) of the sample omega from the carrier: 2 pi c / (w0 + w).
inline double WavelengthNm(double carrier, double omega) {
  const double absolute = carrier + omega;
  return absolute > 0 ? 2 * kPi * kSpeedOfLightNmPerPs / absolute : std::numeric_limits<double>::quiet_NaN();
}

// Whether a wavelength is one (false for NaN).
inline bool HasWavelength(double wavelengthNm) { return wavelengthNm > 0; }
