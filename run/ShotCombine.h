#pragma once
// The output spectra of an ensemble's shots, run one by one (a job array's
// tasks, --shot K --spectrum-out), joined into the ensemble's coherence: the
// files' headers first, to find shots of other runs, repeated and missing
// shots before any spectrum is read, then each spectrum in the order of its
// shot number (the ensemble's own order, so the sums are the same bits as
// the ensemble run on one machine), added to the sums and let go. Memory
// stays that of one shot.
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/Ensemble.h"
#include "model/ShotSpectrumFile.h"

struct ShotSource {
  std::string name;  // as given, for the reader
  std::string path;  // as messages name it
};

// Reads the shot `name` (its header only, or all of it); the error text or nullopt.
using ShotReader =
    std::function<std::optional<std::string>(const std::string& name, ShotSpectrum& shot, bool headerOnly)>;

struct CombinedShots {
  std::vector<double> omega;  // rad/ps from the carrier
  double carrier = 0.0;
  Coherence coherence;
  int shots = 0;  // joined
};

enum class CombineStatus { done, badInput, stopped };

// "3, 5-7, 9" for the sorted numbers, at most a few dozen of them named.
std::string NumberRanges(const std::vector<int>& numbers);

// Joins the shots of sources (two or more). allowMissing: the shots given
// although the ensemble has more (warning names those missing); else their
// absence is an error. The error text in *error.
CombineStatus CombineShots(const std::vector<ShotSource>& sources, const ShotReader& read, bool allowMissing,
                           const std::atomic<bool>* stop, const std::function<void(const std::string&)>& warning,
                           CombinedShots& out, std::string& error);
