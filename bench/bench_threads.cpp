// Whole runs of the engine's three integrators (the Kerr split step, the
// split step with self-steepening and Raman, fixed-step RK4IP) on 1, 2, 4 and
// 8 threads and on the automatic count, at N = 256 .. 2^18 with 50 traces and
// steps enough for some 2^23 sample-steps (so every size takes about as
// long), beside the Kerr split step on single-threaded FFTW (FFTW_MEASURE
// plans made once, outside the timing). After the table it prints, for each
// integrator and N, the speed-ups over one thread and the automatic count's
// time over one thread's, flagging "LOSES" where the automatic count is
// slower beyond noise; then the ratios to FFTW. pool_pass times one hand-out
// of an empty loop on 2, 4 and 8 threads.
//   taskset -c 0-7 bench_threads --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "AutomaticThreadsTable.h"
#include "engine/AutomaticThreads.h"
#include "engine/Complex.h"
#include "engine/RunProtocol.h"
#include "engine/RunSimulation.h"
#include "engine/WorkerPool.h"
#include "FastestTimes.h"

namespace {

// Every power of two from 256 to 2^18.
const std::vector<long> kSizes = {256, 512, 1024, 2048, 4096, 8192, 16384, 32768, 65536, 131072, 262144};
constexpr int kTraces = 50;

// About 2^23 sample-steps a run: 32768 steps at 256 samples, 50 at 2^18.
int StepsFor(int count) { return std::clamp((1 << 23) / count, 50, 32768); }

class IgnoringReceiver final : public RunReceiver {
 public:
  void Post(unsigned, std::intptr_t, std::intptr_t) override {}
};

// The solver window's third-order soliton, the time window widened with N so
// that the sampling stays that of 1024 samples over 20 time units.
SimulationRequest SolitonRun(int count) {
  const int steps = StepsFor(count);
  SimulationRequest request;
  request.sampleCount = count;
  request.stepCount = steps;
  request.traceCount = kTraces;
  request.stepsPerTrace = static_cast<double>(steps) / (kTraces - 1);
  request.stepSize = 1.570796326795 / 1000;  // a thousandth of the soliton period, whatever the steps
  request.timeScale = 10.0 * count / 1024;
  request.timeStep = 2 * request.timeScale / count;
  request.peakPower = 1.0;
  request.pulseWidth = 1.0;
  request.beta2 = -1.0;
  request.gamma = 9.0;
  request.shapeName = "Secant";
  return request;
}

// The integrators, each with the work its threads share.
enum class Scheme { kerrSplitStep, generalSplitStep, rk4ip };

SharedWork WorkOf(Scheme scheme) { return scheme == Scheme::rk4ip ? SharedWork::rk4ip : SharedWork::splitStep; }

SimulationRequest SchemeRun(Scheme scheme, int count) {
  SimulationRequest request = SolitonRun(count);
  if (scheme == Scheme::generalSplitStep) {
    request.ramanTime = 0.01;
    request.selfSteepening = 0.01;
  }
  if (scheme == Scheme::rk4ip) request.method = StepMethod::rk4ip;
  return request;
}

unsigned Automatic(Scheme scheme, long count) {
  return AutomaticThreadCount(static_cast<std::size_t>(count), WorkOf(scheme));
}

void WholeRun(benchmark::State& state, Scheme scheme) {
  IgnoringReceiver receiver;
  SimulationRequest request = SchemeRun(scheme, static_cast<int>(state.range(0)));
  request.threads = static_cast<unsigned>(state.range(1));
  request.receiver = &receiver;
  const unsigned threads = request.threads != 0 ? request.threads : Automatic(scheme, request.sampleCount);
  state.SetLabel(std::to_string(threads) + " threads");
  ResultsStore store;
  for (auto _ : state) {
    if (RunSimulation(request, store) != 0) state.SkipWithError("run failed");
  }
}

// The same scheme on FFTW: the Kerr step (linear part, then a full nonlinear
// step, the nonlinear half step carried ahead), the same trace schedule with
// the half step taken off and put back at each read, the loss factor taken
// once per step as the engine does. FFTW's arrays stay in its own order (zero
// frequency first), so the dispersion operator is laid out that way and only
// the recorded spectrum is half-swapped.
class FftwSplitStep {
 public:
  explicit FftwSplitStep(const SimulationRequest& request)
      : m_request(request),
        m_count(static_cast<std::size_t>(request.sampleCount)),
        m_field(fftw_alloc_complex(m_count)),
        m_spectrum(fftw_alloc_complex(m_count)),
        m_operator(m_count),
        m_power(m_count),
        m_intensity(m_count) {
    // Same sign as the engine's forward transform (exp(+i w T)); unscaled.
    m_forward = fftw_plan_dft_1d(static_cast<int>(m_count), m_field, m_spectrum, FFTW_BACKWARD, FFTW_MEASURE);
    m_inverse = fftw_plan_dft_1d(static_cast<int>(m_count), m_spectrum, m_field, FFTW_FORWARD, FFTW_MEASURE);
    const double dT = request.timeStep;
    const double samples = static_cast<double>(m_count);
    const double frequencyStep = 3.14159265359 / dT / (samples / 2);
    for (std::size_t k = 0; k < m_count; ++k) {
      const double index = k < m_count / 2 ? static_cast<double>(k) : static_cast<double>(k) - samples;
      const double w = index * frequencyStep;
      const double phi = (request.beta3 * w * 0.16666666666666666 + request.beta2 * 0.5) * w * w * request.stepSize;
      m_operator[k] = Complex(std::cos(phi) / samples, std::sin(phi) / samples);  // 1/N of the inverse folded in
    }
  }
  ~FftwSplitStep() {
    fftw_destroy_plan(m_forward);
    fftw_destroy_plan(m_inverse);
    fftw_free(m_field);
    fftw_free(m_spectrum);
  }
  FftwSplitStep(const FftwSplitStep&) = delete;
  FftwSplitStep& operator=(const FftwSplitStep&) = delete;

