#include "engine/FFTPlan.h"

#include <emmintrin.h>

#include <cmath>
#include <cstddef>

#include "engine/FFTKernelsAvx.h"

namespace {

using std::size_t;

// One radix-2 butterfly exactly as the literal form has it:
//   t = w * x[j];  x[j] = x[i] - t;  x[i] = x[i] + t
// with t = (wr*xr - wi*xi, wi*xr + wr*xi). Two butterflies per call, one per
// lane; real and imaginary parts in separate registers.
inline void Butterfly(__m128d& ir, __m128d& ii, __m128d& jr, __m128d& ji, __m128d wr, __m128d wi) {
  const __m128d tr = _mm_sub_pd(_mm_mul_pd(wr, jr), _mm_mul_pd(wi, ji));
  const __m128d ti = _mm_add_pd(_mm_mul_pd(wi, jr), _mm_mul_pd(wr, ji));
  jr = _mm_sub_pd(ir, tr);
  ji = _mm_sub_pd(ii, ti);
  ir = _mm_add_pd(ir, tr);
  ii = _mm_add_pd(ii, ti);
}

inline void ScalarButterfly(double* re, double* im, size_t i, size_t j, double wr, double wi) {
  const double tr = wr * re[j] - wi * im[j];
  const double ti = wi * re[j] + wr * im[j];
  re[j] = re[i] - tr;
  im[j] = im[i] - ti;
  re[i] = re[i] + tr;
  im[i] = im[i] + ti;
}

// A chunk of the work buffer: two slots' real parts, then their imaginary parts.
struct Chunk {
  __m128d re;
  __m128d im;
};
inline Chunk LoadChunk(const double* p) { return {_mm_loadu_pd(p), _mm_loadu_pd(p + 2)}; }
inline void StoreChunk(double* p, const Chunk& c) {
  _mm_storeu_pd(p, c.re);
  _mm_storeu_pd(p + 2, c.im);
}
inline void Butterfly(Chunk& i, Chunk& j, const double* w) {
  Butterfly(i.re, i.im, j.re, j.im, _mm_loadu_pd(w), _mm_loadu_pd(w + 2));
}

// The load with half swap and the bit reversal as one gather, fused with the
// first two stages (half lengths 1 and 2). Chunk c takes slots c and c + N/2,
// whose inputs are neighbours: in[source[c]] and in[source[c] + 1].
void GatherFirstTwoStages(const Complex* in, const unsigned* source, size_t count, const double* twiddles,
                          double* work) {
  const double* input = reinterpret_cast<const double*>(in);
  const __m128d w1r = _mm_loadu_pd(twiddles + 4);
  const __m128d w1i = _mm_loadu_pd(twiddles + 6);
  const __m128d w20r = _mm_loadu_pd(twiddles + 8);
  const __m128d w20i = _mm_loadu_pd(twiddles + 10);
  const __m128d w21r = _mm_loadu_pd(twiddles + 12);
  const __m128d w21i = _mm_loadu_pd(twiddles + 14);
  const size_t chunks = count / 2;
  for (size_t c0 = 0; c0 < chunks; c0 += 4) {
    // Written out: an array of registers here would live on the stack.
    const double* pair0 = input + 2 * static_cast<size_t>(source[c0]);
    const double* pair1 = input + 2 * static_cast<size_t>(source[c0 + 1]);
    const double* pair2 = input + 2 * static_cast<size_t>(source[c0 + 2]);
    const double* pair3 = input + 2 * static_cast<size_t>(source[c0 + 3]);
    const __m128d a0 = _mm_loadu_pd(pair0), b0 = _mm_loadu_pd(pair0 + 2);
    const __m128d a1 = _mm_loadu_pd(pair1), b1 = _mm_loadu_pd(pair1 + 2);
    const __m128d a2 = _mm_loadu_pd(pair2), b2 = _mm_loadu_pd(pair2 + 2);
    const __m128d a3 = _mm_loadu_pd(pair3), b3 = _mm_loadu_pd(pair3 + 2);
    __m128d r0 = _mm_unpacklo_pd(a0, b0), i0 = _mm_unpackhi_pd(a0, b0);
    __m128d r1 = _mm_unpacklo_pd(a1, b1), i1 = _mm_unpackhi_pd(a1, b1);
    __m128d r2 = _mm_unpacklo_pd(a2, b2), i2 = _mm_unpackhi_pd(a2, b2);
    __m128d r3 = _mm_unpacklo_pd(a3, b3), i3 = _mm_unpackhi_pd(a3, b3);
    Butterfly(r0, i0, r1, i1, w1r, w1i);
    Butterfly(r2, i2, r3, i3, w1r, w1i);
    Butterfly(r0, i0, r2, i2, w20r, w20i);
    Butterfly(r1, i1, r3, i3, w21r, w21i);
    double* out = work + 4 * c0;
    _mm_storeu_pd(out, r0);
    _mm_storeu_pd(out + 2, i0);
    _mm_storeu_pd(out + 4, r1);
    _mm_storeu_pd(out + 6, i1);
    _mm_storeu_pd(out + 8, r2);
    _mm_storeu_pd(out + 10, i2);
    _mm_storeu_pd(out + 12, r3);
    _mm_storeu_pd(out + 14, i3);
  }
}

// One stage of half length L < N/2: chunks (b + m, b + m + L) with w^L_m.
void RadixTwoPass(size_t count, size_t L, const double* twiddles, double* work) {
  const size_t chunks = count / 2;
  const double* w = twiddles + 4 * L;
  for (size_t b = 0; b < chunks; b += 2 * L) {
    double* p0 = work + 4 * b;
    double* p1 = p0 + 4 * L;
    for (size_t m = 0; m < 4 * L; m += 4) {
      Chunk x0 = LoadChunk(p0 + m);
      Chunk x1 = LoadChunk(p1 + m);
      Butterfly(x0, x1, w + m);
      StoreChunk(p0 + m, x0);
      StoreChunk(p1 + m, x1);
    }
  }
}

// The stages of half lengths L and 2L (2L < N/2) in one pass: within a block
// of 4L chunks, first (c0, c1) and (c2, c3) with w^L_m, then (c0, c2) with
// w^2L_m and (c1, c3) with w^2L_{m+L}. Each butterfly's arithmetic is the
// literal one; only the order among independent butterflies changes.
void RadixFourPass(size_t count, size_t L, const double* twiddles, double* work) {
  const size_t chunks = count / 2;
  const double* w1 = twiddles + 4 * L;
  const double* w2 = twiddles + 8 * L;
  const double* w3 = twiddles + 12 * L;
  for (size_t b = 0; b < chunks; b += 4 * L) {
    double* p0 = work + 4 * b;
    double* p1 = p0 + 4 * L;
    double* p2 = p1 + 4 * L;
    double* p3 = p2 + 4 * L;
    for (size_t m = 0; m < 4 * L; m += 4) {
      Chunk x0 = LoadChunk(p0 + m);
      Chunk x1 = LoadChunk(p1 + m);
      Chunk x2 = LoadChunk(p2 + m);
      Chunk x3 = LoadChunk(p3 + m);
      Butterfly(x0, x1, w1 + m);
      Butterfly(x2, x3, w1 + m);
      Butterfly(x0, x2, w2 + m);
      Butterfly(x1, x3, w3 + m);
      StoreChunk(p0 + m, x0);
      StoreChunk(p1 + m, x1);
      StoreChunk(p2 + m, x2);
      StoreChunk(p3 + m, x3);
    }
  }
}

// The last stage (slots c and c + N/2, the two lanes of chunk c) together with
// the store: out[c] = slot c + N/2 = a - t and out[c + N/2] = slot c = a + t,
// scaled by 1/N for the inverse. Two chunks at a time.
void LastStageAndStore(size_t count, const double* twiddles, const double* work, Complex* out, bool inverse) {
  const size_t half = count / 2;
  const double* lastRe = twiddles + 2 * count;
  const double* lastIm = lastRe + half;
  double* low = reinterpret_cast<double*>(out);
  double* high = low + 2 * half;
  const __m128d scale = _mm_set1_pd(1.0 / static_cast<double>(count));
  for (size_t c = 0; c < half; c += 2) {
    const Chunk first = LoadChunk(work + 4 * c);
    const Chunk second = LoadChunk(work + 4 * c + 4);
    __m128d ar = _mm_unpacklo_pd(first.re, second.re);
    __m128d ai = _mm_unpacklo_pd(first.im, second.im);
    __m128d xr = _mm_unpackhi_pd(first.re, second.re);
    __m128d xi = _mm_unpackhi_pd(first.im, second.im);
    Butterfly(ar, ai, xr, xi, _mm_loadu_pd(lastRe + c), _mm_loadu_pd(lastIm + c));
    if (inverse) {
      ar = _mm_mul_pd(ar, scale);
      ai = _mm_mul_pd(ai, scale);
      xr = _mm_mul_pd(xr, scale);
      xi = _mm_mul_pd(xi, scale);
    }
    _mm_storeu_pd(low + 2 * c, _mm_unpacklo_pd(xr, xi));
    _mm_storeu_pd(low + 2 * c + 2, _mm_unpackhi_pd(xr, xi));
    _mm_storeu_pd(high + 2 * c, _mm_unpacklo_pd(ar, ai));
    _mm_storeu_pd(high + 2 * c + 2, _mm_unpackhi_pd(ar, ai));
  }
}

// N = 1, 2 and 4, plainly, in separate real and imaginary rows.
void SmallTransform(const Complex* in, Complex* out, size_t count, const unsigned* source, const double* twiddles,
                    double* work, bool inverse) {
  double* re = work;
  double* im = work + count;
  for (size_t q = 0; q < count; ++q) {
    re[q] = in[source[q]].re;
    im[q] = in[source[q]].im;
  }
  const size_t half = count / 2;
  for (size_t L = 1; L < count; L *= 2) {
    for (size_t b = 0; b < count; b += 2 * L) {
      for (size_t m = 0; m < L; ++m) {
        const double wr = L == half ? twiddles[2 * count + m] : twiddles[4 * (L + m)];
        const double wi = L == half ? twiddles[2 * count + half + m] : twiddles[4 * (L + m) + 2];
        ScalarButterfly(re, im, b + m, b + m + L, wr, wi);
      }
    }
  }
  const double scale = 1.0 / static_cast<double>(count);
  for (size_t s = 0; s < count; ++s) {
    out[s ^ half] = inverse ? Complex(re[s] * scale, im[s] * scale) : Complex(re[s], im[s]);
  }
}

// The twiddles of every stage, by the literal form's recurrence (sign +1
// forward, -1 inverse; span counts doubles as the literal form does), written
// in the layouts of both kernel sets.
void FillTwiddles(size_t count, double sign, double* twiddles, double* avxTwiddles) {
  const size_t half = count / 2;
  const size_t quarter = count / 4;
  for (unsigned L = 1; L < count; L *= 2) {
    const unsigned span = 2 * L;
    const double theta = sign * 6.28318530717959 / span;
    const double wtemp = std::sin(theta / 2);
    const double wpr = -2.0 * wtemp * wtemp;
    const double wpi = std::sin(theta);
    double wr = 1.0;
    double wi = 0.0;
    for (size_t m = 0; m < L; ++m) {
      if (L == half) {
        twiddles[2 * count + m] = wr;
        twiddles[2 * count + half + m] = wi;
      } else {
        double* chunk = twiddles + 4 * (L + m);
        chunk[0] = chunk[1] = wr;
        chunk[2] = chunk[3] = wi;
      }
      if (L == half) {
        avxTwiddles[2 * count + half + m] = wr;
        avxTwiddles[3 * count + m] = wi;
      } else if (L == quarter) {
        avxTwiddles[2 * count + m] = wr;
        avxTwiddles[2 * count + quarter + m] = wi;
      } else {
        double* chunk = avxTwiddles + 8 * (L + m);
        chunk[0] = chunk[1] = chunk[2] = chunk[3] = wr;
        chunk[4] = chunk[5] = chunk[6] = chunk[7] = wi;
      }
      const double oldWr = wr;
      wr = wr * wpr - wi * wpi + wr;
      wi = wi * wpr + oldWr * wpi + wi;
    }
  }
}

}  // namespace

