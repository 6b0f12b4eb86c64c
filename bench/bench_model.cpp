// The supercontinuum benchmark (examples/supercontinuum-benchmark.toml:
// 2^13 samples, 12.5 ps, 200 saves) with the adaptive integrator (argument
// 4: ERK4(3)-IP as the example names it; 5: Dormand-Prince), and its
// time as ratios to the time of the transforms it needed: the transforms it
// counted times the time of one transform of that size on its own transform
// (ratio_to_transforms) and on FFTW (ratio_to_fftw, one thread, measured
// plans), both measured in the same process just before; transform_over_fftw
// is the model's transform against FFTW's.
//
// What limits it: besides its transforms a step makes passes of its own
// over the N values where nothing can carry them: the first stage (its k1 is
// the last step's N, its factor that of the size tried) and the error norm
// over fixed blocks; every later stage's sums ride on the stores of the
// transform that completes its k. A new step size costs N cosines and sines
// (steps keep to a ladder of sizes so that most find their factor made); the
// per-sample work of N rides on the transforms' output passes.
//
// Profiled on one core (8192 samples, ERK4(3)-IP), about 62 % of the run is
// in the transforms' passes (the radix-2 first pass of 2^13 alone 4.5 %);
// the rest is per-sample work, vectorised but bound by the arrays it
// streams: the real convolution's merge 3.8 %, N's factor 3.8 %, the Raman
// weighting 3.1 %, the stages 7.4 %, the error norm 2.3 % (a sum in index
// order, kept so for its bits), |A|^2 1.5 %. A step streams some 17 arrays
// of N complex values (over 2 MB at 2^13), twice the 1 MB second-level cache
// of the core measured.
//
// The example's tolerance, 3e-8, keeps the output spectrum within 0.1 dB of a
// converged run (tolerance 1e-9) wherever it lies above -40 dB of its peak
// (0.064 dB at the worst sample; 1e-7 gives 0.27 dB, 1e-6 4.6 dB).
//
// After Google Benchmark's table it prints, for N = 256 .. 2^18, the
// adaptive integrator's and a two-shot ensemble's time on the automatic
// thread count over their time on one thread (one thread per shot), flagged
// "LOSES" where the automatic count is slower beyond noise, and the 1000-shot
// ensemble on all the cores it may use against one core, with its memory
// beside its plan and the budget. Pin it and repeat:
//   taskset -c 0-7 bench_model --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "AutomaticThreadsTable.h"
#include "engine/AutomaticThreads.h"
#include "engine/SelfSortingFFT.h"
#include "engine/WorkerPool.h"
#include "model/Ensemble.h"
#include "model/ModelRun.h"
#include "model/RunFile.h"
#include "model/RunMemory.h"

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
  RunDescription run = *file.description;
  if (state.range(0) == 5) run.method.integrator = Integrator::adaptive5;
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
BENCHMARK(SupercontinuumBenchmark)->Arg(4)->Arg(5)->Unit(benchmark::kSecond)->Iterations(1);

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
  state.counters["threads"] =
      static_cast<double>(AutomaticThreadCount(static_cast<std::size_t>(run.samples), SharedWork::interactionPicture));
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

// Every power of two from 256 to 2^18.
const std::vector<long> kSizes = {256, 512, 1024, 2048, 4096, 8192, 16384, 32768, 65536, 131072, 262144};

// The benchmark's first centimetre on `count` samples over the same window,
// in steps held at max_step_m (a loose tolerance, so every step is accepted
// at that size): about 2^21 sample-steps, so that each size takes about as
// long; two traces, so that memory stays that of the integrator.
RunDescription ScaledRun(const RunDescription& benchmark, int count) {
  RunDescription run = benchmark;
  run.samples = count;
  run.fibre.length = 0.01;
  run.method.tolerance = 1e-3;
  run.method.maxStep = run.fibre.length / std::clamp((1 << 21) / count, 16, 8192);
  run.output.traces = 2;
  return run;
}

