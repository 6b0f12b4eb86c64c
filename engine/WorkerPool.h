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
// Made once per run and kept for its length: between passes the workers spin
// briefly (a pass lasts microseconds, too short to sleep through) and then
// sleep until the next pass or the pool's end. One thread drives the pool at
// a time; the tasks must not throw.
#include <atomic>
#include <cstddef>
#include <thread>
#include <type_traits>
#include <vector>

class WorkerPool {
 public:
  // threads: the total, the calling thread included; 0 and 1 make no worker.
  // If the system refuses a thread, the pool keeps those it has.
  explicit WorkerPool(unsigned threads);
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
    Dispatch(&CallTask<Held>, const_cast<void*>(static_cast<const void*>(&task)), count);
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
