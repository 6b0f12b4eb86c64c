#pragma once
// -o FILE.h5 (or .mat) of a run file's run: its content
// (run/RunFileResults.h) and the datasets its [output] asks for (spectra per
// unit wavelength, spectrograms), written complete or not at all.
#include <optional>
#include <string>

#include "model/RunDescription.h"
#include "run/RunFields.h"
#include "run/RunFileResults.h"

// Writes the HDF5 file of the traces to path ("-": standard output, not a
// terminal); runText is the run file's text, kept so the run can be repeated.
std::optional<std::string> WriteModelResultsFile(const std::string& path, const RunDescription& run,
                                                 const RunFields& traces, const std::string& runText,
                                                 const std::string& version, const ModelRunRecord& record);
