#pragma once
// Tick values at round numbers for the axes beyond the plot windows' (over
// wavelength, delay, distance and decibels): the multiples of one step of
// 1, 2 or 5 x 10^k that lie in the view, the finest such step that gives at
// most `most` of them, and their labels with just the decimals that step needs.
#include <string>
#include <vector>

struct RoundTicks {
  double step = 0.0;           // 0 when the view holds no tick
  std::vector<double> values;  // increasing, within [from, to]
};

// from < to, both finite, and most >= 2; otherwise no ticks.
RoundTicks RoundTicksOf(double from, double to, int most);
// value written with the decimals of step: 500, 0.05, 2.5e-05 -> "0.000025".
std::string RoundTickLabel(double value, double step);
