#pragma once
// What the program keeps of its latest run. The application object owns the
// one instance and hands it to the solver window it creates, which hands it
// on to the run, Plot and Save Data: the store they read, the complex fields
// a results file takes where they fitted, and the values the run went with
// (the fields of the window may have changed since).
#include "engine/FieldTraces.h"
#include "engine/SimulationResults.h"
#include "engine/StepMethod.h"
#include "parameters/SolverValues.h"

struct SimulationRequest;

// What a results file from the window needs to know of the run that made the store.
struct RunRecord {
  SolverValues values;
  StepMethod method = StepMethod::splitStep;
  const FieldTraces* fields = nullptr;  // nullptr: only the store's intensities
};

struct ProgramResults {
  // The latest run's intensities; empty while a run holds them (RunOwner)
  // and after a failed run's end has been handled.
  ResultsStore SimulationResults;
  // Its complex fields, written by the run where they fit beside the store.
  FieldTraces SimulationFields;
  RunRecord lastRun;

  // Before a run starts: the last run's fields go (their room is the new
  // run's), request keeps its fields in SimulationFields, and values become
  // the last run's.
  void KeepFieldsOfRun(SimulationRequest& request, const SolverValues& values);
};
