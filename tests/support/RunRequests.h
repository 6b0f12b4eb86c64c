#pragma once
// Run requests for the suites and benchmarks, filled from the values of the
// solver window's fields the way the window fills one, so that a test names
// only the values it changes; and a receiver for runs nobody watches.
#include <cstdint>
#include <string>

#include "engine/RunProtocol.h"
#include "engine/SimulationRequest.h"
#include "engine/StepMethod.h"

// The solver window's fields, by default its start values: the third-order
// soliton (sech, P0 1, T0 1, gamma 9, beta2 -1) over one soliton period
// (pi/2 m), 1024 samples in the window -10 .. 10, 1000 steps and 50 traces.
struct RunValues {
  int samples = 1024, steps = 1000, traces = 50;
  double distance = 1.570796326795, timeScale = 10;
  double peakPower = 1, width = 1, chirp = 0;
  double alpha = 0, beta2 = -1, beta3 = 0, gamma = 9, ramanTime = 0, steepening = 0;
  std::string shape = "Secant";
  StepMethod method = StepMethod::splitStep;
};

// h = distance / steps, dT = 2 timeScale / N, a trace every steps / (traces - 1)
// steps; no receiver, sink, allocator or fields.
inline SimulationRequest RequestOf(const RunValues& values) {
  SimulationRequest request;
  request.sampleCount = values.samples;
  request.stepCount = values.steps;
  request.traceCount = values.traces;
  request.stepsPerTrace = static_cast<double>(values.steps) / (values.traces - 1);
  request.stepSize = values.distance / values.steps;
  request.timeScale = values.timeScale;
  request.timeStep = 2 * values.timeScale / values.samples;
  request.peakPower = values.peakPower;
  request.pulseWidth = values.width;
  request.chirp = values.chirp;
  request.alpha = values.alpha;
  request.beta2 = values.beta2;
  request.beta3 = values.beta3;
  request.gamma = values.gamma;
  request.ramanTime = values.ramanTime;
  request.selfSteepening = values.steepening;
  request.shapeName = values.shape;
  request.method = values.method;
  return request;
}

// The start values on a grid of their own.
inline SimulationRequest StartValuesRequest(int samples = 1024, int steps = 1000, int traces = 50) {
  return RequestOf({.samples = samples, .steps = steps, .traces = traces});
}

// The receiver of a run whose progress and end nobody watches.
class IgnoringReceiver final : public RunReceiver {
 public:
  void Post(unsigned, std::intptr_t, std::intptr_t) override {}
};
