#pragma once
// The table a thread benchmark prints after Google Benchmark's own: for each
// grid size, the one-thread time, the speed-ups on 2, 4 and 8 threads, the
// automatic count, and the automatic time over the one-thread time, flagged
// "LOSES" when that ratio is above 1 by more than the noise of a shared
// machine; where the automatic count is one thread the two are the same run
// and only marked so. Times are the fastest repetition (FastestTimes).
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "FastestTimes.h"

// A ratio this far above 1 is beyond what repeated runs on a busy machine
// scatter by (their fastest of five differ by a few percent).
inline constexpr double kThreadNoiseMargin = 0.05;

// name: the benchmark, run with arguments {N, threads} (threads 0: the
// automatic count, `automatic(N)`). `baseline` names what "one" is (one
// thread, or one thread per shot). Returns how many sizes lose.
inline int PrintAutomaticThreads(const FastestTimes& reporter, const std::string& name, const std::vector<long>& sizes,
                                 const std::function<unsigned(long)>& automatic, const char* baseline = "1 thr") {
  const auto ratio = [](double a, double b) { return a > 0 && b > 0 ? a / b : 0.0; };
  std::printf("\n%s: speed-up over %s, and the automatic count's time over %s's\n", name.c_str(), baseline,
              baseline);
  std::printf("%7s %10s %6s %6s %6s %6s %9s\n", "N", "ms", "x2", "x4", "x8", "auto", "auto/one");
  int losing = 0;
  for (long n : sizes) {
    const double one = reporter.At(name, {n, 1});
    const double automatic_ms = reporter.At(name, {n, 0});
    if (one == 0 || automatic_ms == 0) continue;
    const double over = automatic_ms / one;
    // On one thread the automatic run is the one-thread run: its ratio is the noise.
    const bool same = automatic(n) == 1;
    const bool loses = !same && over > 1.0 + kThreadNoiseMargin;
    losing += loses ? 1 : 0;
    std::printf("%7ld %10.2f %6.2f %6.2f %6.2f %6u %9.3f%s\n", n, one, ratio(one, reporter.At(name, {n, 2})),
                ratio(one, reporter.At(name, {n, 4})), ratio(one, reporter.At(name, {n, 8})), automatic(n), over,
                loses ? "  LOSES" : same ? "  (the same run)" : "");
  }
  return losing;
}
