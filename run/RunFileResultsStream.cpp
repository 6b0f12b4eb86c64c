/*
 * Stores each trace of a run in scratch tables as it is made and hands the whole back as the
 * content of a results file. The constructor lays the grid and makes the tables; TraceMade then
 * takes the traces strictly in order, adds a row to each table and keeps the small figures in
 * memory; View joins the two once the run has ended. They share m_error, which keeps the first
 * fault: once it is set TraceMade does nothing and View returns it, so a half-stored trace does
 * not reach the file.
 */
#include "run/RunFileResultsStream.h"

#include <cmath>
#include <new>

#include "model/Spectrogram.h"
#include "run/NearestTrace.h"

// Running out of memory here does not throw: it is kept in m_error like a table's own fault, so
// the caller must look at Error() before it starts the run.
RunFileResultsStream::RunFileResultsStream(const RunDescription& run, const std::string& folder) : m_run(run) {
  try {
    LayGrid(run, m_model);
    m_grid.samples = m_model.count;
    m_grid.dT = m_model.dT;
    m_grid.carrier = m_model.carrier;
    m_grid.time = m_model.time;
    m_grid.omega = m_model.omega;
    m_grid.units = TraceUnits::Physical();
    const int n = m_model.count;
    m_time = std::make_unique<StreamedTable>(folder, n, sizeof(Complex));
    m_spectrum = std::make_unique<StreamedTable>(folder, n, sizeof(Complex));
    m_tables = AskedTraceTables(m_run, m_model.wavelength);
    // m_tableRows[t] holds the rows that m_tables[t] computes; TraceMade relies on the two lists
    // having the same order and length.
    for (std::size_t t = 0; t < m_tables.size(); ++t)
      m_tableRows.push_back(std::make_unique<StreamedTable>(folder, n, sizeof(double)));
    m_row.resize(static_cast<std::size_t>(n));
    m_intensity.resize(static_cast<std::size_t>(n));
    m_spectrogramFields.resize(run.output.spectrogramAt.size());
    m_spectrogramTraces.assign(run.output.spectrogramAt.size(), -1);
    for (const StreamedTable* table : {m_time.get(), m_spectrum.get()})
      if (!table->Error().empty() && m_error.empty()) m_error = table->Error();
    for (const auto& table : m_tableRows)
      if (!table->Error().empty() && m_error.empty()) m_error = table->Error();
  } catch (const std::bad_alloc&) {
    m_error = "out of memory for the traces' figures";
  }
}

// Only the first term grows with the number of traces. For 100 traces of 1024 samples and one
// spectrogram, with 8-byte doubles and a 16-byte Complex: 3200 + 32768 + 16384 + 32768 = 85120
// bytes.
double RunFileResultsStream::KeptBytes(const RunDescription& run) {
  const double n = run.samples;
  // The figures and distances of every trace; the input field, a field per
  // spectrogram, a row of intensities and one per unit wavelength; a chunk
  // while it is compressed (its planes and its stored form, about a row each).
  return 4.0 * run.output.traces * sizeof(double) +
         (1.0 + static_cast<double>(run.output.spectrogramAt.size())) * n * sizeof(Complex) +
         2.0 * n * sizeof(double) + 2.0 * n * sizeof(Complex);
}

