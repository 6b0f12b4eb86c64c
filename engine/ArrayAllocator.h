#pragma once
// Where the engine takes its arrays from. Every array of a run (work buffers,
// the propagator's arrays, the results store) comes through one of these, so
// that a caller can watch or limit what the engine takes; a null allocator
// means plain `new (std::nothrow)` within the default budget below. Allocate
// returns nullptr on failure and never throws: the engine reports running out
// of memory, it does not die of it.
#include <cstddef>
#include <new>
#include <type_traits>

class ArrayAllocator {
 public:
  virtual ~ArrayAllocator() = default;
  virtual void* Allocate(std::size_t bytes) noexcept = 0;
  virtual void Release(void* block) noexcept = 0;
};

// The default budget: what the engine may hold at once through the null
// allocator (work buffers, propagator and results store together). Linux
// promises memory it may not have and ends the process when it is touched;
// an allocation beyond the budget is refused instead, as the heap would
// refuse it, so the run ends "out of memory". Half of the physical memory,
// which leaves room for the plot windows' copies (half the store each at most)
// and the rest of the system.
std::size_t DefaultArrayBudget();
// Sets the budget (the headless runner or a test may want another) and
// returns the previous one. Arrays already held stay.
std::size_t SetDefaultArrayBudget(std::size_t bytes);
// Bytes held now through the null allocator.
std::size_t DefaultArrayBytesHeld();

namespace engine_detail {
void* AllocateBytes(ArrayAllocator* allocator, std::size_t bytes) noexcept;
void ReleaseBytes(ArrayAllocator* allocator, void* block) noexcept;
}  // namespace engine_detail

// An array of count value-initialised T (all zeros for double and Complex),
// or nullptr when the memory cannot be had (also when count * sizeof(T)
// does not fit a size_t). T must be trivially destructible.
template <typename T>
T* AllocateArray(ArrayAllocator* allocator, std::size_t count) noexcept {
  static_assert(std::is_trivially_destructible_v<T>);
  if (count > static_cast<std::size_t>(-1) / sizeof(T)) return nullptr;
  const std::size_t bytes = count == 0 ? sizeof(T) : count * sizeof(T);
  void* block = engine_detail::AllocateBytes(allocator, bytes);
  if (block == nullptr) return nullptr;
  T* array = static_cast<T*>(block);
  for (std::size_t i = 0; i < count; ++i) new (array + i) T();
  return array;
}

// Gives back an array of AllocateArray (nullptr is ignored).
template <typename T>
void ReleaseArray(ArrayAllocator* allocator, T* array) noexcept {
  if (array != nullptr) engine_detail::ReleaseBytes(allocator, array);
}
