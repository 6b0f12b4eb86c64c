/*
 * Each function formats into a local buffer, where snprintf bounds the write, and returns a
 * std::string holding its own copy.
 */
#include "render/PlotText.h"

#include <cstdio>

// Room for two doubles written in full ("%f" of 1e308 has 309 digits).
namespace {
constexpr std::size_t kTextRoom = 1024;
}

// The 3 is only a minimum width: 5 gives "5.00" and 123.456 gives "123.46".
std::string TickLabelText(double value) {
  char text[kTextRoom];
  std::snprintf(text, sizeof text, "%3.2f", value);
  return text;
}

std::string ReadoutText(double abscissa, double ordinate) {
  char text[kTextRoom];
  std::snprintf(text, sizeof text, "(%3.2f,%3.2f)", abscissa, ordinate);
  return text;
}

std::string DistanceText(double z) {
  char text[kTextRoom];
  std::snprintf(text, sizeof text, "z = %3.3f m", z);
  return text;
}

std::string AnglesText(double theta, double phi) {
  char text[kTextRoom];
  std::snprintf(text, sizeof text, "theta = %3.2f, phi = %3.2f", theta, phi);
  return text;
}
