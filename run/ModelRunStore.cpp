#include "run/ModelRunStore.h"

#include "engine/SimulationResults.h"
#include "model/ModelRun.h"

bool StoreFromModelRun(const ModelResults& results, ResultsStore& store) {
  const int n = results.model.count, traces = static_cast<int>(results.distances.size());
  if (!store.Replace(n, traces, nullptr)) return false;
  for (int i = 0; i < n; ++i) {
    store.timeAxis[i] = results.model.time[i];
    store.frequencyAxis[i] = results.model.omega[i];
  }
  for (int t = 0; t < traces; ++t) {
    store.traceDistances[t] = results.distances[t];
    for (int i = 0; i < n; ++i) {
      const Complex a = results.fields[t][i], s = results.spectra[t][i];
      store.timeTraces[t][i] = a.re * a.re + a.im * a.im;
      store.spectrumTraces[t][i] = s.re * s.re + s.im * s.im;
    }
  }
  return true;
}

