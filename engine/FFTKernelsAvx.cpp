// The transform's kernels in 256-bit AVX registers, four butterflies per
// instruction, for processors that have AVX (chosen at run time; the build
// stays x86-64 baseline). AVX has no fused multiply-add, so each butterfly
// is the literal arithmetic and the bits are those of the pair kernels.
//
// Layout of the work buffer: N/4 chunks of eight doubles (four real parts,
// four imaginary parts); chunk c holds slots c, c + N/4, c + N/2, c + 3N/4.
// Twiddles per direction (4 * count doubles): stages of half length
// L < N/4 as chunks (wr x4, wi x4) at 8 * (L + m); the stage N/4 with real
// parts at 2N + m and imaginary parts at 2N + N/4 + m; the stage N/2 with
// real parts at 2N + N/2 + m and imaginary parts at 3N + m.
#include "engine/FFTKernels.h"

#if defined(__x86_64__)

#include <immintrin.h>

#define ZOVA_AVX __attribute__((target("avx")))

namespace {

using std::size_t;

// The literal butterfly, four at a time (see FFTPlan.cpp).
ZOVA_AVX inline void Butterfly(__m256d& ir, __m256d& ii, __m256d& jr, __m256d& ji, __m256d wr, __m256d wi) {
  const __m256d tr = _mm256_sub_pd(_mm256_mul_pd(wr, jr), _mm256_mul_pd(wi, ji));
  const __m256d ti = _mm256_add_pd(_mm256_mul_pd(wi, jr), _mm256_mul_pd(wr, ji));
  jr = _mm256_sub_pd(ir, tr);
  ji = _mm256_sub_pd(ii, ti);
  ir = _mm256_add_pd(ir, tr);
  ii = _mm256_add_pd(ii, ti);
}

ZOVA_AVX inline void ChunkButterfly(double* i, double* j, const double* w) {
  __m256d ir = _mm256_loadu_pd(i), ii = _mm256_loadu_pd(i + 4);
  __m256d jr = _mm256_loadu_pd(j), ji = _mm256_loadu_pd(j + 4);
  Butterfly(ir, ii, jr, ji, _mm256_loadu_pd(w), _mm256_loadu_pd(w + 4));
  _mm256_storeu_pd(i, ir);
  _mm256_storeu_pd(i + 4, ii);
  _mm256_storeu_pd(j, jr);
  _mm256_storeu_pd(j + 4, ji);
}

// Gather (load, half swap, bit reversal) and the stages of half lengths 1 and
// 2. The four slots of chunk c come from in[x], in[x + 2], in[x + 1], in[x + 3]
// with x = source[c]: two loads and two unpacks.
// Group g is chunks 4g .. 4g + 3.
ZOVA_AVX void Gather(const Complex* in, const unsigned* source, size_t, const double* twiddles, double* work,
                     size_t first, size_t last) {
  const double* input = reinterpret_cast<const double*>(in);
  const __m256d w1r = _mm256_loadu_pd(twiddles + 8), w1i = _mm256_loadu_pd(twiddles + 12);
  const __m256d w20r = _mm256_loadu_pd(twiddles + 16), w20i = _mm256_loadu_pd(twiddles + 20);
  const __m256d w21r = _mm256_loadu_pd(twiddles + 24), w21i = _mm256_loadu_pd(twiddles + 28);
  for (size_t c0 = 4 * first; c0 < 4 * last; c0 += 4) {
    const double* q0 = input + 2 * static_cast<size_t>(source[c0]);
    const double* q1 = input + 2 * static_cast<size_t>(source[c0 + 1]);
    const double* q2 = input + 2 * static_cast<size_t>(source[c0 + 2]);
    const double* q3 = input + 2 * static_cast<size_t>(source[c0 + 3]);
    const __m256d a0 = _mm256_loadu_pd(q0), b0 = _mm256_loadu_pd(q0 + 4);
    const __m256d a1 = _mm256_loadu_pd(q1), b1 = _mm256_loadu_pd(q1 + 4);
    const __m256d a2 = _mm256_loadu_pd(q2), b2 = _mm256_loadu_pd(q2 + 4);
    const __m256d a3 = _mm256_loadu_pd(q3), b3 = _mm256_loadu_pd(q3 + 4);
    __m256d r0 = _mm256_unpacklo_pd(a0, b0), i0 = _mm256_unpackhi_pd(a0, b0);
    __m256d r1 = _mm256_unpacklo_pd(a1, b1), i1 = _mm256_unpackhi_pd(a1, b1);
    __m256d r2 = _mm256_unpacklo_pd(a2, b2), i2 = _mm256_unpackhi_pd(a2, b2);
    __m256d r3 = _mm256_unpacklo_pd(a3, b3), i3 = _mm256_unpackhi_pd(a3, b3);
    Butterfly(r0, i0, r1, i1, w1r, w1i);
    Butterfly(r2, i2, r3, i3, w1r, w1i);
    Butterfly(r0, i0, r2, i2, w20r, w20i);
    Butterfly(r1, i1, r3, i3, w21r, w21i);
    double* out = work + 8 * c0;
    _mm256_storeu_pd(out, r0);
    _mm256_storeu_pd(out + 4, i0);
    _mm256_storeu_pd(out + 8, r1);
    _mm256_storeu_pd(out + 12, i1);
    _mm256_storeu_pd(out + 16, r2);
    _mm256_storeu_pd(out + 20, i2);
    _mm256_storeu_pd(out + 24, r3);
    _mm256_storeu_pd(out + 28, i3);
  }
  _mm256_zeroupper();
}

ZOVA_AVX void RadixTwo(size_t L, const double* twiddles, double* work, size_t first, size_t last) {
  const double* w = twiddles + 8 * L;
  ForEachStageRun(L, 2 * L, first, last, [&](size_t b, size_t mBegin, size_t mEnd) ZOVA_AVX {
    double* p0 = work + 8 * b;
    double* p1 = p0 + 8 * L;
    for (size_t m = 8 * mBegin; m < 8 * mEnd; m += 8) ChunkButterfly(p0 + m, p1 + m, w + m);
  });
  _mm256_zeroupper();
}

// Stages L and 2L in one pass, as in FFTPlan.cpp.
ZOVA_AVX void RadixFour(size_t L, const double* twiddles, double* work, size_t first, size_t last) {
  const double* w1 = twiddles + 8 * L;
  const double* w2 = twiddles + 16 * L;
  const double* w3 = twiddles + 24 * L;
  ForEachStageRun(L, 4 * L, first, last, [&](size_t b, size_t mBegin, size_t mEnd) ZOVA_AVX {
    double* p0 = work + 8 * b;
    double* p1 = p0 + 8 * L;
    double* p2 = p1 + 8 * L;
    double* p3 = p2 + 8 * L;
    for (size_t m = 8 * mBegin; m < 8 * mEnd; m += 8) {
      __m256d r0 = _mm256_loadu_pd(p0 + m), i0 = _mm256_loadu_pd(p0 + m + 4);
      __m256d r1 = _mm256_loadu_pd(p1 + m), i1 = _mm256_loadu_pd(p1 + m + 4);
      __m256d r2 = _mm256_loadu_pd(p2 + m), i2 = _mm256_loadu_pd(p2 + m + 4);
      __m256d r3 = _mm256_loadu_pd(p3 + m), i3 = _mm256_loadu_pd(p3 + m + 4);
      const __m256d w1r = _mm256_loadu_pd(w1 + m), w1i = _mm256_loadu_pd(w1 + m + 4);
      Butterfly(r0, i0, r1, i1, w1r, w1i);
      Butterfly(r2, i2, r3, i3, w1r, w1i);
      Butterfly(r0, i0, r2, i2, _mm256_loadu_pd(w2 + m), _mm256_loadu_pd(w2 + m + 4));
      Butterfly(r1, i1, r3, i3, _mm256_loadu_pd(w3 + m), _mm256_loadu_pd(w3 + m + 4));
      _mm256_storeu_pd(p0 + m, r0);
      _mm256_storeu_pd(p0 + m + 4, i0);
      _mm256_storeu_pd(p1 + m, r1);
      _mm256_storeu_pd(p1 + m + 4, i1);
      _mm256_storeu_pd(p2 + m, r2);
      _mm256_storeu_pd(p2 + m + 4, i2);
      _mm256_storeu_pd(p3 + m, r3);
      _mm256_storeu_pd(p3 + m + 4, i3);
    }
  });
  _mm256_zeroupper();
}

// Rows r0..r3 (lane l of row j) to columns (element j of column l).
ZOVA_AVX inline void Transpose(__m256d& r0, __m256d& r1, __m256d& r2, __m256d& r3) {
  const __m256d t0 = _mm256_unpacklo_pd(r0, r1);
  const __m256d t1 = _mm256_unpackhi_pd(r0, r1);
  const __m256d t2 = _mm256_unpacklo_pd(r2, r3);
  const __m256d t3 = _mm256_unpackhi_pd(r2, r3);
  r0 = _mm256_permute2f128_pd(t0, t2, 0x20);
  r1 = _mm256_permute2f128_pd(t1, t3, 0x20);
  r2 = _mm256_permute2f128_pd(t0, t2, 0x31);
  r3 = _mm256_permute2f128_pd(t1, t3, 0x31);
}

// Four consecutive complex values from their real and imaginary parts.
ZOVA_AVX inline void StoreInterleaved(double* out, __m256d re, __m256d im) {
  const __m256d u0 = _mm256_unpacklo_pd(re, im);
  const __m256d u1 = _mm256_unpackhi_pd(re, im);
  _mm256_storeu_pd(out, _mm256_permute2f128_pd(u0, u1, 0x20));
  _mm256_storeu_pd(out + 4, _mm256_permute2f128_pd(u0, u1, 0x31));
}

// The stages N/4 and N/2, which pair lanes of one chunk, then the store with
// half swap: four chunks are transposed so that column l holds slots
// c .. c + 3 plus l * N/4, which after both stages go to out[c + (l ^ 2) N/4].
// Group g is chunks 4g .. 4g + 3.
ZOVA_AVX void Finish(size_t count, const double* twiddles, const double* work, Complex* out, bool inverse,
                     size_t first, size_t last) {
  const size_t quarter = count / 4;
  const double* quarterRe = twiddles + 2 * count;
  const double* quarterIm = quarterRe + quarter;
  const double* halfRe = twiddles + 2 * count + count / 2;
  const double* halfIm = twiddles + 3 * count;
  double* output = reinterpret_cast<double*>(out);
  const __m256d scale = _mm256_set1_pd(1.0 / static_cast<double>(count));
  for (size_t c = 4 * first; c < 4 * last; c += 4) {
    const double* p = work + 8 * c;
    __m256d r0 = _mm256_loadu_pd(p), i0 = _mm256_loadu_pd(p + 4);
    __m256d r1 = _mm256_loadu_pd(p + 8), i1 = _mm256_loadu_pd(p + 12);
    __m256d r2 = _mm256_loadu_pd(p + 16), i2 = _mm256_loadu_pd(p + 20);
    __m256d r3 = _mm256_loadu_pd(p + 24), i3 = _mm256_loadu_pd(p + 28);
    Transpose(r0, r1, r2, r3);
    Transpose(i0, i1, i2, i3);
    const __m256d wqr = _mm256_loadu_pd(quarterRe + c), wqi = _mm256_loadu_pd(quarterIm + c);
    Butterfly(r0, i0, r1, i1, wqr, wqi);
    Butterfly(r2, i2, r3, i3, wqr, wqi);
    Butterfly(r0, i0, r2, i2, _mm256_loadu_pd(halfRe + c), _mm256_loadu_pd(halfIm + c));
    Butterfly(r1, i1, r3, i3, _mm256_loadu_pd(halfRe + c + quarter), _mm256_loadu_pd(halfIm + c + quarter));
    if (inverse) {
      r0 = _mm256_mul_pd(r0, scale);
      i0 = _mm256_mul_pd(i0, scale);
      r1 = _mm256_mul_pd(r1, scale);
      i1 = _mm256_mul_pd(i1, scale);
      r2 = _mm256_mul_pd(r2, scale);
      i2 = _mm256_mul_pd(i2, scale);
      r3 = _mm256_mul_pd(r3, scale);
      i3 = _mm256_mul_pd(i3, scale);
    }
    StoreInterleaved(output + 2 * (c + 2 * quarter), r0, i0);
    StoreInterleaved(output + 2 * (c + 3 * quarter), r1, i1);
    StoreInterleaved(output + 2 * c, r2, i2);
    StoreInterleaved(output + 2 * (c + quarter), r3, i3);
  }
  _mm256_zeroupper();
}

void StoreTwiddle(double* table, size_t count, size_t L, size_t m, double wr, double wi) {
  const size_t half = count / 2;
  const size_t quarter = count / 4;
  if (L == half) {
    table[2 * count + half + m] = wr;
    table[3 * count + m] = wi;
  } else if (L == quarter) {
    table[2 * count + m] = wr;
    table[2 * count + quarter + m] = wi;
  } else {
    double* chunk = table + 8 * (L + m);
    chunk[0] = chunk[1] = chunk[2] = chunk[3] = wr;
    chunk[4] = chunk[5] = chunk[6] = chunk[7] = wi;
  }
}

// Whether this processor and its operating system run AVX instructions.
bool AvxAvailable() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx") != 0;
}

}  // namespace

const FFTKernelSet* AvxKernels() {
  // Asked once per process (the answer cannot change); the initialisation of
  // a local static is thread-safe.
  static const FFTKernelSet set{"AVX", 4, 4, 4, 16, &StoreTwiddle, &Gather, &RadixTwo, &RadixFour, &Finish};
  static const bool available = AvxAvailable();
  return available ? &set : nullptr;
}

#else

const FFTKernelSet* AvxKernels() { return nullptr; }

#endif
