#pragma once
// The results file's content of a run file's run: the layout of the
// parameter file's results file, in the model's physical units (ps, rad/ps
// from the carrier, m), with the wavelength of every frequency sample and the
// carrier, from the general model's integrators and from the program's own
// engine alike.
#include <functional>
#include <optional>
#include <string>

#include "model/Ensemble.h"
#include "model/FibreModel.h"
#include "model/RunDescription.h"
#include "results/ResultsFile.h"
#include "run/CarrierDispersion.h"
#include "run/TracesOfRun.h"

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

// What the results file keeps of each trace beside its fields: its distance
// (m), energy (pJ) and photon number; taken trace by trace, the same figures
// from traces held in memory as from traces streamed.
struct TraceFigures {
  std::vector<double> distances, energy, photons;
  // grid: the run's grid (its samples, dT, omega and carrier); rows not needed.
  void Take(const RunTraces& grid, double z, const Complex* field, const Complex* spectrum);
};

// The view of traces (which it borrows: they must outlive it) with the run's
// parameters, diagnostics and record; runText is the run file's text, kept so
// the run can be repeated. Nothing when there are no traces to write.
std::optional<ResultsView> RunFileResultsView(const RunDescription& run, const RunTraces& traces,
                                              const std::string& runText, const std::string& version,
                                              const ModelRunRecord& record);
// The same for traces whose fields are not in memory: the grid and the
// counts of grid, the figures of each trace; the caller sets the fields.
std::optional<ResultsView> RunFileResultsView(const RunDescription& run, const RunTraces& grid,
                                              TraceFigures figures, const std::string& runText,
                                              const std::string& version, const ModelRunRecord& record);

// A table of one row of doubles per trace that [output] asks for, made from
// each trace's field and spectrum as it comes (from traces in memory, or
// streamed): the one place a new dataset of that kind is described.
struct TraceTable {
  std::string group, name;
  std::vector<std::pair<std::string, std::string>> texts;  // its attributes
  // Makes the row of samples values from a trace's field and spectrum.
  std::function<void(const Complex* field, const Complex* spectrum, double* row)> row;
};
// The tables run asks for; wavelength: of each sample (nm, NaN where none),
// which the rows may use and must outlive them.
std::vector<TraceTable> AskedTraceTables(const RunDescription& run, const std::vector<double>& wavelength);

// One spectrogram [output] spectrogram_at_m asks for: the field of the saved
// trace nearest the distance asked, the input field (the gate) and the
// trace's distance.
struct SpectrogramTrace {
  const Complex* field = nullptr;
  const Complex* input = nullptr;
  double distance = 0.0;
};

// What the run file's [output] asks for beyond the fields, added to view
// (made by RunFileResultsView): the spectra per unit wavelength, and the
// spectrograms at the saved distances nearest those named, with their gate
// (kept in /parameters too, so that --from draws the run's spectrograms with
// the run's gate). The error text of a spectrogram that cannot be made.
std::optional<std::string> AddAskedDatasets(const RunDescription& run, const RunTraces& traces, ResultsView& view);
// The same for streamed traces: the rows of AskedTraceTables as the run
// stored them (one table each, in their order), and the trace of each
// spectrogram.
std::optional<std::string> AddAskedDatasets(const RunDescription& run, const RunTraces& grid,
                                            const std::vector<const StreamedTable*>& traceTables,
                                            const std::vector<SpectrogramTrace>& spectrograms, ResultsView& view);

// The whole results file's content of a run file's run, as zova-run -o
// writes it and the model window saves it: RunFileResultsView with the
// datasets AddAskedDatasets adds. The error text when there is nothing to
// write ("there are no results to write") or a dataset cannot be made.
std::optional<std::string> RunFileResultsContent(const RunDescription& run, const RunTraces& traces,
                                                 const std::string& runText, const std::string& version,
                                                 const ModelRunRecord& record, ResultsView& view);
