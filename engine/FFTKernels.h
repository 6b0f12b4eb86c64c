#pragma once
// The kernel sets that run the transform's butterflies (see FFTPlan.h for the
// arithmetic they all share). A set fixes how the work buffer is laid out in
// chunks of slots, how its twiddle table is laid out, and the four kinds of
// pass over the buffer. Every pass works on a range [first, last) of groups
// of independent butterflies, so that a pass can be split among threads in
// contiguous blocks without changing a single operation.
//
// Groups per pass, with chunks = count / slotsPerChunk:
//   gather (load, half swap, bit reversal, stages 1 and 2): chunks / 4
//   radixTwo (one stage of half length L):                   chunks / 2
//   radixFour (stages L and 2L):                             chunks / 4
//   finish (the last stages, the store, the scaling):        chunks / chunksPerFinishGroup
// The middle stages are those with 4 <= L < chunks.
#include <cstddef>

#include "engine/Complex.h"

struct FFTKernelSet {
  const char* name;
  unsigned slotsPerChunk;         // 2 (pair kernels) or 4 (AVX)
  unsigned twiddlesPerSample;     // the table holds twiddlesPerSample * count doubles per direction
  unsigned chunksPerFinishGroup;  // chunks one finish group consumes
  std::size_t smallestCount;      // the set runs from this count on; smaller ones run plainly
  // Writes the twiddle w^L_m = (wr, wi) of the stage of half length L.
  void (*storeTwiddle)(double* table, std::size_t count, std::size_t L, std::size_t m, double wr, double wi);
  void (*gather)(const Complex* in, const unsigned* source, std::size_t count, const double* twiddles, double* work,
                 std::size_t first, std::size_t last);
  void (*radixTwo)(std::size_t L, const double* twiddles, double* work, std::size_t first, std::size_t last);
  void (*radixFour)(std::size_t L, const double* twiddles, double* work, std::size_t first, std::size_t last);
  void (*finish)(std::size_t count, const double* twiddles, const double* work, Complex* out, bool inverse,
                 std::size_t first, std::size_t last);
};

// Plain C++, two butterflies per call as two independent lanes: builds and
// gives the same bits everywhere.
const FFTKernelSet& PortableKernels();
// SSE2, the x86-64 baseline; nullptr on other processors.
const FFTKernelSet* Sse2Kernels();
// AVX, four butterflies per instruction; nullptr where the processor or the
// operating system does not run AVX.
const FFTKernelSet* AvxKernels();

// Splits the groups [first, last) of a stage pass into runs within one block:
// a block holds perBlock groups (one per twiddle index m) and starts every
// `stride` chunks. Calls visit(blockStart, mBegin, mEnd) in increasing order.
template <typename Visit>
inline void ForEachStageRun(std::size_t perBlock, std::size_t stride, std::size_t first, std::size_t last,
                            Visit&& visit) {
  std::size_t block = first / perBlock;
  std::size_t m = first % perBlock;
  std::size_t g = first;
  while (g < last) {
    const std::size_t mEnd = perBlock - m < last - g ? perBlock : m + (last - g);
    visit(block * stride, m, mEnd);
    g += mEnd - m;
    m = 0;
    ++block;
  }
}