// The scaled run on threads state.range(1) (0: the automatic count).
void AdaptiveThreads(benchmark::State& state) {
  const RunFileResult file = SupercontinuumRun(state);
  if (!file.description) return;
  const RunDescription run = ScaledRun(*file.description, static_cast<int>(state.range(0)));
  ModelRunOptions options;
  options.threads = static_cast<unsigned>(state.range(1));
  for (auto _ : state) {
    const ModelResults results = RunModel(run, options);
    if (!results.failure.empty()) {
      state.SkipWithError(results.failure.c_str());
      return;
    }
    benchmark::DoNotOptimize(results.spectra.data());
  }
}

// Two shots of the scaled run with shot noise, on state.range(1) threads a
// shot (0: the automatic count, which gives the shots the cores first).
constexpr int kEnsembleShots = 2;
void EnsembleThreads(benchmark::State& state) {
  const RunFileResult file = SupercontinuumRun(state);
  if (!file.description) return;
  RunDescription run = ScaledRun(*file.description, static_cast<int>(state.range(0)));
  run.noise.shotNoise = true;
  run.noise.shots = kEnsembleShots;
  const unsigned threads = static_cast<unsigned>(state.range(1)) * kEnsembleShots;
  for (auto _ : state) {
    const EnsembleResults results = RunEnsemble(run, threads, {}, nullptr, {});
    if (!results.failure.empty()) {
      state.SkipWithError(results.failure.c_str());
      return;
    }
    benchmark::DoNotOptimize(results.coherence.g12.data());
  }
}

// The threads of an ensemble's shot on the automatic count, as RunEnsemble chooses them.
unsigned EnsembleShotThreads(long count) {
  const unsigned cores = UsableCores();
  const unsigned perShot = std::max(1u, cores / std::min<unsigned>(cores, kEnsembleShots));
  return AutomaticShotThreadCount(static_cast<std::size_t>(count), SharedWork::interactionPicture, perShot);
}

void ThreadArguments(benchmark::internal::Benchmark* b) {
  for (long n : kSizes)
    for (long threads : {1, 2, 4, 8, 0}) b->Args({n, threads});
}
BENCHMARK(AdaptiveThreads)
    ->Name("adaptive")
    ->Apply(ThreadArguments)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", Fastest);
BENCHMARK(EnsembleThreads)
    ->Name("ensemble")
    ->Apply(ThreadArguments)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", Fastest);

// 1000 shots of an ensemble on state.range(0) cores (0: all this process may
// use), with the shots in flight the memory plan allows, as zova-run plans
// them. By default a small ensemble (the benchmark's first 5 mm on 2048
// samples over 3.125 ps, the same time step; some 30 ms a shot); with
// ZOVA_BENCH_FULL_ENSEMBLE=1 the benchmark itself with shot noise (about a
// second a shot: a quarter of an hour on one core), ZOVA_BENCH_ENSEMBLE_SHOTS
// shots of it (default 1000). Reports the shots in flight, the spectra held
// at most, the planned peak, the memory the process may have, and the
// largest resident memory seen as shots ended.
constexpr int kManyShots = 1000;

bool FullEnsemble() {
  const char* full = std::getenv("ZOVA_BENCH_FULL_ENSEMBLE");
  return full != nullptr && std::string(full) == "1";
}

int EnsembleShots() {
  const char* shots = FullEnsemble() ? std::getenv("ZOVA_BENCH_ENSEMBLE_SHOTS") : nullptr;
  const int given = shots != nullptr ? std::atoi(shots) : 0;
  return given >= 2 ? given : kManyShots;
}

RunDescription ManyShots(const RunDescription& benchmark) {
  RunDescription run = benchmark;
  if (!FullEnsemble()) {
    run.samples = 2048;
    run.window = benchmark.window / 4;
    run.fibre.length = 0.005;
    run.output.traces = 2;
  }
  run.noise.shotNoise = true;
  run.noise.shots = EnsembleShots();
  return run;
}

// The resident memory of the process now, bytes (VmRSS).
double ResidentBytes() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  char line[256];
  double kilobytes = 0;
  while (std::fgets(line, sizeof line, status) != nullptr)
    if (std::sscanf(line, "VmRSS: %lf kB", &kilobytes) == 1) break;
  std::fclose(status);
  return kilobytes * 1024;
}

