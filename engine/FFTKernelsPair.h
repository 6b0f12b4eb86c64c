#pragma once
// The pair kernels, written once over a two-lane type: SSE2 registers on
// x86-64 (FFTKernelsSse2.cpp), two plain doubles elsewhere
// (FFTKernelsPortable.cpp). Each lane is one butterfly, so both give the same
// bits: a lane does exactly the scalar operations of the literal form.
//
// Layout of the work buffer: N/2 chunks of four doubles (re, re, im, im);
// chunk c holds slots c and c + N/2 of the literal form. Every stage but the
// last then pairs whole chunks (both lanes meet the same twiddle), and the
// last stage pairs the two lanes of a chunk, which is done on the way out
// together with the half swap and the scaling.
//
// Twiddles per direction, 3 * count doubles. Stages of half length L < N/2:
// twiddle w_m as the chunk (re, re, im, im) at 4 * (L + m). The last stage
// (L = N/2): real parts at 2 * count + m, imaginary parts at
// 2 * count + N/2 + m.
//
// Ops provides the lane type V and Load, Store, Add, Sub, Mul, UnpackLo
// ({a0, b0}), UnpackHi ({a1, b1}) and Set1.
#include <cstddef>

#include "engine/Complex.h"
#include "engine/FFTKernels.h"

template <typename Ops>
struct PairKernels {
  using V = typename Ops::V;
  using size_t = std::size_t;

  // One radix-2 butterfly exactly as the literal form has it:
  //   t = w * x[j];  x[j] = x[i] - t;  x[i] = x[i] + t
  // with t = (wr*xr - wi*xi, wi*xr + wr*xi). Two butterflies per call, one
  // per lane; real and imaginary parts in separate registers.
  static inline void Butterfly(V& ir, V& ii, V& jr, V& ji, V wr, V wi) {
    const V tr = Ops::Sub(Ops::Mul(wr, jr), Ops::Mul(wi, ji));
    const V ti = Ops::Add(Ops::Mul(wi, jr), Ops::Mul(wr, ji));
    jr = Ops::Sub(ir, tr);
    ji = Ops::Sub(ii, ti);
    ir = Ops::Add(ir, tr);
    ii = Ops::Add(ii, ti);
  }

  static inline void ChunkButterfly(double* i, double* j, const double* w) {
    V ir = Ops::Load(i), ii = Ops::Load(i + 2);
    V jr = Ops::Load(j), ji = Ops::Load(j + 2);
    Butterfly(ir, ii, jr, ji, Ops::Load(w), Ops::Load(w + 2));
    Ops::Store(i, ir);
    Ops::Store(i + 2, ii);
    Ops::Store(j, jr);
    Ops::Store(j + 2, ji);
  }

  static void StoreTwiddle(double* table, size_t count, size_t L, size_t m, double wr, double wi) {
    const size_t half = count / 2;
    if (L == half) {
      table[2 * count + m] = wr;
      table[2 * count + half + m] = wi;
    } else {
      double* chunk = table + 4 * (L + m);
      chunk[0] = chunk[1] = wr;
      chunk[2] = chunk[3] = wi;
    }
  }

  // The load with half swap and the bit reversal as one gather, fused with
  // the first two stages (half lengths 1 and 2). Chunk c takes slots c and
  // c + N/2, whose inputs are neighbours: in[source[c]] and in[source[c] + 1].
  // Group g is chunks 4g .. 4g + 3.
  static void Gather(const Complex* in, const unsigned* source, size_t, const double* twiddles, double* work,
                     size_t first, size_t last) {
    const double* input = reinterpret_cast<const double*>(in);
    const V w1r = Ops::Load(twiddles + 4), w1i = Ops::Load(twiddles + 6);
    const V w20r = Ops::Load(twiddles + 8), w20i = Ops::Load(twiddles + 10);
    const V w21r = Ops::Load(twiddles + 12), w21i = Ops::Load(twiddles + 14);
    for (size_t c0 = 4 * first; c0 < 4 * last; c0 += 4) {
      // Written out: an array of registers here would live on the stack.
      const double* pair0 = input + 2 * static_cast<size_t>(source[c0]);
      const double* pair1 = input + 2 * static_cast<size_t>(source[c0 + 1]);
      const double* pair2 = input + 2 * static_cast<size_t>(source[c0 + 2]);
      const double* pair3 = input + 2 * static_cast<size_t>(source[c0 + 3]);
      const V a0 = Ops::Load(pair0), b0 = Ops::Load(pair0 + 2);
      const V a1 = Ops::Load(pair1), b1 = Ops::Load(pair1 + 2);
      const V a2 = Ops::Load(pair2), b2 = Ops::Load(pair2 + 2);
      const V a3 = Ops::Load(pair3), b3 = Ops::Load(pair3 + 2);
      V r0 = Ops::UnpackLo(a0, b0), i0 = Ops::UnpackHi(a0, b0);
      V r1 = Ops::UnpackLo(a1, b1), i1 = Ops::UnpackHi(a1, b1);
      V r2 = Ops::UnpackLo(a2, b2), i2 = Ops::UnpackHi(a2, b2);
      V r3 = Ops::UnpackLo(a3, b3), i3 = Ops::UnpackHi(a3, b3);
      Butterfly(r0, i0, r1, i1, w1r, w1i);
      Butterfly(r2, i2, r3, i3, w1r, w1i);
      Butterfly(r0, i0, r2, i2, w20r, w20i);
      Butterfly(r1, i1, r3, i3, w21r, w21i);
      double* out = work + 4 * c0;
      Ops::Store(out, r0);
      Ops::Store(out + 2, i0);
      Ops::Store(out + 4, r1);
      Ops::Store(out + 6, i1);
      Ops::Store(out + 8, r2);
      Ops::Store(out + 10, i2);
      Ops::Store(out + 12, r3);
      Ops::Store(out + 14, i3);
    }
  }

