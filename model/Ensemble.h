#pragma once
// An ensemble of shots of one run, each with its own shot noise, and the
// first-order coherence of their output spectra,
//   |g12(w)| = | <S_i*(w) S_j(w)>_{i<j} | / <|S_i(w)|^2>,
// averaged over all pairs of distinct shots. Shots run on as many threads as
// asked; each shot's noise comes from its own seed and the results are
// combined in shot order, so the numbers do not depend on the thread count.
// Each shot's output spectrum joins the sums as soon as the shots before it
// have, so an ensemble holds a few spectra at a time, not all of them.
#include <string>
#include <vector>

#include "model/ModelRun.h"

struct Coherence {
  std::vector<double> g12;           // |g12| per frequency sample (0 where no shot has any light)
  std::vector<double> meanSpectrum;  // <|S|^2>, the mean spectral intensity
  // The mean of |g12| weighted by the mean spectrum.
  double SpectralAverage() const;
};

// The sums the coherence needs, gathered one shot at a time in shot order:
// per frequency sample the running sum R of the shots added so far, the cross
// sum C = sum_{i<j} S_i* S_j (each new shot S_j adds R* S_j before it joins R)
// and the power sum sum |S_j|^2. Time and memory grow with the samples times
// the shots, not with the pairs of shots.
class CoherenceSum {
 public:
  explicit CoherenceSum(std::size_t samples);
  // spectrum: as many values as samples.
  void Add(const std::vector<Complex>& spectrum);
  int Shots() const { return m_shots; }
  Coherence Result() const;

 private:
  std::vector<Complex> m_running, m_cross;
  std::vector<double> m_power;
  int m_shots = 0;
};

// spectra: one output spectrum per shot, all of the same length (at least
// two shots). stop: when set, the sum ends at the next shot and the result
// is empty (no samples).
Coherence ComputeCoherence(const std::vector<std::vector<Complex>>& spectra,
                           const std::atomic<bool>* stop = nullptr);

struct EnsembleResults {
  ModelResults first;  // shot 0 with all its traces (its output only when they were streamed)
  Coherence coherence;
  IntegrationStats stats;  // summed over the shots
  std::string failure;     // the first shot's failure, if any
  bool finite = true;
  // The most finished shots' output spectra held at once, waiting for the
  // shots before them (at most EnsembleSpectraHeld of the shots in flight).
  std::size_t mostSpectraHeld = 0;
};

// What an ensemble's caller may watch and bound. The callbacks are called
// from the threads the shots run on, at the same time.
struct EnsembleWatch {
  std::function<void(int shot, double z, const IntegrationStats& stats, double step)> stepDone;
  std::function<void(const std::string&)> warning;  // each shot's, as ModelRunOptions::warning
  unsigned shotsInFlight = 0;  // the most shots run at once (memory); 0: as many as threads
  // Set: shot 0 hands each trace to it as it is made (ModelRunOptions::
  // traceMade) and keeps only its output, as the other shots do (an output
  // that streams the run keeps the traces itself).
  std::function<void(int index, double z, const std::vector<Complex>& field,
                     const std::vector<Complex>& spectrum)> firstShotTraceMade;
  // Each shot's output spectrum as it joins the sums, in shot order (one
  // call at a time, from whichever shot's thread adds it).
  std::function<void(int shot, const std::vector<Complex>& spectrum)> shotSpectrum;
};

// The most output spectra an ensemble of `shotsInFlight` shots at once holds
// beside its sums: a shot starts only when it is fewer than this many shots
// ahead of the next one to join the sums, which bounds the finished spectra
// waiting for a slower shot before them.
unsigned EnsembleSpectraHeld(unsigned shotsInFlight);

// threads: in all, 0 for one per usable core. The shots share them first;
// a shot has the threads left over when there are fewer shots than threads.
EnsembleResults RunEnsemble(const RunDescription& run, unsigned threads, const std::function<void(int)>& shotsDone,
                            const std::atomic<bool>* stop = nullptr, const EnsembleWatch& watch = {});
