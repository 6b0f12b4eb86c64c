// Writing the export table: WriteExport (six-digit general form by
// std::to_chars, one row per stream write) against the plain way of printing
// each value with snprintf("%g"), on the default results (1024 x 50) and on
// a large run (2048 x 1000). Both write into a stream that discards the bytes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <streambuf>
#include <vector>

#include "engine/SimulationResults.h"
#include "parameters/DataExport.h"

namespace {

class DiscardingBuffer : public std::streambuf {
 protected:
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

// Results of the right shape with values of every magnitude a run produces.
struct SampleResults {
  SampleResults(int n, int m) : rows(static_cast<size_t>(2 * m), std::vector<double>(n)), axis(n) {
    for (int i = 0; i < n; ++i) axis[i] = -10.0 + 20.0 * i / n;
    for (size_t r = 0; r < rows.size(); ++r)
      for (int i = 0; i < n; ++i) rows[r][i] = std::exp(-axis[i] * axis[i] * (1.0 + 0.01 * static_cast<double>(r)));
    for (auto& row : rows) pointers.push_back(row.data());
    store.sampleCount = n;
    store.traceCount = m;
    store.timeAxis = store.frequencyAxis = axis.data();
    store.timeTraces = pointers.data();
    store.spectrumTraces = pointers.data() + m;
  }
  ~SampleResults() { store.MarkEmpty(); }
  std::vector<std::vector<double>> rows;
  std::vector<double> axis;
  std::vector<double*> pointers;
  ResultsStore store;
};

void WriteWithPrintf(std::ostream& out, const ResultsStore& r) {
  char text[32];
  const auto row = [&](const double* values) {
    for (int i = 0; i < r.sampleCount; ++i) {
      const int length = std::snprintf(text, sizeof text, "%g ", values[i]);
      out.write(text, length);
    }
  };
  out << "Time scale 1x" << r.sampleCount << '\n';
  row(r.timeAxis);
  out << "\n\nIntensity in the Time domain " << r.traceCount << 'x' << r.sampleCount;
  for (int k = 0; k < r.traceCount; ++k) out << '\n', row(r.timeTraces[k]);
  out << "\n\nFrequency scale 1x" << r.sampleCount << '\n';
  row(r.frequencyAxis);
  out << "\n\nIntensity in the Frequency domain " << r.traceCount << 'x' << r.sampleCount;
  for (int k = 0; k < r.traceCount; ++k) out << '\n', row(r.spectrumTraces[k]);
}

void BM_WriteExport(benchmark::State& state) {
  SampleResults results(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  DiscardingBuffer buffer;
  std::ostream out(&buffer);
  for (auto _ : state) benchmark::DoNotOptimize(WriteExport(out, results.store));
  state.SetItemsProcessed(state.iterations() * state.range(0) * (2 * state.range(1) + 2));
}

void BM_WriteWithPrintf(benchmark::State& state) {
  SampleResults results(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  DiscardingBuffer buffer;
  std::ostream out(&buffer);
  for (auto _ : state) WriteWithPrintf(out, results.store);
  state.SetItemsProcessed(state.iterations() * state.range(0) * (2 * state.range(1) + 2));
}

}  // namespace

BENCHMARK(BM_WriteExport)->Args({1024, 50})->Args({2048, 1000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteWithPrintf)->Args({1024, 50})->Args({2048, 1000})->Unit(benchmark::kMillisecond);