FFTPlan::~FFTPlan() {
  ReleaseArray(m_allocator, m_source);
  ReleaseArray(m_allocator, m_forwardTwiddles);
  ReleaseArray(m_allocator, m_inverseTwiddles);
  ReleaseArray(m_allocator, m_forwardAvxTwiddles);
  ReleaseArray(m_allocator, m_inverseAvxTwiddles);
}

bool FFTPlan::Allocate(unsigned count, ArrayAllocator* allocator) {
  m_allocator = allocator;
  m_count = count;
  m_source = AllocateArray<unsigned>(allocator, count);
  m_forwardTwiddles = AllocateArray<double>(allocator, 3 * static_cast<size_t>(count));
  m_inverseTwiddles = AllocateArray<double>(allocator, 3 * static_cast<size_t>(count));
  m_forwardAvxTwiddles = AllocateArray<double>(allocator, 4 * static_cast<size_t>(count));
  m_inverseAvxTwiddles = AllocateArray<double>(allocator, 4 * static_cast<size_t>(count));
  return m_source != nullptr && m_forwardTwiddles != nullptr && m_inverseTwiddles != nullptr &&
         m_forwardAvxTwiddles != nullptr && m_inverseAvxTwiddles != nullptr;
}

void FFTPlan::Fill(Kernels kernels) {
  const unsigned half = m_count / 2;
  unsigned bits = 0;
  while ((1u << bits) < m_count) ++bits;
  for (unsigned q = 0; q < m_count; ++q) {
    unsigned reversed = 0;
    for (unsigned b = 0; b < bits; ++b) reversed |= ((q >> b) & 1u) << (bits - 1 - b);
    m_source[q] = reversed ^ half;
  }
  FillTwiddles(m_count, 1.0, m_forwardTwiddles, m_forwardAvxTwiddles);
  FillTwiddles(m_count, -1.0, m_inverseTwiddles, m_inverseAvxTwiddles);
  m_avx = kernels == Kernels::fastest && m_count >= 16 && AvxAvailable();
}

