#include "render/RoundTicks.h"

#include <cmath>
#include <cstdio>

namespace {

// How many multiples of step lie in [from, to], and the first one's index;
// a value within a millionth of a step outside still counts (rounding).
void Multiples(double from, double to, double step, double& first, double& count) {
  first = std::ceil(from / step - 1e-6);
  count = std::floor(to / step + 1e-6) - first + 1;
}

}  // namespace

RoundTicks RoundTicksOf(double from, double to, int most) {
  RoundTicks ticks;
  if (!std::isfinite(from) || !std::isfinite(to) || !(to > from) || most < 2) return ticks;
  // Start one decade below the step that spreads `most` ticks over the view
  // and go up through 1, 2, 5 of each decade until they fit.
  const double decade = std::pow(10.0, std::floor(std::log10((to - from) / most)) - 1);
  if (!(decade > 0) || !std::isfinite(decade)) return ticks;
  for (int k = 0; k < 12; ++k) {
    const double step = decade * std::pow(10.0, k / 3) * (k % 3 == 0 ? 1 : k % 3 == 1 ? 2 : 5);
    if (!std::isfinite(step)) break;
    double first = 0, count = 0;
    Multiples(from, to, step, first, count);
    if (count > most) continue;
    ticks.step = step;
    for (int i = 0; i < count; ++i) {
      const double value = (first + i) * step;
      ticks.values.push_back(std::abs(value) < step * 1e-9 ? 0.0 : value);  // no "-0"
    }
    return ticks;
  }
  return ticks;
}

std::string RoundTickLabel(double value, double step) {
  char text[64];
  if (!(step > 0) || !std::isfinite(value)) {
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
  }
  // The decimals of the step itself (2e-5 needs 5; 2.5 would need 1).
  int decimals = 0;
  while (decimals < 15 && std::abs(step * std::pow(10.0, decimals) - std::round(step * std::pow(10.0, decimals))) >
                              1e-6 * step * std::pow(10.0, decimals))
    ++decimals;
  std::snprintf(text, sizeof text, "%.*f", decimals, std::abs(value) < step * 1e-9 ? 0.0 : value);
  return text;
}
