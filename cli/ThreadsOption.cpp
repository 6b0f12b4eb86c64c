/*
 * Accepts digits alone, since from_chars takes neither a space nor a sign for an unsigned type,
 * and sets threads only after the checks pass.
 */
#include "cli/ThreadsOption.h"

#include <charconv>

#include "engine/WorkerPool.h"

std::optional<std::string> ParseThreadCount(const std::string& text, unsigned& threads) {
  unsigned value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || value < 1 || value > kMaxThreads) {
    return "--threads \"" + text + "\": expected a whole number from 1 to " + std::to_string(kMaxThreads);
  }
  threads = value;
  return std::nullopt;
}
