#pragma once
// The parameter block of one run, copied by value by the worker at its start.
#include <atomic>
#include <string>

#include "engine/StepMethod.h"

class RunReceiver;
class MessageSink;
class ArrayAllocator;
class FieldTraces;

struct SimulationRequest {
  int sampleCount = 0;         // N, samples in time (power of two for the propagator)
  int traceCount = 0;          // traces to record, 2 .. stepCount
  int stepCount = 0;           // steps along the fibre, at least 2
  double stepsPerTrace = 0.0;  // stepCount / (traceCount - 1)
  double stepSize = 0.0;       // h = distance / stepCount, metres
  double timeStep = 0.0;       // dT = 2 * timeScale / N
  double timeScale = 0.0;      // half width of the time window
  double peakPower = 0.0;      // P0, watts
  double chirp = 0.0;          // C
  double pulseWidth = 0.0;     // T0
  double alpha = 0.0;          // loss, 1/m
  double beta2 = 0.0;
  double beta3 = 0.0;
  double gamma = 0.0;
  double ramanTime = 0.0;       // T_R
  double selfSteepening = 0.0;  // s
  RunReceiver* receiver = nullptr;  // where the run posts WM_RUN_PROGRESS / WM_RUN_FINISHED
  MessageSink* messages = nullptr;  // where the propagator shows its failures (nullptr: DefaultMessageSink)
  ArrayAllocator* allocator = nullptr;  // where every array of the run comes from (nullptr: plain new)
  std::string shapeName;            // "Secant", "Gaussian", "Super-Guassian m=3", "From File"
  StepMethod method = StepMethod::splitStep;
  // Steps of stepSize per pass of the trace schedule; traces still fall due
  // at the passes trunc(r * stepsPerTrace), at pass * substeps * stepSize.
  // With stepSize halved and 2 here a run records its traces at the same
  // distances with twice the steps (the error estimate by step doubling).
  int substeps = 1;
  // Where the complex fields of the traces go as well (nullptr: nowhere).
  FieldTraces* fields = nullptr;
  // Threads the run's loops and transforms share (the results are the same
  // bits at any count); 0 chooses from sampleCount and the machine.
  unsigned threads = 0;
  // Read once per pass of the step loop: once it is set the run ends before
  // its next pass with kRunStopped (the window's Quit and close box, the
  // headless runner's SIGINT). nullptr: the run goes to its end.
  const std::atomic<bool>* stop = nullptr;

  bool operator==(const SimulationRequest&) const = default;
};
