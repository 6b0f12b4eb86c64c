/*
 * Copies an engine case field by field into the solver window's values and rounds them as the
 * window would.
 */
#include "cli/ModelRoute.h"

#include "cli/RunValues.h"

std::optional<std::string> EngineValues(const EngineCase& engineCase, SolverValues& values) {
  // Starting from fresh values keeps anything the caller left in the argument out of the run;
  // members not assigned below keep their defaults.
  values = SolverValues{};
  values.m_numSamples = engineCase.samples;
  values.m_numSteps = engineCase.steps;
  values.m_numTraces = engineCase.traces;
  values.m_gamma = engineCase.gamma;
  values.m_beta2 = engineCase.beta2;
  values.m_beta3 = engineCase.beta3;
  values.m_alpha = engineCase.alpha;
  values.m_shape = engineCase.shapeName;
  values.m_width = engineCase.width;
  values.m_peakPower = engineCase.peakPower;
  values.m_chirp = engineCase.chirp;
  values.m_timeScale = engineCase.timeScale;
  values.m_distance = engineCase.distance;
  values.m_ramanResponse = engineCase.ramanTime;
  values.m_selfSteepening = engineCase.selfSteepening;
  return RoundTripReals(values);
}
