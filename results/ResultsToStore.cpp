#include "results/ResultsToStore.h"

#include <algorithm>

#include "engine/SimulationResults.h"

std::optional<std::string> FillStore(const ResultsData& data, ResultsStore& store) {
  const int n = data.sampleCount, m = data.traceCount;
  if (!store.Replace(n, m, nullptr)) return "no memory for " + std::to_string(m) + " traces of " + std::to_string(n);
  const std::size_t width = static_cast<std::size_t>(n);
  std::copy_n(data.timeAxis.data(), width, store.timeAxis);
  std::copy_n(data.frequencyAxis.data(), width, store.frequencyAxis);
  std::copy_n(data.distances.data(), static_cast<std::size_t>(m), store.traceDistances);
  for (int r = 0; r < m; ++r) {
    const std::size_t offset = static_cast<std::size_t>(r) * width;
    std::copy_n(data.intensityTime.data() + offset, width, store.timeTraces[r]);
    std::copy_n(data.intensitySpectrum.data() + offset, width, store.spectrumTraces[r]);
  }
  return std::nullopt;
}
