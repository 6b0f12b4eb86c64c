#include "modelwindow/ProgressBarText.h"

#include <cmath>
#include <cstdio>

std::string ProgressBarText(const RunProgress& progress, bool going) {
  char text[200];
  if (progress.shots > 1)
    std::snprintf(text, sizeof text, "%d of %d shots", progress.shotsDone, progress.shots);
  else
    std::snprintf(text, sizeof text, "%.4g of %.4g m, %ld steps, %ld rejected", progress.z, progress.length,
                  progress.steps, progress.rejected);
  std::string line = std::string(text) + ", " + DurationText(progress.elapsedSeconds) + " elapsed";
  // No estimate before the run has taken any time: the first part may cost nothing.
  if (going && std::isfinite(progress.remainingSeconds) && progress.elapsedSeconds > 0)
    line += ", about " + DurationText(progress.remainingSeconds) + " left";
  return line;
}
