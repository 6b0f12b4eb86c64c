#include "engine/ArrayAllocator.h"

namespace engine_detail {

void* AllocateBytes(ArrayAllocator* allocator, std::size_t bytes) noexcept {
  if (allocator != nullptr) return allocator->Allocate(bytes);
  return ::operator new(bytes, std::nothrow);
}

void ReleaseBytes(ArrayAllocator* allocator, void* block) noexcept {
  if (allocator != nullptr) {
    allocator->Release(block);
  } else {
    ::operator delete(block);
  }
}

}  // namespace engine_detail
