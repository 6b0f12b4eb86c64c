#include "engine/SelfSortingFFT.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "engine/SelfSortingKernels.h"
#include "engine/WorkerPool.h"

namespace {

using std::size_t;

// cos and sin of x in [0, pi/4] by their series, nested (each factor x^2 /
// ((2k)(2k+1)) below 0.04 for k >= 2, so twelve terms leave the remainder far
// below an ulp).
void CosSinOfFirstOctant(double x, double& c, double& s) {
  const double x2 = x * x;
  double sinSeries = 1.0, cosSeries = 1.0;
  for (int k = 12; k >= 1; --k) {
    sinSeries = 1.0 - x2 / static_cast<double>((2 * k) * (2 * k + 1)) * sinSeries;
    cosSeries = 1.0 - x2 / static_cast<double>((2 * k - 1) * (2 * k)) * cosSeries;
  }
  s = x * sinSeries;
  c = cosSeries;
}

// exp(sign 2 pi i m / n), n a power of two: the angle brought to the first
// octant in integers (exactly), the quadrant and the octant's mirror put back
// by swaps and signs.
Complex ExactRootOfUnity(size_t m, size_t n, double sign) {
  constexpr double kHalfPi = 1.57079632679489661923;
  m %= n;
  const size_t quadrant = 4 * m / n;
  const size_t rest = 4 * m - quadrant * n;  // the angle within the quadrant is (pi/2) rest / n
  const bool mirrored = 2 * rest > n;
  const size_t reduced = mirrored ? n - rest : rest;
  double c = 0, s = 0;
  CosSinOfFirstOctant(kHalfPi * (static_cast<double>(reduced) / static_cast<double>(n)), c, s);
  if (mirrored) std::swap(c, s);
  double re = c, im = s;
  switch (quadrant) {
    case 1:
      re = -s;
      im = c;
      break;
    case 2:
      re = -c;
      im = -s;
      break;
    case 3:
      re = s;
      im = -c;
      break;
    default:
      break;
  }
  return Complex(re + 0.0, sign * im + 0.0);  // + 0.0: no negative zero in the table
}

const SelfSortingKernelSet* ChooseKernels(SelfSortingFFT::Kernels kernels, unsigned count) {
  if (kernels == SelfSortingFFT::Kernels::fastest) {
    const SelfSortingKernelSet* avx = AvxSelfSortingKernels();
    if (avx != nullptr && count >= avx->smallestCount) return avx;
  }
  return &PortableSelfSortingKernels();
}

unsigned Log2(size_t count) {
  unsigned bits = 0;
  while ((size_t{1} << bits) < count) ++bits;
  return bits;
}

// log2 of each pass's radix, first to last, for count >= 8: radix 8 but
// for a first pass of 2 or 4 that takes up what log2 N leaves over (8
// samples: 2 then 4). Fewer passes than all of radix 4: fewer trips
// through memory and fewer twiddle products. (Radix 16 would outgrow the
// sixteen AVX registers with its values and twiddles.)
struct PassRadices {
  unsigned passes = 0;
  unsigned bits[24] = {};
};
PassRadices RadicesOf(size_t count) {
  PassRadices plan;
  const unsigned total = Log2(count);
  if (total == 3) {
    plan.passes = 2;
    plan.bits[0] = 1;
    plan.bits[1] = 2;
    return plan;
  }
  const unsigned rest = total % 3;
  if (rest != 0) plan.bits[plan.passes++] = rest;
  for (unsigned done = rest; done < total; done += 3) plan.bits[plan.passes++] = 3;
  return plan;
}

// The twiddles the plan keeps: (R - 1) s for each pass but the first, and
// the spare value the AVX set reads past the last.
size_t TwiddleCount(size_t count) {
  if (count < 8) return 1;
  const PassRadices plan = RadicesOf(count);
  size_t total = 0, span = size_t{1} << plan.bits[0];
  for (unsigned p = 1; p < plan.passes; ++p) {
    const size_t radix = size_t{1} << plan.bits[p];
    total += (radix - 1) * span;
    span *= radix;
  }
  return total + 1;
}

// From this many samples a pass is long enough to share among threads; the
// bits do not depend on it.
constexpr size_t kSharedTransformMin = 16384;
// Groups per block of a shared pass and per run of the last pass (whose
// output pass then reads values still in the first-level cache).
constexpr size_t kGroupUnit = 64;

// The two and four samples, plainly (no kernel set runs them).
void SmallTransform(const Complex* in, Complex* out, size_t count, bool inverse) {
  if (count == 1) {
    out[0] = in[0];
    return;
  }
  const double scale = inverse ? 1.0 / static_cast<double>(count) : 1.0;
  auto scaled = [&](const Complex& v) { return inverse ? Complex(v.re * scale, v.im * scale) : v; };
  if (count == 2) {
    const Complex x0 = in[1], x1 = in[0];
    const Complex y0(x0.re + x1.re, x0.im + x1.im), y1(x0.re - x1.re, x0.im - x1.im);
    out[1] = scaled(y0);
    out[0] = scaled(y1);
    return;
  }
  Complex y[4];
  const SelfSortingKernelSet& portable = PortableSelfSortingKernels();
  portable.passes[1][inverse ? 1 : 0][0](in, y, 4, 1, nullptr, 1.0, 0, 1);
  for (size_t q = 0; q < 4; ++q) out[q ^ 2] = scaled(y[q]);
}

}  // namespace

