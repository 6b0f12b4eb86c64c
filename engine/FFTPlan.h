#pragma once
// The fast form of the centred transform pair of ReferenceFFT.h, with the
// same bits in every output.
//
// What the literal form recomputes on every call is made once here: the
// bit-reversal order with the half swap folded in (one gather replaces the
// load, the swaps and nothing else), and one twiddle table per stage filled by
// the very recurrence, and the same libm sin, that the literal form runs in
// its loop. The butterflies then do exactly the literal arithmetic, two of
// them at a time in SSE2 registers (four in AVX registers on processors that
// have AVX), and two stages per pass over memory; no
// operation is fused or reassociated. The inverse multiplies by 1/N, which
// equals dividing by N exactly because N is a power of two.
//
// Layout of the work buffer during a transform: N/2 chunks of four doubles
// (re, re, im, im); chunk c holds slots c and c + N/2 of the literal form.
// Every stage but the last then pairs whole chunks (both lanes meet the same
// twiddle), and the last stage pairs the two lanes of a chunk, which is done
// on the way out together with the half swap and the scaling.
//
// Contract: count is a power of two (1 included: the identity); in and out hold count values
// and may be the same array; work holds 2 * count doubles of scratch whose
// contents mean nothing between calls. Forward carries exp(+i w T) and does not
// scale; Inverse scales by 1/N. Neither allocates.
#include "engine/ArrayAllocator.h"
#include "engine/Complex.h"

class FFTPlan {
 public:
  FFTPlan() = default;
  ~FFTPlan();
  FFTPlan(const FFTPlan&) = delete;
  FFTPlan& operator=(const FFTPlan&) = delete;

  // Takes the tables' memory for count samples (any count, so that a caller can
  // allocate everything before checking count). False if anything failed;
  // whatever was taken is released by the destructor.
  bool Allocate(unsigned count, ArrayAllocator* allocator);
  // Which kernels run the butterflies: the fastest this processor has (AVX
  // where available, from N = 16), or SSE2 always. Both give the same bits.
  enum class Kernels { fastest, sse2 };

  // Fills the tables. count must be a power of two and at least 1.
  void Fill(Kernels kernels = Kernels::fastest);
  bool UsesAvx() const { return m_avx; }

  void Forward(const Complex* in, Complex* out, double* work) const;
  void Inverse(const Complex* in, Complex* out, double* work) const;

 private:
  void Transform(const Complex* in, Complex* out, double* work, const double* twiddles, bool inverse) const;

  ArrayAllocator* m_allocator = nullptr;
  unsigned m_count = 0;
  // m_source[q]: the input index whose value the literal load-and-reverse
  // leaves in slot q.
  unsigned* m_source = nullptr;
  // Per direction, 3 * count doubles. Stages of half length L < N/2: twiddle
  // w_m as the chunk (re, re, im, im) at 4 * (L + m). The last stage (L = N/2):
  // real parts at 2 * count + m, imaginary parts at 2 * count + N/2 + m.
  double* m_forwardTwiddles = nullptr;
  double* m_inverseTwiddles = nullptr;
  // The same twiddles laid out for the AVX kernels (FFTKernelsAvx.h).
  double* m_forwardAvxTwiddles = nullptr;
  double* m_inverseAvxTwiddles = nullptr;
  bool m_avx = false;
};
