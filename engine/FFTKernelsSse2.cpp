// The pair kernels in SSE2 registers, the x86-64 baseline.
#include "engine/FFTKernels.h"

#if defined(__SSE2__)

#include <emmintrin.h>

#include "engine/FFTKernelsPair.h"

namespace {

struct Sse2Lanes {
  using V = __m128d;
  // A Complex array need only be aligned to 8 bytes, and an aligned load would fault off a 16-byte
  // boundary.
  static V Load(const double* p) { return _mm_loadu_pd(p); }
  static void Store(double* p, V v) { _mm_storeu_pd(p, v); }
  static V Add(V a, V b) { return _mm_add_pd(a, b); }
  static V Sub(V a, V b) { return _mm_sub_pd(a, b); }
  static V Mul(V a, V b) { return _mm_mul_pd(a, b); }
  // From (re0, im0) and (re1, im1), Gather gets (re0, re1) here and (im0, im1) from UnpackHi.
  static V UnpackLo(V a, V b) { return _mm_unpacklo_pd(a, b); }
  static V UnpackHi(V a, V b) { return _mm_unpackhi_pd(a, b); }
  static V Set1(double x) { return _mm_set1_pd(x); }
};

}  // namespace

const FFTKernelSet* Sse2Kernels() {
  static const FFTKernelSet set = PairKernels<Sse2Lanes>::Set("SSE2");
  return &set;
}

#else

// Null makes PairKernelsHere fall back to the portable set, while an explicit sse2 request ends in
// kernelsUnavailable.
const FFTKernelSet* Sse2Kernels() { return nullptr; }

#endif
