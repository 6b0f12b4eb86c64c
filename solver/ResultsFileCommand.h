#pragma once
// "Save Data" as a results file (HDF5, or MATLAB's v7.3 form of it for a
// name ending in .mat): the complex fields of the last run where the window
// kept them, else its intensities (said so in the file).
#include <string>

class ResultsStore;
class SolverView;
struct RunRecord;

// The label and pattern of the fourth file type of "Save Data".
inline constexpr const char* kResultsFileFilterLabel = "HDF5 File *.h5";
inline constexpr const char* kResultsFileFilterPattern = "*.h5";
// The fifth: the same in MATLAB's form.
inline constexpr const char* kMatlabFileFilterLabel = "MATLAB File *.mat";
inline constexpr const char* kMatlabFileFilterPattern = "*.mat";

// Writes path atomically (complete or not at all); a failure is shown as an error box.
void SaveResultsFile(SolverView& view, const std::string& path, const ResultsStore& results, const RunRecord& run);
