/*
 * Turns a run's raw progress into a fraction, a time left and a line of text. ProgressFraction is
 * the base: RemainingSeconds extrapolates from it, and ProgressText joins the counts with both
 * times.
 */
#include "modelwindow/RunProgress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

double ProgressFraction(const RunProgress& progress) {
  const double along = progress.length > 0 ? std::clamp(progress.z / progress.length, 0.0, 1.0) : 0.0;
  // Caps the shots in flight at those still to finish. With 10 shots, 4 done and 2 halfway, the
  // fraction is (4 + 2 * 0.5) / 10 = 0.5.
  const int inFlight = std::clamp(progress.shotsInFlight, 1, std::max(progress.shots - progress.shotsDone, 1));
  const double fraction =
      progress.shots > 1
          ? (progress.shotsDone + (progress.shotsDone < progress.shots ? inFlight * along : 0.0)) / progress.shots
          : along;
  return std::clamp(std::isfinite(fraction) ? fraction : 0.0, 0.0, 1.0);
}

std::optional<double> RemainingSeconds(const RunProgress& progress) {
  const double fraction = ProgressFraction(progress);
  // Written as negated tests so that NaN also gives no estimate.
  if (!(fraction > 0) || !(progress.elapsed > 0)) return std::nullopt;
  // 30 s at a fraction of 0.25 leave 30 * 0.75 / 0.25 = 90 s.
  return progress.elapsed * (1 - fraction) / fraction;
}

std::string DurationText(double seconds) {
  // Negative, NaN and infinite times count as 0.
  const long total = std::isfinite(seconds) && seconds > 0 ? std::lround(seconds) : 0;
  char text[40];
  if (total >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
  return text;
}

std::string ProgressText(const RunProgress& progress, bool going) {
  char text[200];
  if (progress.shots > 1)
    std::snprintf(text, sizeof text, "%d of %d shots", progress.shotsDone, progress.shots);
  else
    std::snprintf(text, sizeof text, "%.4g of %.4g m, %ld steps, %ld rejected", progress.z, progress.length,
                  progress.steps, progress.rejected);
  std::string line = std::string(text) + ", " + DurationText(progress.elapsed) + " elapsed";
  if (const auto left = going ? RemainingSeconds(progress) : std::nullopt) line += ", about " + DurationText(*left) + " left";
  return line;
}
