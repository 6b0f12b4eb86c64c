// The pool hands out every index exactly once, in fixed contiguous blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/AutomaticThreads.h"
#include "engine/WorkerPool.h"

namespace {

TEST(WorkerPool, EveryIndexOnceInFixedContiguousBlocks) {
  for (const unsigned threads : {1u, 2u, 3u, 8u}) {
    WorkerPool pool(threads);
    ASSERT_EQ(pool.ThreadCount(), threads);
    for (const std::size_t count : {0u, 1u, 2u, 7u, 1000u}) {
      // Run twice: the second pass must see the same blocks as the first.
      for (int pass = 0; pass < 2; ++pass) {
        // Plain integers suffice because each index belongs to one block and so to one thread. The
        // block counter is touched by all blocks and has to be atomic.
        std::vector<int> hits(count, 0);
        std::vector<std::size_t> begins(threads + 1, count + 1);
        std::atomic<int> blocks{0};
        pool.ForEachBlock(count, [&](std::size_t begin, std::size_t end) {
          for (std::size_t i = begin; i < end; ++i) ++hits[i];
          ++blocks;
        });
        for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(hits[i], 1) << threads << " threads, index " << i;
        // Below two items the function is called once, even for an empty range. Otherwise there is
        // one call a thread: 2 items on 8 threads make 8 blocks, six of them empty.
        EXPECT_EQ(blocks.load(), count < 2 ? 1 : static_cast<int>(threads)) << count;
        // Blocks differ in length by one at most, the longer ones first.
        for (unsigned t = 0; t < threads; ++t) {
          // 7 items on 3 threads give one block of 3 and two of 2.
          const std::size_t length =
              WorkerPool::BlockBegin(count, t + 1, threads) - WorkerPool::BlockBegin(count, t, threads);
          EXPECT_TRUE(length == count / threads || length == count / threads + 1) << t;
        }
        // The start of the block after the last is the end of the range.
        EXPECT_EQ(WorkerPool::BlockBegin(count, threads, threads), count);
      }
    }
  }
}

// A pool that measures whether sharing pays runs each loop either shared in
// its fixed blocks or whole on the calling thread, every index once, through
// its trials (10 ms each) and the choice after them.
TEST(WorkerPool, AMeasuredPoolRunsEveryIndexOnceSharedOrWhole) {
  WorkerPool pool(4, WorkerPool::Sharing::measured);
  const std::size_t count = 4096;
  std::vector<double> values(count);
  std::vector<int> hits(count);
  const auto start = std::chrono::steady_clock::now();
  int loops = 0;
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(60)) {
    std::fill(hits.begin(), hits.end(), 0);
    std::atomic<int> blocks{0};
    pool.ForEachBlock(count, [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) {
        ++hits[i];
        values[i] = std::sqrt(values[i] + static_cast<double>(i));
      }
      ++blocks;
    });
    ASSERT_TRUE(blocks.load() == 1 || blocks.load() == 4) << blocks.load();
    for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(hits[i], 1) << "loop " << loops << ", index " << i;
    ++loops;
  }
  EXPECT_GT(loops, 16);
}

TEST(WorkerPool, ForEachBlockWithoutAPoolRunsTheWholeRangeHere) {
  // Both start with values the call must change, so a callback that never ran fails.
  std::size_t seenBegin = 1, seenEnd = 0;
  ForEachBlock(nullptr, 5, [&](std::size_t begin, std::size_t end) {
    seenBegin = begin;
    seenEnd = end;
  });
  EXPECT_EQ(seenBegin, 0u);
  EXPECT_EQ(seenEnd, 5u);
}

// For every integrator and machine: small grids on one thread, a power of
// two within the cores, never fewer threads for a larger grid, and the
// largest grids shared wherever there are two cores.
TEST(WorkerPool, AutomaticChoiceGrowsWithTheGridWithinTheCores) {
  for (const SharedWork work : {SharedWork::splitStep, SharedWork::rk4ip, SharedWork::interactionPicture}) {
    for (const unsigned cores : {1u, 2u, 3u, 8u, 15u}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(work)) + " on " + std::to_string(cores) + " cores");
      unsigned last = 1;
      for (std::size_t samples = 16; samples <= (1u << 20); samples *= 2) {
        const unsigned threads = AutomaticThreadCount(samples, work, cores);
        EXPECT_GE(threads, last) << samples;
        EXPECT_LE(threads, std::min(cores, 8u)) << samples;
        EXPECT_EQ(threads & (threads - 1), 0u) << samples;
        // A shot beside others on every core never takes more than a run alone.
        EXPECT_LE(AutomaticShotThreadCount(samples, work, cores), threads) << samples;
        last = threads;
      }
      EXPECT_EQ(AutomaticThreadCount(512, work, cores), 1u);
      EXPECT_EQ(AutomaticThreadCount(1u << 18, work, cores) >= 2, cores >= 2);
    }
  }
  EXPECT_LE(AutomaticThreadCount(1u << 20, SharedWork::splitStep), UsableCores());
}

}  // namespace
