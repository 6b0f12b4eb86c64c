#pragma once
// What both propagators do the same way when they are made and destroyed:
// take every array from the run's allocator, check that all came and that the
// count is a power of two (showing the one failure message if not), and give
// every array back at the end.
#include <cstddef>

#include "engine/ArrayAllocator.h"

class MessageSink;

class PropagatorArrays {
 public:
  explicit PropagatorArrays(ArrayAllocator* allocator) : m_allocator(allocator) {}
  ~PropagatorArrays();
  PropagatorArrays(const PropagatorArrays&) = delete;
  PropagatorArrays& operator=(const PropagatorArrays&) = delete;

  // count value-initialised T, released with the others; nullptr when the
  // memory cannot be had (AllTaken() is then false).
  template <typename T>
  T* Take(std::size_t count) {
    T* array = AllocateArray<T>(m_allocator, count);
    if (array == nullptr || m_held == kCapacity) {
      ReleaseArray(m_allocator, array);
      m_allTaken = false;
      return nullptr;
    }
    m_blocks[m_held++] = array;
    return array;
  }
  bool AllTaken() const { return m_allTaken; }

 private:
  static constexpr int kCapacity = 12;
  ArrayAllocator* m_allocator;
  void* m_blocks[kCapacity] = {};
  int m_held = 0;
  bool m_allTaken = true;
};

// Whether a propagator of count samples whose arrays were (allocated) or were
// not all taken may run. The allocation comes first; on failure the one
// message is shown, with caption "Fatal Error", through messages (a null
// sink: DefaultMessageSink()). A count of 1 is a power of two (its transform
// is the identity); 0 is not.
bool ReadyToPropagate(bool allocated, unsigned count, MessageSink* messages);
