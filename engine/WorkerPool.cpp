#include "engine/WorkerPool.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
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

// Sleeping on an atomic and waking it are sequentially consistent here, on
// both sides. libstdc++'s notify_all skips the wake-up when its count of
// sleepers reads zero; that count and the value waited on are two places, so
// unless the store of the value, the notifier's read of the count, the
// sleeper's registration and its read of the value all take part in one
// total order, the notifier may read "no sleeper" while the sleeper reads the
// old value and sleeps for good (a release store followed by a load of
// another place may be reordered, by the compiler or the store buffer). Seen
// once as a whole run parked, the caller asleep on a block long done.
constexpr std::memory_order kWaitOrder = std::memory_order_seq_cst;

// Waits until value differs from `seen`: spins, then sleeps on the atomic.
inline unsigned AwaitChange(const std::atomic<unsigned>& value, unsigned seen) {
  for (int round = 0; round < kSpinRounds; ++round) {
    const unsigned now = value.load(std::memory_order_acquire);
    if (now != seen) return now;
    CpuRelax();
  }
  value.wait(seen, kWaitOrder);
  return value.load(std::memory_order_acquire);
}

// The trial periods, shared and here in turn (the order cancels a drift of
// the machine's load), each of at least kTrialNs and kTrialLoops loops; then
// the faster way for kChosenNs before the next trials.
constexpr bool kTrialOrder[4] = {true, false, false, true};
constexpr std::int64_t kTrialNs = 10'000'000;
constexpr std::uint64_t kTrialLoops = 16;
constexpr std::int64_t kChosenNs = 1'000'000'000;
constexpr std::int64_t kLongestGapNs = 2'000'000;
// A ratio of costs this far from 1 after the first two periods needs no more.
constexpr double kClearly = 1.25;

}  // namespace

std::int64_t WorkerPool::Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void WorkerPool::Took(Call call, std::size_t count, bool shared, std::int64_t start, std::int64_t end) {
  if (m_periodStart < 0) m_periodStart = start;
  ++m_periodLoops;
  const bool trial = m_period < 4;
  // A loop is booked with the time since the loop before it ended: the code
  // between loops is slower too when its samples were left in other cores'
  // caches. A long gap (a trace written out) is left out.
  const std::int64_t from = m_lastEnd >= m_periodStart ? std::max(m_lastEnd, start - kLongestGapNs) : start;
  m_lastEnd = end;
  if (trial) {
    if (LoopRecord* record = RecordOf(call, count)) {
      record->ns[shared ? 1 : 0] += end - from;
      ++record->runs[shared ? 1 : 0];
    }
  }
  const std::int64_t length = end - m_periodStart;
  if (trial ? (length < kTrialNs || m_periodLoops < kTrialLoops) : length < kChosenNs) return;
  // The next period.
  m_periodStart = end;
  m_periodLoops = 0;
  // After one period each way, a clear difference decides at once.
  const bool decided = trial && (m_period == 3 || (m_period == 1 && Clearly(SharingCosts())));
  if (decided) {
    const Costs costs = SharingCosts();
    m_period = 4;
    m_sharing = costs.shared < costs.here;  // a tie goes to the calling thread: sharing must pay for itself
  } else if (trial) {
    m_sharing = kTrialOrder[++m_period];
  } else {
    for (LoopRecord& record : m_records) record = LoopRecord();
    m_period = 0;
    m_sharing = kTrialOrder[0];
  }
}

// Each loop seen both ways weighs in by its mean time either way times the
// runs it had: the cost of the trials' mix of loops done all one way.
WorkerPool::Costs WorkerPool::SharingCosts() const {
  Costs costs;
  for (const LoopRecord& record : m_records) {
    if (record.call == nullptr || record.runs[0] == 0 || record.runs[1] == 0) continue;
    const double runs = static_cast<double>(record.runs[0] + record.runs[1]);
    costs.here += runs * static_cast<double>(record.ns[0]) / static_cast<double>(record.runs[0]);
    costs.shared += runs * static_cast<double>(record.ns[1]) / static_cast<double>(record.runs[1]);
  }
  return costs;
}

bool WorkerPool::Clearly(const Costs& costs) {
  return costs.shared > kClearly * costs.here || costs.here > kClearly * costs.shared;
}

