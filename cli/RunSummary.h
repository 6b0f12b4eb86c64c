#pragma once
// What a run came to in one line, for a terminal that should not be flooded
// with the table of results.
#include <string>

class ResultsStore;

// "1024 samples, 50 traces over 1.5708 m; peak 1 W in, 1 W out; energy kept
// 100%": the counts, the last trace's distance, the peak power of the input
// and output traces and the output's energy as a share of the input's.
std::string RunSummaryText(const ResultsStore& results);

// A run file's run, in ps, rad/ps from the carrier (rad/ps) and W: the same
// counts and peaks, then the drift of the energy and of the photon number
// over the run ("energy drift -8.95e-02, photon number drift 4.78e-05").
std::string RunFileSummaryText(const ResultsStore& results, double carrier);

// The line after it: how to get the table itself.
inline constexpr const char* kTableHint =
    "the results table is not shown on a terminal: -o FILE writes it to a file, -o - shows it here";
