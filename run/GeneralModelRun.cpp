/*
 * Runs a case on the general model as an ensemble, a chain or a single run, and passes the
 * observer's callbacks on. The ensemble path returns early, with the first shot's traces and the
 * coherence; the other two share one set of options.
 */
#include "run/GeneralModelRun.h"

#include <utility>

GeneralModelTraces RunGeneralModel(const RunDescription& run, const GeneralModelRequest& request,
                                   const RunObserver& observer) {
  GeneralModelTraces traces;
  if (request.ensemble) {
    EnsembleWatch watch;
    watch.warning = observer.warning;
    watch.shotsInFlight = request.shotsInFlight;
    watch.stepDone = observer.stepDone;
    if (request.streamTraces) watch.firstShotTraceMade = observer.traceMade;
    EnsembleResults shots = RunEnsemble(
        run, request.threads,
        [&](int done) {
          if (observer.shotsDone) observer.shotsDone(done);
        },
        request.stop, watch);
    traces.results = std::move(shots.first);
    // The first shot's own failure text wins over the ensemble's, while stats and finite are
    // replaced by the ensemble's.
    if (traces.results.failure.empty()) traces.results.failure = shots.failure;
    traces.results.stats = shots.stats;
    traces.results.finite = shots.finite;
    traces.coherence = std::move(shots.coherence);
    return traces;
  }
  ModelRunOptions options;
  options.shot = request.shot;
  options.allTraces = !request.outputOnly && !request.streamTraces;
  options.progress = observer.tracesDone;
  options.traceMade = observer.traceMade;
  options.streamTraces = request.streamTraces;
  options.stop = request.stop;
  options.threads = request.threads;
  options.warning = observer.warning;
  // Wrapped only when set, since calling an empty std::function throws. The wrapper adds the shot
  // number.
  if (observer.stepDone)
    options.stepDone = [&](double z, const IntegrationStats& stats, double step) {
      observer.stepDone(request.shot, z, stats, step);
    };
  traces.results = run.chain.empty() ? RunModel(run, options) : RunChain(run, run.chain, options);
  return traces;
}
