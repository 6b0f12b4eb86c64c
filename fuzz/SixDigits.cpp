/*
 * Formats a double to six significant digits with snprintf and compares two doubles by that text,
 * after dealing with NaN.
 */
#include "fuzz/SixDigits.h"

#include <cmath>
#include <cstdio>

std::string SixDigitText(double v) {
  char buffer[40];
  const int length = std::snprintf(buffer, sizeof buffer, "%.6g", v);
  return std::string(buffer, static_cast<size_t>(length));
}

bool SameToSixDigits(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return SixDigitText(a) == SixDigitText(b);
}