  // One stage of half length L < N/2: chunks (b + m, b + m + L) with w^L_m.
  static void RadixTwo(size_t L, const double* twiddles, double* work, size_t first, size_t last) {
    const double* w = twiddles + 4 * L;
    ForEachStageRun(L, 2 * L, first, last, [&](size_t b, size_t mBegin, size_t mEnd) {
      double* p0 = work + 4 * b;
      double* p1 = p0 + 4 * L;
      for (size_t m = 4 * mBegin; m < 4 * mEnd; m += 4) ChunkButterfly(p0 + m, p1 + m, w + m);
    });
  }

  // The stages of half lengths L and 2L (2L < N/2) in one pass: within a
  // block of 4L chunks, first (c0, c1) and (c2, c3) with w^L_m, then (c0, c2)
  // with w^2L_m and (c1, c3) with w^2L_{m+L}. Each butterfly's arithmetic is
  // the literal one; only the order among independent butterflies changes.
  static void RadixFour(size_t L, const double* twiddles, double* work, size_t first, size_t last) {
    const double* w1 = twiddles + 4 * L;
    const double* w2 = twiddles + 8 * L;
    const double* w3 = twiddles + 12 * L;
    ForEachStageRun(L, 4 * L, first, last, [&](size_t b, size_t mBegin, size_t mEnd) {
      double* p0 = work + 4 * b;
      double* p1 = p0 + 4 * L;
      double* p2 = p1 + 4 * L;
      double* p3 = p2 + 4 * L;
      for (size_t m = 4 * mBegin; m < 4 * mEnd; m += 4) {
        V r0 = Ops::Load(p0 + m), i0 = Ops::Load(p0 + m + 2);
        V r1 = Ops::Load(p1 + m), i1 = Ops::Load(p1 + m + 2);
        V r2 = Ops::Load(p2 + m), i2 = Ops::Load(p2 + m + 2);
        V r3 = Ops::Load(p3 + m), i3 = Ops::Load(p3 + m + 2);
        const V w1r = Ops::Load(w1 + m), w1i = Ops::Load(w1 + m + 2);
        Butterfly(r0, i0, r1, i1, w1r, w1i);
        Butterfly(r2, i2, r3, i3, w1r, w1i);
        Butterfly(r0, i0, r2, i2, Ops::Load(w2 + m), Ops::Load(w2 + m + 2));
        Butterfly(r1, i1, r3, i3, Ops::Load(w3 + m), Ops::Load(w3 + m + 2));
        Ops::Store(p0 + m, r0);
        Ops::Store(p0 + m + 2, i0);
        Ops::Store(p1 + m, r1);
        Ops::Store(p1 + m + 2, i1);
        Ops::Store(p2 + m, r2);
        Ops::Store(p2 + m + 2, i2);
        Ops::Store(p3 + m, r3);
        Ops::Store(p3 + m + 2, i3);
      }
    });
  }

  // The last stage (slots c and c + N/2, the two lanes of chunk c) together
  // with the store: out[c] = slot c + N/2 = a - t and out[c + N/2] = slot c =
  // a + t, scaled by 1/N for the inverse. Group g is chunks 2g and 2g + 1.
  static void Finish(size_t count, const double* twiddles, const double* work, Complex* out, bool inverse,
                     size_t first, size_t last) {
    const size_t half = count / 2;
    const double* lastRe = twiddles + 2 * count;
    const double* lastIm = lastRe + half;
    double* low = reinterpret_cast<double*>(out);
    double* high = low + 2 * half;
    const V scale = Ops::Set1(1.0 / static_cast<double>(count));
    for (size_t c = 2 * first; c < 2 * last; c += 2) {
      const V firstRe = Ops::Load(work + 4 * c), firstIm = Ops::Load(work + 4 * c + 2);
      const V secondRe = Ops::Load(work + 4 * c + 4), secondIm = Ops::Load(work + 4 * c + 6);
      V ar = Ops::UnpackLo(firstRe, secondRe);
      V ai = Ops::UnpackLo(firstIm, secondIm);
      V xr = Ops::UnpackHi(firstRe, secondRe);
      V xi = Ops::UnpackHi(firstIm, secondIm);
      Butterfly(ar, ai, xr, xi, Ops::Load(lastRe + c), Ops::Load(lastIm + c));
      if (inverse) {
        ar = Ops::Mul(ar, scale);
        ai = Ops::Mul(ai, scale);
        xr = Ops::Mul(xr, scale);
        xi = Ops::Mul(xi, scale);
      }
      Ops::Store(low + 2 * c, Ops::UnpackLo(xr, xi));
      Ops::Store(low + 2 * c + 2, Ops::UnpackHi(xr, xi));
      Ops::Store(high + 2 * c, Ops::UnpackLo(ar, ai));
      Ops::Store(high + 2 * c + 2, Ops::UnpackHi(ar, ai));
    }
  }

  static FFTKernelSet Set(const char* name) {
    return {name, 2, 3, 2, 8, &StoreTwiddle, &Gather, &RadixTwo, &RadixFour, &Finish};
  }
};
