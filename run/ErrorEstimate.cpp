#include "run/ErrorEstimate.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/SimulationResults.h"

namespace {

// max |a - b| / max b over count values; 0 for two zero rows, and NaN as soon
// as either row holds a non-finite value.
double RelativeDifference(const double* a, const double* b, int count) {
  double worst = 0, peak = 0;
  for (int k = 0; k < count; ++k) {
    if (!std::isfinite(a[k]) || !std::isfinite(b[k])) return std::numeric_limits<double>::quiet_NaN();
    worst = std::max(worst, std::abs(a[k] - b[k]));
    peak = std::max(peak, b[k]);
  }
  if (worst == 0) return 0;
  return peak > 0 ? worst / peak : std::numeric_limits<double>::infinity();
}

}  // namespace

double ErrorEstimate::Largest() const {
  if (std::isnan(time) || std::isnan(frequency)) return std::numeric_limits<double>::quiet_NaN();
  return std::max(time, frequency);
}

ErrorEstimate EstimateError(const ResultsStore& coarse, const ResultsStore& fine, int order) {
  ErrorEstimate estimate;
  estimate.order = order;
  const int last = coarse.traceCount - 1;
  const int count = coarse.sampleCount;
  const double factor = std::ldexp(1.0, order) / (std::ldexp(1.0, order) - 1);
  estimate.time = factor * RelativeDifference(coarse.timeTraces[last], fine.timeTraces[last], count);
  estimate.frequency = factor * RelativeDifference(coarse.spectrumTraces[last], fine.spectrumTraces[last], count);
  return estimate;
}
