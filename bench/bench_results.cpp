// Writing the results file (HDF5: complex fields in both domains, shuffled
// and deflated, chunked by trace) against the text export of the same run,
// on a run of 2048 x 1000 traces. Both produce the whole file in memory; the
// counters give the bytes of each, so the ratios are time(HDF5)/time(text)
// and size(HDF5)/size(text).
#include <benchmark/benchmark.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "engine/FieldTraces.h"
#include "engine/RunTraces.h"
#include "engine/SimulationResults.h"
#include "results/ResultsFile.h"
#include "parameters/DataExport.h"

namespace {

// A soliton-like field: sech in time, phase turning with distance, a faint
// dispersive wave, so both the large and the tiny values of a run occur.
struct SampleRun {
  SampleRun(int n, int m) : axis(n), distances(m) {
    store.Replace(n, m, nullptr);
    fields.Prepare(n, m, nullptr);
    for (int i = 0; i < n; ++i) axis[i] = store.timeAxis[i] = store.frequencyAxis[i] = -20.0 + 40.0 * i / n;
    for (int r = 0; r < m; ++r) {
      distances[r] = store.traceDistances[r] = 0.01 * r;
      for (int i = 0; i < n; ++i) {
        const double t = axis[i], phase = 0.5 * distances[r] + 0.1 * t * t * r / m;
        const double a = 1.0 / std::cosh(t) + 1e-6 * std::cos(3.0 * t);
        const Complex field(a * std::cos(phase), a * std::sin(phase));
        const Complex spectrum(a * std::sin(phase) * 0.7, a * std::cos(phase) * 1.3);
        const std::size_t k = static_cast<std::size_t>(r) * static_cast<std::size_t>(n) + static_cast<std::size_t>(i);
        fields.time[k] = field;
        fields.spectrum[k] = spectrum;
        const double p = abs(field), s = abs(spectrum);
        store.timeTraces[r][i] = p * p;
        store.spectrumTraces[r][i] = s * s;
      }
    }
    view.traces = TracesOfStore(store, &fields);
    view.method = "split-step";
    view.version = "bench";
    view.parameterFileText = "2048\n";
  }
  std::vector<double> axis, distances;
  ResultsStore store;
  FieldTraces fields;
  ResultsView view;
};

void BM_WriteResultsFile(benchmark::State& state) {
  SampleRun run(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const ResultsImage image = MakeResultsImage(run.view);
    bytes = image.bytes.size();
    benchmark::DoNotOptimize(image.bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_WriteTextExport(benchmark::State& state) {
  SampleRun run(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::ostringstream out;
    WriteExport(out, run.store);
    bytes = out.view().size();
    benchmark::DoNotOptimize(out.view().data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

}  // namespace

BENCHMARK(BM_WriteResultsFile)->Args({2048, 1000})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteTextExport)->Args({2048, 1000})->Unit(benchmark::kMillisecond)->Iterations(3);
