#pragma once
// What the step benchmarks step: the start values' third-order soliton
// (amplitude 3, gamma 9, beta2 -1) on count samples in the window -10 .. 10,
// with T_R and s 0.01 for the generalized step, in steps of a thousandth of
// the soliton period; and one split step of it per iteration.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/CPropagator.h"

inline constexpr double kStartValuesStep = 1.570796326795 / 1000;

struct StartValuesField {
  explicit StartValuesField(int count) : field(count), omega(count), dT(20.0 / count) {
    for (int i = 0; i < count; ++i) {
      const double t = i * dT - 10.0;
      field[i] = Complex(3 / std::cosh(t), 0.0);
      omega[i] = ((i - count / 2) * (3.14159265359 / dT)) / (count / 2);
    }
  }
  std::vector<Complex> field;
  std::vector<double> omega;
  double dT;
};

// The fibre on a propagator of either method; false when it has no arrays.
template <typename Propagator>
bool SetUpStartValuesFibre(Propagator& propagator, bool generalized) {
  if (!propagator.IsReady()) return false;
  propagator.SetDispersion(-1.0, 0.0);
  propagator.SetNonlinearity(9.0);
  propagator.SetRamanTime(generalized ? 0.01 : 0.0);
  propagator.SetSelfSteepening(generalized ? 0.01 : 0.0);
  return true;
}

// One split step (the Kerr step or the generalized one) per iteration, on
// state.range(0) samples.
template <bool kGeneralized>
void SplitStepBenchmark(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const StartValuesField start(count);
  CPropagator propagator(start.field.data(), start.omega.data(), start.dT, kStartValuesStep, count);
  if (!SetUpStartValuesFibre(propagator, kGeneralized)) {
    state.SkipWithError("propagator not ready");
    return;
  }
  for (auto _ : state) {
    if (kGeneralized) {
      propagator.StepGeneralized();
    } else {
      propagator.StepKerr();
    }
    benchmark::ClobberMemory();
  }
}
