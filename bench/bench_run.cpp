// A whole run with the solver window's start values: third-order soliton,
// 1024 samples, 1000 steps, 50 traces.
#include <benchmark/benchmark.h>

#include "engine/RunProtocol.h"
#include "engine/RunSimulation.h"

namespace {

class IgnoringReceiver final : public RunReceiver {
 public:
  void Post(unsigned, std::intptr_t, std::intptr_t) override {}
};

void DefaultRun(benchmark::State& state) {
  IgnoringReceiver receiver;
  SimulationRequest request;
  request.sampleCount = 1024;
  request.stepCount = 1000;
  request.traceCount = 50;
  request.stepsPerTrace = 1000.0 / 49;
  request.stepSize = 1.570796326795 / 1000;
  request.timeScale = 10.0;
  request.timeStep = 20.0 / 1024;
  request.peakPower = 1.0;
  request.pulseWidth = 1.0;
  request.beta2 = -1.0;
  request.gamma = 9.0;
  request.shapeName = "Secant";
  request.receiver = &receiver;
  ResultsStore store;
  for (auto _ : state) {
    if (RunSimulation(request, store) != 0) state.SkipWithError("run failed");
  }
}

BENCHMARK(DefaultRun)->Unit(benchmark::kMillisecond);

}  // namespace
