#pragma once
// A small pool of worker threads for loops whose iterations are independent
// (the samples of a field, the butterflies of a transform stage).
//
// ForEachBlock(count, task) splits [0, count) into ThreadCount() contiguous
// blocks, the same blocks for the same count every time, runs block 0 on the
// calling thread and block t on worker t (as a rule, see below), and returns
// when all are done.
// Every iteration runs exactly the code it runs on one thread, so a loop gives
// the same bits at any thread count; only which core computes it changes.
// Block t stays with thread t from pass to pass, so a thread finds in its own
// cache what its block of the last pass wrote.
// When the calling thread has done its block and finds a block its owner has
// not begun (an owner the system has descheduled would otherwise hold up
// every pass on a busy machine), it runs that block itself; a block is still
// run whole, by one thread.
//
// With Sharing::measured (a thread count chosen for the user), whether the
// loops are shared at all is measured as the run goes: the pool runs them
// all shared for 10 ms, then all on the calling thread (each loop whole, as
// one thread runs it), and once more each way unless the first two differ
// clearly; it times every loop (its task's type and count) together with
// the code since the loop before, and keeps to the way that would have made
// the mix of loops seen faster, for a second, then measures again (the
// machine's load changes). A loop run whole here is the one-thread loop, so
// the bits are the same either way; what sharing costs (handing out blocks,
// samples moving between the cores' caches for the loops and the code
// between them, a worker the system has descheduled) is paid only while it
// is seen to pay.
//
// Made once per run and kept for its length: between passes the workers spin
// briefly (a pass lasts microseconds, too short to sleep through) and then
// sleep until the next pass or the pool's end. One thread drives the pool at
// a time; the tasks must not throw.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <type_traits>
#include <vector>

class WorkerPool {
 public:
  // threads: the total, the calling thread included; 0 and 1 make no worker.
  // If the system refuses a thread, the pool keeps those it has.
  // always: every loop of two or more indices is shared (a count the user
  // asked for, and the tests of the bits); measured: see above.
  enum class Sharing { always, measured };
  explicit WorkerPool(unsigned threads, Sharing sharing = Sharing::always);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  unsigned ThreadCount() const { return static_cast<unsigned>(m_workers.size()) + 1; }

  // task(begin, end) for each block; see above.
  template <typename Task>
  void ForEachBlock(std::size_t count, Task&& task) {
    if (m_workers.empty() || count < 2) {
      task(std::size_t{0}, count);
      return;
    }
    using Held = std::remove_reference_t<Task>;
    const Call call = &CallTask<Held>;
    if (!m_measured) {
      Dispatch(call, const_cast<void*>(static_cast<const void*>(&task)), count);
      return;
    }
    const bool share = m_sharing;
    const std::int64_t start = Now();
    if (share) {
      Dispatch(call, const_cast<void*>(static_cast<const void*>(&task)), count);
    } else {
      task(std::size_t{0}, count);
    }
    Took(call, count, share, start, Now());
  }


  // The block of [0, count) that thread `index` of `threads` owns.
  static std::size_t BlockBegin(std::size_t count, unsigned index, unsigned threads) {
    return count / threads * index + (index < count % threads ? index : count % threads);
  }

 private:
  using Call = void (*)(void* task, std::size_t begin, std::size_t end);
  template <typename Task>
  static void CallTask(void* task, std::size_t begin, std::size_t end) {
    (*static_cast<Task*>(task))(begin, end);
  }
  void Dispatch(Call call, void* task, std::size_t count);

  // What one loop took shared and run here in the trials.
  struct LoopRecord {
    Call call = nullptr;
    std::size_t count = 0;
    std::int64_t ns[2] = {0, 0};   // [run here, shared]
    std::uint64_t runs[2] = {0, 0};
  };
  // Books a loop's time and moves the trials on.
  void Took(Call call, std::size_t count, bool shared, std::int64_t start, std::int64_t end);
  // The record of (call, count), made on first use; nullptr when the table is full.
  LoopRecord* RecordOf(Call call, std::size_t count);
  // The trials' loops, all shared and all run here (ns, weighed as in WorkerPool.cpp).
  struct Costs {
    double shared = 0, here = 0;
  };
  Costs SharingCosts() const;
  static bool Clearly(const Costs& costs);
  static std::int64_t Now();
  void WorkerLoop(unsigned index);
  // Runs block `block` of pass `generation` if no thread has claimed it yet.
  void RunIfUnclaimed(unsigned generation, unsigned block);

  // One per block, on its own cache line, so that a pass moves no line but
  // the owner's and the caller's: the generation of the last pass whose
  // block was claimed, and of the last whose block is done. Pass g claims a
  // block by moving `claimed` from g - 1 to g, so a thread that wakes late for
  // a pass already over claims nothing.
  struct alignas(64) Block {
    std::atomic<unsigned> claimed{0};
    std::atomic<unsigned> done{0};
  };

  std::vector<std::thread> m_workers;
  std::vector<Block> m_blocks;
  // The pass in hand: published by a new generation, finished when every
  // block is done. Written only while no block of a pass is open.
  Call m_call = nullptr;
  void* m_task = nullptr;
  std::size_t m_count = 0;
  std::atomic<unsigned> m_generation{0};
  std::atomic<bool> m_stopping{false};
  // Used by the driving thread only.
  static constexpr std::size_t kLoopRecords = 128;
  LoopRecord m_records[kLoopRecords];
  bool m_measured = false;
  bool m_sharing = true;
  unsigned m_period = 0;              // the trial period (kTrialOrder) or the chosen one
  std::int64_t m_periodStart = -1;    // ns; -1 before the first loop
  std::uint64_t m_periodLoops = 0;
  std::int64_t m_lastEnd = -1;        // ns, when the last loop ended
};

// ForEachBlock on a pool that may be absent (then the loop runs here, whole).
template <typename Task>
void ForEachBlock(WorkerPool* pool, std::size_t count, Task&& task) {
  if (pool == nullptr) {
    task(std::size_t{0}, count);
  } else {
    pool->ForEachBlock(count, task);
  }
}

// body(i) for every i in [0, count), in blocks shared as ForEachBlock shares
// them; each block runs its indices in increasing order.
template <typename Body>
void ForEachIndex(WorkerPool* pool, std::size_t count, Body&& body) {
  ForEachBlock(pool, count, [&body](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) body(i);
  });
}

// The processors this process may run on (a container's or taskset's share,
// not every core of the machine); at least one.
unsigned UsableCores();
// The largest thread count a run accepts.
inline constexpr unsigned kMaxThreads = 64;
