// One step of the fourth-order interaction-picture Runge-Kutta method against
// one split step, for the Kerr case and with self-steepening and Raman, at
// the default size and at the largest. RK4IP takes four nonlinear
// evaluations per step (eight transforms, twelve with the derivative) where
// the split step takes two or four transforms; what it buys is the order.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/CPropagator.h"
#include "engine/Rk4ipPropagator.h"

namespace {

struct Start {
  explicit Start(int count) : field(count), omega(count), dT(20.0 / count) {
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

template <typename Propagator>
bool SetUp(Propagator& propagator, bool generalized) {
  if (!propagator.IsReady()) return false;
  propagator.SetDispersion(-1.0, 0.0);
  propagator.SetNonlinearity(9.0);
  propagator.SetRamanTime(generalized ? 0.01 : 0.0);
  propagator.SetSelfSteepening(generalized ? 0.01 : 0.0);
  return true;
}

template <bool kGeneralized>
void SplitStep(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const Start start(count);
  CPropagator propagator(start.field.data(), start.omega.data(), start.dT, 1.570796326795 / 1000, count);
  if (!SetUp(propagator, kGeneralized)) {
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

template <bool kGeneralized>
void Rk4ipStep(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const Start start(count);
  Rk4ipPropagator propagator(start.field.data(), start.omega.data(), start.dT, 1.570796326795 / 1000, count);
  if (!SetUp(propagator, kGeneralized)) {
    state.SkipWithError("propagator not ready");
    return;
  }
  for (auto _ : state) {
    propagator.Step();
    benchmark::ClobberMemory();
  }
}

BENCHMARK(SplitStep<false>)->Name("SplitStep/Kerr")->Arg(1024)->Arg(65536);
BENCHMARK(Rk4ipStep<false>)->Name("Rk4ip/Kerr")->Arg(1024)->Arg(65536);
BENCHMARK(SplitStep<true>)->Name("SplitStep/Generalized")->Arg(1024)->Arg(65536);
BENCHMARK(Rk4ipStep<true>)->Name("Rk4ip/Generalized")->Arg(1024)->Arg(65536);

}  // namespace
