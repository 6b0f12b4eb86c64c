/*
 * Gives the two kinds of run one view: axes and rows are pointers into the caller's arrays, while
 * the distances are copied. Both functions add a trace's distance, field and spectrum together, so
 * the three lists stay equally long.
 */
#include "run/RunFields.h"

#include <algorithm>

#include "engine/FieldTraces.h"
#include "engine/SimulationResults.h"
#include "model/ModelRun.h"

RunFields FieldsOfModelRun(const ModelResults& results) {
  RunFields view;
  view.samples = results.model.count;
  view.dT = results.model.dT;
  view.carrier = results.model.carrier;
  view.time = results.model.time.data();
  view.omega = results.model.omega.data();
  // Only traces with all three parts are shown: 5 distances, 5 fields and 4 spectra give 4 traces.
  const std::size_t traces = std::min({results.distances.size(), results.fields.size(), results.spectra.size()});
  view.distances.assign(results.distances.begin(), results.distances.begin() + static_cast<long>(traces));
  for (std::size_t r = 0; r < traces; ++r) {
    view.fields.push_back(results.fields[r].data());
    view.spectra.push_back(results.spectra[r].data());
  }
  view.steps = results.stats.steps;
  view.rejected = results.stats.rejected;
  return view;
}

RunFields FieldsOfEngineRun(const ResultsStore& store, const FieldTraces& fields, double carrier, double dT,
                            long steps) {
  RunFields view;
  view.carrier = carrier;
  view.dT = dT;
  view.steps = steps;
  // When the fields do not match the store's shape, the view keeps its carrier, dT and steps but
  // has zero samples and null axes.
  if (!fields.Holds(store.sampleCount, store.traceCount)) return view;  // no traces to show
  view.samples = store.sampleCount;
  view.time = store.timeAxis;
  view.omega = store.frequencyAxis;
  view.contiguous = true;
  const std::size_t n = static_cast<std::size_t>(store.sampleCount);
  for (int r = 0; r < store.traceCount; ++r) {
    view.distances.push_back(store.traceDistances[r]);
    view.fields.push_back(fields.time + static_cast<std::size_t>(r) * n);
    view.spectra.push_back(fields.spectrum + static_cast<std::size_t>(r) * n);
  }
  return view;
}
