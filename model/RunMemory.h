#pragma once
// The memory a run of the general model needs, against what the process may
// really have, so that a run too big is refused before it starts (Linux
// would promise the memory and end the process when it is touched, or the
// allocation would fail half way through).
//
// What the process may have is the least of: the address space left under
// RLIMIT_AS (ulimit -v), the room left under the cgroup's memory.max (and
// its parents'), the system's MemAvailable, and the engine's array budget
// (half the physical memory, the parameter file's rule).
#include <optional>
#include <string>

#include "model/RunDescription.h"

struct MemoryLimit {
  double bytes = 0.0;     // what the process may still take
  std::string what;       // which limit that is, for the messages
};

// The limit as the system states it now.
MemoryLimit CurrentMemoryLimit();

// The bytes of one shot in flight: the model's operators, the integrator's
// arrays, the input pulse and the output trace being made.
double ShotWorkingBytes(const RunDescription& run);

struct MemoryPlan {
  unsigned shotsInFlight = 1;  // at most the shots asked for
  double bytes = 0.0;          // the estimated peak at that many
};

// The plan for a run of `wantedInFlight` shots at once (1 for a single run),
// beside keptBytes (the
// recorded traces, the store, the shots' output spectra, the outputs'
// needs): the most shots in flight that fit the limit, or the refusal text
// naming the need and the limit when not even one does.
struct MemoryPlanResult {
  std::optional<MemoryPlan> plan;
  std::string refusal;
};
MemoryPlanResult PlanRunMemory(const RunDescription& run, unsigned wantedInFlight, double keptBytes,
                               const MemoryLimit& limit);
