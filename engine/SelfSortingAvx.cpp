// The self-sorting transform's passes in 256-bit AVX registers, two complex
// values (re, im, re, im) per register, for processors that have AVX (chosen
// at run time; the build stays x86-64 baseline). AVX has no fused
// multiply-add: each lane does the portable set's operations, in its order.
#include "engine/SelfSortingKernels.h"

#if defined(__x86_64__)

#include <immintrin.h>

#define ZOVA_PASS_TARGET __attribute__((target("avx")))
#include "engine/SelfSortingPasses.h"

// Each lane operation folds into the pass that uses it.
#define ZOVA_LANE ZOVA_PASS_TARGET __attribute__((always_inline))

namespace {

struct TwoValues {
  using T = __m256d;
  static constexpr std::size_t lanes = 2;
  ZOVA_LANE static T Load(const Complex* p) { return _mm256_loadu_pd(&p->re); }
  ZOVA_LANE static void Store(Complex* p, T v) { _mm256_storeu_pd(&p->re, v); }
  ZOVA_LANE static T Broadcast(double s) { return _mm256_set1_pd(s); }
  ZOVA_LANE static T Add(T a, T b) { return _mm256_add_pd(a, b); }
  ZOVA_LANE static T Subtract(T a, T b) { return _mm256_sub_pd(a, b); }
  // (a.re w.re - a.im w.im, a.im w.re + a.re w.im) per lane. The imaginary
  // parts of w are duplicated from one double further on: the table keeps a
  // spare value at its end for the last read.
  ZOVA_LANE static T Multiply(T a, const Complex* w) {
    const T wr = _mm256_movedup_pd(_mm256_loadu_pd(&w->re));
    const T wi = _mm256_movedup_pd(_mm256_loadu_pd(&w->re + 1));
    return _mm256_addsub_pd(_mm256_mul_pd(a, wr), _mm256_mul_pd(_mm256_permute_pd(a, 0x5), wi));
  }
  template <bool inverse>
  ZOVA_LANE static T QuarterTurn(T a) {
    const T swapped = _mm256_permute_pd(a, 0x5);  // (im, re)
    const T sign = inverse ? _mm256_setr_pd(0.0, -0.0, 0.0, -0.0) : _mm256_setr_pd(-0.0, 0.0, -0.0, 0.0);
    return _mm256_xor_pd(swapped, sign);
  }
  // Times e^(+i pi/4) (forward) or e^(-i pi/4) (inverse): ((re - im) c,
  // (im + re) c) or ((re + im) c, (im - re) c), c = sqrt(1/2).
  template <bool inverse>
  ZOVA_LANE static T EighthTurn(T a) {
    const T swapped = _mm256_permute_pd(a, 0x5);  // (im, re)
    const T sum = inverse ? _mm256_add_pd(a, _mm256_xor_pd(swapped, _mm256_setr_pd(0.0, -0.0, 0.0, -0.0)))
                          : _mm256_addsub_pd(a, swapped);
    return _mm256_mul_pd(sum, _mm256_set1_pd(kSquareRootOfHalf));
  }
  ZOVA_LANE static T Scale(T a, T s) { return _mm256_mul_pd(a, s); }
  // Lanes (j, j + 1) of x[0 .. R-1] to p[0 .. 2R-1] = x0(j) .. x(R-1)(j) x0(j+1) ..
  template <int radix>
  ZOVA_LANE static void StoreSpread(Complex* p, const T* x) {
#pragma GCC unroll 8
    for (int q = 0; q < radix; q += 2) {
      Store(p + q, _mm256_permute2f128_pd(x[q], x[q + 1], 0x20));
      Store(p + radix + q, _mm256_permute2f128_pd(x[q], x[q + 1], 0x31));
    }
  }
};

bool ProcessorRunsAvx() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx");
}

}  // namespace

const SelfSortingKernelSet* AvxSelfSortingKernels() {
  static const SelfSortingKernelSet set = MakeSet<TwoValues>("AVX", 16);
  static const bool runs = ProcessorRunsAvx();
  return runs ? &set : nullptr;
}

#else

const SelfSortingKernelSet* AvxSelfSortingKernels() { return nullptr; }

#endif
