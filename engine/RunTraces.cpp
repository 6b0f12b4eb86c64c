/*
 * Gathers a run's traces behind row pointers, whichever memory the samples lie in. Axes and
 * distances are copied, while rows either borrow arrays held elsewhere or point into blocks moved
 * into the object. Owned rows are derived from the sample count and the number of distances, so
 * both must be set before a block is handed over. Intensities are computed from complex rows where
 * those exist and otherwise copied from kept ones. Two free functions convert from a ResultsStore,
 * borrowing rows, and back into one, copying values.
 */
#include "engine/RunTraces.h"

#include <utility>

#include "engine/FieldTraces.h"
#include "engine/SimulationResults.h"

// Borrowed rows are copied as pointers, so the copy depends on the same outside memory as the
// original.
RunTraces::RunTraces(const RunTraces& other)
    : samples(other.samples),
      dT(other.dT),
      carrier(other.carrier),
      time(other.time),
      omega(other.omega),
      units(other.units),
      distances(other.distances),
      fields(other.fields),
      spectra(other.spectra),
      intensityForm(other.intensityForm),
      timeIntensities(other.timeIntensities),
      spectrumIntensities(other.spectrumIntensities),
      steps(other.steps),
      rejected(other.rejected),
      fieldBlock(other.fieldBlock),
      spectrumBlock(other.spectrumBlock),
      timeIntensityBlock(other.timeIntensityBlock),
      spectrumIntensityBlock(other.spectrumIntensityBlock) {
  // Rows into blocks of its own point into the copies.
  RowsFromBlocks();
}

RunTraces& RunTraces::operator=(const RunTraces& other) {
  if (this != &other) {
    // The copy is completed first, so an allocation that throws leaves this object as it was.
    RunTraces copy(other);
    *this = std::move(copy);
  }
  return *this;
}

// Both blocks hold their rows back to back and must outlive the result and its copies, which only
// point into them.
RunTraces RunTraces::OfBlocks(int samples, int traces, const double* time, const double* omega,
                              const double* distances, const Complex* fieldBlock, const Complex* spectrumBlock) {
  RunTraces made;
  if (samples <= 0 || traces <= 0) return made;
  made.samples = samples;
  made.time.assign(time, time + samples);
  made.omega.assign(omega, omega + samples);
  // A single sample has no spacing, so dT then keeps its default.
  if (samples >= 2) made.dT = time[1] - time[0];
  made.distances.assign(distances, distances + traces);
  const std::size_t n = static_cast<std::size_t>(samples);
  for (int r = 0; r < traces; ++r) {
    // Widened before multiplying: row 4096 of 2^20 samples starts at 2^32, beyond a 32-bit int.
    made.fields.push_back(fieldBlock + static_cast<std::size_t>(r) * n);
    made.spectra.push_back(spectrumBlock + static_cast<std::size_t>(r) * n);
  }
  return made;
}

void RunTraces::RowsFromBlocks() {
  const std::size_t n = static_cast<std::size_t>(samples > 0 ? samples : 0), m = distances.size();
  const auto point = [&](auto& block, auto& rows) {
    // With no block of its own, a row list may be borrowed and is left alone.
    if (block.empty()) return;
    rows.clear();
    // A block of the wrong size gives no rows: with 4 samples and 3 distances, 12 values give rows
    // at 0, 4 and 8, while 10 give none.
    if (block.size() != n * m) return;
    for (std::size_t r = 0; r < m; ++r) rows.push_back(block.data() + r * n);
  };
  point(fieldBlock, fields);
  point(spectrumBlock, spectra);
  point(timeIntensityBlock, timeIntensities);
  point(spectrumIntensityBlock, spectrumIntensities);
}

void RunTraces::OwnFields(std::vector<Complex> timeBlock, std::vector<Complex> spectrumBlockGiven) {
  fieldBlock = std::move(timeBlock);
  spectrumBlock = std::move(spectrumBlockGiven);
  RowsFromBlocks();
}

