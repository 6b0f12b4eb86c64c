#pragma once
// The fast form of the centred transform pair of ReferenceFFT.h, with the
// same bits in every output.
//
// What the literal form recomputes on every call is made once here: the
// bit-reversal order with the half swap folded in (one gather replaces the
// load, the swaps and nothing else), and one twiddle table per stage filled by
// the very recurrence, and the same libm sin, that the literal form runs in
// its loop. The butterflies then do exactly the literal arithmetic, several
// at a time (FFTKernels.h: AVX or SSE2 registers on x86-64, chosen at run
// time; plain C++ elsewhere), and two stages per pass over memory; no
// operation is fused or reassociated. The inverse multiplies by 1/N, which
// equals dividing by N exactly because N is a power of two.
//
// A plan is made in one call, ready or not at all. Given a worker pool, a
// large transform shares its passes among the threads in contiguous blocks:
// first each thread's part of the buffer (the gather and every stage within
// the part), then one pass per later stage, the last of which also stores
// what it combined; a butterfly's operations are the same on any thread.
//
// An output pass (OutputPass) is work on the output that a caller would
// otherwise do in a loop of its own after the transform: it runs on each
// range of output as soon as that range is stored, on the thread that stored
// it, while the values are still in its cache; a shared run saves a pass.
//
// Contract: in and out hold count values and may be the same array; work
// holds ScratchDoubles() doubles of scratch whose contents mean nothing
// between calls. Forward carries exp(+i w T) and does not scale; Inverse
// scales by 1/N. Neither allocates.
#include <cstddef>
#include <optional>

#include "engine/ArrayAllocator.h"
#include "engine/Complex.h"

struct FFTKernelSet;
class WorkerPool;

class FFTPlan {
 public:
  // Which kernels run the butterflies: the fastest this processor has, or a
  // named set (the tests and benchmarks compare them). All give the same bits.
  enum class Kernels { fastest, sse2, portable };
  enum class Error { notPowerOfTwo, outOfMemory, kernelsUnavailable };
  struct Made;

  // A ready plan for count samples (a power of two, 1 included: the
  // identity), its tables taken through the allocator, or why there is none.
  static Made Make(unsigned count, ArrayAllocator* allocator, Kernels kernels = Kernels::fastest);
  // Whether this processor runs the set.
  static bool Available(Kernels kernels);

  FFTPlan(FFTPlan&& other) noexcept;
  FFTPlan& operator=(FFTPlan&&) = delete;
  FFTPlan(const FFTPlan&) = delete;
  FFTPlan& operator=(const FFTPlan&) = delete;
  ~FFTPlan();

  unsigned Count() const { return m_count; }
  // The doubles of scratch a transform needs (2 * count).
  std::size_t ScratchDoubles() const { return 2 * static_cast<std::size_t>(m_count); }
  // "AVX", "SSE2" or "portable".
  const char* KernelName() const;

  class OutputPass;
  void Forward(const Complex* in, Complex* out, double* work, WorkerPool* pool = nullptr,
               const OutputPass* then = nullptr) const;
  void Inverse(const Complex* in, Complex* out, double* work, WorkerPool* pool = nullptr,
               const OutputPass* then = nullptr) const;

 private:
  FFTPlan(unsigned count, ArrayAllocator* allocator, const FFTKernelSet* kernels);
  void Fill();
  void Transform(const Complex* in, Complex* out, double* work, const double* twiddles, bool inverse,
                 WorkerPool* pool, const OutputPass* then) const;

  ArrayAllocator* m_allocator = nullptr;
  unsigned m_count = 0;
  // The set that runs the transform; below its smallest count the plain
  // small transform runs on the pair layout of the tables.
  const FFTKernelSet* m_kernels = nullptr;
  // m_source[q]: the input index whose value the literal load-and-reverse
  // leaves in slot q.
  unsigned* m_source = nullptr;
  // Per direction, twiddlesPerSample * count doubles in the set's layout.
  double* m_forwardTwiddles = nullptr;
  double* m_inverseTwiddles = nullptr;
};

// A plan, or the reason none could be made.
struct FFTPlan::Made {
  std::optional<FFTPlan> plan;
  Error error = Error::notPowerOfTwo;
  explicit operator bool() const { return plan.has_value(); }
};

// body(begin, end) on disjoint ranges of output indices that together cover
// [0, count) once, each after its values are stored, in no fixed order and
// possibly on several threads at once: the work on one index may read and
// write what belongs to that index only (in any array). The body must outlive
// the pass.
class FFTPlan::OutputPass {
 public:
  template <typename Body>
  explicit OutputPass(Body& body)
      : m_body(const_cast<void*>(static_cast<const void*>(&body))),
        m_call([](void* b, std::size_t begin, std::size_t end) { (*static_cast<Body*>(b))(begin, end); }) {}
  void operator()(std::size_t begin, std::size_t end) const { m_call(m_body, begin, end); }

 private:
  void* m_body;
  void (*m_call)(void*, std::size_t, std::size_t);
};
