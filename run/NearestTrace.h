#pragma once
// The saved trace a distance names: the outputs asked at a distance (a
// spectrogram, a picture) take the trace nearest it, the output at the end.
#include <limits>
#include <vector>

// A distance that names the output (the last trace), whatever the length.
inline constexpr double kAtTheEnd = std::numeric_limits<double>::infinity();

// The index of the saved trace nearest distance z (m); 0 when none is saved.
int NearestTrace(const std::vector<double>& distances, double z);
