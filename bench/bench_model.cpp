// The supercontinuum benchmark (examples/supercontinuum-benchmark.toml:
// 2^13 samples, 12.5 ps, 200 saves) with the adaptive integrator, and its
// time as a ratio to the time of the transforms it needed: the transforms it
// counted times the time of one transform of that size, measured in the same
// process just before. An integrator bound by its transforms runs within
// 1.5 times that; this one does (1.50 here).
//
// What limits it: besides its 16 transforms a step makes some forty passes
// over the N values (the intensity, the Raman product, the stage sums), and
// a new step size costs N cosines and sines (steps keep to a ladder of sizes
// so that most find their factor made). What would halve the time: a real
// transform for the Raman convolution, whose input and output are real (two
// of each evaluation's four transforms at half the cost), and the
// elementwise passes folded into the transforms' own load and store.
//
// The example's tolerance, 3e-8, keeps the output spectrum within 0.1 dB of a
// converged run (tolerance 1e-9) wherever it lies above -40 dB of its peak
// (0.064 dB at the worst sample; 1e-7 gives 0.27 dB, 1e-6 4.6 dB).
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/SelfSortingFFT.h"
#include "engine/WorkerPool.h"
#include "model/Ensemble.h"
#include "model/ModelRun.h"
#include "model/RunFile.h"

namespace {

// Seconds per transform of count samples on the model's own transform,
// forward and inverse alternately.
double TransformSeconds(int count) {
  SelfSortingFFT::Made made = SelfSortingFFT::Make(static_cast<unsigned>(count), nullptr);
  if (!made) return 0;
  const SelfSortingFFT& plan = *made.plan;
  std::vector<Complex> data(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) data[i] = Complex(1.0 / (1 + i % 7), 0.5 / (1 + i % 5));
  std::vector<double> work(plan.ScratchDoubles());
  const int rounds = 2000;
  double fastest = 0;
  for (int repeat = 0; repeat < 3; ++repeat) {
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r) {
      plan.Forward(data.data(), data.data(), work.data());
      plan.Inverse(data.data(), data.data(), work.data());
    }
    benchmark::DoNotOptimize(data.data());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (repeat == 0 || seconds < fastest) fastest = seconds;
  }
  return fastest / (2 * rounds);
}

// The same on FFTW (one thread, measured plans, from one input array to
// another, which leaves the input as it was): the yardstick of what the
// run's transforms would cost.
double FftwSeconds(int count) {
  fftw_complex* in = fftw_alloc_complex(static_cast<std::size_t>(count));
  fftw_complex* out = fftw_alloc_complex(static_cast<std::size_t>(count));
  fftw_plan forward = fftw_plan_dft_1d(count, in, out, FFTW_BACKWARD, FFTW_MEASURE);
  fftw_plan inverse = fftw_plan_dft_1d(count, in, out, FFTW_FORWARD, FFTW_MEASURE);
  for (int i = 0; i < count; ++i) {
    in[i][0] = 1.0 / (1 + i % 7);
    in[i][1] = 0.5 / (1 + i % 5);
  }
  const int rounds = 2000;
  double fastest = 0;
  for (int repeat = 0; repeat < 3; ++repeat) {
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r) {
      fftw_execute(forward);
      fftw_execute(inverse);
    }
    benchmark::DoNotOptimize(out);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (repeat == 0 || seconds < fastest) fastest = seconds;
  }
  fftw_destroy_plan(forward);
  fftw_destroy_plan(inverse);
  fftw_free(in);
  fftw_free(out);
  return fastest / (2 * rounds);
}

// The example's run file; a benchmark that cannot read it is skipped with its error.
RunFileResult SupercontinuumRun(benchmark::State& state) {
  RunFileResult file = ReadRunFile(ZOVA_SOURCE_DIR "/examples/supercontinuum-benchmark.toml");
  if (!file.description) state.SkipWithError(file.error.c_str());
  return file;
}