void FFTPlan::Forward(const Complex* in, Complex* out, double* work) const {
  if (m_avx) {
    AvxTransform(in, out, m_count, m_source, m_forwardAvxTwiddles, work, false);
  } else {
    Transform(in, out, work, m_forwardTwiddles, false);
  }
}

void FFTPlan::Inverse(const Complex* in, Complex* out, double* work) const {
  if (m_avx) {
    AvxTransform(in, out, m_count, m_source, m_inverseAvxTwiddles, work, true);
  } else {
    Transform(in, out, work, m_inverseTwiddles, true);
  }
}

void FFTPlan::Transform(const Complex* in, Complex* out, double* work, const double* twiddles, bool inverse) const {
  const size_t count = m_count;
  if (count < 8) {
    SmallTransform(in, out, count, m_source, twiddles, work, inverse);
    return;
  }
  GatherFirstTwoStages(in, m_source, count, twiddles, work);
  // Stages of half length 4 .. N/4 pair whole chunks; two per pass.
  size_t L = 4;
  size_t middleStages = 0;
  for (size_t l = 4; l < count / 2; l *= 2) ++middleStages;
  if (middleStages % 2 == 1) {
    RadixTwoPass(count, L, twiddles, work);
    L *= 2;
  }
  for (; L < count / 2; L *= 4) RadixFourPass(count, L, twiddles, work);
  LastStageAndStore(count, twiddles, work, out, inverse);
}
