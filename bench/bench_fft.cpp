// The centred transform: ours (tabled, SSE2, bit-identical to the literal
// form), the literal stage-by-stage form, and FFTW on the same size with a
// single-threaded FFTW_MEASURE plan. After the usual table, a summary prints
// the time ratios side by side.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/Complex.h"
#include "engine/FFTPlan.h"
#include "engine/ReferenceFFT.h"

namespace {

std::vector<Complex> RandomSignal(std::size_t count) {
  std::mt19937_64 random(42);
  std::normal_distribution<double> gauss;
  std::vector<Complex> signal(count);
  for (Complex& c : signal) c = Complex(gauss(random), gauss(random));
  return signal;
}

void Ours(benchmark::State& state) {
  const unsigned count = static_cast<unsigned>(state.range(0));
  FFTPlan plan;
  if (!plan.Allocate(count, nullptr)) {
    state.SkipWithError("out of memory");
    return;
  }
  plan.Fill();
  const std::vector<Complex> in = RandomSignal(count);
  std::vector<Complex> out(count);
  std::vector<double> work(2 * count);
  for (auto _ : state) {
    plan.Forward(in.data(), out.data(), work.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetComplexityN(state.range(0));
}

void OursInverse(benchmark::State& state) {
  const unsigned count = static_cast<unsigned>(state.range(0));
  FFTPlan plan;
  if (!plan.Allocate(count, nullptr)) {
    state.SkipWithError("out of memory");
    return;
  }
  plan.Fill();
  const std::vector<Complex> in = RandomSignal(count);
  std::vector<Complex> out(count);
  std::vector<double> work(2 * count);
  for (auto _ : state) {
    plan.Inverse(in.data(), out.data(), work.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

void Literal(benchmark::State& state) {
  const unsigned count = static_cast<unsigned>(state.range(0));
  const std::vector<Complex> in = RandomSignal(count);
  std::vector<Complex> out(count);
  std::vector<double> work(2 * count);
  for (auto _ : state) {
    ReferenceForwardFFT(in.data(), out.data(), count, work.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetComplexityN(state.range(0));
}

void Fftw(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  fftw_complex* in = fftw_alloc_complex(static_cast<std::size_t>(count));
  fftw_complex* out = fftw_alloc_complex(static_cast<std::size_t>(count));
  // Same sign as our forward transform, no scaling; measured plan.
  fftw_plan plan = fftw_plan_dft_1d(count, in, out, FFTW_BACKWARD, FFTW_MEASURE);
  const std::vector<Complex> signal = RandomSignal(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    in[k][0] = signal[k].re;
    in[k][1] = signal[k].im;
  }
  for (auto _ : state) {
    fftw_execute(plan);
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
  fftw_destroy_plan(plan);
  fftw_free(in);
  fftw_free(out);
  state.SetComplexityN(state.range(0));
}

BENCHMARK(Ours)->Name("fft/ours")->RangeMultiplier(2)->Range(64, 65536)->Complexity(benchmark::oNLogN);
BENCHMARK(OursInverse)->Name("fft/ours_inverse")->RangeMultiplier(2)->Range(64, 65536);
BENCHMARK(Fftw)->Name("fft/fftw")->RangeMultiplier(2)->Range(64, 65536)->Complexity(benchmark::oNLogN);
BENCHMARK(Literal)->Name("fft/literal")->RangeMultiplier(2)->Range(64, 65536)->Complexity(benchmark::oNLogN);

// Keeps the console table and remembers each run's time per iteration.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      const std::string name = run.benchmark_name();
      const auto slash = name.rfind('/');
      if (slash == std::string::npos) continue;
      times[name.substr(0, slash)][std::stol(name.substr(slash + 1))] = run.GetAdjustedRealTime();
    }
  }
  std::map<std::string, std::map<long, double>> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  auto& t = reporter.times;
  std::printf("\n%8s %12s %12s %12s %12s %14s\n", "N", "ours ns", "FFTW ns", "ours/FFTW", "literal ns",
              "literal/ours");
  for (const auto& [n, ours] : t["fft/ours"]) {
    const double fftw = t["fft/fftw"].count(n) ? t["fft/fftw"][n] : 0;
    const double literal = t["fft/literal"].count(n) ? t["fft/literal"][n] : 0;
    std::printf("%8ld %12.1f %12.1f %12.2f %12.1f %14.2f\n", n, ours, fftw, fftw > 0 ? ours / fftw : 0, literal,
                literal > 0 ? literal / ours : 0);
  }
  return 0;
}