void RunTraces::OwnIntensities(std::vector<double> timeBlock, std::vector<double> spectrumBlockGiven) {
  timeIntensityBlock = std::move(timeBlock);
  spectrumIntensityBlock = std::move(spectrumBlockGiven);
  RowsFromBlocks();
}

namespace {

double IntensityOf(const Complex& a, IntensityForm form) {
  if (form == IntensityForm::sumOfSquares) return a.re * a.re + a.im * a.im;
  // Taking the root and squaring it can round differently from the plain sum; a run records its
  // traces this way, so the values agree.
  const double magnitude = abs(a);
  return magnitude * magnitude;
}

// A row found in neither list leaves the output untouched.
void RowIntensity(const std::vector<const Complex*>& rows, const std::vector<const double*>& kept, int r, int n,
                  IntensityForm form, double* row) {
  if (r >= 0 && static_cast<std::size_t>(r) < rows.size()) {
    const Complex* values = rows[static_cast<std::size_t>(r)];
    for (int k = 0; k < n; ++k) row[k] = IntensityOf(values[k], form);
  } else if (r >= 0 && static_cast<std::size_t>(r) < kept.size()) {
    const double* values = kept[static_cast<std::size_t>(r)];
    for (int k = 0; k < n; ++k) row[k] = values[k];
  }
}

}  // namespace

void RunTraces::TimeIntensity(int r, double* row) const {
  RowIntensity(fields, timeIntensities, r, samples, intensityForm, row);
}

void RunTraces::SpectrumIntensity(int r, double* row) const {
  RowIntensity(spectra, spectrumIntensities, r, samples, intensityForm, row);
}

RunTraces TracesOfStore(const ResultsStore& store, const FieldTraces* fields) {
  RunTraces traces;
  traces.intensityForm = IntensityForm::squaredMagnitude;
  if (store.sampleCount <= 0 || store.traceCount <= 0 || store.timeAxis == nullptr || store.frequencyAxis == nullptr)
    return traces;
  const int n = store.sampleCount, m = store.traceCount;
  traces.samples = n;
  traces.time.assign(store.timeAxis, store.timeAxis + n);
  traces.omega.assign(store.frequencyAxis, store.frequencyAxis + n);
  if (n >= 2) traces.dT = store.timeAxis[1] - store.timeAxis[0];
  traces.distances.assign(store.traceDistances, store.traceDistances + m);
  const std::size_t width = static_cast<std::size_t>(n);
  // Complex rows are used only if they match the store's shape; otherwise its intensity rows are
  // borrowed, and must stay alive as long.
  if (fields != nullptr && fields->Holds(n, m)) {
    for (int r = 0; r < m; ++r) {
      traces.fields.push_back(fields->time + static_cast<std::size_t>(r) * width);
      traces.spectra.push_back(fields->spectrum + static_cast<std::size_t>(r) * width);
    }
  } else if (store.timeTraces != nullptr && store.spectrumTraces != nullptr) {
    traces.timeIntensities.assign(store.timeTraces, store.timeTraces + m);
    traces.spectrumIntensities.assign(store.spectrumTraces, store.spectrumTraces + m);
  }
  return traces;
}

bool StoreOfTraces(const RunTraces& traces, ResultsStore& store) {
  const int n = traces.samples, m = traces.TraceCount();
  if (n <= 0 || m <= 0 || !traces.HasIntensities() || traces.time.size() != static_cast<std::size_t>(n) ||
      traces.omega.size() != static_cast<std::size_t>(n))
    return false;
  // Replaced before any row is read, so the traces must not borrow from this same store.
  if (!store.Replace(n, m, nullptr)) return false;
  for (int i = 0; i < n; ++i) {
    store.timeAxis[i] = traces.time[static_cast<std::size_t>(i)];
    store.frequencyAxis[i] = traces.omega[static_cast<std::size_t>(i)];
  }
  for (int r = 0; r < m; ++r) {
    store.traceDistances[r] = traces.distances[static_cast<std::size_t>(r)];
    traces.TimeIntensity(r, store.timeTraces[r]);
    traces.SpectrumIntensity(r, store.spectrumTraces[r]);
  }
  return true;
}
