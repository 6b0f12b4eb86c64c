/*
 * Copies a results file's data into either of two shapes: a store of intensities, for any layout,
 * or one complex vector per trace, for a run file's layout. Taking the complex fields empties
 * their blocks in data but leaves the axes and intensities, so the store can still be filled
 * afterwards.
 */
#include "results/ResultsToStore.h"

#include <algorithm>
#include <new>

#include "engine/SimulationResults.h"
#include "model/ModelRun.h"

std::optional<std::string> StoreFromResultsFile(const ResultsData& data, ResultsStore& store) {
  const int n = data.sampleCount, m = data.traceCount;
  // This must come first, as the copies below write into the store's arrays for these counts.
  if (!store.Replace(n, m, nullptr)) return "no memory for " + std::to_string(m) + " traces of " + std::to_string(n);
  const std::size_t width = static_cast<std::size_t>(n);
  std::copy_n(data.timeAxis.data(), width, store.timeAxis);
  std::copy_n(data.frequencyAxis.data(), width, store.frequencyAxis);
  std::copy_n(data.distances.data(), static_cast<std::size_t>(m), store.traceDistances);
  for (int r = 0; r < m; ++r) {
    // Traces lie end to end: with 1024 samples, trace 3 starts at 3072.
    const std::size_t offset = static_cast<std::size_t>(r) * width;
    std::copy_n(data.intensityTime.data() + offset, width, store.timeTraces[r]);
    std::copy_n(data.intensitySpectrum.data() + offset, width, store.spectrumTraces[r]);
  }
  return std::nullopt;
}

std::optional<std::string> TakeModelResults(ResultsData& data, ModelResults& results) {
  if (data.layout != ResultsLayout::runFile || !data.complexFields)
    return std::string("it is a parameter file's results file, in the unit of T0 and without wavelengths");
  const std::size_t n = static_cast<std::size_t>(data.sampleCount), m = static_cast<std::size_t>(data.traceCount);
  // Built aside and moved over at the end, so that running out of memory halfway leaves both
  // arguments untouched.
  ModelResults taken;
  try {
    FibreModel& model = taken.model;
    model.count = data.sampleCount;
    model.dT = data.timeAxis[1] - data.timeAxis[0];
    model.carrier = data.carrierFrequency;
    model.time = data.timeAxis;
    model.omega = data.frequencyAxis;
    model.wavelength = data.wavelength;
    taken.distances = data.distances;
    taken.fields.reserve(m);
    taken.spectra.reserve(m);
    for (std::size_t r = 0; r < m; ++r) {
      const auto row = static_cast<std::ptrdiff_t>(r * n), end = static_cast<std::ptrdiff_t>((r + 1) * n);
      taken.fields.emplace_back(data.fieldTime.begin() + row, data.fieldTime.begin() + end);
      taken.spectra.emplace_back(data.fieldSpectrum.begin() + row, data.fieldSpectrum.begin() + end);
    }
  } catch (const std::bad_alloc&) {
    return "no memory for " + std::to_string(m) + " traces of " + std::to_string(n);
  }
  // Swapping with an empty vector gives the memory back at once, where clear would keep the
  // capacity.
  std::vector<Complex>().swap(data.fieldTime);
  std::vector<Complex>().swap(data.fieldSpectrum);
  results = std::move(taken);
  return std::nullopt;
}

SpectrogramGate SavedSpectrogramGate(const ResultsData& data) {
  const ResultsParameter* kind = data.Parameter("spectrogram_gate");
  const ResultsParameter* fwhm = data.Parameter("spectrogram_gate_fwhm");
  // A width of 0 or NaN, or one stored as an integer, falls through to the default gate.
  if (kind != nullptr && kind->text == "gaussian" && fwhm != nullptr && fwhm->kind == ResultsParameter::Kind::real &&
      fwhm->real > 0)
    return {SpectrogramGateKind::gaussian, fwhm->real};
  return {};
}

bool SavedPerWavelength(const ResultsData& data) {
  const ResultsParameter* density = data.Parameter("spectral_density");
  // A file without the attribute counts as not per wavelength.
  return density != nullptr && density->text == "wavelength";
}