  void Run() {
    // The input pulse (sech), placed with T = 0 at index N/2 as the engine's.
    const double amplitude = std::sqrt(m_request.peakPower);
    for (std::size_t i = 0; i < m_count; ++i) {
      const double t = static_cast<double>(i) * m_request.timeStep - m_request.timeScale;
      m_field[i][0] = amplitude / std::cosh(t / m_request.pulseWidth);
      m_field[i][1] = 0.0;
    }
    Record();
    int trace = 1;
    for (int pass = 1; pass <= m_request.stepCount; ++pass) {
      Step();
      if (trace >= m_request.traceCount) continue;
      const double due = std::trunc(trace * m_request.stepsPerTrace);
      if (due >= 1.0 && due <= pass && pass % static_cast<int>(due) == 0) {
        Record();
        ++trace;
      }
    }
  }

 private:
  void Nonlinear(double distance) {
    const double h = distance;
    const double decay = std::exp(-(m_request.alpha / 2) * h);
    for (std::size_t n = 0; n < m_count; ++n) {
      const Complex a(m_field[n][0], m_field[n][1]);
      const double magnitude = abs(a);
      const double phase = m_request.gamma * magnitude * magnitude * h;
      const Complex b = a * Complex(decay * std::cos(phase), decay * std::sin(phase));
      m_field[n][0] = b.re;
      m_field[n][1] = b.im;
    }
  }
  void Step() {
    fftw_execute(m_forward);
    for (std::size_t k = 0; k < m_count; ++k) {
      const Complex s = Complex(m_spectrum[k][0], m_spectrum[k][1]) * m_operator[k];
      m_spectrum[k][0] = s.re;
      m_spectrum[k][1] = s.im;
    }
    fftw_execute(m_inverse);
    Nonlinear(m_request.stepSize);
  }
  void Record() {
    Nonlinear(-(m_request.stepSize / 2));
    fftw_execute(m_forward);
    const std::size_t half = m_count / 2;
    for (std::size_t k = 0; k < m_count; ++k) {
      const double fieldMagnitude = std::hypot(m_field[k][0], m_field[k][1]);
      const double spectrumMagnitude =
          m_request.timeStep * std::hypot(m_spectrum[(k + half) % m_count][0], m_spectrum[(k + half) % m_count][1]);
      m_power[k] = fieldMagnitude * fieldMagnitude;
      m_intensity[k] = spectrumMagnitude * spectrumMagnitude;
    }
    Nonlinear(m_request.stepSize / 2);
  }

