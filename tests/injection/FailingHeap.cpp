#include "FailingHeap.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace failing_heap {
namespace {

// Each block carries a header in front of it, so that a release knows
// whether the block was one of those watched. 16 bytes keep the block as
// aligned as malloc's.
struct alignas(16) Header {
  std::uint32_t generation;  // of the arming it was watched under; 0: not watched
};
static_assert(sizeof(Header) == 16);

// All of it is atomic: the engine allocates on the run's worker thread.
std::atomic<int> g_form{-1};  // -1: not armed
std::atomic<std::size_t> g_minBytes{0};
std::atomic<long> g_refuseAt{0};  // 0: count only
std::atomic<long> g_matched{0};
std::atomic<long> g_refused{0};
std::atomic<long> g_alive{0};
std::atomic<std::uint32_t> g_generation{0};  // of the current arming

void Arm(Form form, long nth, std::size_t minBytes) {
  g_form = -1;
  g_minBytes = minBytes;
  g_refuseAt = nth;
  g_matched = 0;
  g_refused = 0;
  g_alive = 0;
  ++g_generation;
  g_form = static_cast<int>(form);
}

// Null when this allocation is to be refused.
void* Allocate(std::size_t bytes, Form form) noexcept {
  std::uint32_t watched = 0;  // the generation, once matched
  if (g_form.load(std::memory_order_relaxed) == static_cast<int>(form) && bytes >= g_minBytes) {
    const long n = ++g_matched;
    if (n == g_refuseAt) {
      ++g_refused;
      return nullptr;
    }
    watched = g_generation;
    ++g_alive;
  }
  void* raw = std::malloc(sizeof(Header) + (bytes == 0 ? 1 : bytes));
  if (raw == nullptr) return nullptr;
  static_cast<Header*>(raw)->generation = watched;
  return static_cast<Header*>(raw) + 1;
}

void Release(void* block) noexcept {
  if (block == nullptr) return;
  Header* header = static_cast<Header*>(block) - 1;
  // Blocks of an earlier arming no longer count.
  if (header->generation != 0 && header->generation == g_generation) --g_alive;
  std::free(header);
}

void* AllocateOrThrow(std::size_t bytes) {
  void* block = Allocate(bytes, Form::throwing);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

}  // namespace

void RefuseNth(Form form, long nth, std::size_t minBytes) { Arm(form, nth, minBytes); }
void Count(Form form, std::size_t minBytes) { Arm(form, 0, minBytes); }
void Disarm() { g_form = -1; }
long Matched() { return g_matched; }
long Refused() { return g_refused; }
long MatchedAlive() { return g_alive; }

}  // namespace failing_heap

using failing_heap::Form;

void* operator new(std::size_t bytes) { return failing_heap::AllocateOrThrow(bytes); }
void* operator new[](std::size_t bytes) { return failing_heap::AllocateOrThrow(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  return failing_heap::Allocate(bytes, Form::nothrow);
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
  return failing_heap::Allocate(bytes, Form::nothrow);
}
void operator delete(void* block) noexcept { failing_heap::Release(block); }
void operator delete[](void* block) noexcept { failing_heap::Release(block); }
void operator delete(void* block, std::size_t) noexcept { failing_heap::Release(block); }
void operator delete[](void* block, std::size_t) noexcept { failing_heap::Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { failing_heap::Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { failing_heap::Release(block); }