// The memory of the last ensemble run, for the summary.
struct EnsembleMemory {
  double plannedBytes = 0, limitBytes = 0, peakResidentBytes = 0;
  std::size_t spectraHeld = 0;
  unsigned inFlight = 0;
};
EnsembleMemory g_ensembleMemory;

void ThousandShots(benchmark::State& state) {
  const RunFileResult file = SupercontinuumRun(state);
  if (!file.description) return;
  const RunDescription run = ManyShots(*file.description);
  const unsigned cores = state.range(0) != 0 ? static_cast<unsigned>(state.range(0)) : UsableCores();
  const unsigned wanted = std::min<unsigned>(cores, static_cast<unsigned>(run.noise.shots));
  // Shot 0's traces, the coherence sums and the spectra waiting to join them.
  const double kept = TraceBytes(run) + (EnsembleSpectraHeld(wanted) + 2.5) * run.samples * sizeof(Complex);
  const MemoryLimit limit = CurrentMemoryLimit();
  const MemoryPlanResult memory = PlanRunMemory(run, wanted, kept, limit);
  if (!memory.plan) {
    state.SkipWithError(memory.refusal.c_str());
    return;
  }
  EnsembleWatch watch;
  watch.shotsInFlight = memory.plan->shotsInFlight;
  std::atomic<double> peak{0};
  for (auto _ : state) {
    const EnsembleResults results = RunEnsemble(
        run, cores,
        [&](int) {
          const double now = ResidentBytes();
          if (now > peak.load()) peak = now;
        },
        nullptr, watch);
    if (!results.failure.empty()) {
      state.SkipWithError(results.failure.c_str());
      return;
    }
    g_ensembleMemory.spectraHeld = results.mostSpectraHeld;
    benchmark::DoNotOptimize(results.coherence.g12.data());
  }
  g_ensembleMemory.plannedBytes = memory.plan->bytes;
  g_ensembleMemory.limitBytes = limit.bytes;
  g_ensembleMemory.peakResidentBytes = peak.load();
  g_ensembleMemory.inFlight = memory.plan->shotsInFlight;
  state.counters["cores"] = cores;
  state.counters["shots"] = run.noise.shots;
  state.counters["shots_in_flight"] = memory.plan->shotsInFlight;
  state.counters["spectra_held"] = static_cast<double>(g_ensembleMemory.spectraHeld);
  state.counters["planned_MiB"] = memory.plan->bytes / (1 << 20);
  state.counters["peak_rss_MiB"] = peak.load() / (1 << 20);
}
BENCHMARK(ThousandShots)->Name("thousand_shots")->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)
    ->ComputeStatistics("min", Fastest);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  FastestTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n%u cores.\n", UsableCores());
  int losing = PrintAutomaticThreads(reporter, "adaptive", kSizes, [](long n) {
    return AutomaticThreadCount(static_cast<std::size_t>(n), SharedWork::interactionPicture);
  });
  losing += PrintAutomaticThreads(reporter, "ensemble", kSizes, EnsembleShotThreads, "1 thr a shot");
  const double one = reporter.At("thousand_shots", {1});
  const double all = reporter.At("thousand_shots", {0});
  if (one > 0 && all > 0) {
    std::printf("\n%d shots of %s: %.1f s on one core, %.1f s on %u, %.2fx\n", EnsembleShots(),
                FullEnsemble() ? "the benchmark" : "the benchmark's first 5 mm on 2048 samples", one, all,
                UsableCores(), one / all);
    const EnsembleMemory& m = g_ensembleMemory;
    std::printf("memory on %u cores: %u shots in flight, at most %zu spectra held, peak resident %.0f MiB, "
                "planned %.0f MiB, budget %.0f MiB\n",
                UsableCores(), m.inFlight, m.spectraHeld, m.peakResidentBytes / (1 << 20), m.plannedBytes / (1 << 20),
                m.limitBytes / (1 << 20));
  }
  if (losing > 0) std::printf("\nThe automatic count LOSES at %d sizes.\n", losing);
  return 0;
}
