#pragma once
// The fast form of the centred transform pair of ReferenceFFT.h, with the
// same bits in every output.
//
// What the literal form recomputes on every call is made once here: the
// bit-reversal order with the half swap folded in (one gather replaces the
// load, the swaps and nothing else), and one twiddle table per stage filled by
// the very recurrence, and the same libm sin, that the literal form runs in
// its loop. The butterflies then do exactly the literal arithmetic, two of
// them at a time in SSE2 registers over separate real and imaginary rows, and
// two stages per pass over memory; no operation is fused or reassociated. The
// inverse multiplies by 1/N, which equals dividing by N exactly because N is a
// power of two.
//
// Contract: count is a power of two, at least 2; in and out hold count values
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
  // Fills the tables. count must be a power of two and at least 2.
  void Fill();

  void Forward(const Complex* in, Complex* out, double* work) const;
  void Inverse(const Complex* in, Complex* out, double* work) const;

 private:
  void Transform(const Complex* in, Complex* out, double* work, const double* twiddles, bool inverse) const;

  ArrayAllocator* m_allocator = nullptr;
  unsigned m_count = 0;
  // m_source[q]: the input index whose value the literal load-and-reverse
  // leaves in slot q.
  unsigned* m_source = nullptr;
  // Stage with half length L keeps its twiddles w_0 .. w_{L-1} at [L, 2L):
  // real parts in the first count entries, imaginary parts in the next count.
  double* m_forwardTwiddles = nullptr;
  double* m_inverseTwiddles = nullptr;
};
