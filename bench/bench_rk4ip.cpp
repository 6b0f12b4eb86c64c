// One step of the fourth-order interaction-picture Runge-Kutta method against
// one split step, for the Kerr case and with self-steepening and Raman, at
// the default size and at the largest. RK4IP takes four nonlinear
// evaluations per step (eight transforms, twelve with the derivative) where
// the split step takes two or four transforms; what it buys is the order.
#include <benchmark/benchmark.h>

#include "engine/Rk4ipPropagator.h"
#include "StartValuesStep.h"

namespace {

template <bool kGeneralized>
void Rk4ipStep(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const StartValuesField start(count);
  Rk4ipPropagator propagator(start.field.data(), start.omega.data(), start.dT, kStartValuesStep, count);
  if (!SetUpStartValuesFibre(propagator, kGeneralized)) {
    state.SkipWithError("propagator not ready");
    return;
  }
  for (auto _ : state) {
    propagator.Step();
    benchmark::ClobberMemory();
  }
}

BENCHMARK(SplitStepBenchmark<false>)->Name("SplitStep/Kerr")->Arg(1024)->Arg(65536);
BENCHMARK(Rk4ipStep<false>)->Name("Rk4ip/Kerr")->Arg(1024)->Arg(65536);
BENCHMARK(SplitStepBenchmark<true>)->Name("SplitStep/Generalized")->Arg(1024)->Arg(65536);
BENCHMARK(Rk4ipStep<true>)->Name("Rk4ip/Generalized")->Arg(1024)->Arg(65536);

}  // namespace
