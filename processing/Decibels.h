#pragma once
// Levels in decibels below a peak, for the pictures in dB and the tables.
#include <cmath>

// 10 log10(value / peak): 0 at the peak, -inf for no light, NaN for no peak.
inline double DecibelsBelowPeak(double value, double peak) { return 10 * std::log10(value / peak); }
