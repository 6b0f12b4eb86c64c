/*
 * Points both the coming run and its record at one field store, released first.
 */
#include "solver/ProgramResults.h"

#include "engine/SimulationRequest.h"

void ProgramResults::KeepFieldsOfRun(SimulationRequest& request, const SolverValues& values) {
  SimulationFields.Release();
  request.fields = &SimulationFields;
  lastRun = RunRecord{values, request.method, &SimulationFields};
}