SelfSortingFFT::Made SelfSortingFFT::Make(unsigned count, ArrayAllocator* allocator, Kernels kernels) {
  Made made;
  if (count == 0 || (count & (count - 1)) != 0) {
    made.error = FFTPlan::Error::notPowerOfTwo;
    return made;
  }
  SelfSortingFFT plan(count, allocator, ChooseKernels(kernels, count));
  if (plan.m_forwardTwiddles == nullptr || plan.m_inverseTwiddles == nullptr) {
    made.error = FFTPlan::Error::outOfMemory;
    return made;
  }
  plan.Fill();
  made.plan.emplace(std::move(plan));
  return made;
}

SelfSortingFFT::SelfSortingFFT(unsigned count, ArrayAllocator* allocator, const SelfSortingKernelSet* kernels)
    : m_allocator(allocator), m_count(count), m_kernels(kernels) {
  m_forwardTwiddles = AllocateArray<Complex>(allocator, TwiddleCount(count));
  m_inverseTwiddles = AllocateArray<Complex>(allocator, TwiddleCount(count));
}

SelfSortingFFT::SelfSortingFFT(SelfSortingFFT&& other) noexcept
    : m_allocator(other.m_allocator),
      m_count(other.m_count),
      m_kernels(other.m_kernels),
      m_forwardTwiddles(std::exchange(other.m_forwardTwiddles, nullptr)),
      m_inverseTwiddles(std::exchange(other.m_inverseTwiddles, nullptr)) {}

SelfSortingFFT::~SelfSortingFFT() {
  ReleaseArray(m_allocator, m_forwardTwiddles);
  ReleaseArray(m_allocator, m_inverseTwiddles);
}

const char* SelfSortingFFT::KernelName() const { return m_kernels->name; }

Complex SelfSortingFFT::RootOfUnity(size_t m, size_t n, double sign) { return ExactRootOfUnity(m, n, sign); }

void SelfSortingFFT::Fill() {
  const size_t count = m_count;
  size_t offset = 0;
  if (count >= 8) {
    const PassRadices plan = RadicesOf(count);
    size_t span = size_t{1} << plan.bits[0];
    for (unsigned p = 1; p < plan.passes; ++p) {
      const size_t radix = size_t{1} << plan.bits[p];
      // w^(r k) = exp(+-2 pi i r k / R s) = exp(+-2 pi i (r k N / R s) / N).
      const size_t stride = count / (radix * span);
      for (size_t r = 1; r < radix; ++r) {
        for (size_t k = 0; k < span; ++k) {
          // The layout of SelfSortingPasses.h's TwiddleAt: k and k + 1 side by side per r.
          const size_t at = offset + (k >> 1) * (2 * (radix - 1)) + (r - 1) * 2 + (k & 1);
          m_forwardTwiddles[at] = RootOfUnity(r * k * stride, count, 1.0);
          m_inverseTwiddles[at] = RootOfUnity(r * k * stride, count, -1.0);
        }
      }
      offset += (radix - 1) * span;
      span *= radix;
    }
  }
  m_forwardTwiddles[offset] = Complex();
  m_inverseTwiddles[offset] = Complex();
}

