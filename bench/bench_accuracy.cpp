// What the run file's tolerance buys on the supercontinuum benchmark
// (examples/supercontinuum-benchmark.toml): for each tolerance the steps, the
// wall time, and the error of the output against a converged run at 1e-11,
// as zova-run --error-estimate reports it (the field's largest difference as
// a fraction of its peak in time and in frequency, and the change in dB of
// the output spectrum where it lies within 40 dB of its peak, largest and
// RMS). The manual's table of tolerances is this program's output:
//   build/bin/bench_accuracy --benchmark_counters_tabular=true
// The time is reported as a ratio to the time of the run at 1e-6, the
// ratio the table gives; the steps are those of the integrator, the same on
// any machine.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>

#include "cli/AccuracyReport.h"
#include "model/ModelRun.h"
#include "model/RunFile.h"

namespace {

struct TimedRun {
  ModelResults results;
  double seconds = 0;
};

std::optional<TimedRun> RunAt(double tolerance, std::string& failure, Integrator integrator = Integrator::adaptive,
                              unsigned threads = 0) {
  RunFileResult file = ReadRunFile(ZOVA_SOURCE_DIR "/examples/supercontinuum-benchmark.toml");
  if (!file.description) {
    failure = file.error;
    return std::nullopt;
  }
  RunDescription run = *file.description;
  run.method.tolerance = tolerance;
  run.method.integrator = integrator;
  ModelRunOptions options;
  options.allTraces = false;
  options.threads = threads;
  TimedRun timed;
  const auto start = std::chrono::steady_clock::now();
  timed.results = RunModel(run, options);
  timed.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!timed.results.failure.empty()) {
    failure = timed.results.failure;
    return std::nullopt;
  }
  return timed;
}

// The converged run and the run at 1e-6, made once for every tolerance.
const TimedRun* Converged(std::string& failure) {
  static std::string error;
  static const std::optional<TimedRun> run = RunAt(1e-11, error);
  failure = error;
  return run ? &*run : nullptr;
}

const TimedRun* AtOneInAMillion(std::string& failure) {
  static std::string error;
  static const std::optional<TimedRun> run = RunAt(1e-6, error);
  failure = error;
  return run ? &*run : nullptr;
}

void ToleranceAgainstConverged(benchmark::State& state) {
  static const double kTolerances[] = {1e-5, 3e-6, 1e-6, 3e-7, 1e-7, 3e-8, 1e-8, 1e-9, 1e-10};
  const double tolerance = kTolerances[state.range(0)];
  std::string failure;
  const TimedRun* converged = Converged(failure);
  const TimedRun* reference = converged ? AtOneInAMillion(failure) : nullptr;
  if (reference == nullptr) {
    state.SkipWithError(failure.c_str());
    return;
  }
  std::optional<TimedRun> run;
  for (auto _ : state) {
    run = RunAt(tolerance, failure);
    if (!run) {
      state.SkipWithError(failure.c_str());
      return;
    }
  }
  const ModelResults& a = run->results;
  const ModelResults& b = converged->results;
  const OutputDifference d = CompareOutputs(a.fields.back().data(), a.spectra.back().data(), b.fields.back().data(),
                                            b.spectra.back().data(), a.model.count);
  state.counters["tolerance"] = tolerance;
  state.counters["steps"] = static_cast<double>(a.stats.steps);
  state.counters["time_over_1e-6"] = run->seconds / reference->seconds;
  state.counters["field_error_time"] = d.time;
  state.counters["field_error_freq"] = d.frequency;
  state.counters["db_largest"] = d.largestDecibels;
  state.counters["db_rms"] = d.rmsDecibels;
}
BENCHMARK(ToleranceAgainstConverged)->DenseRange(0, 8)->Unit(benchmark::kSecond)->Iterations(1);

// The two adaptive pairs side by side, ERK4(3)-IP (pair 4) and Dormand-Prince
// 5(4) in the interaction picture (pair 5), on one thread: steps, seconds
// and the error reached against one converged run at 1e-12 (Dormand-Prince,
// the truer of the two there), for the manual's table of the pairs:
//   taskset -c 3 build/bin/bench_accuracy --benchmark_filter=Pair --benchmark_counters_tabular=true
// The seconds are this machine's; the ratio of the pairs' times at an equal
// error is what carries over. Tolerances 1e-12 and 1e-13 are there for their
// steps and seconds (where a run file that names no integrator changes pair,
// kFifthOrderTolerance), not their errors, which the reference cannot tell.
const TimedRun* ConvergedAtOneInATrillion(std::string& failure) {
  static std::string error;
  static const std::optional<TimedRun> run = RunAt(1e-12, error, Integrator::adaptive5, 1);
  failure = error;
  return run ? &*run : nullptr;
}

void PairAgainstConverged(benchmark::State& state) {
  const bool fifth = state.range(0) == 5;
  const double tolerance = std::pow(10.0, -static_cast<double>(state.range(1)));
  std::string failure;
  const TimedRun* converged = ConvergedAtOneInATrillion(failure);
  if (converged == nullptr) {
    state.SkipWithError(failure.c_str());
    return;
  }
  std::optional<TimedRun> run;
  for (auto _ : state) {
    run = RunAt(tolerance, failure, fifth ? Integrator::adaptive5 : Integrator::adaptive, 1);
    if (!run) {
      state.SkipWithError(failure.c_str());
      return;
    }
  }
  const ModelResults& a = run->results;
  const ModelResults& b = converged->results;
  const OutputDifference d = CompareOutputs(a.fields.back().data(), a.spectra.back().data(), b.fields.back().data(),
                                            b.spectra.back().data(), a.model.count);
  state.counters["pair"] = fifth ? 5 : 4;
  state.counters["tolerance"] = tolerance;
  state.counters["steps"] = static_cast<double>(a.stats.steps);
  state.counters["rejected"] = static_cast<double>(a.stats.rejected);
  state.counters["seconds"] = run->seconds;
  state.counters["field_error_freq"] = d.frequency;
  state.counters["db_rms"] = d.rmsDecibels;
}
BENCHMARK(PairAgainstConverged)
    ->ArgsProduct({{4, 5}, benchmark::CreateDenseRange(4, 13, 1)})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
