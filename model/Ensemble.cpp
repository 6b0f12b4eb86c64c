#include "model/Ensemble.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "engine/AutomaticThreads.h"
#include "engine/WorkerPool.h"

// The mean of g12 weighted by power: g12 of 1 and 0.5 at powers 3 and 1 give 3.5 / 4 = 0.875.
// Without any power the result is 0.
double Coherence::SpectralAverage() const {
  double weighted = 0, weight = 0;
  for (std::size_t k = 0; k < g12.size(); ++k) {
    weighted += g12[k] * meanSpectrum[k];
    weight += meanSpectrum[k];
  }
  return weight > 0 ? weighted / weight : 0.0;
}

CoherenceSum::CoherenceSum(std::size_t samples) : m_running(samples), m_cross(samples), m_power(samples, 0.0) {}

void CoherenceSum::Add(const std::vector<Complex>& spectrum) {
  const std::size_t n = m_running.size();
  for (std::size_t k = 0; k < n; ++k) {
    const Complex s = spectrum[k];
    m_cross[k] = m_cross[k] + Conjugate(m_running[k]) * s;
    m_running[k] = m_running[k] + s;
    m_power[k] += s.re * s.re + s.im * s.im;
  }
  ++m_shots;
}

Coherence CoherenceSum::Result() const {
  Coherence result;
  const std::size_t n = m_running.size();
  result.g12.assign(n, 0.0);
  result.meanSpectrum.assign(n, 0.0);
  if (m_shots < 2) return result;
  const double shots = m_shots;
  const double pairs = shots * (shots - 1) / 2;
  for (std::size_t k = 0; k < n; ++k) {
    const double mean = m_power[k] / shots;
    result.meanSpectrum[k] = mean;
    result.g12[k] = mean > 0 ? std::hypot(m_cross[k].re, m_cross[k].im) / pairs / mean : 0.0;
  }
  return result;
}

Coherence ComputeCoherence(const std::vector<std::vector<Complex>>& spectra, const std::atomic<bool>* stop) {
  CoherenceSum sum(spectra.empty() ? 0 : spectra.front().size());
  for (const auto& spectrum : spectra) {
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) return {};
    sum.Add(spectrum);
  }
  return sum.Result();
}

unsigned EnsembleSpectraHeld(unsigned shotsInFlight) { return 2 * std::max(shotsInFlight, 1u); }

EnsembleResults RunEnsemble(const RunDescription& run, unsigned threads, const std::function<void(int)>& shotsDone,
                            const std::atomic<bool>* stop, const EnsembleWatch& watch) {
  const int shots = std::max(run.noise.shots, 1);
  EnsembleResults ensemble;
  // What each shot leaves: shot 0 keeps all its traces (they are the run's
  // results); a later shot keeps its output spectrum only, and the rest of it
  // (its model, its field) is let go as soon as it ends.
  struct ShotEnd {
    IntegrationStats stats;
    std::string failure;
    bool finite = true;
    bool hasSpectrum = false;
    std::vector<Complex> spectrum;
  };
  // Shots run side by side; a shot shares its own loops only with the cores
  // the shots leave over (none when there are at least as many shots as
  // threads), so the machine is never asked for more threads than it has.
  const bool automatic = threads == 0;
  if (automatic) threads = UsableCores();
  unsigned shotThreads = std::min<unsigned>(threads, static_cast<unsigned>(shots));
  if (watch.shotsInFlight > 0) shotThreads = std::min(shotThreads, watch.shotsInFlight);
  unsigned threadsPerShot = std::max(1u, threads / shotThreads);
  if (automatic)
    threadsPerShot =
        AutomaticShotThreadCount(static_cast<std::size_t>(run.samples), SharedWork::interactionPicture, threadsPerShot);

  // The finished shots wait in a ring until every shot before them has
  // joined the sums: shot s goes to slot s % window, and no shot starts
  // window or more shots ahead of the next to join, so no two share a slot.
  const unsigned window = EnsembleSpectraHeld(shotThreads);
  std::vector<ShotEnd> waiting(window);
  std::vector<bool> finished(window, false);
  CoherenceSum sum(static_cast<std::size_t>(std::max(run.samples, 0)));
  bool summable = shots >= 2;  // every shot so far left a spectrum of the grid's size
  int joined = 0;              // the shots before this one have joined the sums
  std::size_t held = 0;
  std::atomic<int> next{0};
  std::mutex mutex;
  std::condition_variable joinedMore;
  int done = 0;

  // Under the lock: the shots finished in a row from `joined` join the sums in shot order.
  const auto joinInOrder = [&] {
    while (joined < shots && finished[static_cast<std::size_t>(joined) % window]) {
      const std::size_t slot = static_cast<std::size_t>(joined) % window;
      ShotEnd& r = waiting[slot];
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
      summable = summable && r.hasSpectrum && r.spectrum.size() == static_cast<std::size_t>(run.samples);
      if (summable && ensemble.failure.empty() && ensemble.finite) {
        sum.Add(r.spectrum);
        if (watch.shotSpectrum) watch.shotSpectrum(joined, r.spectrum);
      }
      r = ShotEnd();
      finished[slot] = false;
      --held;
      ++joined;
    }
  };

  const auto work = [&] {
    for (int shot = next++; shot < shots; shot = next++) {
      {
        // The shot at `joined` is always running, so this wait ends.
        std::unique_lock<std::mutex> lock(mutex);
        joinedMore.wait(lock, [&] { return shot < joined + static_cast<int>(window); });
      }
      ShotEnd end;
      // A stopped ensemble starts no more shots.
      if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
        end.failure = "stopped";
      } else {
        // An exception may not leave a thread: a shot out of memory is a failed shot.
        try {
          ModelRunOptions options;
          options.shot = shot;
          const bool streamed = shot == 0 && watch.firstShotTraceMade;
          options.allTraces = shot == 0 && !streamed;
          options.streamTraces = streamed;
          if (streamed) options.traceMade = watch.firstShotTraceMade;
          options.stop = stop;
          options.threads = threadsPerShot;
          options.warning = watch.warning;
          if (watch.stepDone)
            options.stepDone = [&watch, shot](double z, const IntegrationStats& stats, double step) {
              watch.stepDone(shot, z, stats, step);
            };
          ModelResults result = RunModel(run, options);
          end.stats = result.stats;
          end.failure = std::move(result.failure);
          end.finite = result.finite;
          if (!result.spectra.empty()) {
            end.hasSpectrum = true;
            if (shot == 0) {
              end.spectrum = result.spectra.back();
              ensemble.first = std::move(result);
            } else {
              end.spectrum = std::move(result.spectra.back());
            }
          }
        } catch (const std::bad_alloc&) {
          end = ShotEnd();
          end.failure = "out of memory";
        }
      }
      {
        const std::lock_guard<std::mutex> lock(mutex);
        const std::size_t slot = static_cast<std::size_t>(shot) % window;
        waiting[slot] = std::move(end);
        finished[slot] = true;
        ensemble.mostSpectraHeld = std::max(ensemble.mostSpectraHeld, ++held);
        joinInOrder();
        ++done;
        if (shotsDone) shotsDone(done);
      }
      joinedMore.notify_all();
    }
  };
  // A thread the system refuses (a process limit) means fewer shots at once.
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < shotThreads; ++t) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  work();
  for (std::thread& thread : pool) thread.join();

  if (!ensemble.failure.empty()) return ensemble;
  if (summable && ensemble.finite && sum.Shots() == shots) ensemble.coherence = sum.Result();
  return ensemble;
}
