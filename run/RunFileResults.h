#pragma once
// The results file's content of a run file's run: the layout of the
// parameter file's results file, in the model's physical units (ps, rad/ps
// from the carrier, m), with the wavelength of every frequency sample and the
// carrier, from the general model's integrators and from the program's own
// engine alike.
#include <optional>
#include <string>

#include "model/RunDescription.h"
#include "results/ResultsFile.h"
#include "run/RunFields.h"

// The view of traces (which it borrows: they must outlive it) with the run's
// parameters; runText is the run file's text, kept so the run can be
// repeated. Nothing when there are no traces to write.
std::optional<ResultsView> RunFileResultsView(const RunDescription& run, const RunFields& traces,
                                              const std::string& runText, const std::string& version);