  SimulationRequest m_request;
  std::size_t m_count;
  fftw_complex* m_field;
  fftw_complex* m_spectrum;
  std::vector<Complex> m_operator;
  std::vector<double> m_power;
  std::vector<double> m_intensity;
  fftw_plan m_forward = nullptr;
  fftw_plan m_inverse = nullptr;
};

void FftwBaseline(benchmark::State& state) {
  FftwSplitStep baseline(SolitonRun(static_cast<int>(state.range(0))));
  state.SetLabel("1 thread");
  for (auto _ : state) {
    baseline.Run();
    benchmark::ClobberMemory();
  }
}

// What handing out one loop costs: a pass of the pool over state.range(0)
// threads whose blocks do nothing (the spin, the wake-up and the sweep for
// the blocks' ends), the floor under every shared loop of a step.
void PoolPass(benchmark::State& state) {
  WorkerPool pool(static_cast<unsigned>(state.range(0)));
  std::vector<double> touched(64 * pool.ThreadCount());
  for (auto _ : state) {
    pool.ForEachBlock(pool.ThreadCount(), [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) touched[64 * i] += 1.0;
    });
    benchmark::ClobberMemory();
  }
}

void Sizes(benchmark::internal::Benchmark* b, bool withThreads) {
  for (long n : kSizes) {
    if (!withThreads) {
      b->Args({n});
      continue;
    }
    for (long threads : {1, 2, 4, 8, 0}) b->Args({n, threads});
  }
}

BENCHMARK_CAPTURE(WholeRun, split_step, Scheme::kerrSplitStep)
    ->Name("split_step")
    ->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, true); })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(WholeRun, general_split_step, Scheme::generalSplitStep)
    ->Name("general_split_step")
    ->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, true); })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(WholeRun, rk4ip, Scheme::rk4ip)
    ->Name("rk4ip")
    ->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, true); })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", Fastest);
BENCHMARK(PoolPass)->Name("pool_pass")->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->ComputeStatistics("min", Fastest);
BENCHMARK(FftwBaseline)
    ->Name("fftw_split_step")
    ->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, false); })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", Fastest);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The first run of a process is slower (clock ramp, first touches of the
  // heap); one untimed run keeps that out of the first row.
  {
    ResultsStore store;
    RunSimulation(SolitonRun(4096), store);
  }
  FastestTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n%u cores.\n", UsableCores());
  int losing = 0;
  for (const auto& [name, scheme] : {std::pair{"split_step", Scheme::kerrSplitStep},
                                     std::pair{"general_split_step", Scheme::generalSplitStep},
                                     std::pair{"rk4ip", Scheme::rk4ip}})
    losing += PrintAutomaticThreads(reporter, name, kSizes, [scheme](long n) { return Automatic(scheme, n); });

  auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  std::printf("\nThe Kerr split step against the same scheme on single-threaded FFTW:\n");
  std::printf("%7s %9s %9s %10s %10s\n", "N", "1 thr ms", "FFTW ms", "1thr/FFTW", "FFTW/8thr");
  for (long n : kSizes) {
    const double one = reporter.At("split_step", {n, 1});
    const double fftw = reporter.At("fftw_split_step", {n});
    if (one == 0 || fftw == 0) continue;
    std::printf("%7ld %9.1f %9.1f %10.2f %10.2f\n", n, one, fftw, ratio(one, fftw),
                ratio(fftw, reporter.At("split_step", {n, 8})));
  }
  if (losing > 0) std::printf("\nThe automatic count LOSES at %d sizes.\n", losing);
  return 0;
}
