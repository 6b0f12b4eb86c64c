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
Complex RootOfUnity(size_t m, size_t n, double sign) {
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

// The twiddles the plan keeps: 3 s for each radix-4 pass of span s >= 2.
size_t TwiddleCount(size_t count) {
  size_t total = 0;
  for (size_t span = Log2(count) % 2 == 1 ? 2 : 4; span < count; span *= 4) total += 3 * span;
  return total + 1;  // the spare value the AVX set reads past the last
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
  portable.radixFour[inverse ? 1 : 0][0](in, y, 4, 1, nullptr, 1.0, 0, 1);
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

void SelfSortingFFT::Fill() {
  const size_t count = m_count;
  size_t offset = 0;
  for (size_t span = Log2(count) % 2 == 1 ? 2 : 4; span < count; span *= 4) {
    // w^(r k) = exp(+-2 pi i r k / 4s) = exp(+-2 pi i (r k N / 4s) / N).
    const size_t stride = count / (4 * span);
    for (size_t r = 1; r <= 3; ++r) {
      for (size_t k = 0; k < span; ++k) {
        // The layout of SelfSortingPasses.h: the twiddles of k and k + 1 side by side per r.
        const size_t at = offset + (k >> 1) * 6 + (r - 1) * 2 + (k & 1);
        m_forwardTwiddles[at] = RootOfUnity(r * k * stride, count, 1.0);
        m_inverseTwiddles[at] = RootOfUnity(r * k * stride, count, -1.0);
      }
    }
    offset += 3 * span;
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

  // Each pass but the last writes the other buffer; `in` is only read by the
  // first, so out may be in.
  const Complex* src = in;
  int next = 0;
  auto run = [&](SelfSortingKernelSet::Pass pass, size_t span, const Complex* table, size_t groups) {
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
  };
  size_t span = 1;
  if (Log2(count) % 2 == 1) {
    run(k.radixTwoFirst, 1, nullptr, count / 2);
    span = 2;
  } else {
    run(k.radixFour[direction][0], 1, nullptr, count / 4);
    span = 4;
  }
  // The radix-4 passes after the first; the last stores in out. (Two passes
  // fused into one of radix 16 were slower here: sixteen values of a group
  // and their twiddles outgrow the sixteen AVX registers.)
  const Complex* table = twiddles;
  for (; 4 * span < count; span *= 4) {
    run(k.radixFour[direction][1], span, table, count / 4);
    table += 3 * span;
  }
  // The last pass, span N/4: groups [a, b) store out[a + u N/4 .. b + u N/4).
  const SelfSortingKernelSet::Pass last = k.radixFour[direction][2];
  const size_t slots = 4;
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
