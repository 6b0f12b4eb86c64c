#pragma once
// The results file of a run file's run: the layout of the parameter file's
// results file, in the model's physical units (ps, rad/ps from the carrier,
// m), with the wavelength of every frequency sample and the carrier, from
// the general model's integrators and from the program's own engine alike.
#include <optional>
#include <string>

#include "cli/RunFields.h"
#include "model/RunDescription.h"

// Writes the HDF5 file of the traces to path ("-": standard output, not a
// terminal); runText is the run file's text, kept so the run can be repeated.
std::optional<std::string> WriteModelResultsFile(const std::string& path, const RunDescription& run,
                                                 const RunFields& traces, const std::string& runText,
                                                 const std::string& version);
