// The centred transform: ours (tabled, SSE2, bit-identical to the literal
// form), the general model's self-sorting form, the literal stage-by-stage form, and FFTW on the same size with a
// single-threaded FFTW_MEASURE plan. After the usual table, a summary prints
// the time ratios side by side. Typical use:
//   bench_fft --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/Complex.h"
#include "engine/FFTPlan.h"
#include "engine/ReferenceFFT.h"
#include "engine/SelfSortingFFT.h"
#include "engine/WorkerPool.h"
#include "FastestTimes.h"

namespace {

// The seed is fixed, so each benchmark of a given size transforms the same signal and the times
// differ by the transform, not by the input.
std::vector<Complex> RandomSignal(std::size_t count) {
  std::mt19937_64 random(42);
  std::normal_distribution<double> gauss;
  std::vector<Complex> signal(count);
  for (Complex& c : signal) c = Complex(gauss(random), gauss(random));
  return signal;
}

// Shared body of the three forward benchmarks below, which differ only in the kernels they ask
// for. Signal, output and scratch are made before the loop, so neither planning nor allocation is
// timed.
void Forward(benchmark::State& state, FFTPlan::Kernels kernels) {
  const unsigned count = static_cast<unsigned>(state.range(0));
  FFTPlan::Made made = FFTPlan::Make(count, nullptr, kernels);
  if (!made) {
    // A skipped size counts as an errored run, which FastestTimes drops; At then returns 0 for it
    // and the summary prints 0.00 for a ratio that needs it.
    state.SkipWithError("no plan (out of memory, or the kernels are not on this processor)");
    return;
  }
  const FFTPlan& plan = *made.plan;
  // The label puts the kernels in use beside the time, which matters for "fastest", where the
  // benchmark's name does not tell them.
  state.SetLabel(plan.KernelName());
  const std::vector<Complex> in = RandomSignal(count);
  std::vector<Complex> out(count);
  // Two doubles of scratch per complex sample: 1024 samples take 2048 doubles.
  std::vector<double> work(2 * count);
  for (auto _ : state) {
    plan.Forward(in.data(), out.data(), work.data());
    // Nothing reads the output, so these two calls keep the compiler from dropping the stores and
    // with them the work being timed.
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

void Ours(benchmark::State& state) { Forward(state, FFTPlan::Kernels::fastest); }
void OursSse2(benchmark::State& state) { Forward(state, FFTPlan::Kernels::sse2); }

void OursPortable(benchmark::State& state) { Forward(state, FFTPlan::Kernels::portable); }

// Passes no kernels, so Make's default applies. The closing summary does not read these times;
// they appear only in the usual table.
void OursInverse(benchmark::State& state) {
  const unsigned count = static_cast<unsigned>(state.range(0));
  FFTPlan::Made made = FFTPlan::Make(count, nullptr);
  if (!made) {
    state.SkipWithError("out of memory");
    return;
  }
  const FFTPlan& plan = *made.plan;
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
}

// The general model's self-sorting transform (its own bits), forward.
void SelfSorting(benchmark::State& state) {
  const unsigned count = static_cast<unsigned>(state.range(0));
  SelfSortingFFT::Made made = SelfSortingFFT::Make(count, nullptr);
  if (!made) {
    state.SkipWithError("out of memory");
    return;
  }
  const SelfSortingFFT& plan = *made.plan;
  state.SetLabel(plan.KernelName());
  const std::vector<Complex> in = RandomSignal(count);
  std::vector<Complex> out(count);
  // Unlike the benchmarks above, the scratch size is asked of the plan instead of taken as 2 *
  // count.
  std::vector<double> work(plan.ScratchDoubles());
  for (auto _ : state) {
    plan.Forward(in.data(), out.data(), work.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

// The same on a pool of state.range(1) threads (the bits are those of one
// thread): what sharing its passes gains at each size.
void SelfSortingShared(benchmark::State& state) {
  const unsigned count = static_cast<unsigned>(state.range(0));
  SelfSortingFFT::Made made = SelfSortingFFT::Make(count, nullptr);
  if (!made) {
    state.SkipWithError("out of memory");
    return;
  }
  const SelfSortingFFT& plan = *made.plan;
  // The pool is built outside the loop, so starting its threads is not part of the time. One
  // thread is the baseline for the other counts.
  WorkerPool pool(static_cast<unsigned>(state.range(1)));
  const std::vector<Complex> in = RandomSignal(count);
  std::vector<Complex> out(count);
  std::vector<double> work(plan.ScratchDoubles());
  for (auto _ : state) {
    plan.Forward(in.data(), out.data(), work.data(), &pool);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

void Fftw(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  fftw_complex* in = fftw_alloc_complex(static_cast<std::size_t>(count));
  fftw_complex* out = fftw_alloc_complex(static_cast<std::size_t>(count));
  // Same sign as our forward transform, no scaling; measured plan.
  fftw_plan plan = fftw_plan_dft_1d(count, in, out, FFTW_BACKWARD, FFTW_MEASURE);
  // Filled only after planning, because FFTW_MEASURE runs trial transforms that overwrite both
  // arrays.
  const std::vector<Complex> signal = RandomSignal(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    in[k][0] = signal[k].re;
    in[k][1] = signal[k].im;
  }
  for (auto _ : state) {
    // The plan goes from one array to another and leaves its input intact, so every iteration
    // transforms the same signal.
    fftw_execute(plan);
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
  fftw_destroy_plan(plan);
  // Memory from fftw_alloc_complex has to go back through fftw_free, not free or delete.
  fftw_free(in);
  fftw_free(out);
}


// The powers of two from 64 to 65536, eleven sizes. The statistic must be called "min", the
// aggregate name FastestTimes looks for when runs are repeated, and the name given here is the key
// the summary looks up.
BENCHMARK(Ours)->Name("fft/ours")->RangeMultiplier(2)->Range(64, 65536)->ComputeStatistics("min", Fastest);
BENCHMARK(OursSse2)->Name("fft/ours_sse2")->RangeMultiplier(2)->Range(64, 65536)->ComputeStatistics("min", Fastest);
BENCHMARK(OursPortable)->Name("fft/ours_portable")->RangeMultiplier(2)->Range(64, 65536)->ComputeStatistics("min", Fastest);
BENCHMARK(OursInverse)->Name("fft/ours_inverse")->RangeMultiplier(2)->Range(64, 65536)->ComputeStatistics("min", Fastest);
BENCHMARK(SelfSorting)->Name("fft/self_sorting")->RangeMultiplier(2)->Range(64, 65536)->ComputeStatistics("min", Fastest);
// Three sizes by four thread counts, twelve runs. Wall time sets the number of iterations, since
// the main thread's CPU time would miss the work done by the pool.
BENCHMARK(SelfSortingShared)
    ->Name("fft/self_sorting_threads")
    ->ArgsProduct({{16384, 65536, 262144}, {1, 2, 4, 8}})
    ->UseRealTime()
    ->ComputeStatistics("min", Fastest);
BENCHMARK(Fftw)->Name("fft/fftw")->RangeMultiplier(2)->Range(64, 65536)->ComputeStatistics("min", Fastest);
BENCHMARK(Literal)->Name("fft/literal")->RangeMultiplier(2)->Range(64, 65536)->ComputeStatistics("min", Fastest);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has removed the flags it knows, so whatever is left is a mistyped option and ends
  // the program before anything runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  FastestTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  // Only for benchmarks with the size as their sole argument; one with a thread count needs {n,
  // threads} as its key.
  auto at = [&reporter](const char* name, long n) { return reporter.At(name, {n}); };
  // A missing divisor gives 0 instead of infinity, as when a filter leaves FFTW out.
  auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  std::printf("\n%8s %10s %10s %10s %10s %10s %11s %11s %11s %12s\n", "N", "ours ns", "SSE2 ns", "self ns",
              "FFTW ns", "literal ns", "ours/FFTW", "SSE2/FFTW", "self/FFTW", "literal/ours");
  // The rows follow the sizes "fft/ours" ran with, so a filter that excludes it leaves only the
  // heading.
  for (const std::vector<long>& args : reporter.ArgumentsOf("fft/ours")) {
    const long n = args.front();
    const double ours = at("fft/ours", n);
    const double sse2 = at("fft/ours_sse2", n), fftw = at("fft/fftw", n), literal = at("fft/literal", n);
    const double self = at("fft/self_sorting", n);
    // The first three ratios are times over FFTW's, so below 1 beats FFTW; the last is turned
    // round, so above 1 means ours is faster. With ours 300 ns, FFTW 200 ns and literal 1200 ns,
    // ours/FFTW is 1.50 and literal/ours 4.00.
    std::printf("%8ld %10.1f %10.1f %10.1f %10.1f %10.1f %11.2f %11.2f %11.2f %12.2f\n", n, ours, sse2, self, fftw,
                literal, ratio(ours, fftw), ratio(sse2, fftw), ratio(self, fftw), ratio(literal, ours));
  }
  return 0;
}
