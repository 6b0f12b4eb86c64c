/*
 * Brings the results of two kinds of run into one RunTraces form. A model run is mapped field by
 * field, while an engine run starts from its store and then has the carrier, step and units set on
 * top.
 */
#include "run/TracesOfRun.h"

#include <algorithm>

#include "engine/FieldTraces.h"
#include "engine/SimulationResults.h"
#include "model/ModelRun.h"

RunTraces TracesOfModelRun(const ModelResults& results) {
  RunTraces traces;
  traces.samples = results.model.count;
  traces.dT = results.model.dT;
  traces.carrier = results.model.carrier;
  traces.time = results.model.time;
  traces.omega = results.model.omega;
  traces.units = TraceUnits::Physical();
  // The shortest list sets the count, so each distance has both a field and a spectrum.
  const std::size_t count = std::min({results.distances.size(), results.fields.size(), results.spectra.size()});
  traces.distances.assign(results.distances.begin(), results.distances.begin() + static_cast<long>(count));
  for (std::size_t r = 0; r < count; ++r) {
    // These point into results, which must outlive the traces.
    traces.fields.push_back(results.fields[r].data());
    traces.spectra.push_back(results.spectra[r].data());
  }
  traces.steps = results.stats.steps;
  traces.rejected = results.stats.rejected;
  return traces;
}

RunTraces TracesOfEngineRun(const ResultsStore& store, const FieldTraces& fields, double carrier, double dT,
                            long steps) {
  RunTraces traces;
  // Replaces the whole object, so it has to come before the assignments below.
  if (fields.Holds(store.sampleCount, store.traceCount)) traces = TracesOfStore(store, &fields);  // else none to show
  traces.carrier = carrier;
  traces.dT = dT;
  traces.steps = steps;
  traces.units = TraceUnits::Physical();
  traces.intensityForm = IntensityForm::squaredMagnitude;
  return traces;
}
