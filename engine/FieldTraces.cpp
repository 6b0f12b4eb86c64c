/*
 * Keeps two equally sized blocks of complex rows, both held or neither, so a null time means
 * empty. Prepare checks the size with BytesFor and allocates, Record copies one row into each
 * block, and Release restores the empty state.
 */
#include "engine/FieldTraces.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/ArrayAllocator.h"


FieldTraces::~FieldTraces() { Release(); }

std::size_t FieldTraces::BytesFor(int samples, int traces) {
  const std::size_t n = static_cast<std::size_t>(std::max(samples, 0));
  const std::size_t m = static_cast<std::size_t>(std::max(traces, 0));
  const std::size_t limit = std::numeric_limits<std::size_t>::max();
  // Dividing first keeps n * m from wrapping; the n test avoids division by zero.
  if (n != 0 && m > limit / n) return limit;
  const std::size_t count = n * m;
  if (count > limit / (2 * sizeof(Complex))) return limit;
  return 2 * count * sizeof(Complex);
}

bool FieldTraces::Prepare(int samples, int traces, ArrayAllocator* arrays) {
  // Must precede the change of m_allocator: old blocks go back through the allocator that gave
  // them.
  Release();
  if (samples <= 0 || traces <= 0) return false;
  if (BytesFor(samples, traces) == std::numeric_limits<std::size_t>::max()) return false;
  const std::size_t count = static_cast<std::size_t>(samples) * static_cast<std::size_t>(traces);
  m_allocator = arrays;
  time = AllocateArray<Complex>(arrays, count);
  spectrum = time == nullptr ? nullptr : AllocateArray<Complex>(arrays, count);
  // Catches either failure, since spectrum is null whenever time is; Release then returns a lone
  // time block.
  if (spectrum == nullptr) {
    Release();
    return false;
  }
  sampleCount = samples;
  traceCount = traces;
  return true;
}

void FieldTraces::Release() {
  ReleaseArray(m_allocator, time);
  ReleaseArray(m_allocator, spectrum);
  time = nullptr;
  spectrum = nullptr;
  sampleCount = 0;
  traceCount = 0;
  m_allocator = nullptr;
}

void FieldTraces::Record(int trace, const Complex* field, const Complex* fieldSpectrum) {
  if (time == nullptr || trace < 0 || trace >= traceCount) return;
  // Widened before multiplying so the product cannot overflow int; with 1024 samples, trace 2
  // starts at 2048.
  const std::size_t offset = static_cast<std::size_t>(trace) * static_cast<std::size_t>(sampleCount);
  const std::size_t bytes = static_cast<std::size_t>(sampleCount) * sizeof(Complex);
  std::memcpy(time + offset, field, bytes);
  std::memcpy(spectrum + offset, fieldSpectrum, bytes);
}
