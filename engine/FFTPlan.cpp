#include "engine/FFTPlan.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "engine/FFTKernels.h"
#include "engine/WorkerPool.h"

namespace {

using std::size_t;

inline void ScalarButterfly(double* re, double* im, size_t i, size_t j, double wr, double wi) {
  const double tr = wr * re[j] - wi * im[j];
  const double ti = wi * re[j] + wr * im[j];
  re[j] = re[i] - tr;
  im[j] = im[i] - ti;
  re[i] = re[i] + tr;
  im[i] = im[i] + ti;
}

// N = 1, 2 and 4, plainly, in separate real and imaginary rows, with the
// twiddles in the pair kernels' layout.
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
// in the layout of the kernel set.
void FillTwiddles(const FFTKernelSet& kernels, size_t count, double sign, double* twiddles) {
  for (unsigned L = 1; L < count; L *= 2) {
    const unsigned span = 2 * L;
    const double theta = sign * 6.28318530717959 / span;
    const double wtemp = std::sin(theta / 2);
    const double wpr = -2.0 * wtemp * wtemp;
    const double wpi = std::sin(theta);
    double wr = 1.0;
    double wi = 0.0;
    for (size_t m = 0; m < L; ++m) {
      kernels.storeTwiddle(twiddles, count, L, m, wr, wi);
      const double oldWr = wr;
      wr = wr * wpr - wi * wpi + wr;
      wi = wi * wpr + oldWr * wpi + wi;
    }
  }
}

const FFTKernelSet* PairKernelsHere() {
  const FFTKernelSet* sse2 = Sse2Kernels();
  return sse2 != nullptr ? sse2 : &PortableKernels();
}

const FFTKernelSet* ChooseKernels(FFTPlan::Kernels kernels, unsigned count) {
  switch (kernels) {
    case FFTPlan::Kernels::fastest: {
      const FFTKernelSet* avx = AvxKernels();
      if (avx != nullptr && count >= avx->smallestCount) return avx;
      return PairKernelsHere();
    }
    case FFTPlan::Kernels::sse2:
      return Sse2Kernels();
    case FFTPlan::Kernels::portable:
      return &PortableKernels();
  }
  return nullptr;
}

// Below this many samples a pass of the transform lasts a few microseconds,
// about what handing its blocks to other threads costs (measured: a
// transform of 4096 samples is slower on 2 threads than on one, one of 8192 a
// little faster); smaller transforms run on the calling thread alone, and
// only their output pass is shared.
constexpr unsigned kSharedTransformMin = 8192;

// The output pass's ranges for the finish of chunks [firstChunk, lastChunk):
// chunk c's slots leave as out[c + j * chunks] for j < slotsPerChunk.
inline void VisitFinishedChunks(const FFTPlan::OutputPass* then, size_t firstChunk, size_t lastChunk,
                                size_t chunks, unsigned slotsPerChunk) {
  if (then == nullptr) return;
  for (unsigned j = 0; j < slotsPerChunk; ++j) (*then)(firstChunk + j * chunks, lastChunk + j * chunks);
}

// The middle stages, from bit `low` to bit `high` (exclusive) of the chunk
// index, in order: one stage alone when their number is odd, then pairs (the
// literal order of stages; pairing only reorders independent butterflies).
struct StageList {
  struct Stage {
    bool pair;
    size_t L;
  };
  Stage stages[32];
  size_t count = 0;
  StageList(size_t low, size_t high) {
    size_t bit = low;
    if ((high - low) % 2 == 1) stages[count++] = {false, size_t{1} << bit++};
    for (; bit < high; bit += 2) stages[count++] = {true, size_t{1} << bit};
  }
};

}  // namespace

bool FFTPlan::Available(Kernels kernels) { return ChooseKernels(kernels, 1) != nullptr; }

