#include "engine/RunTraces.h"

#include <utility>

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
    RunTraces copy(other);
    *this = std::move(copy);
  }
  return *this;
}

void RunTraces::RowsFromBlocks() {
  const std::size_t n = static_cast<std::size_t>(samples > 0 ? samples : 0), m = distances.size();
  const auto point = [&](auto& block, auto& rows) {
    if (block.empty()) return;
    rows.clear();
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
  const double magnitude = abs(a);
  return magnitude * magnitude;
}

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
