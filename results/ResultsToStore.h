#pragma once
// A results file back in the shape of a run's store, so that the painters
// and the text export take it as they take a run.
#include <optional>
#include <string>

#include "results/ResultsFile.h"

class ResultsStore;

// Replaces store with data's axes, distances and intensities. Returns the
// error text when the store cannot be had (memory).
std::optional<std::string> FillStore(const ResultsData& data, ResultsStore& store);