WorkerPool::LoopRecord* WorkerPool::RecordOf(Call call, std::size_t count) {
  const std::size_t hash =
      (reinterpret_cast<std::uintptr_t>(call) >> 4) * 0x9E3779B97F4A7C15ull ^ count * 0xC2B2AE3D27D4EB4Full;
  for (std::size_t probe = 0; probe < kLoopRecords; ++probe) {
    LoopRecord& record = m_records[(hash + probe) % kLoopRecords];
    if (record.call == call && record.count == count) return &record;
    if (record.call == nullptr) {
      record.call = call;
      record.count = count;
      return &record;
    }
  }
  return nullptr;
}

unsigned UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
  return std::max(1u, std::thread::hardware_concurrency());
}


WorkerPool::WorkerPool(unsigned threads, Sharing sharing) : m_measured(sharing == Sharing::measured) {
  const unsigned wanted = std::min(std::max(threads, 1u), kMaxThreads);
  try {
    m_workers.reserve(wanted - 1);
    m_blocks = std::vector<Block>(wanted);
  } catch (const std::bad_alloc&) {
    m_blocks.clear();
    return;  // no workers: the calling thread runs every pass
  }
  for (unsigned index = 1; index < wanted; ++index) {
    try {
      m_workers.emplace_back([this, index] { WorkerLoop(index); });
    } catch (const std::system_error&) {
      break;  // fewer threads give the same bits
    }
  }
}

WorkerPool::~WorkerPool() {
  m_stopping.store(true, std::memory_order_release);
  m_generation.fetch_add(1, kWaitOrder);
  m_generation.notify_all();
  for (std::thread& worker : m_workers) worker.join();
}

void WorkerPool::Dispatch(Call call, void* task, std::size_t count) {
  const unsigned threads = ThreadCount();
  // Every block of the last pass is done, so no thread reads these now.
  m_call = call;
  m_task = task;
  m_count = count;
  // The release publishes the task to the threads that see the generation.
  const unsigned generation = m_generation.fetch_add(1, kWaitOrder) + 1;
  m_generation.notify_all();
  RunIfUnclaimed(generation, 0);
  // Sweeps the other blocks until all are done: the loads of one sweep go
  // out together rather than one cache miss after another.
  unsigned first = 1;  // blocks below are done
  for (int round = 0; first < threads; ++round) {
    bool allDone = true;
    for (unsigned block = first; block < threads; ++block) {
      if (m_blocks[block].done.load(std::memory_order_acquire) == generation) {
        if (allDone) first = block + 1;
        continue;
      }
      allDone = false;
      // A block nobody has begun by the time this thread is idle belongs to
      // a thread that is not running: run it here.
      if (m_blocks[block].claimed.load(std::memory_order_relaxed) != generation) RunIfUnclaimed(generation, block);
    }
    if (first >= threads) break;
    if (round < kSpinRounds) {
      CpuRelax();
    } else {
      // Long enough to sleep: wait on the first block not yet done.
      const std::atomic<unsigned>& done = m_blocks[first].done;
      const unsigned seen = done.load(std::memory_order_acquire);
      if (seen != generation) done.wait(seen, kWaitOrder);
    }
  }
}

void WorkerPool::RunIfUnclaimed(unsigned generation, unsigned block) {
  unsigned expected = generation - 1;
  if (!m_blocks[block].claimed.compare_exchange_strong(expected, generation, std::memory_order_acq_rel)) return;
  // Claimed within the pass, so the task is this pass's (the next one is not
  // written before this block is done).
  const unsigned threads = ThreadCount();
  const std::size_t count = m_count;
  m_call(m_task, BlockBegin(count, block, threads), BlockBegin(count, block + 1, threads));
  // The store (a release, and more: see kWaitOrder) hands this block's
  // writes to the thread that sees it done.
  m_blocks[block].done.store(generation, kWaitOrder);
  m_blocks[block].done.notify_all();
}

void WorkerPool::WorkerLoop(unsigned index) {
  unsigned seen = 0;
  for (;;) {
    seen = AwaitChange(m_generation, seen);
    if (m_stopping.load(std::memory_order_acquire)) return;
    RunIfUnclaimed(seen, index);
  }
}
