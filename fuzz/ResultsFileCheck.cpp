#include "fuzz/ResultsFileCheck.h"

#include "engine/SimulationResults.h"
#include "model/ModelRun.h"
#include "results/ResultsFile.h"
#include "results/ResultsToStore.h"

std::string CheckResultsFileInput(const uint8_t* data, size_t size) {
  ResultsLimits limits;
  limits.largestSamples = 4096;
  limits.largestTraces = 256;
  limits.largestBytes = std::uint64_t{64} << 20;
  ResultsData read;
  if (const auto error = ReadResultsImage(data, size, read, limits)) {
    if (error->empty()) return "a refusal without a message";
    return read.sampleCount == 0 && read.timeAxis.empty() ? "" : "a refused file changed the data";
  }
  const std::size_t n = static_cast<std::size_t>(read.sampleCount), m = static_cast<std::size_t>(read.traceCount);
  if (read.timeAxis.size() != n || read.frequencyAxis.size() != n || read.distances.size() != m)
    return "axes of other sizes than the counts";
  if (read.intensityTime.size() != m * n || read.intensitySpectrum.size() != m * n)
    return "intensities of another size than the counts";
  if (read.complexFields && (read.fieldTime.size() != m * n || read.fieldSpectrum.size() != m * n))
    return "fields of another size than the counts";
  if (!read.energy.empty() && read.energy.size() != m) return "energies of another count than the traces";
  if (read.layout == ResultsLayout::runFile && (!read.complexFields || read.wavelength.size() != n))
    return "a run file's layout without its fields or wavelengths";
  ResultsStore store;
  if (const auto error = StoreFromResultsFile(read, store)) return "an accepted file gave no store: " + *error;
  if (store.sampleCount != read.sampleCount || store.traceCount != read.traceCount) return "the store's counts differ";
  // A run file's results file goes on to the pictures over wavelength and delay.
  if (read.layout != ResultsLayout::runFile) return "";
  ModelResults run;
  if (const auto error = TakeModelResults(read, run)) return "an accepted run file's layout gave no results: " + *error;
  if (run.model.time.size() != n || run.model.omega.size() != n || run.model.wavelength.size() != n ||
      run.distances.size() != m || run.fields.size() != m || run.spectra.size() != m)
    return "a run file's results of other sizes than the counts";
  for (std::size_t r = 0; r < m; ++r)
    if (run.fields[r].size() != n || run.spectra[r].size() != n) return "a trace of another size than the samples";
  return "";
}
