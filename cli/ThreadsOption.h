#pragma once
// zova-run's --threads K: how many threads the run shares its work among.
// Without it the run chooses from the grid and the machine; the results are
// the same bits either way.
#include <optional>
#include <string>

inline constexpr const char* kThreadsOptionHelp =
    "Threads the run shares its work among, 1 to 64 (1: a single thread); the results are the same "
    "bits at any count. Default: chosen from the integrator, the number of samples and the machine (one "
    "thread where more would be slower).";

// K from its text: an integer 1 .. 64. Returns the error text, or nullopt.
std::optional<std::string> ParseThreadCount(const std::string& text, unsigned& threads);
