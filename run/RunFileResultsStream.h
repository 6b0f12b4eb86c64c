#pragma once
// A run file's results file written as the run goes: each trace the run
// makes is stored at once as the file will hold it (its field and spectrum,
// and its spectra per unit wavelength when [output] asks for them) in
// scratch files beside the target (results/StreamedTable.h), with its
// distance, energy and photon number. The run then keeps one trace, not
// traces x samples: what this holds in memory is the figures (three doubles
// a trace), the input field and, for each spectrogram asked for, the field
// of the nearest trace so far. At the end View gives the results file's
// content, which WriteResults turns into the same bytes as from traces held
// in memory.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/FibreModel.h"
#include "model/RunDescription.h"
#include "results/ResultsFile.h"
#include "results/StreamedTable.h"
#include "run/TracesOfRun.h"
#include "run/RunFileResults.h"
#include "run/TraceBudget.h"

class RunFileResultsStream {
 public:
  // run: as the file is to describe it (its [output] spectral density and
  // spectrogram gate as the view says); folder: where the scratch files go.
  RunFileResultsStream(const RunDescription& run, const std::string& folder);
  RunFileResultsStream(const RunFileResultsStream&) = delete;
  RunFileResultsStream& operator=(const RunFileResultsStream&) = delete;

  // The run's observer of each trace, in order (RunObserver::traceMade).
  void TraceMade(int index, double z, const std::vector<Complex>& field, const std::vector<Complex>& spectrum);

  // What went wrong while storing (the first fault), or empty.
  const std::string& Error() const { return m_error; }
  const std::vector<double>& Distances() const { return m_grid.distances; }
  // The energy and photon number of every trace as BudgetOf gives them from
  // a store of the same traces.
  const TraceBudget& Budget() const { return m_budget; }
  // The memory this holds beside its scratch files, for a run of `run`.
  static double KeptBytes(const RunDescription& run);

  // The results file's content of the traces stored, with the datasets
  // [output] asks for; steps and rejected are the run's. It borrows this.
  std::optional<std::string> View(long steps, long rejected, const std::string& runText, const std::string& version,
                                  const ModelRunRecord& record, ResultsView& view);

 private:
  RunDescription m_run;
  FibreModel m_model;   // the grid only (LayGrid)
  RunTraces m_grid;     // the grid and the distances, no rows
  TraceFigures m_figures;
  TraceBudget m_budget;
  std::vector<double> m_intensity;  // one trace's |A|^2 or |S|^2, for the budget
  std::vector<double> m_row;        // one trace's row of a table [output] asks for
  std::unique_ptr<StreamedTable> m_time, m_spectrum;
  std::vector<TraceTable> m_tables;  // AskedTraceTables, each stored in the table beside it
  std::vector<std::unique_ptr<StreamedTable>> m_tableRows;
  std::vector<Complex> m_input;
  std::vector<std::vector<Complex>> m_spectrogramFields;
  std::vector<int> m_spectrogramTraces;  // the nearest trace so far of each, -1: none yet
  std::string m_error;
};
