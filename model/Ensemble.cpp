#include "model/Ensemble.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/WorkerPool.h"

double Coherence::SpectralAverage() const {
  double weighted = 0, weight = 0;
  for (std::size_t k = 0; k < g12.size(); ++k) {
    weighted += g12[k] * meanSpectrum[k];
    weight += meanSpectrum[k];
  }
  return weight > 0 ? weighted / weight : 0.0;
}

Coherence ComputeCoherence(const std::vector<std::vector<Complex>>& spectra) {
  Coherence result;
  const std::size_t shots = spectra.size();
  const std::size_t n = shots > 0 ? spectra.front().size() : 0;
  result.g12.assign(n, 0.0);
  result.meanSpectrum.assign(n, 0.0);
  if (shots < 2) return result;
  const double pairs = static_cast<double>(shots * (shots - 1) / 2);
  for (std::size_t k = 0; k < n; ++k) {
    double power = 0;
    for (const auto& spectrum : spectra) power += spectrum[k].re * spectrum[k].re + spectrum[k].im * spectrum[k].im;
    Complex cross;
    for (std::size_t i = 0; i < shots; ++i)
      for (std::size_t j = i + 1; j < shots; ++j) cross = cross + Conjugate(spectra[i][k]) * spectra[j][k];
    const double mean = power / static_cast<double>(shots);
    result.meanSpectrum[k] = mean;
    result.g12[k] = mean > 0 ? std::hypot(cross.re, cross.im) / pairs / mean : 0.0;
  }
  return result;
}

EnsembleResults RunEnsemble(const RunDescription& run, unsigned threads, const std::function<void(int)>& shotsDone,
                            const std::atomic<bool>* stop) {
  const int shots = std::max(run.noise.shots, 1);
  EnsembleResults ensemble;
  ensemble.outputSpectra.resize(static_cast<std::size_t>(shots));
  std::vector<ModelResults> results(static_cast<std::size_t>(shots));
  std::atomic<int> next{0};
  std::mutex progress;
  int done = 0;
  // Shots run side by side; a shot shares its own loops only with the cores
  // the shots leave over (none when there are at least as many shots as
  // threads), so the machine is never asked for more threads than it has.
  const bool automatic = threads == 0;
  if (automatic) threads = UsableCores();
  const unsigned shotThreads = std::min<unsigned>(threads, static_cast<unsigned>(shots));
  unsigned threadsPerShot = std::max(1u, threads / shotThreads);
  if (automatic) threadsPerShot = std::min(threadsPerShot, AutomaticThreadCount(static_cast<std::size_t>(run.samples)));
  const auto work = [&] {
    for (int shot = next++; shot < shots; shot = next++) {
      ModelRunOptions options;
      options.shot = shot;
      options.allTraces = shot == 0;
      options.stop = stop;
      options.threads = threadsPerShot;
      results[shot] = RunModel(run, options);
      const std::lock_guard<std::mutex> lock(progress);
      ++done;
      if (shotsDone) shotsDone(done);
    }
  };
  std::vector<std::thread> pool;
  try {
    for (unsigned t = 1; t < shotThreads; ++t) pool.emplace_back(work);
  } catch (const std::system_error&) {
    // The system refused a thread (a process limit): the shots are handed
    // out one at a time, so those running take them all.
  }
  work();
  for (std::thread& thread : pool) thread.join();

  for (int shot = 0; shot < shots; ++shot) {
    ModelResults& r = results[shot];
    if (!r.failure.empty() && ensemble.failure.empty()) ensemble.failure = r.failure;
    ensemble.finite = ensemble.finite && r.finite;
    ensemble.stats.steps += r.stats.steps;
    ensemble.stats.rejected += r.stats.rejected;
    ensemble.stats.forced += r.stats.forced;
    ensemble.stats.transforms += r.stats.transforms;
    if (r.stats.smallestStep > 0)
      ensemble.stats.smallestStep = ensemble.stats.smallestStep == 0
                                        ? r.stats.smallestStep
                                        : std::min(ensemble.stats.smallestStep, r.stats.smallestStep);
    ensemble.stats.largestStep = std::max(ensemble.stats.largestStep, r.stats.largestStep);
    if (!r.spectra.empty()) ensemble.outputSpectra[shot] = r.spectra.back();
  }
  if (!ensemble.failure.empty()) return ensemble;
  if (shots >= 2 && ensemble.finite) ensemble.coherence = ComputeCoherence(ensemble.outputSpectra);
  ensemble.first = std::move(results.front());
  return ensemble;
}
