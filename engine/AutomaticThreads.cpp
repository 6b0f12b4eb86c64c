#include "engine/AutomaticThreads.h"

#include <cstdint>

#include "engine/WorkerPool.h"

namespace {

// The smallest grid at which 2, 4 and 8 threads are faster than one and than
// the smaller counts; kNever where that count never was.
struct Crossovers {
  std::size_t two;
  std::size_t four;
  std::size_t eight;
};
constexpr std::size_t kNever = SIZE_MAX;

// From whole runs on 1, 2, 4 and 8 threads, the fastest of three to five
// (bench_threads and bench_model, pinned to 8 cores of a 15-core machine that
// other builds kept busy, load 10 to 26), as speed-ups over one thread on
// 2 / 4 / 8 threads, from one series; the others gave, for the counts
// chosen, 4 threads of ERK4(3)-IP at 32768 samples 1.26, 1.37 and 0.59, at
// 65536 0.78, 1.56 and 0.86, at 131072 2.00, 2.20 and 2.97; 4 threads of
// RK4IP at 65536 0.82 and 1.51, at 131072 1.36 and 1.97:
//
//   N        split step          RK4IP               ERK4(3)-IP
//   1024     1.15 0.87 0.81      0.47 0.47 0.45      0.56 0.67 0.40
//   2048     1.27 1.71 1.70      0.58 0.62 0.63      0.66 0.53 0.52
//   4096     1.54 1.53 1.13      0.66 0.61 0.61      0.62 0.58 0.59
//   8192     1.13 1.71 1.16      0.63 0.82 0.72      0.60 0.98 0.88
//   16384    1.35 2.22 2.06      0.74 1.08 1.09      0.76 1.11 0.84
//   32768    1.56 2.52 2.50      0.87 1.35 1.35      0.83 1.30 0.97
//   65536    1.64 2.64 2.10      0.95 1.50 1.18      1.01 1.58 1.54
//   131072   1.58 2.70 2.37      1.20 1.83 1.49      1.26 2.13 2.12
//   262144   1.55 2.37 2.26      1.01 1.08 0.94      1.44 2.54 1.77
//
// (the split step with self-steepening and Raman scales like the Kerr one).
// The split step's per-sample work (a cosine and a sine per sample) is worth
// sharing from 1024 samples, where its passes outlast handing them out. RK4IP
// and ERK4(3)-IP do a few multiply-adds per sample between transforms, and
// below 8192 samples the transform itself runs on one thread: sharing only
// moves the samples between the cores' caches, and loses until the grids are
// large. Eight threads beat four only at the largest grids, where a pass is
// bound by memory more than by the hand-out. Where any series lost, the
// crossover is the next size at which none did: a count that is a little late
// gives up some of a gain; a count that is early can lose half.
constexpr Crossovers kSplitStep{1024, 2048, 262144};
constexpr Crossovers kRk4ip{131072, 131072, kNever};
constexpr Crossovers kInteractionPicture{131072, 131072, 131072};

// Where a single run gained at least twice (the shots of an ensemble). Two
// shots of ERK4(3)-IP on 4 threads each, on 8 cores of the busy machine, took
// 1.37 and 1.48 times as long as on one thread each at 32768 and 65536
// samples (0.91 and 0.85 in a quieter series); at 2^18, 0.62.
constexpr Crossovers kSplitStepShots{kNever, 16384, 262144};
constexpr Crossovers kRk4ipShots{kNever, 131072, kNever};
constexpr Crossovers kInteractionPictureShots{kNever, 131072, 131072};

constexpr Crossovers CrossoversOf(SharedWork work, bool shots) {
  switch (work) {
    case SharedWork::splitStep: return shots ? kSplitStepShots : kSplitStep;
    case SharedWork::rk4ip: return shots ? kRk4ipShots : kRk4ip;
    case SharedWork::interactionPicture: return shots ? kInteractionPictureShots : kInteractionPicture;
  }
  return kSplitStep;
}

// The largest count the cores hold whose crossover the grid has reached: on
// 3 cores at most 2, so that a count is always one that was measured.
unsigned LargestReached(std::size_t samples, const Crossovers& at, unsigned cores) {
  if (cores >= 8 && samples >= at.eight) return 8;
  if (cores >= 4 && samples >= at.four) return 4;
  if (cores >= 2 && samples >= at.two) return 2;
  return 1;
}

}  // namespace

unsigned AutomaticThreadCount(std::size_t samples, SharedWork work, unsigned cores) {
  return LargestReached(samples, CrossoversOf(work, false), cores);
}

unsigned AutomaticShotThreadCount(std::size_t samples, SharedWork work, unsigned coresPerShot) {
  return LargestReached(samples, CrossoversOf(work, true), coresPerShot);
}

unsigned AutomaticThreadCount(std::size_t samples, SharedWork work) {
  return AutomaticThreadCount(samples, work, UsableCores());
}