FFTPlan::Made FFTPlan::Make(unsigned count, ArrayAllocator* allocator, Kernels kernels) {
  Made made;
  if (count == 0 || (count & (count - 1)) != 0) {
    made.error = Error::notPowerOfTwo;
    return made;
  }
  const FFTKernelSet* set = ChooseKernels(kernels, count);
  if (set == nullptr) {
    made.error = Error::kernelsUnavailable;
    return made;
  }
  FFTPlan plan(count, allocator, set);
  if (plan.m_source == nullptr || plan.m_forwardTwiddles == nullptr || plan.m_inverseTwiddles == nullptr) {
    made.error = Error::outOfMemory;
    return made;  // the plan releases what it took
  }
  plan.Fill();
  made.plan.emplace(std::move(plan));
  return made;
}

FFTPlan::FFTPlan(unsigned count, ArrayAllocator* allocator, const FFTKernelSet* kernels)
    : m_allocator(allocator), m_count(count), m_kernels(kernels) {
  const size_t tableDoubles = static_cast<size_t>(kernels->twiddlesPerSample) * count;
  m_source = AllocateArray<unsigned>(allocator, count);
  m_forwardTwiddles = AllocateArray<double>(allocator, tableDoubles);
  m_inverseTwiddles = AllocateArray<double>(allocator, tableDoubles);
}

FFTPlan::FFTPlan(FFTPlan&& other) noexcept
    : m_allocator(other.m_allocator),
      m_count(other.m_count),
      m_kernels(other.m_kernels),
      m_source(std::exchange(other.m_source, nullptr)),
      m_forwardTwiddles(std::exchange(other.m_forwardTwiddles, nullptr)),
      m_inverseTwiddles(std::exchange(other.m_inverseTwiddles, nullptr)) {}

FFTPlan::~FFTPlan() {
  ReleaseArray(m_allocator, m_source);
  ReleaseArray(m_allocator, m_forwardTwiddles);
  ReleaseArray(m_allocator, m_inverseTwiddles);
}

const char* FFTPlan::KernelName() const { return m_kernels->name; }

void FFTPlan::Fill() {
  const unsigned half = m_count / 2;
  unsigned bits = 0;
  while ((1u << bits) < m_count) ++bits;
  for (unsigned q = 0; q < m_count; ++q) {
    unsigned reversed = 0;
    for (unsigned b = 0; b < bits; ++b) reversed |= ((q >> b) & 1u) << (bits - 1 - b);
    m_source[q] = reversed ^ half;
  }
  FillTwiddles(*m_kernels, m_count, 1.0, m_forwardTwiddles);
  FillTwiddles(*m_kernels, m_count, -1.0, m_inverseTwiddles);
}

void FFTPlan::Forward(const Complex* in, Complex* out, double* work, WorkerPool* pool,
                     const OutputPass* then) const {
  Transform(in, out, work, m_forwardTwiddles, false, pool, then);
}

void FFTPlan::Inverse(const Complex* in, Complex* out, double* work, WorkerPool* pool,
                     const OutputPass* then) const {
  Transform(in, out, work, m_inverseTwiddles, true, pool, then);
}