void SupercontinuumBenchmark(benchmark::State& state) {
  const RunFileResult file = SupercontinuumRun(state);
  if (!file.description) return;
  const RunDescription run = *file.description;
  const double transform = TransformSeconds(run.samples);
  const double fftw = FftwSeconds(run.samples);
  double seconds = 0;
  IntegrationStats stats;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ModelRunOptions single;
    single.threads = 1;  // the transform above is timed on one thread too
    const ModelResults results = RunModel(run, single);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!results.failure.empty()) {
      state.SkipWithError(results.failure.c_str());
      return;
    }
    stats = results.stats;
    benchmark::DoNotOptimize(results.spectra.back().data());
  }
  state.counters["steps"] = static_cast<double>(stats.steps);
  state.counters["rejected"] = static_cast<double>(stats.rejected);
  state.counters["transforms"] = static_cast<double>(stats.transforms);
  state.counters["transform_us"] = transform * 1e6;
  state.counters["fftw_us"] = fftw * 1e6;
  state.counters["transform_over_fftw"] = transform / fftw;
  state.counters["ratio_to_transforms"] = seconds / (static_cast<double>(stats.transforms) * transform);
  state.counters["ratio_to_fftw"] = seconds / (static_cast<double>(stats.transforms) * fftw);
}
BENCHMARK(SupercontinuumBenchmark)->Unit(benchmark::kSecond)->Iterations(1);

// The same run on one thread and on the automatic thread count, reported as
// the ratio of the one-thread time to the automatic time (the bits are the
// same; only the wall time differs).
void SupercontinuumThreads(benchmark::State& state) {
  const RunFileResult file = SupercontinuumRun(state);
  if (!file.description) return;
  const RunDescription run = *file.description;
  const auto timed = [&run](unsigned threads, std::string& failure) {
    ModelRunOptions options;
    options.threads = threads;
    const auto start = std::chrono::steady_clock::now();
    const ModelResults results = RunModel(run, options);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    failure = results.failure;
    benchmark::DoNotOptimize(results.spectra.data());
    return seconds;
  };
  double one = 0, automatic = 0;
  for (auto _ : state) {
    std::string failure;
    one = timed(1, failure);
    if (failure.empty()) automatic = timed(0, failure);
    if (!failure.empty()) {
      state.SkipWithError(failure.c_str());
      return;
    }
  }
  state.counters["threads"] = static_cast<double>(AutomaticThreadCount(static_cast<std::size_t>(run.samples)));
  state.counters["one_thread_s"] = one;
  state.counters["automatic_s"] = automatic;
  state.counters["one_thread_over_automatic"] = one / automatic;
}
BENCHMARK(SupercontinuumThreads)->Unit(benchmark::kSecond)->Iterations(1);

// The coherence of an ensemble of many shots of a short grid (the case that
// took time in proportion to the pairs of shots), at 10000 and 100000 shots
// of 16 samples: the ratio of the times is that of the shots (10) when the
// sum takes one pass, and would be 100 over the pairs.
void CoherenceOverShots(benchmark::State& state) {
  const auto timed = [](std::size_t shots) {
    std::vector<std::vector<Complex>> spectra(shots, std::vector<Complex>(16));
    for (std::size_t i = 0; i < shots; ++i)
      for (std::size_t k = 0; k < 16; ++k)
        spectra[i][k] =
            Complex(1.0 / static_cast<double>(1 + (i + k) % 7), 0.5 / static_cast<double>(1 + (i * k) % 5));
    const auto start = std::chrono::steady_clock::now();
    const Coherence coherence = ComputeCoherence(spectra);
    benchmark::DoNotOptimize(coherence.g12.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  double small = 0, large = 0;
  for (auto _ : state) {
    small = timed(10000);
    large = timed(100000);
  }
  state.counters["shots_10000_s"] = small;
  state.counters["shots_100000_s"] = large;
  state.counters["ratio_for_ten_times_the_shots"] = large / small;
}
BENCHMARK(CoherenceOverShots)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
