#pragma once
// A results file back in the shape of a run's store, so that the painters
// and the text export take it as they take a run.
#include <optional>
#include <string>

#include "model/Spectrogram.h"
#include "results/ResultsFile.h"

class ResultsStore;
struct ModelResults;

// Replaces store with data's axes, distances and intensities. Returns the
// error text when the store cannot be had (memory).
std::optional<std::string> StoreFromResultsFile(const ResultsData& data, ResultsStore& store);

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
