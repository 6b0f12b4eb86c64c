#pragma once
// A run file's results file back as the general model's run, for the
// pictures over wavelength and delay. (The plot windows' store of any
// results file is StoreOfTraces of its traces: engine/RunTraces.h.)
#include <optional>
#include <string>

#include "model/Spectrogram.h"
#include "results/ResultsFile.h"

struct ModelResults;

// A run file's results file (ResultsLayout::runFile) back as the run's own
// results, for the pictures over wavelength and delay: the grid, the
// carrier, the distances and the complex fields, which are moved out of
// data. Returns the error text when data is of the other layout or the
// memory cannot be had.
std::optional<std::string> TakeModelResults(ResultsData& data, ModelResults& results);

// What a run file's run wrote its file with, for the pictures drawn from the
// file later: its spectrograms' gate (/parameters spectrogram_gate and
// spectrogram_gate_fwhm; the input pulse when the file names none) and
// whether its spectra are per unit wavelength (spectral_density).
SpectrogramGate SavedSpectrogramGate(const ResultsData& data);
bool SavedPerWavelength(const ResultsData& data);
