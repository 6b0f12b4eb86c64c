#pragma once
// The centred transform pair of FFTPlan.h in a self-sorting (Stockham) form,
// for the integrators that are not held to the program's split step bits:
// radix 8 (one pass of radix 2 or 4 first where log2 N is not a multiple
// of 3), each pass reading one buffer and writing the next in natural order,
// so no reordering pass is needed; the half swaps ride on the first pass's loads and the last pass's
// stores, the inverse's 1/N on the last stores.
//
// The twiddles are exp(+-2 pi i m / N) for the exact angles, each within an
// ulp or so (a polynomial on the first octant, made by additions and
// multiplications only, so they are the same doubles on every processor);
// the literal form's recurrence drifts with N. No operation is fused (the
// engine is built with contraction off: a fused multiply-add rounds once
// where a product and a sum round twice, so the plain kernels would have to
// call fma() to give the same bits, in software on an x86-64 without it),
// and every kernel set does the same operations in the same order, so the
// bits are the same on every processor, at any thread count and from run to
// run; they are not those of FFTPlan.
//
// Contract as FFTPlan's: in and out hold count values and may be the same
// array; work holds ScratchDoubles() doubles (4 * count: two buffers for the
// passes between in and out); the output pass runs on each range of out as
// soon as it is stored. Neither direction allocates.
#include <cstddef>
#include <optional>

#include "engine/ArrayAllocator.h"
#include "engine/Complex.h"
#include "engine/FFTPlan.h"

struct SelfSortingKernelSet;
class WorkerPool;

class SelfSortingFFT {
 public:
  enum class Kernels { fastest, portable };
  using OutputPass = FFTPlan::OutputPass;
  struct Made;

  // A ready plan for count samples (a power of two, 1 included), or why none.
  static Made Make(unsigned count, ArrayAllocator* allocator, Kernels kernels = Kernels::fastest);

  SelfSortingFFT(SelfSortingFFT&& other) noexcept;
  SelfSortingFFT& operator=(SelfSortingFFT&&) = delete;
  SelfSortingFFT(const SelfSortingFFT&) = delete;
  SelfSortingFFT& operator=(const SelfSortingFFT&) = delete;
  ~SelfSortingFFT();

  unsigned Count() const { return m_count; }
  std::size_t ScratchDoubles() const { return 4 * static_cast<std::size_t>(m_count); }
  // "AVX" or "portable".
  const char* KernelName() const;

  void Forward(const Complex* in, Complex* out, double* work, WorkerPool* pool = nullptr,
               const OutputPass* then = nullptr) const;
  void Inverse(const Complex* in, Complex* out, double* work, WorkerPool* pool = nullptr,
               const OutputPass* then = nullptr) const;

  // exp(sign 2 pi i m / n), n a power of two, as the plans' twiddles are
  // made (the same doubles on every processor).
  static Complex RootOfUnity(std::size_t m, std::size_t n, double sign);

 private:
  SelfSortingFFT(unsigned count, ArrayAllocator* allocator, const SelfSortingKernelSet* kernels);
  void Fill();
  void Transform(const Complex* in, Complex* out, double* work, const Complex* twiddles, bool inverse,
                 WorkerPool* pool, const OutputPass* then) const;

  ArrayAllocator* m_allocator = nullptr;
  unsigned m_count = 0;
  const SelfSortingKernelSet* m_kernels = nullptr;
  // Per direction, the twiddles of the passes after the first one after
  // another ((R - 1) s per pass of radix R and span s) and one spare value.
  Complex* m_forwardTwiddles = nullptr;
  Complex* m_inverseTwiddles = nullptr;
};

struct SelfSortingFFT::Made {
  std::optional<SelfSortingFFT> plan;
  FFTPlan::Error error = FFTPlan::Error::notPowerOfTwo;
  explicit operator bool() const { return plan.has_value(); }
};
