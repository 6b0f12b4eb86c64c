#pragma once
// The traces of a general model's run in the program's store, for the export
// table and the plot windows' painters: time in ps, angular frequency in
// rad/ps from the carrier, intensities |A|^2 and |S|^2.
class ResultsStore;
struct ModelResults;

// Replaces store with the run's axes, distances and intensities; false when
// the memory cannot be had.
bool StoreFromModelRun(const ModelResults& results, ResultsStore& store);
