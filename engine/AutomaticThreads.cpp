#include "engine/AutomaticThreads.h"

#include <algorithm>

#include "engine/WorkerPool.h"

namespace {

// The smallest grid at which 2, 4 and 8 threads are used.
struct Crossovers {
  std::size_t two;
  std::size_t four;
  std::size_t eight;
};

constexpr Crossovers kSplitStep{1024, 2048, 4096};
constexpr Crossovers kRk4ip{1024, 2048, 4096};
constexpr Crossovers kInteractionPicture{1024, 2048, 4096};

constexpr Crossovers CrossoversOf(SharedWork work) {
  switch (work) {
    case SharedWork::splitStep: return kSplitStep;
    case SharedWork::rk4ip: return kRk4ip;
    case SharedWork::interactionPicture: return kInteractionPicture;
  }
  return kSplitStep;
}

}  // namespace

unsigned AutomaticThreadCount(std::size_t samples, SharedWork work, unsigned cores) {
  const Crossovers at = CrossoversOf(work);
  const unsigned wanted = samples >= at.eight ? 8u : samples >= at.four ? 4u : samples >= at.two ? 2u : 1u;
  return std::max(1u, std::min(wanted, cores));
}

unsigned AutomaticThreadCount(std::size_t samples, SharedWork work) {
  return AutomaticThreadCount(samples, work, UsableCores());
}
