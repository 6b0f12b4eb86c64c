#pragma once
// The coherence of an ensemble's shots in words and in a picture: the table
// (wavelength, angular frequency, |g12|, the mean spectral density) and the
// picture of |g12| over wavelength, for a run file's [output] and --combine.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "model/Ensemble.h"

// The table of coherence on the frequency samples omega (rad/ps from the
// carrier); false when the write failed or a signal ended it.
bool WriteCoherenceTable(std::ostream& out, const std::vector<double>& omega, double carrier,
                         const Coherence& coherence, int shots);

// The coherence picture as every other picture is made: PNG, SVG or PDF by
// its extension (PNG for any other name, and for "-", standard output).
std::optional<std::string> WriteCoherencePicture(const std::string& path, const std::vector<double>& omega,
                                                 double carrier, const Coherence& coherence, int width, int height);
