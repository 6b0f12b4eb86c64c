#pragma once
// A run file that asks only for the program's own model goes through the
// program's own engine: its values become the solver window's values and take
// every check a parameter file's values take (the gamma range, the checks of
// "Run Program", the fields' room beside the store), then the same request,
// so that both give the same bits.
#include <atomic>
#include <optional>
#include <string>

#include "engine/FieldTraces.h"
#include "engine/MessageSink.h"
#include "engine/SimulationRequest.h"
#include "engine/SimulationResults.h"
#include "engine/StepMethod.h"
#include "model/EngineCase.h"
#include "parameters/SolverValues.h"

class RunReceiver;

// What a run through the program's own engine leaves beside its store.
struct EngineRun {
  bool keepFields = false;  // for a results file, a shot spectrum or the pictures over wavelength and delay
  FieldTraces fields;
  double timeStep = 0.0;    // ps
  long steps = 0;
};

// Why an engine case is not run: a value no double holds (badValue), or one
// the checks of a run refuse (refused).
struct EngineRefusal {
  enum class Kind { badValue, refused } kind = Kind::refused;
  std::string text;
};

// Before the run: whether the fields fit beside the store in the engine's
// budget; the text of the refusal when they do not.
std::optional<std::string> CheckFieldsFit(const SolverValues& values);

// The window's values of engineCase, checked as a parameter file's are
// (keepFields: with the room for the complex fields).
std::optional<EngineRefusal> PrepareEngineRun(const EngineCase& engineCase, bool keepFields, SolverValues& values);

struct EngineRunRequest {
  StepMethod method = StepMethod::splitStep;
  unsigned threads = 0;  // 0: chosen from the samples and the machine
  const std::atomic<bool>* stop = nullptr;
  RunReceiver* receiver = nullptr;  // the run's progress and outcome
  MessageSink* messages = nullptr;
};

// The engine's request of checked values, for a parameter file and a run
// file alike (fields: where the complex fields go; null: nowhere).
SimulationRequest EngineRequest(const SolverValues& values, const EngineRunRequest& request, FieldTraces* fields);

// The error estimate's truer run: request with the step halved, its traces
// at the same distances, keeping no fields.
SimulationRequest WithTwiceTheSteps(const SimulationRequest& request);

// Runs the prepared values of engineCase into store (and run.fields when
// run.keepFields; request.method is the case's own); RunSimulation's return:
// 0 after a successful run.
int RunEngineCase(const EngineCase& engineCase, const SolverValues& values, const EngineRunRequest& request,
                  ResultsStore& store, EngineRun& run);
