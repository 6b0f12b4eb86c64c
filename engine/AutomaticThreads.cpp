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

// From whole runs on 1, 2, 4 and 8 threads, the fastest of three
// (bench_threads and bench_model, pinned to 8 cores of a 15-core machine that
// other builds kept busy, load 8 to 23), as speed-ups over one thread on
// 2 / 4 / 8 threads; the general model's on its radix-8 self-sorting
// transform and real Raman convolution:
//
//   N        split step          RK4IP               ERK4(3)-IP
//   1024     1.16 1.39 1.42      0.43 0.47 0.41      0.55 0.41 0.41
//   2048     1.27 1.46 1.33      0.62 0.60 0.61      0.67 0.52 0.57
//   4096     1.34 1.61 1.65      0.97 0.65 0.72      0.81 0.73 0.77
//   8192     1.24 1.12 0.91      0.65 0.87 0.99      1.08 0.89 0.97
//   16384    1.23 2.08 2.18      0.71 1.12 1.02      0.65 0.79 0.70
//   32768    1.44 2.46 1.94      0.81 1.29 1.30      1.32 0.88 0.59
//   65536    1.52 2.44 1.63      1.00 1.59 2.07      0.84 1.13 0.87
//   131072   1.64 1.59 1.59      1.71 1.71 2.56      1.26 1.41 0.96
//   262144   1.81 2.60 1.73      1.38 2.13 2.07      1.30 2.05 1.74
//
// (the split step with self-steepening and Raman scales like the Kerr one;
// an earlier, quieter series gave ERK4(3)-IP 1.01 1.58 1.54 at 65536).
// The split step's per-sample work (a cosine and a sine per sample) is worth
// sharing from 1024 samples, where its passes outlast handing them out. RK4IP
// and ERK4(3)-IP do a few multiply-adds per sample between transforms, and
// below 16384 samples the transform itself runs on one thread: sharing only
// moves the samples between the cores' caches, and loses until the grids are
// large. Eight threads beat four only here and there, where a pass is
// bound by memory more than by the hand-out. A run on a count chosen here
// measures as it goes whether sharing pays (WorkerPool's Sharing::measured)
// and runs its loops on one thread while it does not, so a count a little
// early costs the trials, not the run.
constexpr Crossovers kSplitStep{1024, 2048, 262144};
constexpr Crossovers kRk4ip{65536, 65536, kNever};
constexpr Crossovers kInteractionPicture{65536, 131072, kNever};

// Where a single run gained at least twice (the shots of an ensemble). Two
// shots of ERK4(3)-IP on 4 threads each, on 8 cores of the busy machine, took
// 1.37 and 1.48 times as long as on one thread each at 32768 and 65536
// samples (0.91 and 0.85 in a quieter series); at 2^18, 0.62.
constexpr Crossovers kSplitStepShots{kNever, 16384, 262144};
constexpr Crossovers kRk4ipShots{kNever, 131072, kNever};
constexpr Crossovers kInteractionPictureShots{kNever, 131072, kNever};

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
