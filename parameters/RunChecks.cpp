/*
 * Decides whether the solver's values can be run and turns them into the request for the run.
 * CheckRunValues comes first, because FillRequest divides by the counts without testing them. A
 * failed check may also correct the value at fault in place, so the caller's values can change
 * even though the run is refused.
 */
#include "parameters/RunChecks.h"

namespace {

CheckFailure Failure(const char* text, const char* caption, MessageIcon icon, const char* valueName) {
  return CheckFailure{text, caption, icon, valueName};
}

}  // namespace

// Written as a test for a good width, so a NaN is refused along with zero and negative widths.
std::optional<CheckFailure> CheckPlotWidth(double width) {
  if (width > 0) return std::nullopt;
  return Failure("The pulse width must be positive", "Error", MessageIcon::error, "width");
}

// Reports one failure a call; with several bad values, each call gets as far as the next one. The
// order decides which message is shown first.
std::optional<CheckFailure> CheckRunValues(SolverValues& values) {
  // Alpha is left as it is, so the same values fail here again until it is changed.
  if (values.m_alpha < 0)
    return Failure("This code does not currently include gain.\n\rNice attempt to include it though.", "Note",
                   MessageIcon::exclamation, "alpha");
  if (values.m_distance < 0) {
    values.m_distance = 1.570796326795;
    return Failure("Distances must be > 0", "Error", MessageIcon::error, "distance");
  }
  if (values.m_peakPower < 0) {
    values.m_peakPower = 1;
    return Failure("Power must be positive", "Error", MessageIcon::error, "power");
  }
  // A time scale or width of 0 would make the grid step or t/T0 non-finite,
  // and the run would report success over NaNs: refuse 0 as well.
  if (values.m_timeScale <= 0) {
    values.m_timeScale = 20;
    return Failure("The time scale must be positive", "Error", MessageIcon::error, "timescale");
  }
  // The shared check cannot change the width, so the replacement is made here.
  if (std::optional<CheckFailure> failure = CheckPlotWidth(values.m_width)) {
    values.m_width = 1;
    return failure;
  }
  if (values.m_numSamples < 16) {
    values.m_numSamples = 1024;
    return Failure("The number of samples must be > 16", "Error", MessageIcon::error, "samples");
  }
  if (values.m_numSteps < 2) {
    values.m_numSteps = 50;
    return Failure("The number of steps to take must be > 2", "Error", MessageIcon::error, "steps");
  }
  // Equal counts pass. Neither count is changed, since either could be the wrong one: 50 steps
  // with 60 traces is refused and both stay.
  if (values.m_numSteps < values.m_numTraces)
    return Failure("You have attempted to view more traces than you will have data for", "Error",
                   MessageIcon::error, "traces");
  // With a single trace FillRequest would divide by zero, as it divides by the traces less one.
  if (values.m_numTraces < 2) {
    values.m_numTraces = 1000;
    return Failure("The number of traces must be > 2", "Error", MessageIcon::error, "traces");
  }
  return std::nullopt;
}

SimulationRequest FillRequest(const SolverValues& values, RunReceiver* receiver, MessageSink* messages) {
  SimulationRequest request;
  request.sampleCount = values.m_numSamples;
  request.traceCount = values.m_numTraces;
  request.stepCount = values.m_numSteps;
  // M traces have M - 1 gaps between them. 1000 steps and 50 traces give 1000 / 49, about 20.41
  // steps a gap, so the division must be done in double.
  request.stepsPerTrace = static_cast<double>(values.m_numSteps) / static_cast<double>(values.m_numTraces - 1);
  request.stepSize = values.m_distance / values.m_numSteps;
  // The grid spans twice the time scale: a scale of 10 with 1024 samples gives a step of
  // 0.01953125.
  request.timeStep = (2 * values.m_timeScale) / values.m_numSamples;
  request.timeScale = values.m_timeScale;
  request.peakPower = values.m_peakPower;
  request.chirp = values.m_chirp;
  request.pulseWidth = values.m_width;
  request.alpha = values.m_alpha;
  request.beta2 = values.m_beta2;
  request.beta3 = values.m_beta3;
  request.gamma = values.m_gamma;
  request.ramanTime = values.m_ramanResponse;
  request.selfSteepening = values.m_selfSteepening;
  request.receiver = receiver;
  request.messages = messages;
  request.shapeName = values.m_shape;
  return request;
}