void FFTPlan::Transform(const Complex* in, Complex* out, double* work, const double* twiddles, bool inverse,
                        WorkerPool* pool, const OutputPass* then) const {
  const size_t count = m_count;
  const FFTKernelSet& k = *m_kernels;
  if (count < k.smallestCount) {
    SmallTransform(in, out, count, m_source, twiddles, work, inverse);
    if (then != nullptr) ForEachBlock(pool, count, *then);
    return;
  }
  const size_t chunks = count / k.slotsPerChunk;
  size_t chunkBits = 0;
  while ((size_t{1} << chunkBits) < chunks) ++chunkBits;
  // The gather does the stages of bits 0 and 1 of the chunk index, the middle
  // stages pair chunks that differ in one bit from 2 up, the finish pairs the
  // slots of one chunk and stores.
  const StageList middle(2, chunkBits);
  auto runStage = [&](const StageList::Stage& stage, size_t firstChunk, size_t lastChunk) {
    // Groups are chunk pairs for one stage, chunk quadruples for a pair.
    if (stage.pair) {
      k.radixFour(stage.L, twiddles, work, firstChunk / 4, lastChunk / 4);
    } else {
      k.radixTwo(stage.L, twiddles, work, firstChunk / 2, lastChunk / 2);
    }
  };
  // The finish of chunks [first, last) and the output pass on what it stored.
  auto finish = [&](size_t firstChunk, size_t lastChunk) {
    k.finish(count, twiddles, work, out, inverse, firstChunk / k.chunksPerFinishGroup,
             lastChunk / k.chunksPerFinishGroup);
    VisitFinishedChunks(then, firstChunk, lastChunk, chunks, k.slotsPerChunk);
  };
  // The finish in runs that stay in the first-level cache while the output
  // pass reads what it stored.
  auto finishInRuns = [&](size_t firstChunk, size_t lastChunk) {
    constexpr size_t kFinishRun = 64;
    for (size_t c = firstChunk; c < lastChunk; c += kFinishRun) finish(c, std::min(lastChunk, c + kFinishRun));
  };

  const unsigned threads = count >= kSharedTransformMin && pool != nullptr ? pool->ThreadCount() : 1;
  if (threads == 1) {
    k.gather(in, m_source, count, twiddles, work, 0, chunks / 4);
    for (size_t i = 0; i < middle.count; ++i) runStage(middle.stages[i], 0, chunks);
    if (then != nullptr && pool != nullptr && pool->ThreadCount() > 1) {
      // The transform is too small to share, its output pass may still be.
      k.finish(count, twiddles, work, out, inverse, 0, chunks / k.chunksPerFinishGroup);
      ForEachBlock(pool, count, *then);
    } else {
      finishInRuns(0, chunks);
    }
    return;
  }
  // Shared among threads, each in contiguous blocks (finer interleaving would
  // let the processors' prefetchers pull lines another thread is writing).
  // The gather and the stages whose butterflies lie within one part of the
  // buffer run part by part, each part whole on one thread and without
  // waiting between stages (its butterflies read only what the part's earlier
  // stages wrote); the later stages, which pair chunks of different parts,
  // run a pass at a time, and the last of these passes ends with the finish
  // of the chunks it wrote (the finish pairs slots within a chunk) and the
  // output pass. The parts: a power of two, at least as many as threads (four
  // times that for a count that is not a power of two, so that the parts
  // spread evenly).
  size_t parts = 1;
  while (parts < threads) parts *= 2;
  if (parts != threads) parts *= 4;
  parts = std::min(parts, chunks / 4);
  const size_t partSpan = chunks / parts;
  size_t local = 0;
  while (local < middle.count && (middle.stages[local].L << (middle.stages[local].pair ? 2 : 1)) <= partSpan) ++local;
  // Each pass reads what the one before wrote: the pool returns only when
  // every block of a pass is done.
  ForEachBlock(pool, parts, [&](size_t first, size_t last) {
    const size_t firstChunk = first * partSpan, lastChunk = last * partSpan;
    k.gather(in, m_source, count, twiddles, work, firstChunk / 4, lastChunk / 4);
    for (size_t i = 0; i < local; ++i) runStage(middle.stages[i], firstChunk, lastChunk);
    if (local == middle.count) finishInRuns(firstChunk, lastChunk);
  });
  if (local == middle.count) return;
  // Passes in units of four chunks: whole groups of either kernel.
  for (size_t i = local; i + 1 < middle.count; ++i) {
    ForEachBlock(pool, chunks / 4, [&](size_t first, size_t last) { runStage(middle.stages[i], 4 * first, 4 * last); });
  }
  // The last stage is the top one: a single block whose group m pairs chunks
  // m + j L. A thread that has run groups [first, last) has written chunks
  // [first + j L, last + j L), and finishes those (in units of four groups:
  // whole finish groups).
  const StageList::Stage& top = middle.stages[middle.count - 1];
  const size_t spans = top.pair ? 4 : 2;
  const size_t groups = chunks / spans;
  ForEachBlock(pool, groups / 4, [&](size_t first, size_t last) {
    runStage(top, 4 * first * spans, 4 * last * spans);
    for (size_t j = 0; j < spans; ++j) finishInRuns(4 * first + j * top.L, 4 * last + j * top.L);
  });
}
