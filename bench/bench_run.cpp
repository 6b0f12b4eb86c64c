// A whole run with the solver window's start values: third-order soliton,
// 1024 samples, 1000 steps, 50 traces.
#include <benchmark/benchmark.h>

#include "engine/RunProtocol.h"
#include "engine/RunSimulation.h"
#include "tests/support/RunRequests.h"

namespace {

void DefaultRun(benchmark::State& state) {
  IgnoringReceiver receiver;
  SimulationRequest request = StartValuesRequest();
  request.receiver = &receiver;
  ResultsStore store;
  for (auto _ : state) {
    if (RunSimulation(request, store) != 0) state.SkipWithError("run failed");
  }
}

BENCHMARK(DefaultRun)->Unit(benchmark::kMillisecond);

}  // namespace
