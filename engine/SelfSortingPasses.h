#pragma once
// The passes of SelfSortingKernels.h written once over a lane type V, for
// the translation unit of each set (which defines ZOVA_PASS_TARGET, the
// target attribute of its functions, before including this). V::T holds
// V::lanes complex values; every operation of V works lane by lane.
// Internal linkage: each unit keeps its own instances, compiled for its own
// instruction set.
#include <cstddef>

#include "engine/SelfSortingKernels.h"

namespace {

// Where w^(r k) (r = 1..3) of a pass's table lies: the three twiddles of two
// neighbouring k side by side, (k, k + 1) for each r in turn, so that a group
// finds its twiddles in one or two cache lines however large the span.
inline std::size_t TwiddleAt(std::size_t k, std::size_t r) { return (k >> 1) * 6 + (r - 1) * 2 + (k & 1); }

template <class V, bool inverse, int kind>  // kind: 0 first, 1 middle, 2 last
ZOVA_PASS_TARGET void RadixFourPass(const Complex* src, Complex* dst, std::size_t count, std::size_t span,
                                    const Complex* twiddles, double scale, std::size_t first, std::size_t last) {
  using T = typename V::T;
  const std::size_t quarter = count / 4;
  const auto scaling = V::Broadcast(scale);
  for (std::size_t j = first; j < last; j += V::lanes) {
    T x0, x1, x2, x3;
    const std::size_t k = j & (span - 1);
    if constexpr (kind == 0) {
      // Slot r reads (j + r N/4) xor N/2 = j + (r xor 2) N/4: the halves swapped.
      x0 = V::Load(src + j + 2 * quarter);
      x1 = V::Load(src + j + 3 * quarter);
      x2 = V::Load(src + j);
      x3 = V::Load(src + j + quarter);
    } else {
      x0 = V::Load(src + j);
      x1 = V::Multiply(V::Load(src + j + quarter), twiddles + TwiddleAt(k, 1));
      x2 = V::Multiply(V::Load(src + j + 2 * quarter), twiddles + TwiddleAt(k, 2));
      x3 = V::Multiply(V::Load(src + j + 3 * quarter), twiddles + TwiddleAt(k, 3));
    }
    const T t0 = V::Add(x0, x2), t1 = V::Subtract(x0, x2);
    const T t2 = V::Add(x1, x3), t3 = V::template QuarterTurn<inverse>(V::Subtract(x1, x3));
    const T y0 = V::Add(t0, t2), y1 = V::Add(t1, t3), y2 = V::Subtract(t0, t2), y3 = V::Subtract(t1, t3);
    if constexpr (kind == 0) {
      V::StoreSpreadFour(dst + 4 * j, y0, y1, y2, y3);
    } else if constexpr (kind == 1) {
      Complex* base = dst + 4 * (j - k) + k;
      V::Store(base, y0);
      V::Store(base + span, y1);
      V::Store(base + 2 * span, y2);
      V::Store(base + 3 * span, y3);
    } else {
      // j < span = N/4: output q lands at j + q N/4, moved by the half swap to (q xor 2) N/4.
      if constexpr (inverse) {
        V::Store(dst + j + 2 * span, V::Scale(y0, scaling));
        V::Store(dst + j + 3 * span, V::Scale(y1, scaling));
        V::Store(dst + j, V::Scale(y2, scaling));
        V::Store(dst + j + span, V::Scale(y3, scaling));
      } else {
        V::Store(dst + j + 2 * span, y0);
        V::Store(dst + j + 3 * span, y1);
        V::Store(dst + j, y2);
        V::Store(dst + j + span, y3);
      }
    }
  }
}

// The first pass of odd log2 N (span 1): slot r reads (j + r N/2) xor N/2.
template <class V>
ZOVA_PASS_TARGET void RadixTwoFirstPass(const Complex* src, Complex* dst, std::size_t count, std::size_t,
                                        const Complex*, double, std::size_t first, std::size_t last) {
  using T = typename V::T;
  const std::size_t half = count / 2;
  for (std::size_t j = first; j < last; j += V::lanes) {
    const T x0 = V::Load(src + j + half), x1 = V::Load(src + j);
    V::StoreSpreadTwo(dst + 2 * j, V::Add(x0, x1), V::Subtract(x0, x1));
  }
}

template <class V>
SelfSortingKernelSet MakeSet(const char* name, std::size_t smallestCount) {
  return SelfSortingKernelSet{
      name,
      V::lanes,
      smallestCount,
      {{&RadixFourPass<V, false, 0>, &RadixFourPass<V, false, 1>, &RadixFourPass<V, false, 2>},
       {&RadixFourPass<V, true, 0>, &RadixFourPass<V, true, 1>, &RadixFourPass<V, true, 2>}},
      &RadixTwoFirstPass<V>,
  };
}

}  // namespace
