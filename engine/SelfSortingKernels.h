#pragma once
// The passes of the self-sorting transform (SelfSortingFFT.h), one set per
// register width. A pass combines groups j of [first, last) (a multiple of
// the set's lanes at each end) from src into dst; every set does, lane by
// lane, the same operations in the same order, so all sets give the same
// bits.
//
// A radix-4 pass of span s (the length of the transforms already made):
//   x_r = src[j + r N/4] w^(r k),  k = j mod s,  w = exp(+-2 pi i / 4s),
//   dst[(j - k) 4 + k + q s] = sum_r x_r (+-i)^(r q),
// the first pass (s = 1) with the input's halves swapped, the last (s = N/4)
// with the output's halves swapped (and scaled by 1/N when inverse). The
// radix-2 pass runs first only, when log2 N is odd.
#include <cstddef>

#include "engine/Complex.h"

struct SelfSortingKernelSet {
  const char* name;
  std::size_t lanes;          // complex values per register
  std::size_t smallestCount;  // the set runs from this count on
  // twiddles: for the pass of span s, w^(r k), r = 1..3, at TwiddleAt(k, r)
  // (SelfSortingPasses.h), 3 s values.
  using Pass = void (*)(const Complex* src, Complex* dst, std::size_t count, std::size_t span,
                        const Complex* twiddles, double scale, std::size_t first, std::size_t last);
  Pass radixFour[2][3];  // [inverse][first, middle, last]
  Pass radixTwoFirst;    // both directions: no twiddle
};

// Plain C++, one complex value at a time: builds and gives the same bits everywhere.
const SelfSortingKernelSet& PortableSelfSortingKernels();
// AVX, two complex values per register; nullptr where the processor or the
// operating system does not run AVX.
const SelfSortingKernelSet* AvxSelfSortingKernels();
