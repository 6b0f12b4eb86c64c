#include "engine/ArrayAllocator.h"

#include <unistd.h>

#include <atomic>

namespace {

// Blocks of the null allocator carry their size in front, so a release
// knows what it gives back to the budget. 16 bytes keep the array as aligned
// as operator new's.
struct alignas(16) BlockHeader {
  std::size_t bytes;
};
static_assert(sizeof(BlockHeader) == 16);

std::size_t PhysicalMemoryHalf() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return static_cast<std::size_t>(-1);  // unknown: the heap decides
  return static_cast<std::size_t>(pages) / 2 * static_cast<std::size_t>(pageSize);
}

std::atomic<std::size_t>& Budget() {
  static std::atomic<std::size_t> budget{PhysicalMemoryHalf()};
  return budget;
}

// Arrays of a run live on its worker thread, the store outlives it.
std::atomic<std::size_t> g_held{0};

}  // namespace

std::size_t DefaultArrayBudget() { return Budget().load(); }

std::size_t SetDefaultArrayBudget(std::size_t bytes) { return Budget().exchange(bytes); }

std::size_t DefaultArrayBytesHeld() { return g_held.load(); }

namespace engine_detail {

void* AllocateBytes(ArrayAllocator* allocator, std::size_t bytes) noexcept {
  if (allocator != nullptr) return allocator->Allocate(bytes);
  if (bytes > static_cast<std::size_t>(-1) - sizeof(BlockHeader)) return nullptr;
  // Taken from the budget first, so two threads cannot both pass the check.
  const std::size_t budget = Budget().load();
  std::size_t held = g_held.load();
  do {
    if (held > budget || bytes > budget - held) return nullptr;
  } while (!g_held.compare_exchange_weak(held, held + bytes));
  void* raw = ::operator new(sizeof(BlockHeader) + bytes, std::nothrow);
  if (raw == nullptr) {
    g_held -= bytes;
    return nullptr;
  }
  static_cast<BlockHeader*>(raw)->bytes = bytes;
  return static_cast<BlockHeader*>(raw) + 1;
}

void ReleaseBytes(ArrayAllocator* allocator, void* block) noexcept {
  if (allocator != nullptr) {
    allocator->Release(block);
    return;
  }
  if (block == nullptr) return;
  BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
  g_held -= header->bytes;
  ::operator delete(header);
}

}  // namespace engine_detail
