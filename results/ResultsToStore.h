#pragma once
// A results file back in the shape of a run's store, so that the painters
// and the text export take it as they take a run.
#include <optional>
#include <string>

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
