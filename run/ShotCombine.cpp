/*
 * Joins shot spectra in two passes over the same sources. The first reads headers only and settles
 * seed, grid, ensemble size, repeats and gaps; the second reads the spectra in shot order and
 * feeds them one at a time to a running coherence sum. The output is filled after the last
 * spectrum, so a stop or an error leaves it untouched.
 */
#include "run/ShotCombine.h"

#include <algorithm>
#include <utility>

// "3, 5-7, 9" for the sorted numbers, at most a few dozen of them named.
std::string NumberRanges(const std::vector<int>& numbers) {
  std::string text;
  std::size_t named = 0;
  for (std::size_t i = 0; i < numbers.size(); ++named) {
    std::size_t last = i;
    while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) ++last;
    // The limit counts ranges, not numbers: 5-7 is one of the 24, and a 25th turns into "and
    // more".
    if (named == 24) return text + " and more";
    if (!text.empty()) text += ", ";
    text += std::to_string(numbers[i]);
    if (last > i) text += "-" + std::to_string(numbers[last]);
    i = last + 1;
  }
  return text;
}

CombineStatus CombineShots(const std::vector<ShotSource>& sources, const ShotReader& read, bool allowMissing,
                           const std::atomic<bool>* stop, const std::function<void(const std::string&)>& warning,
                           CombinedShots& out, std::string& error) {
  struct Given {
    std::string name;  // as given; "-" for standard input
    std::string path;  // as messages name it
    ShotSpectrum header;
  };
  std::vector<Given> given;
  for (const ShotSource& source : sources) {
    Given shot{source.name, source.path, {}};
    if (const auto problem = read(shot.name, shot.header, true)) {
      error = *problem;
      return CombineStatus::badInput;
    }
    given.push_back(std::move(shot));
  }
  // Every shot is measured against the first one given, so sources must not be empty.
  const Given& reference = given.front();
  for (const Given& shot : given) {
    if (shot.header.seed != reference.header.seed) {
      error = shot.path + ": its seed differs from that of " + reference.path;
      return CombineStatus::badInput;
    }
    if (shot.header.samples != reference.header.samples || shot.header.carrier != reference.header.carrier) {
      error = shot.path + ": its grid differs from that of " + reference.path +
              " (shots of one run file share one grid)";
      return CombineStatus::badInput;
    }
    if (shot.header.shots != reference.header.shots) {
      // A size of zero or less means the file does not state one; it differs from a stated size
      // and is refused like any other mismatch.
      const auto size = [](int shots) {
        return shots > 0 ? std::to_string(shots) + " shots" : std::string("not given");
      };
      error = shot.path + ": its ensemble's size (" + size(shot.header.shots) + ") differs from that of " +
              reference.path + " (" + size(reference.header.shots) + ")";
      return CombineStatus::badInput;
    }
  }
  // Being stable, the sort keeps repeated shots in the order given, and the message below names
  // them in that order. The sort also makes repeats neighbours, which the next loop relies on.
  std::stable_sort(given.begin(), given.end(),
                   [](const Given& a, const Given& b) { return a.header.shot < b.header.shot; });
  for (std::size_t i = 1; i < given.size(); ++i)
    if (given[i].header.shot == given[i - 1].header.shot) {
      error = "shot " + std::to_string(given[i].header.shot) + " is given twice: " + given[i - 1].path + " and " +
              given[i].path;
      return CombineStatus::badInput;
    }
  // The ensemble's size from the files; files of earlier versions do not
  // give it, and then only gaps below the highest shot can be seen.
  const int ensembleShots = reference.header.shots > 0 ? reference.header.shots : given.back().header.shot + 1;
  std::vector<int> missing;
  // Walks the shot numbers and the sorted files side by side; i moves on only at a match. Shots 0,
  // 2 and 3 of a stated 5 leave 1 and 4 missing; with no size stated the count is 3 + 1 = 4, and
  // only 1 is missing.
  for (std::size_t i = 0, shot = 0; static_cast<int>(shot) < ensembleShots; ++shot) {
    if (i < given.size() && given[i].header.shot == static_cast<int>(shot)) {
      ++i;
    } else {
      missing.push_back(static_cast<int>(shot));
    }
  }
  if (!missing.empty()) {
    const std::string what = "missing " + std::to_string(missing.size()) + " of the ensemble's " +
                             std::to_string(ensembleShots) + " shots: " + NumberRanges(missing);
    if (!allowMissing) {
      error = what + " (--allow-missing combines the shots given)";
      return CombineStatus::badInput;
    }
    if (warning) warning(what + "; the coherence is that of the " + std::to_string(given.size()) + " shots given");
  }

  ShotSpectrum first;
  CoherenceSum sum(reference.header.samples);
  for (const Given& file : given) {
    // The stop flag is polled between files, so a read under way is finished first.
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) return CombineStatus::stopped;
    ShotSpectrum shot;
    if (const auto problem = read(file.name, shot, false)) {
      error = *problem;
      return CombineStatus::badInput;
    }
    // The first shot stays in memory as the grid the others are compared with, and its axis later
    // becomes the output's.
    if (sum.Shots() == 0) {
      first = std::move(shot);
      sum.Add(first.spectrum);
      continue;
    }
    // The headers were compared by sample count and carrier only; here the whole axis has to
    // match, value for value, as the sums go sample by sample.
    if (shot.omega != first.omega || shot.carrier != first.carrier) {
      error = file.path + ": its grid differs from that of " + given.front().path +
              " (shots of one run file share one grid)";
      return CombineStatus::badInput;
    }
    sum.Add(shot.spectrum);
  }
  out.coherence = sum.Result();
  out.shots = sum.Shots();
  out.omega = std::move(first.omega);
  out.carrier = first.carrier;
  return CombineStatus::done;
}
