#pragma once
// The line the model window's progress bar shows for a run's progress (the
// run layer's, run/RunProgress.h), widget-free: "0.0723 of 0.15 m, 1234
// steps, 12 rejected, 0:03 elapsed, about 0:04 left"; an ensemble's "8 of 10
// shots, ...".
#include <string>

#include "run/RunProgress.h"

// going: the run goes on, so the line ends with the time left once it can be
// told; a run that has ended has none.
std::string ProgressBarText(const RunProgress& progress, bool going = true);
