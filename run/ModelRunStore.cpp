/*
 * Views the run's traces in the common trace form and has the store filled from that view.
 */
#include "run/ModelRunStore.h"

#include "engine/RunTraces.h"
#include "engine/SimulationResults.h"
#include "model/ModelRun.h"
#include "run/TracesOfRun.h"

bool StoreFromModelRun(const ModelResults& results, ResultsStore& store) {
  return StoreOfTraces(TracesOfModelRun(results), store);
}
