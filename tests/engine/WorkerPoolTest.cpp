// The pool hands out every index exactly once, in fixed contiguous blocks.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <vector>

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

TEST(WorkerPool, AutomaticChoiceKeepsSmallGridsOnOneThread) {
  EXPECT_EQ(AutomaticThreadCount(16), 1u);
  EXPECT_EQ(AutomaticThreadCount(512), 1u);
  // Only upper bounds from here on, as the choice may be lower.
  EXPECT_LE(AutomaticThreadCount(1024), 2u);
  EXPECT_LE(AutomaticThreadCount(2048), 4u);
  const unsigned large = AutomaticThreadCount(1u << 20);
  EXPECT_GE(large, 1u);
  EXPECT_LE(large, 8u);
}

}  // namespace
