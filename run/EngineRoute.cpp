#include "run/EngineRoute.h"

#include <algorithm>

#include "engine/ArrayAllocator.h"
#include "engine/RunSimulation.h"
#include "results/ResultsFile.h"
#include "run/EngineValues.h"
#include "parameters/RealFormat.h"
#include "parameters/ResultsFileContent.h"
#include "parameters/RunChecks.h"

namespace {

std::string MiB(std::size_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MiB"; }

// What the store of a run takes: two tables of M x N doubles, three axes.
std::size_t StoreBytes(const SolverValues& values) {
  const std::size_t n = static_cast<std::size_t>(std::max(values.m_numSamples, 0));
  const std::size_t m = static_cast<std::size_t>(std::max(values.m_numTraces, 0));
  return (2 * m * n + 2 * n + m) * sizeof(double) + 2 * m * sizeof(double*);
}

}  // namespace

std::optional<std::string> CheckFieldsFit(const SolverValues& values) {
  // The write itself streams the fields from memory to a scratch file: only
  // its buffers come on top.
  const std::size_t fields = FieldBytes(values) + ResultsWriteBytes(values.m_numSamples);
  const std::size_t store = StoreBytes(values);
  const std::size_t budget = DefaultArrayBudget();
  const std::size_t held = DefaultArrayBytesHeld();
  const std::size_t room = budget > held ? budget - held : 0;
  if (fields <= room && store <= room - fields) return std::nullopt;
  return "the complex fields of " + std::to_string(values.m_numTraces) + " traces of " +
         std::to_string(values.m_numSamples) + " samples (" + MiB(fields) + ") do not fit beside the store (" +
         MiB(store) + ") in the memory budget of " + MiB(budget) +
         ": fewer traces or samples, or the text table (-o FILE.txt)";
}

std::optional<EngineRefusal> PrepareEngineRun(const EngineCase& engineCase, bool keepFields, SolverValues& values) {
  using Kind = EngineRefusal::Kind;
  if (const auto error = EngineValues(engineCase, values)) return EngineRefusal{Kind::badValue, *error};
  if (const auto error = CheckGammaRange(values, FormatReal(values.m_gamma)))
    return EngineRefusal{Kind::refused, *error};
  // The checks may mend what they look at; the run takes the values as they came.
  SolverValues checked = values;
  if (const auto failure = CheckRunValues(checked))
    return EngineRefusal{Kind::refused,
                         failure->caption + ": " + failure->text + " (" + failure->valueName + ")"};
  // The complex fields share the store's budget: a run they would not fit
  // beside it is refused before it starts, as a parameter file's is.
  if (keepFields)
    if (const auto refusal = CheckFieldsFit(checked)) return EngineRefusal{Kind::refused, *refusal};
  return std::nullopt;
}

SimulationRequest EngineRequest(const SolverValues& values, const EngineRunRequest& request, FieldTraces* fields) {
  SimulationRequest simulation = FillRequest(values, request.receiver, request.messages);
  simulation.method = request.method;
  simulation.stop = request.stop;
  simulation.threads = request.threads;
  simulation.fields = fields;
  return simulation;
}

SimulationRequest WithTwiceTheSteps(const SimulationRequest& request) {
  SimulationRequest doubled = request;
  doubled.fields = nullptr;
  doubled.stepSize = request.stepSize / 2;
  doubled.substeps = 2;
  return doubled;
}

int RunEngineCase(const EngineCase& engineCase, const SolverValues& values, const EngineRunRequest& request,
                  ResultsStore& store, EngineRun& run) {
  EngineRunRequest own = request;
  own.method = EngineMethod(engineCase);
  const SimulationRequest simulation = EngineRequest(values, own, run.keepFields ? &run.fields : nullptr);
  run.timeStep = simulation.timeStep;
  run.steps = simulation.stepCount;
  return RunSimulation(simulation, store);
}
