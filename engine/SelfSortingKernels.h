#pragma once
// The passes of the self-sorting transform (SelfSortingFFT.h), one set per
// register width. A pass combines groups j of [first, last) (a multiple of
// the set's lanes at each end) from src into dst; every set does, lane by
// lane, the same operations in the same order, so all sets give the same
// bits.
//
// A pass of radix R (2, 4 or 8) and span s (the length of the transforms
// already made), for the groups j of [0, N/R):
//   x_r = src[j + r N/R] w^(r k),  k = j mod s,  w = exp(+-2 pi i / R s),
//   dst[(j - k) R + k + q s] = sum_r x_r exp(+-2 pi i r q / R),
// the first pass (s = 1, no twiddle) with the input's halves swapped, the
// last (s = N/R) with the output's halves swapped (and scaled by 1/N when
// inverse).
#include <cstddef>

#include "engine/Complex.h"

struct SelfSortingKernelSet {
  const char* name;
  std::size_t lanes;          // complex values per register
  std::size_t smallestCount;  // the set runs from this count on
  // twiddles: for a pass of radix R and span s, w^(r k), r = 1 .. R-1, at
  // TwiddleAt<R>(k, r) (SelfSortingPasses.h), (R - 1) s values.
  using Pass = void (*)(const Complex* src, Complex* dst, std::size_t count, std::size_t span,
                        const Complex* twiddles, double scale, std::size_t first, std::size_t last);
  Pass passes[3][2][3];  // [radix 2, 4, 8][inverse][first, middle, last]
};

// Plain C++, one complex value at a time: builds and gives the same bits everywhere.
const SelfSortingKernelSet& PortableSelfSortingKernels();
// AVX, two complex values per register; nullptr where the processor or the
// operating system does not run AVX.
const SelfSortingKernelSet* AvxSelfSortingKernels();
