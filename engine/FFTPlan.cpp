#include "engine/FFTPlan.h"

#include <emmintrin.h>

#include <cmath>

namespace {

// One radix-2 butterfly exactly as the literal form has it:
//   t = w * x[j];  x[j] = x[i] - t;  x[i] = x[i] + t
// with t = (wr*xr - wi*xi, wi*xr + wr*xi). Two butterflies per call, lanes
// independent; real and imaginary parts in separate registers.
inline void Butterfly(__m128d& ir, __m128d& ii, __m128d& jr, __m128d& ji, __m128d wr, __m128d wi) {
  const __m128d tr = _mm_sub_pd(_mm_mul_pd(wr, jr), _mm_mul_pd(wi, ji));
  const __m128d ti = _mm_add_pd(_mm_mul_pd(wi, jr), _mm_mul_pd(wr, ji));
  jr = _mm_sub_pd(ir, tr);
  ji = _mm_sub_pd(ii, ti);
  ir = _mm_add_pd(ir, tr);
  ii = _mm_add_pd(ii, ti);
}

inline void ScalarButterfly(double* re, double* im, unsigned i, unsigned j, double wr, double wi) {
  const double tr = wr * re[j] - wi * im[j];
  const double ti = wi * re[j] + wr * im[j];
  re[j] = re[i] - tr;
  im[j] = im[i] - ti;
  re[i] = re[i] + tr;
  im[i] = im[i] + ti;
}

// The load with half swap and the bit reversal as one gather, fused with the
// first two stages (half lengths 1 and 2). Two blocks of four slots travel
// together: lane 0 holds block q0, lane 1 block q0 + 4.
void GatherFirstTwoStages(const Complex* in, const unsigned* source, unsigned count, const double* twr,
                          const double* twi, double* re, double* im) {
  const double* input = reinterpret_cast<const double*>(in);
  const __m128d w1r = _mm_set1_pd(twr[1]);
  const __m128d w1i = _mm_set1_pd(twi[1]);
  const __m128d w20r = _mm_set1_pd(twr[2]);
  const __m128d w20i = _mm_set1_pd(twi[2]);
  const __m128d w21r = _mm_set1_pd(twr[3]);
  const __m128d w21i = _mm_set1_pd(twi[3]);
  for (unsigned q0 = 0; q0 < count; q0 += 8) {
    __m128d xr[4];
    __m128d xi[4];
    for (unsigned k = 0; k < 4; ++k) {
      const __m128d a = _mm_loadu_pd(input + 2 * source[q0 + k]);
      const __m128d b = _mm_loadu_pd(input + 2 * source[q0 + 4 + k]);
      xr[k] = _mm_unpacklo_pd(a, b);
      xi[k] = _mm_unpackhi_pd(a, b);
    }
    Butterfly(xr[0], xi[0], xr[1], xi[1], w1r, w1i);
    Butterfly(xr[2], xi[2], xr[3], xi[3], w1r, w1i);
    Butterfly(xr[0], xi[0], xr[2], xi[2], w20r, w20i);
    Butterfly(xr[1], xi[1], xr[3], xi[3], w21r, w21i);
    _mm_storeu_pd(re + q0, _mm_unpacklo_pd(xr[0], xr[1]));
    _mm_storeu_pd(re + q0 + 2, _mm_unpacklo_pd(xr[2], xr[3]));
    _mm_storeu_pd(re + q0 + 4, _mm_unpackhi_pd(xr[0], xr[1]));
    _mm_storeu_pd(re + q0 + 6, _mm_unpackhi_pd(xr[2], xr[3]));
    _mm_storeu_pd(im + q0, _mm_unpacklo_pd(xi[0], xi[1]));
    _mm_storeu_pd(im + q0 + 2, _mm_unpacklo_pd(xi[2], xi[3]));
    _mm_storeu_pd(im + q0 + 4, _mm_unpackhi_pd(xi[0], xi[1]));
    _mm_storeu_pd(im + q0 + 6, _mm_unpackhi_pd(xi[2], xi[3]));
  }
}

// One stage of half length L (even), all butterflies (b + m, b + m + L).
void RadixTwoPass(unsigned count, unsigned L, const double* twr, const double* twi, double* re, double* im) {
  for (unsigned b = 0; b < count; b += 2 * L) {
    for (unsigned m = 0; m < L; m += 2) {
      const unsigned i = b + m;
      const unsigned j = i + L;
      __m128d ir = _mm_loadu_pd(re + i);
      __m128d ii = _mm_loadu_pd(im + i);
      __m128d jr = _mm_loadu_pd(re + j);
      __m128d ji = _mm_loadu_pd(im + j);
      Butterfly(ir, ii, jr, ji, _mm_loadu_pd(twr + L + m), _mm_loadu_pd(twi + L + m));
      _mm_storeu_pd(re + i, ir);
      _mm_storeu_pd(im + i, ii);
      _mm_storeu_pd(re + j, jr);
      _mm_storeu_pd(im + j, ji);
    }
  }
}

// The stages of half lengths L and 2L (L even) in one pass: within a block of
// 4L slots, first (p0, p1) and (p2, p3) with w^L_m, then (p0, p2) with
// w^2L_m and (p1, p3) with w^2L_{m+L}. Each butterfly's arithmetic is the
// literal one; only the order among independent butterflies changes.
void RadixFourPass(unsigned count, unsigned L, const double* twr, const double* twi, double* re, double* im) {
  for (unsigned b = 0; b < count; b += 4 * L) {
    for (unsigned m = 0; m < L; m += 2) {
      const unsigned p0 = b + m;
      const unsigned p1 = p0 + L;
      const unsigned p2 = p1 + L;
      const unsigned p3 = p2 + L;
      __m128d r0 = _mm_loadu_pd(re + p0);
      __m128d i0 = _mm_loadu_pd(im + p0);
      __m128d r1 = _mm_loadu_pd(re + p1);
      __m128d i1 = _mm_loadu_pd(im + p1);
      __m128d r2 = _mm_loadu_pd(re + p2);
      __m128d i2 = _mm_loadu_pd(im + p2);
      __m128d r3 = _mm_loadu_pd(re + p3);
      __m128d i3 = _mm_loadu_pd(im + p3);
      const __m128d w1r = _mm_loadu_pd(twr + L + m);
      const __m128d w1i = _mm_loadu_pd(twi + L + m);
      Butterfly(r0, i0, r1, i1, w1r, w1i);
      Butterfly(r2, i2, r3, i3, w1r, w1i);
      Butterfly(r0, i0, r2, i2, _mm_loadu_pd(twr + 2 * L + m), _mm_loadu_pd(twi + 2 * L + m));
      Butterfly(r1, i1, r3, i3, _mm_loadu_pd(twr + 3 * L + m), _mm_loadu_pd(twi + 3 * L + m));
      _mm_storeu_pd(re + p0, r0);
      _mm_storeu_pd(im + p0, i0);
      _mm_storeu_pd(re + p1, r1);
      _mm_storeu_pd(im + p1, i1);
      _mm_storeu_pd(re + p2, r2);
      _mm_storeu_pd(im + p2, i2);
      _mm_storeu_pd(re + p3, r3);
      _mm_storeu_pd(im + p3, i3);
    }
  }
}

// Store with half swap: out[k] = slot[k ^ N/2], interleaved again, scaled by
// 1/N for the inverse (N >= 4 here, so slots s and s + 1 stay neighbours).
void StoreSwapped(unsigned count, const double* re, const double* im, Complex* out, bool inverse) {
  double* output = reinterpret_cast<double*>(out);
  const unsigned half = count / 2;
  const __m128d scale = _mm_set1_pd(1.0 / static_cast<double>(count));
  for (unsigned s = 0; s < count; s += 2) {
    __m128d r = _mm_loadu_pd(re + s);
    __m128d i = _mm_loadu_pd(im + s);
    if (inverse) {
      r = _mm_mul_pd(r, scale);
      i = _mm_mul_pd(i, scale);
    }
    double* target = output + 2 * (s ^ half);
    _mm_storeu_pd(target, _mm_unpacklo_pd(r, i));
    _mm_storeu_pd(target + 2, _mm_unpackhi_pd(r, i));
  }
}

// N = 2 and 4, plainly.
void SmallTransform(const Complex* in, Complex* out, unsigned count, const unsigned* source, const double* twr,
                    const double* twi, double* re, double* im, bool inverse) {
  for (unsigned q = 0; q < count; ++q) {
    re[q] = in[source[q]].re;
    im[q] = in[source[q]].im;
  }
  for (unsigned L = 1; L < count; L *= 2) {
    for (unsigned b = 0; b < count; b += 2 * L) {
      for (unsigned m = 0; m < L; ++m) ScalarButterfly(re, im, b + m, b + m + L, twr[L + m], twi[L + m]);
    }
  }
  const double scale = 1.0 / static_cast<double>(count);
  const unsigned half = count / 2;
  for (unsigned s = 0; s < count; ++s) {
    out[s ^ half] = inverse ? Complex(re[s] * scale, im[s] * scale) : Complex(re[s], im[s]);
  }
}

// The twiddles of every stage, by the literal form's recurrence (sign +1
// forward, -1 inverse; span counts doubles as the literal form does).
void FillTwiddles(unsigned count, double sign, double* twiddles) {
  double* twr = twiddles;
  double* twi = twiddles + count;
  twr[0] = 0.0;
  twi[0] = 0.0;
  for (unsigned L = 1; L < count; L *= 2) {
    const unsigned span = 2 * L;
    const double theta = sign * 6.28318530717959 / span;
    const double wtemp = std::sin(theta / 2);
    const double wpr = -2.0 * wtemp * wtemp;
    const double wpi = std::sin(theta);
    double wr = 1.0;
    double wi = 0.0;
    for (unsigned m = 0; m < L; ++m) {
      twr[L + m] = wr;
      twi[L + m] = wi;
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
}

bool FFTPlan::Allocate(unsigned count, ArrayAllocator* allocator) {
  m_allocator = allocator;
  m_count = count;
  m_source = AllocateArray<unsigned>(allocator, count);
  m_forwardTwiddles = AllocateArray<double>(allocator, 2 * static_cast<std::size_t>(count));
  m_inverseTwiddles = AllocateArray<double>(allocator, 2 * static_cast<std::size_t>(count));
  return m_source != nullptr && m_forwardTwiddles != nullptr && m_inverseTwiddles != nullptr;
}

void FFTPlan::Fill() {
  const unsigned half = m_count / 2;
  unsigned bits = 0;
  while ((1u << bits) < m_count) ++bits;
  for (unsigned q = 0; q < m_count; ++q) {
    unsigned reversed = 0;
    for (unsigned b = 0; b < bits; ++b) reversed |= ((q >> b) & 1u) << (bits - 1 - b);
    m_source[q] = reversed ^ half;
  }
  FillTwiddles(m_count, 1.0, m_forwardTwiddles);
  FillTwiddles(m_count, -1.0, m_inverseTwiddles);
}

void FFTPlan::Forward(const Complex* in, Complex* out, double* work) const {
  Transform(in, out, work, m_forwardTwiddles, false);
}

void FFTPlan::Inverse(const Complex* in, Complex* out, double* work) const {
  Transform(in, out, work, m_inverseTwiddles, true);
}

void FFTPlan::Transform(const Complex* in, Complex* out, double* work, const double* twiddles, bool inverse) const {
  const unsigned count = m_count;
  double* re = work;
  double* im = work + count;
  const double* twr = twiddles;
  const double* twi = twiddles + count;
  if (count < 8) {
    SmallTransform(in, out, count, m_source, twr, twi, re, im, inverse);
    return;
  }
  GatherFirstTwoStages(in, m_source, count, twr, twi, re, im);
  unsigned stagesLeft = 0;
  for (unsigned L = 4; L < count; L *= 2) ++stagesLeft;
  unsigned L = 4;
  if (stagesLeft % 2 == 1) {
    RadixTwoPass(count, L, twr, twi, re, im);
    L *= 2;
  }
  for (; L < count; L *= 4) RadixFourPass(count, L, twr, twi, re, im);
  StoreSwapped(count, re, im, out, inverse);
}
