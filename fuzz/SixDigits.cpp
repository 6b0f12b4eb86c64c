#include "fuzz/SixDigits.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

std::string SixDigitText(double v) {
  char buffer[40];
  const int length = std::snprintf(buffer, sizeof buffer, "%.6g", v);
  return std::string(buffer, static_cast<size_t>(length));
}

bool SameToSixDigits(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  if (SixDigitText(a) == SixDigitText(b)) return true;
  // Below DBL_MIN a double holds fewer than six digits: reading the text
  // gives the double nearest to it, whose own six digits may differ.
  const double nearest = std::strtod(SixDigitText(a).c_str(), nullptr);
  return std::memcmp(&nearest, &b, sizeof b) == 0;
}
