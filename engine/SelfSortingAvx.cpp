// The self-sorting transform's passes in 256-bit AVX registers, two complex
// values (re, im, re, im) per register, for processors that have AVX (chosen
// at run time; the build stays x86-64 baseline). AVX has no fused
// multiply-add: each lane does the portable set's operations, in its order.
#include "engine/SelfSortingKernels.h"

#if defined(__x86_64__)

#include <immintrin.h>

#define ZOVA_PASS_TARGET __attribute__((target("avx")))
#include "engine/SelfSortingPasses.h"

namespace {

struct TwoValues {
  using T = __m256d;
  static constexpr std::size_t lanes = 2;
  ZOVA_PASS_TARGET static T Load(const Complex* p) { return _mm256_loadu_pd(&p->re); }
  ZOVA_PASS_TARGET static void Store(Complex* p, T v) { _mm256_storeu_pd(&p->re, v); }
  ZOVA_PASS_TARGET static T Broadcast(double s) { return _mm256_set1_pd(s); }
  ZOVA_PASS_TARGET static T Add(T a, T b) { return _mm256_add_pd(a, b); }
  ZOVA_PASS_TARGET static T Subtract(T a, T b) { return _mm256_sub_pd(a, b); }
  // (a.re w.re - a.im w.im, a.im w.re + a.re w.im) per lane. The imaginary
  // parts of w are duplicated from one double further on: the table keeps a
  // spare value at its end for the last read.
  ZOVA_PASS_TARGET static T Multiply(T a, const Complex* w) {
    const T wr = _mm256_movedup_pd(_mm256_loadu_pd(&w->re));
    const T wi = _mm256_movedup_pd(_mm256_loadu_pd(&w->re + 1));
    return _mm256_addsub_pd(_mm256_mul_pd(a, wr), _mm256_mul_pd(_mm256_permute_pd(a, 0x5), wi));
  }
  template <bool inverse>
  ZOVA_PASS_TARGET static T QuarterTurn(T a) {
    const T swapped = _mm256_permute_pd(a, 0x5);  // (im, re)
    const T sign = inverse ? _mm256_setr_pd(0.0, -0.0, 0.0, -0.0) : _mm256_setr_pd(-0.0, 0.0, -0.0, 0.0);
    return _mm256_xor_pd(swapped, sign);
  }
  ZOVA_PASS_TARGET static T Scale(T a, T s) { return _mm256_mul_pd(a, s); }
  // Lanes (j, j + 1) of y0..y3 to p[0..7] = y0(j) y1(j) y2(j) y3(j) y0(j+1) ...
  ZOVA_PASS_TARGET static void StoreSpreadFour(Complex* p, T y0, T y1, T y2, T y3) {
    Store(p, _mm256_permute2f128_pd(y0, y1, 0x20));
    Store(p + 2, _mm256_permute2f128_pd(y2, y3, 0x20));
    Store(p + 4, _mm256_permute2f128_pd(y0, y1, 0x31));
    Store(p + 6, _mm256_permute2f128_pd(y2, y3, 0x31));
  }
  ZOVA_PASS_TARGET static void StoreSpreadTwo(Complex* p, T y0, T y1) {
    Store(p, _mm256_permute2f128_pd(y0, y1, 0x20));
    Store(p + 2, _mm256_permute2f128_pd(y0, y1, 0x31));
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
