#pragma once
// How far a run in the model window has come, widget-free: the fraction
// done, the time it is likely to take still, and the line the progress bar
// shows ("0.0723 of 0.15 m, 1234 steps, 12 rejected, 0:03 elapsed, about
// 0:04 left").
#include <optional>
#include <string>

struct RunProgress {
  double z = 0.0, length = 0.0;  // m: reached, of the fibre
  long steps = 0, rejected = 0;
  int shots = 1, shotsDone = 0;  // an ensemble's (shots > 1)
  int shotsInFlight = 1;         // an ensemble's shots run at once, each about z along
  double elapsed = 0.0;          // s
};

// 0 to 1: of the fibre's length, for an ensemble of its shots (those
// finished, and those in flight each about as far as the last to report).
double ProgressFraction(const RunProgress& progress);
// The time left at the pace so far; none before the run has come any way.
std::optional<double> RemainingSeconds(const RunProgress& progress);
// "0:07", "12:03", "1:02:03".
std::string DurationText(double seconds);
// going: the run goes on, so the line ends with the time left; a run that
// has ended has none.
std::string ProgressText(const RunProgress& progress, bool going = true);
