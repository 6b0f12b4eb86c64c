#include "engine/WorkerPool.h"

#include <algorithm>
#include <new>
#include <system_error>

namespace {

// A pass of the largest grids lasts tens of microseconds; the gap between two
// passes is far shorter. Spinning this long costs little and keeps the worker
// awake for the next pass; beyond it the worker sleeps.
constexpr int kSpinRounds = 4000;

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// Waits until value differs from `seen`: spins, then sleeps on the atomic.
inline unsigned AwaitChange(const std::atomic<unsigned>& value, unsigned seen) {
  for (int round = 0; round < kSpinRounds; ++round) {
    const unsigned now = value.load(std::memory_order_acquire);
    if (now != seen) return now;
    CpuRelax();
  }
  value.wait(seen, std::memory_order_acquire);
  return value.load(std::memory_order_acquire);
}

// Grids below this many samples run on one thread: a pass over them lasts
// less than the handing out of its blocks costs. Above it each thread gets at
// least this many samples.
constexpr std::size_t kSamplesPerThread = 8192;

}  // namespace

WorkerPool::WorkerPool(unsigned threads) {
  const unsigned workers = std::min(threads, kMaxThreads) > 1 ? std::min(threads, kMaxThreads) - 1 : 0;
  try {
    m_workers.reserve(workers);
  } catch (const std::bad_alloc&) {
    return;  // no workers: the calling thread runs every pass
  }
  for (unsigned index = 1; index <= workers; ++index) {
    try {
      m_workers.emplace_back([this, index] { WorkerLoop(index); });
    } catch (const std::system_error&) {
      break;  // fewer threads give the same bits
    }
  }
}

WorkerPool::~WorkerPool() {
  m_stopping.store(true, std::memory_order_release);
  m_generation.fetch_add(1, std::memory_order_acq_rel);
  m_generation.notify_all();
  for (std::thread& worker : m_workers) worker.join();
}

void WorkerPool::Dispatch(Call call, void* task, std::size_t count) {
  const unsigned threads = ThreadCount();
  m_call = call;
  m_task = task;
  m_count = count;
  m_pending.store(threads - 1, std::memory_order_relaxed);
  // The release publishes the task to the workers that see the generation.
  m_generation.fetch_add(1, std::memory_order_release);
  m_generation.notify_all();
  call(task, 0, BlockBegin(count, 1, threads));
  unsigned left = m_pending.load(std::memory_order_acquire);
  while (left != 0) left = AwaitChange(m_pending, left);
}

void WorkerPool::WorkerLoop(unsigned index) {
  unsigned seen = 0;
  for (;;) {
    seen = AwaitChange(m_generation, seen);
    if (m_stopping.load(std::memory_order_acquire)) return;
    const unsigned threads = ThreadCount();
    const std::size_t count = m_count;
    m_call(m_task, BlockBegin(count, index, threads), BlockBegin(count, index + 1, threads));
    // The release hands this block's writes to the thread that sees zero.
    if (m_pending.fetch_sub(1, std::memory_order_acq_rel) == 1) m_pending.notify_one();
  }
}

unsigned AutomaticThreadCount(std::size_t samples) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t useful = samples / kSamplesPerThread;
  if (useful < 2) return 1;
  return static_cast<unsigned>(std::min<std::size_t>({cores, useful, kMaxThreads}));
}
