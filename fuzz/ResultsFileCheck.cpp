/*
 * Reads arbitrary bytes as a results image and, if they are accepted, tests that the block sizes
 * agree with the sample and trace counts. The data then goes on to StoreOfTraces and, for a run
 * file's layout, to TakeModelResults, which must both accept it. An empty string means the input
 * passed.
 */
#include "fuzz/ResultsFileCheck.h"

#include "engine/SimulationResults.h"
#include "model/ModelRun.h"
#include "results/ResultsFile.h"
#include "engine/RunTraces.h"
#include "results/ResultsToModelRun.h"

std::string CheckResultsFileInput(const uint8_t* data, size_t size) {
  ResultsLimits limits;
  // The limits bound what one input can ask for; the last is 64 * 1048576 = 67108864 bytes.
  limits.largestSamples = 4096;
  limits.largestTraces = 256;
  limits.largestBytes = std::uint64_t{64} << 20;
  ResultsData read;
  if (const auto error = ReadResultsImage(data, size, read, limits)) {
    if (error->empty()) return "a refusal without a message";
    // A refusal must leave the fresh record without samples or times.
    return read.traces.samples == 0 && read.traces.time.empty() ? "" : "a refused file changed the data";
  }
  const std::size_t n = static_cast<std::size_t>(read.traces.samples), m = static_cast<std::size_t>(read.traces.TraceCount());
  if (read.traces.time.size() != n || read.traces.omega.size() != n || read.traces.distances.size() != m)
    return "axes of other sizes than the counts";
  // Each block holds all traces together: 3 traces of 4 samples need 12 values.
  if (read.traces.timeIntensityBlock.size() != m * n || read.traces.spectrumIntensityBlock.size() != m * n)
    return "intensities of another size than the counts";
  if (read.traces.HasFields() && (read.traces.fieldBlock.size() != m * n || read.traces.spectrumBlock.size() != m * n))
    return "fields of another size than the counts";
  // Energies may be absent, otherwise there is one per trace.
  if (!read.energy.empty() && read.energy.size() != m) return "energies of another count than the traces";
  if (read.layout == ResultsLayout::runFile && (!read.traces.HasFields() || read.wavelength.size() != n))
    return "a run file's layout without its fields or wavelengths";
  ResultsStore store;
  if (!StoreOfTraces(read.traces, store)) return "an accepted file gave no store";
  if (store.sampleCount != read.traces.samples || store.traceCount != read.traces.TraceCount()) return "the store's counts differ";
  // A run file's results file goes on to the pictures over wavelength and delay.
  if (read.layout != ResultsLayout::runFile) return "";
  // n and m were copied earlier, so the tests below do not consult read again.
  ModelResults run;
  if (const auto error = TakeModelResults(read, run)) return "an accepted run file's layout gave no results: " + *error;
  if (run.model.time.size() != n || run.model.omega.size() != n || run.model.wavelength.size() != n ||
      run.distances.size() != m || run.fields.size() != m || run.spectra.size() != m)
    return "a run file's results of other sizes than the counts";
  // Here each trace has its own vector, and the outer counts were tested just above, so r stays in
  // range.
  for (std::size_t r = 0; r < m; ++r)
    if (run.fields[r].size() != n || run.spectra[r].size() != n) return "a trace of another size than the samples";
  return "";
}
