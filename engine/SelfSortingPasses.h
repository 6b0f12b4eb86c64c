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

// sqrt(1/2), the real and imaginary parts of e^(i pi/4), rounded.
constexpr double kSquareRootOfHalf = 0.70710678118654752440;

// Where w^(r k) (r = 1 .. R-1) of a pass of radix R lies in its table: the
// twiddles of two neighbouring k side by side, (k, k + 1) for each r in
// turn, so that a group finds its twiddles in one or two cache lines however
// large the span (and a register of two lanes loads k and k + 1 at once).
template <int radix>
inline std::size_t TwiddleAt(std::size_t k, std::size_t r) {
  return (k >> 1) * (2 * (radix - 1)) + (r - 1) * 2 + (k & 1);
}

// The four-point transform y_q = sum_r x_r (+-i)^(r q) in place, as two
// levels of two-point ones.
template <class V, bool inverse>
ZOVA_PASS_TARGET __attribute__((always_inline)) inline void FourPoint(typename V::T& x0, typename V::T& x1, typename V::T& x2,
                                       typename V::T& x3) {
  using T = typename V::T;
  const T t0 = V::Add(x0, x2), t1 = V::Subtract(x0, x2);
  const T t2 = V::Add(x1, x3), t3 = V::template QuarterTurn<inverse>(V::Subtract(x1, x3));
  x0 = V::Add(t0, t2);
  x1 = V::Add(t1, t3);
  x2 = V::Subtract(t0, t2);
  x3 = V::Subtract(t1, t3);
}

// The R-point transform y_q = sum_r x_r e^(+-2 pi i r q / R) in place. The
// eight points: the four-point transforms a of the even and b of the odd
// inputs, y_q = a_q + e^(+-i pi q/4) b_q and y_(q+4) = a_q - e^(+-i pi q/4) b_q.
template <class V, int radix, bool inverse>
ZOVA_PASS_TARGET __attribute__((always_inline)) inline void Butterfly(typename V::T* x) {
  using T = typename V::T;
  if constexpr (radix == 2) {
    const T y0 = V::Add(x[0], x[1]), y1 = V::Subtract(x[0], x[1]);
    x[0] = y0;
    x[1] = y1;
  } else if constexpr (radix == 4) {
    FourPoint<V, inverse>(x[0], x[1], x[2], x[3]);
  } else {
    static_assert(radix == 8);
    T a0 = x[0], a1 = x[2], a2 = x[4], a3 = x[6];
    T b0 = x[1], b1 = x[3], b2 = x[5], b3 = x[7];
    FourPoint<V, inverse>(a0, a1, a2, a3);
    FourPoint<V, inverse>(b0, b1, b2, b3);
    b1 = V::template EighthTurn<inverse>(b1);
    b2 = V::template QuarterTurn<inverse>(b2);
    b3 = V::template QuarterTurn<inverse>(V::template EighthTurn<inverse>(b3));
    x[0] = V::Add(a0, b0);
    x[1] = V::Add(a1, b1);
    x[2] = V::Add(a2, b2);
    x[3] = V::Add(a3, b3);
    x[4] = V::Subtract(a0, b0);
    x[5] = V::Subtract(a1, b1);
    x[6] = V::Subtract(a2, b2);
    x[7] = V::Subtract(a3, b3);
  }
}

// A pass of radix R and span s (SelfSortingKernels.h). kind: 0 first (s = 1,
// no twiddle, the input's halves swapped), 1 middle, 2 last (s = N/R, the
// output's halves swapped and scaled by 1/N when inverse).
template <class V, int radix, bool inverse, int kind>
ZOVA_PASS_TARGET void RadixPass(const Complex* src, Complex* dst, std::size_t count, std::size_t span,
                                const Complex* twiddles, double scale, std::size_t first, std::size_t last) {
  using T = typename V::T;
  constexpr int half = radix / 2;
  const std::size_t stride = count / radix;
  const auto scaling = V::Broadcast(scale);
  for (std::size_t j = first; j < last; j += V::lanes) {
    T x[radix];
    const std::size_t k = j & (span - 1);
    if constexpr (kind == 0) {
      // Slot r reads (j + r N/R) xor N/2 = j + ((r + R/2) mod R) N/R.
#pragma GCC unroll 8
      for (int r = 0; r < radix; ++r) x[r] = V::Load(src + j + static_cast<std::size_t>((r + half) % radix) * stride);
    } else {
      x[0] = V::Load(src + j);
      const Complex* w = twiddles + TwiddleAt<radix>(k, 1);
#pragma GCC unroll 8
      for (int r = 1; r < radix; ++r)
        x[r] = V::Multiply(V::Load(src + j + static_cast<std::size_t>(r) * stride), w + 2 * (r - 1));
    }
    Butterfly<V, radix, inverse>(x);
    if constexpr (kind == 0) {
      V::template StoreSpread<radix>(dst + radix * j, x);
    } else if constexpr (kind == 1) {
      Complex* base = dst + radix * (j - k) + k;
#pragma GCC unroll 8
      for (int q = 0; q < radix; ++q) V::Store(base + static_cast<std::size_t>(q) * span, x[q]);
    } else {
      // j < s = N/R: output q lands at j + q N/R, moved by the half swap to ((q + R/2) mod R) N/R.
#pragma GCC unroll 8
      for (int q = 0; q < radix; ++q) {
        Complex* at = dst + j + static_cast<std::size_t>((q + half) % radix) * span;
        if constexpr (inverse) {
          V::Store(at, V::Scale(x[q], scaling));
        } else {
          V::Store(at, x[q]);
        }
      }
    }
  }
}

template <class V, int radix, bool inverse>
constexpr SelfSortingKernelSet::Pass kPassesOf[3] = {&RadixPass<V, radix, inverse, 0>,
                                                     &RadixPass<V, radix, inverse, 1>,
                                                     &RadixPass<V, radix, inverse, 2>};

template <class V>
SelfSortingKernelSet MakeSet(const char* name, std::size_t smallestCount) {
  SelfSortingKernelSet set{name, V::lanes, smallestCount, {}};
  for (int kind = 0; kind < 3; ++kind) {
    set.passes[0][0][kind] = kPassesOf<V, 2, false>[kind];
    set.passes[0][1][kind] = kPassesOf<V, 2, true>[kind];
    set.passes[1][0][kind] = kPassesOf<V, 4, false>[kind];
    set.passes[1][1][kind] = kPassesOf<V, 4, true>[kind];
    set.passes[2][0][kind] = kPassesOf<V, 8, false>[kind];
    set.passes[2][1][kind] = kPassesOf<V, 8, true>[kind];
  }
  return set;
}

}  // namespace
