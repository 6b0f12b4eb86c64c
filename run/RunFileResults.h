#pragma once
// The results file's content of a run file's run: the layout of the
// parameter file's results file, in the model's physical units (ps, rad/ps
// from the carrier, m), with the wavelength of every frequency sample and the
// carrier, from the general model's integrators and from the program's own
// engine alike.
#include <optional>
#include <string>

#include "model/Ensemble.h"
#include "model/FibreModel.h"
#include "model/RunDescription.h"
#include "results/ResultsFile.h"
#include "run/CarrierDispersion.h"
#include "run/RunFields.h"

// "adaptive ERK4(3)-IP", "adaptive Dormand-Prince 5(4)-IP", "rk4ip" or
// "split-step": /parameters method, and the error estimate's line.
const char* IntegratorName(Integrator integrator);

// What the results file keeps of a run beside its traces, so that the file
// alone repeats and judges it: the error estimate (where one was made), the
// dispersion and gamma at the carrier, and every table the run file names.
struct ModelRunRecord {
  std::optional<ResultsErrorEstimate> errorEstimate;
  std::vector<ResultsParameter> estimateValues;  // its dB figures, for /diagnostics
  CarrierDispersion dispersion;
  std::vector<ResultsInputText> inputs;
  // The checks after the run: the energy near the windows' edges, at
  // w0 + w <= 0 and beyond the tables, and the warnings the run gave.
  FibreModel::EdgeChecks edgeChecks;
  std::vector<std::string> warnings;
  // An ensemble's: the coherence of its shots' output spectra, and their number.
  Coherence coherence;
  int shots = 0;
};

// The text of each table the run file names, as /inputs keeps it (read
// before the run, so that it is the table the run used); the error text of
// a table that cannot be read again.
std::optional<std::string> ReadRunInputs(const RunDescription& run, std::vector<ResultsInputText>& inputs);

// The view of traces (which it borrows: they must outlive it) with the run's
// parameters, diagnostics and record; runText is the run file's text, kept so
// the run can be repeated. Nothing when there are no traces to write.
std::optional<ResultsView> RunFileResultsView(const RunDescription& run, const RunFields& traces,
                                              const std::string& runText, const std::string& version,
                                              const ModelRunRecord& record);

// What the run file's [output] asks for beyond the fields, added to view
// (made by RunFileResultsView): the spectra per unit wavelength, and the
// spectrograms at the saved distances nearest those named, with their gate
// (kept in /parameters too, so that --from draws the run's spectrograms with
// the run's gate). The error text of a spectrogram that cannot be made.
std::optional<std::string> AddAskedDatasets(const RunDescription& run, const RunFields& traces, ResultsView& view);

// The whole results file's content of a run file's run, as zova-run -o
// writes it and the model window saves it: RunFileResultsView with the
// datasets AddAskedDatasets adds. The error text when there is nothing to
// write ("there are no results to write") or a dataset cannot be made.
std::optional<std::string> RunFileResultsContent(const RunDescription& run, const RunFields& traces,
                                                 const std::string& runText, const std::string& version,
                                                 const ModelRunRecord& record, ResultsView& view);
