// One split-step: the Kerr step (two transforms) and the generalized step
// (four), at the default size and at the largest.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/CPropagator.h"

namespace {

template <bool kGeneralized>
void Step(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const double timeScale = 10.0, dT = 2 * timeScale / count;
  std::vector<Complex> field(count);
  std::vector<double> omega(count);
  for (int i = 0; i < count; ++i) {
    const double t = i * dT - timeScale;
    field[i] = Complex(3 / std::cosh(t), 0.0);
    omega[i] = ((i - count / 2) * (3.14159265359 / dT)) / (count / 2);
  }
  CPropagator propagator(field.data(), omega.data(), dT, 1.570796326795 / 1000, count);
  if (!propagator.IsReady()) {
    state.SkipWithError("propagator not ready");
    return;
  }
  propagator.SetDispersion(-1.0, 0.0);
  propagator.SetNonlinearity(9.0);
  propagator.SetRamanTime(kGeneralized ? 0.01 : 0.0);
  propagator.SetSelfSteepening(kGeneralized ? 0.01 : 0.0);
  for (auto _ : state) {
    if (kGeneralized) {
      propagator.StepGeneralized();
    } else {
      propagator.StepKerr();
    }
    benchmark::ClobberMemory();
  }
}

BENCHMARK(Step<false>)->Name("StepKerr")->Arg(1024)->Arg(65536);
BENCHMARK(Step<true>)->Name("StepGeneralized")->Arg(1024)->Arg(65536);

}  // namespace