void SelfSortingFFT::Forward(const Complex* in, Complex* out, double* work, WorkerPool* pool,
                             const OutputPass* then) const {
  Transform(in, out, work, m_forwardTwiddles, false, pool, then);
}

void SelfSortingFFT::Inverse(const Complex* in, Complex* out, double* work, WorkerPool* pool,
                             const OutputPass* then) const {
  Transform(in, out, work, m_inverseTwiddles, true, pool, then);
}

void SelfSortingFFT::Transform(const Complex* in, Complex* out, double* work, const Complex* twiddles,
                               bool inverse, WorkerPool* pool, const OutputPass* then) const {
  const size_t count = m_count;
  if (count <= 4) {
    SmallTransform(in, out, count, inverse);
    if (then != nullptr) ForEachBlock(pool, count, *then);
    return;
  }
  const SelfSortingKernelSet& k = *m_kernels;
  const int direction = inverse ? 1 : 0;
  const double scale = 1.0 / static_cast<double>(count);
  Complex* buffers[2] = {reinterpret_cast<Complex*>(work), reinterpret_cast<Complex*>(work) + count};
  const unsigned threads = count >= kSharedTransformMin && pool != nullptr ? pool->ThreadCount() : 1;
  const PassRadices plan = RadicesOf(count);

  // Each pass but the last writes the other buffer; `in` is only read by the
  // first, so out may be in.
  const Complex* src = in;
  int next = 0;
  const Complex* table = twiddles;
  size_t span = 1;
  for (unsigned p = 0; p + 1 < plan.passes; ++p) {
    const size_t radix = size_t{1} << plan.bits[p];
    const SelfSortingKernelSet::Pass pass = k.passes[plan.bits[p] - 1][direction][p == 0 ? 0 : 1];
    const size_t groups = count / radix;
    Complex* dst = buffers[next];
    next ^= 1;
    if (threads == 1) {
      pass(src, dst, count, span, table, scale, 0, groups);
    } else {
      ForEachBlock(pool, groups / kGroupUnit, [&](size_t first, size_t last) {
        pass(src, dst, count, span, table, scale, first * kGroupUnit, last * kGroupUnit);
      });
    }
    src = dst;
    if (p > 0) table += (radix - 1) * span;
    span *= radix;
  }
  // The last pass, span N/R: groups [a, b) store out[a + u N/R .. b + u N/R).
  const size_t slots = size_t{1} << plan.bits[plan.passes - 1];
  const SelfSortingKernelSet::Pass last = k.passes[plan.bits[plan.passes - 1] - 1][direction][2];
  auto finish = [&](size_t first, size_t end) {
    for (size_t a = first; a < end; a += kGroupUnit) {
      const size_t b = std::min(end, a + kGroupUnit);
      last(src, out, count, span, table, scale, a, b);
      if (then != nullptr)
        for (size_t u = 0; u < slots; ++u) (*then)(a + u * span, b + u * span);
    }
  };
  const size_t groups = count / slots;
  if (threads > 1) {
    ForEachBlock(pool, groups / kGroupUnit,
                 [&](size_t first, size_t end) { finish(first * kGroupUnit, end * kGroupUnit); });
  } else if (then != nullptr && pool != nullptr && pool->ThreadCount() > 1) {
    // Too small to share; its output pass may still be.
    last(src, out, count, span, table, scale, 0, groups);
    ForEachBlock(pool, count, *then);
  } else {
    finish(0, groups);
  }
}