void RunFileResultsStream::TraceMade(int index, double z, const std::vector<Complex>& field,
                                     const std::vector<Complex>& spectrum) {
  if (!m_error.empty()) return;
  const std::size_t n = static_cast<std::size_t>(m_grid.samples);
  // The distances kept so far count the traces stored, so the next index must equal their number;
  // this keeps row i of every table the trace i.
  if (field.size() != n || spectrum.size() != n || index != static_cast<int>(m_grid.distances.size())) {
    m_error = "the run handed on a trace out of order or of another grid";
    return;
  }
  try {
    // If the second Add fails the time table is a row ahead of the spectrum table, which does no
    // harm only because the error set here bars further traces and View.
    if (!m_time->Add(field.data()) || !m_spectrum->Add(spectrum.data())) {
      m_error = !m_time->Error().empty() ? m_time->Error() : m_spectrum->Error();
      return;
    }
    for (std::size_t t = 0; t < m_tables.size(); ++t) {
      m_tables[t].row(field.data(), spectrum.data(), m_row.data());
      if (!m_tableRows[t]->Add(m_row.data())) {
        m_error = m_tableRows[t]->Error();
        return;
      }
    }
    // Pushed only after every table has its row, since the order check above counts these
    // distances.
    m_grid.distances.push_back(z);
    m_figures.Take(m_grid, z, field.data(), spectrum.data());
    // The budget as BudgetOf takes it from the store's rows of |A|^2 and |S|^2.
    for (std::size_t k = 0; k < n; ++k) m_intensity[k] = field[k].re * field[k].re + field[k].im * field[k].im;
    double sum = 0;
    for (std::size_t k = 0; k < n; ++k) sum += m_intensity[k];
    // The sum times the first time step, which takes an evenly spaced grid of at least two
    // samples. It must be done before m_intensity is filled again with |S|^2.
    m_budget.energy.push_back(sum * (m_model.time[1] - m_model.time[0]));
    for (std::size_t k = 0; k < n; ++k)
      m_intensity[k] = spectrum[k].re * spectrum[k].re + spectrum[k].im * spectrum[k].im;
    m_budget.photons.push_back(PhotonNumber(m_intensity.data(), m_grid.omega.data(), m_grid.samples, m_grid.carrier));
    if (index == 0) m_input = field;
    // NearestTrace's choice, made as the distances come: the first of the nearest.
    for (std::size_t i = 0; i < m_spectrogramTraces.size(); ++i) {
      const double asked = m_run.output.spectrogramAt[i];
      const int best = m_spectrogramTraces[i];
      // Strictly nearer, so a tie keeps the earlier trace: asked 1.5 with traces at 0, 1 and 2
      // takes 0, then 1, and stays there as 0.5 is not below 0.5. With kAtTheEnd each trace
      // replaces the one before, which leaves the last.
      const bool nearer = best < 0 || asked == kAtTheEnd ||
                          std::abs(z - asked) < std::abs(m_grid.distances[static_cast<std::size_t>(best)] - asked);
      if (!nearer) continue;
      m_spectrogramTraces[i] = index;
      m_spectrogramFields[i] = field;
    }
  } catch (const std::bad_alloc&) {
    m_error = "out of memory while keeping a trace's figures";
  }
}

std::optional<std::string> RunFileResultsStream::View(long steps, long rejected, const std::string& runText,
                                                      const std::string& version, const ModelRunRecord& record,
                                                      ResultsView& view) {
  if (!m_error.empty()) return m_error;
  m_grid.steps = steps;
  m_grid.rejected = rejected;
  std::optional<ResultsView> made = RunFileResultsView(m_run, m_grid, m_figures, runText, version, record);
  if (!made) return std::string("there are no results to write");
  made->streamedTime = m_time.get();
  made->streamedSpectrum = m_spectrum.get();
  std::vector<SpectrogramTrace> spectrograms;
  for (std::size_t i = 0; i < m_spectrogramTraces.size(); ++i) {
    const int trace = m_spectrogramTraces[i];
    // The first trace stored is taken for every spectrogram, so a -1 here means that no trace came
    // at all and the others are -1 too.
    if (trace < 0) break;
    spectrograms.push_back({m_spectrogramFields[i].data(), m_input.data(), m_grid.distances[static_cast<std::size_t>(trace)]});
  }
  std::vector<const StreamedTable*> tables;
  for (const auto& table : m_tableRows) tables.push_back(table.get());
  if (const auto error = AddAskedDatasets(m_run, m_grid, tables, spectrograms, *made)) return error;
  // Assigned last, so the caller's view is untouched on an error. It points into this object's
  // tables and fields, which must outlive its use.
  view = std::move(*made);
  return std::nullopt;
}
