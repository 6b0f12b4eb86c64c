// The centred transform pair: every kernel set of the tabled form against the
// literal one, bit for bit, at every thread count, and both against the
// definition.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Complex.h"
#include "engine/FFTPlan.h"
#include "engine/ReferenceFFT.h"
#include "engine/SelfSortingFFT.h"
#include "engine/WorkerPool.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

using Signal = std::vector<Complex>;

// Copies the representation with memcpy, the defined way to read a double as an integer. Comparing
// these integers tells 0.0 from -0.0, which == calls equal.
std::uint64_t Bits(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// Same bits, except that any NaN matches any NaN: IEEE 754 leaves the sign
// and payload of a NaN result open, and the compiler may commute the operands
// of an addition, which picks a different payload on x86 when both are NaN.
bool SameBits(double a, double b) { return Bits(a) == Bits(b) || (std::isnan(a) && std::isnan(b)); }

::testing::AssertionResult SameSignal(const Signal& a, const Signal& b) {
  // The length comes from a alone, so b must hold at least as many samples. The first differing
  // index ends the search and is the one reported.
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (!SameBits(a[k].re, b[k].re) || !SameBits(a[k].im, b[k].im)) {
      return ::testing::AssertionFailure() << "index " << k << ": (" << a[k].re << ", " << a[k].im << ") vs ("
                                           << b[k].re << ", " << b[k].im << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

// Turns a refused count into an exception, so a test that needs a plan fails with the size named
// instead of going on with an empty result. Tests of the refusal itself call FFTPlan::Make
// directly.
FFTPlan MakePlan(unsigned count, FFTPlan::Kernels kernels) {
  FFTPlan::Made made = FFTPlan::Make(count, nullptr, kernels);
  if (!made) throw std::runtime_error("no plan for N = " + std::to_string(count));
  return std::move(*made.plan);
}

// Keeps a plan together with the scratch it needs and the pool it may use. The scratch is shared
// by all calls on the object, so two transforms must not run on one Plan at the same time. The
// pool is borrowed, has to outlive the object, and null means no pool.
struct Plan {
  explicit Plan(unsigned count, FFTPlan::Kernels kernels = FFTPlan::Kernels::fastest, WorkerPool* workers = nullptr)
      : plan(MakePlan(count, kernels)), work(plan.ScratchDoubles()), pool(workers) {}
  // Writes to a fresh signal, so the input stays intact and can be handed to the reference
  // afterwards. In-place calls and output passes have to go to the inner plan directly.
  Signal Forward(const Signal& in) {
    Signal out(in.size());
    plan.Forward(in.data(), out.data(), work.data(), pool);
    return out;
  }
  Signal Inverse(const Signal& in) {
    Signal out(in.size());
    plan.Inverse(in.data(), out.data(), work.data(), pool);
    return out;
  }
  // Must stay declared before work: members are initialised in this order, and the size of work is
  // asked from the finished plan.
  FFTPlan plan;
  std::vector<double> work;
  WorkerPool* pool;
};

// The kernel sets this processor runs: the plain one always, SSE2 on x86-64,
// and the fastest (AVX where present, else the same as one of the others).
std::vector<FFTPlan::Kernels> KernelSetsHere() {
  std::vector<FFTPlan::Kernels> sets;
  for (const auto kernels : {FFTPlan::Kernels::portable, FFTPlan::Kernels::sse2, FFTPlan::Kernels::fastest}) {
    // A set the processor can't run is left out here, so the tests that loop over the list need no
    // check of their own.
    if (FFTPlan::Available(kernels)) sets.push_back(kernels);
  }
  return sets;
}

Signal ReferenceForward(const Signal& in) {
  Signal out(in.size());
  // Two doubles of scratch a sample, that is room for one complex copy of the signal: 2048 doubles
  // for 1024 samples.
  std::vector<double> work(2 * in.size());
  ReferenceForwardFFT(in.data(), out.data(), static_cast<unsigned>(in.size()), work.data());
  return out;
}

Signal ReferenceInverse(const Signal& in) {
  Signal out(in.size());
  std::vector<double> work(2 * in.size());
  ReferenceInverseFFT(in.data(), out.data(), static_cast<unsigned>(in.size()), work.data());
  return out;
}

// Inputs that exercise every rounding corner the butterflies can meet.
std::vector<std::pair<std::string, Signal>> BitTestInputs(unsigned count, std::mt19937_64& random) {
  std::normal_distribution<double> gauss;
  // Both ends are included, so count must be at least 1; with 0 the unsigned upper bound would
  // wrap.
  std::uniform_int_distribution<unsigned> index(0, count - 1);
  std::uniform_int_distribution<int> coin(0, 1);
  const double inf = std::numeric_limits<double>::infinity();
  const double subnormal = std::numeric_limits<double>::denorm_min();
  // The order of the list is part of its contract: callers that want a single signal take front()
  // for the plain random data and back() for the mixed specials. New kinds belong in between.
  std::vector<std::pair<std::string, Signal>> inputs;

  Signal randomData(count);
  for (Complex& c : randomData) c = Complex(gauss(random), gauss(random));
  inputs.push_back({"random", randomData});

  // Signed zeros only: the sign of every zero result depends on the exact
  // operations (x - 0*y is not x when x is -0).
  Signal zeros(count);
  for (Complex& c : zeros) c = Complex(coin(random) ? 0.0 : -0.0, coin(random) ? 0.0 : -0.0);
  inputs.push_back({"signed zeros", zeros});

  Signal tinyValues(count);
  for (Complex& c : tinyValues) {
    // One to seven times the smallest subnormal, so halving or scaling such a value has to round
    // within very few bits. The imaginary part next to it lies around the border between subnormal
    // and normal numbers.
    const double a = subnormal * (1 + index(random) % 7);
    const double b = std::numeric_limits<double>::min() * gauss(random);
    c = Complex(coin(random) ? a : -a, coin(random) ? b : -0.0);
  }
  inputs.push_back({"subnormals", tinyValues});

  Signal magnitudes(count);
  for (Complex& c : magnitudes) {
    // The real parts spread over some 600 decades, so in many sums the smaller operand vanishes
    // entirely and the order of the additions decides what is left.
    const double exponent = std::uniform_real_distribution<double>(-300, 300)(random);
    c = Complex(gauss(random) * std::pow(10.0, exponent), gauss(random) * 1e-300);
  }
  inputs.push_back({"huge and tiny", magnitudes});

  Signal overflowing(count);
  // The largest double is about 1.8e308, so adding two imaginary parts of 1.7e308 already gives
  // infinity. Later stages can then subtract infinities and produce NaN, which both forms must do
  // at the same indices.
  for (Complex& c : overflowing) c = Complex(1e308 * (coin(random) ? 1 : -1), 1.7e308);
  inputs.push_back({"overflowing sums", overflowing});

  // The zeros matter here, because infinity times zero is NaN. The two draws may hit the same
  // index; the second then replaces the first, and at least one infinity remains.
  Signal oneInfinity = zeros;
  oneInfinity[index(random)] = Complex(-inf, 0.0);
  oneInfinity[index(random)] = Complex(1.0, inf);
  inputs.push_back({"infinities among zeros", oneInfinity});

  Signal oneNaN = randomData;
  oneNaN[index(random)].im = std::numeric_limits<double>::quiet_NaN();
  inputs.push_back({"a NaN", oneNaN});

  Signal mixed(count);
  for (Complex& c : mixed) {
    // Rebuilt for each sample, so the last entry is a new random number every time. The index is
    // below count, so all nine entries can be drawn once there are at least nine samples; with 4
    // samples the first four can.
    const double pool[] = {0.0, -0.0, subnormal, -subnormal, 1e-310, 1e300, -1e300, 1.0, gauss(random)};
    c = Complex(pool[index(random) % 9], pool[index(random) % 9]);
  }
  inputs.push_back({"mixed specials", mixed});
  return inputs;
}

TEST(Transforms, FastPathEqualsLiteralFormBitForBitOnEveryPowerOfTwo) {
  // The seed is fixed so that a failure can be repeated. The generator runs on through all sets
  // and sizes, so each set meets different data and is compared with the reference, not with
  // another set.
  std::mt19937_64 random(20240611);
  for (const auto kernels : KernelSetsHere()) {
    for (unsigned count = 2; count <= 65536; count *= 2) {
      // One plan and its scratch serve all eight inputs in both directions. Infinities or NaNs
      // left in the scratch by one input must therefore not reach the result of the next.
      Plan plan(count, kernels);
      const char* set = plan.plan.KernelName();
      for (const auto& [name, input] : BitTestInputs(count, random)) {
        EXPECT_TRUE(SameSignal(plan.Forward(input), ReferenceForward(input)))
            << set << " forward, N = " << count << ", " << name;
        EXPECT_TRUE(SameSignal(plan.Inverse(input), ReferenceInverse(input)))
            << set << " inverse, N = " << count << ", " << name;
      }
    }
  }
}

// The definition, summed in long double with exact angles.
Signal DirectForward(const Signal& in) {
  // Signed on purpose: the centred indices j - n/2 and k - n/2 are negative in the first half, and
  // unsigned ones would wrap.
  const long long n = static_cast<long long>(in.size());
  const long double twoPi = 6.283185307179586476925286766559L;
  Signal out(in.size());
  for (long long k = 0; k < n; ++k) {
    long double re = 0, im = 0;
    for (long long j = 0; j < n; ++j) {
      // The integer product is reduced modulo n before it becomes an angle, which drops whole
      // turns without rounding. For n = 8, j = 0, k = 1 the product is (-4)(-3) = 12, the
      // remainder 4, and the angle pi. A negative remainder is fine, as it differs by one whole
      // turn.
      const long double angle = twoPi * static_cast<long double>(((j - n / 2) * (k - n / 2)) % n) / n;
      const long double c = std::cos(angle), s = std::sin(angle);
      re += in[j].re * c - in[j].im * s;
      im += in[j].re * s + in[j].im * c;
    }
    // Rounded to double only here, after the whole sum. No factor 1/n is applied: the forward
    // transform is the plain sum.
    out[k] = Complex(static_cast<double>(re), static_cast<double>(im));
  }
  return out;
}

// Each pass split among 2 .. 8 threads, at sizes of both parities of the
// middle stages in every kernel set, gives the bits of one thread.
TEST(Transforms, ThreadsChangeNoBit) {
  std::mt19937_64 random(99);
  for (const unsigned threads : {2u, 3u, 5u, 8u}) {
    WorkerPool pool(threads);
    for (const auto kernels : KernelSetsHere()) {
      for (const unsigned count : {8192u, 16384u, 65536u}) {
        // Built without a pool, this plan gives the single-threaded bits that the shared one has
        // to reproduce. Each has its own scratch, so neither sees what the other left.
        Plan alone(count, kernels);
        Plan shared(count, kernels, &pool);
        const auto inputs = BitTestInputs(count, random);
        // Takes the plain random signal and the mixed specials, the first and last of the list.
        // The braces copy both pairs, and the copies live until the loop ends.
        for (const auto& [name, input] : {inputs.front(), inputs.back()}) {
          EXPECT_TRUE(SameSignal(shared.Forward(input), alone.Forward(input)))
              << threads << " threads, " << alone.plan.KernelName() << ", N = " << count << ", " << name;
          EXPECT_TRUE(SameSignal(shared.Inverse(input), alone.Inverse(input)))
              << threads << " threads, " << alone.plan.KernelName() << ", N = " << count << ", " << name;
        }
      }
    }
  }
}

// An output pass sees every output index once, each after its value is
// stored, and gives the bits of the same loop run after the transform, in
// place and not, at any thread count and size (shared or not, every kernel
// set).
TEST(Transforms, AnOutputPassGivesTheBitsOfTheLoopAfterTheTransform) {
  std::mt19937_64 random(7);
  for (const unsigned threads : {1u, 3u, 8u}) {
    WorkerPool pool(threads);
    for (const auto kernels : KernelSetsHere()) {
      for (const unsigned count : {1u, 4u, 64u, 4096u, 16384u, 32768u}) {
        Plan plan(count, kernels, &pool);
        const Signal input = BitTestInputs(count, random).back().second;
        Signal factor(count);
        // The factor changes from index to index, 1 + 0i at 0 and cos 0.1 + i sin 0.3 at 1, so
        // scaling a sample with its neighbour's factor can show in the bits.
        for (unsigned k = 0; k < count; ++k) factor[k] = Complex(std::cos(0.1 * k), std::sin(0.3 * k));
        for (const bool inverse : {false, true}) {
          // Same plan and pool but no pass; the scaling follows in a plain loop on this thread. A
          // difference later on thus comes from the pass or from working in place.
          Signal expected = inverse ? plan.Inverse(input) : plan.Forward(input);
          for (unsigned k = 0; k < count; ++k) expected[k] = expected[k] * factor[k];
          for (const bool inPlace : {false, true}) {
            Signal out = inPlace ? input : Signal(count);
            // Atomic because blocks of the pass may run on several threads. The counters start at
            // zero for each combination of direction and placement.
            std::vector<std::atomic<int>> visits(count);
            // Works on the transform's own output buffer through the reference to out. Blocks must
            // not overlap, since out[k] is read and written without a lock, and a call before
            // out[k] is final would scale a stale value.
            auto scale = [&](std::size_t begin, std::size_t end) {
              for (std::size_t k = begin; k < end; ++k) {
                out[k] = out[k] * factor[k];
                ++visits[k];
              }
            };
            const FFTPlan::OutputPass pass(scale);
            // In place, the source and the destination are the same buffer, which was filled with
            // the input above. The separate case starts from an output that holds none of it.
            const Complex* from = inPlace ? out.data() : input.data();
            if (inverse) {
              plan.plan.Inverse(from, out.data(), plan.work.data(), &pool, &pass);
            } else {
              plan.plan.Forward(from, out.data(), plan.work.data(), &pool, &pass);
            }
            const std::string what = std::to_string(threads) + " threads, " + plan.plan.KernelName() +
                                     ", N = " + std::to_string(count) + (inverse ? ", inverse" : ", forward") +
                                     (inPlace ? ", in place" : "");
            EXPECT_TRUE(SameSignal(out, expected)) << what;
            // Counted apart from the bits, because scaling twice or not at all leaves no trace
            // where the sample is NaN or the factor is 1.
            for (unsigned k = 0; k < count; ++k) ASSERT_EQ(visits[k].load(), 1) << what << ", index " << k;
          }
        }
      }
    }
  }
}

TEST(Transforms, APlanIsReadyOrSaysWhyNot) {
  for (const unsigned count : {0u, 3u, 48u, 1000u}) {
    const FFTPlan::Made made = FFTPlan::Make(count, nullptr);
    EXPECT_FALSE(made) << count;
    EXPECT_EQ(made.error, FFTPlan::Error::notPowerOfTwo) << count;
  }
  // The tables of the chosen set only: three arrays, each released once,
  // and every failed allocation reported as such with nothing kept.
  for (const auto kernels : KernelSetsHere()) {
    CountingAllocator counter;
    {
      // The inner scope ends the plan's life before the live blocks are looked at, while the
      // allocator it came from still exists.
      const FFTPlan::Made made = FFTPlan::Make(1024, &counter, kernels);
      ASSERT_TRUE(made);
      // Two doubles a sample. The caller provides this scratch, so it is not among the three
      // allocations counted next.
      EXPECT_EQ(made.plan->ScratchDoubles(), 2048u);
      EXPECT_EQ(counter.allocations, 3);
    }
    EXPECT_TRUE(counter.live.empty());
    // Refuses the first, second and third request in turn. With failAt = 3 two arrays are already
    // held and have to be given back.
    for (int failAt = 1; failAt <= 3; ++failAt) {
      CountingAllocator allocator;
      allocator.failAt = failAt;
      const FFTPlan::Made made = FFTPlan::Make(1024, &allocator, kernels);
      EXPECT_FALSE(made);
      EXPECT_EQ(made.error, FFTPlan::Error::outOfMemory);
      // The failed result is still in scope here, so the blocks must have been released inside
      // Make and not by a later destructor.
      EXPECT_EQ(allocator.live.size(), 0u);
      EXPECT_EQ(allocator.badReleases, 0);
    }
  }
  // One sample: the identity.
  Plan one(1);
  const Signal x{Complex(-2.5, 0.125)};
  EXPECT_TRUE(SameSignal(one.Forward(x), x));
  EXPECT_TRUE(SameSignal(one.Inverse(x), x));
}

TEST(Transforms, ForwardMatchesTheDefinition) {
  std::mt19937_64 random(7);
  std::normal_distribution<double> gauss;
  // The definition costs n * n terms, 262144 at 512 samples, which is why the sizes stop there.
  for (unsigned count : {2u, 4u, 8u, 64u, 512u}) {
    Signal input(count);
    for (Complex& c : input) c = Complex(gauss(random), gauss(random));
    const Signal fast = Plan(count).Forward(input);
    const Signal exact = DirectForward(input);
    // The bound below grows with the size: about 2.8e-12 for 2 samples and 2.3e-10 for 512.
    double worst = 0;
    for (unsigned k = 0; k < count; ++k) worst = std::max(worst, abs(fast[k] - exact[k]));
    // The literal 6.28318530717959 differs from 2 pi by 3e-15 relative.
    EXPECT_LT(worst, 1e-12 * std::sqrt(static_cast<double>(count)) * std::log2(2.0 * count)) << "N = " << count;
  }
}

TEST(Transforms, ImpulsesAndConstants) {
  for (unsigned count : {2u, 4u, 16u, 1024u}) {
    Plan plan(count);
    const unsigned half = count / 2;
    Signal impulse(count);
    // The centre index stands for position 0, where each angle is 0, so every output is 1 with no
    // rounding and can be compared exactly.
    impulse[half] = Complex(1.0, 0.0);
    for (const Complex& c : plan.Forward(impulse)) {
      EXPECT_EQ(c.re, 1.0);
      EXPECT_EQ(c.im, 0.0);
    }
    // The inverse carries the factor 1/N: N ones add up to N at the centre, and the result there
    // has to be 1.
    const Signal back = plan.Inverse(Signal(count, Complex(1.0, 0.0)));
    for (unsigned k = 0; k < count; ++k) {
      EXPECT_NEAR(back[k].re, k == half ? 1.0 : 0.0, 1e-15) << k;
      EXPECT_NEAR(back[k].im, 0.0, 1e-15) << k;
    }

    // A shifted impulse carries exp(+2 pi i (k - N/2) / N).
    Signal shifted(count);
    // One step right of the centre, index 9 of 16. With 2 samples the index wraps to 0, which
    // stands for position -1 and is the same as +1 in a period of 2.
    shifted[(half + 1) % count] = Complex(1.0, 0.0);
    const Signal ramp = plan.Forward(shifted);
    for (unsigned k = 0; k < count; ++k) {
      // k becomes a double before half is taken off; in unsigned arithmetic the first half of the
      // indices would wrap. For 4 samples the angles are -pi, -pi/2, 0 and pi/2.
      const double angle = 2 * std::numbers::pi * (static_cast<double>(k) - half) / count;
      EXPECT_NEAR(ramp[k].re, std::cos(angle), 1e-12) << k;
      EXPECT_NEAR(ramp[k].im, std::sin(angle), 1e-12) << k;
    }

    const Complex v(0.75, -1.25);
    // A constant gathers at the centre as N times its value, 768 - 1280i for 1024 samples. The
    // tolerance grows with N accordingly.
    const Signal peak = plan.Forward(Signal(count, v));
    for (unsigned k = 0; k < count; ++k) {
      EXPECT_NEAR(peak[k].re, k == half ? count * v.re : 0.0, 1e-13 * count) << k;
      EXPECT_NEAR(peak[k].im, k == half ? count * v.im : 0.0, 1e-13 * count) << k;
    }
  }
}

TEST(Transforms, TwoSamples) {
  Plan plan(2);
  // Index 0 is frequency -1, where x0 sits at position -1 and gets the factor -1: 5 - 3 = 2 and -2
  // - 1 = -3. Index 1 is frequency 0, the plain sum.
  const Signal out = plan.Forward({Complex(3.0, 1.0), Complex(5.0, -2.0)});
  EXPECT_EQ(out[0].re, 2.0);  // x1 - x0
  EXPECT_EQ(out[0].im, -3.0);
  EXPECT_EQ(out[1].re, 8.0);  // x0 + x1
  EXPECT_EQ(out[1].im, -1.0);
}

TEST(Transforms, RoundTripOnEveryPowerOfTwo) {
  std::mt19937_64 random(11);
  std::normal_distribution<double> gauss;
  for (unsigned count = 2; count <= 65536; count *= 2) {
    Signal input(count);
    for (Complex& c : input) c = Complex(gauss(random), gauss(random));
    Plan plan(count);
    const Signal back = plan.Inverse(plan.Forward(input));
    double worst = 0;
    for (unsigned k = 0; k < count; ++k) worst = std::max(worst, abs(back[k] - input[k]));
    // The bound follows the number of stages: 6.4e-15 for 2 samples, 5.4e-14 for 65536.
    EXPECT_LT(worst, 4e-16 * std::log2(2.0 * count) * 8) << "N = " << count;
  }
}

TEST(Transforms, InPlaceGivesTheSameBits) {
  std::mt19937_64 random(5);
  for (unsigned count : {2u, 4u, 8u, 16u, 32u, 2048u}) {
    Plan plan(count);
    const Signal input = BitTestInputs(count, random).front().second;
    Signal data = input;
    // Calls the inner plan because the wrapper always writes to a new signal. Input and output are
    // one buffer here.
    plan.plan.Forward(data.data(), data.data(), plan.work.data());
    EXPECT_TRUE(SameSignal(data, plan.Forward(input))) << count;
    // The forward transform has overwritten data, so the input is restored before each further
    // in-place call.
    data = input;
    plan.plan.Inverse(data.data(), data.data(), plan.work.data());
    EXPECT_TRUE(SameSignal(data, plan.Inverse(input))) << count;
    data = input;
    std::vector<double> work(2 * count);
    ReferenceForwardFFT(data.data(), data.data(), count, work.data());
    EXPECT_TRUE(SameSignal(data, ReferenceForward(input))) << count;
  }
}

TEST(ComplexArithmetic, ExponentialAndRealDifference) {
  const Complex one = exp(Complex(0.0, 0.0));
  // Compared as bits, so an imaginary part of -0.0 would fail the next check.
  EXPECT_EQ(Bits(one.re), Bits(1.0));
  EXPECT_EQ(Bits(one.im), Bits(0.0));
  // With a real part of 0 the scale is exactly 1, and the result must be the bare cosine and sine,
  // also for a negative angle and one of many turns.
  for (double y : {0.3, -2.0, 1e5}) {
    const Complex e = exp(Complex(0.0, y));
    EXPECT_EQ(Bits(e.re), Bits(std::cos(y)));
    EXPECT_EQ(Bits(e.im), Bits(std::sin(y)));
  }
  const Complex d = Complex(1.0, 2.0) - 3.0;
  EXPECT_EQ(d.re, -2.0);
  EXPECT_EQ(d.im, 2.0);
  // (1 + 2i)(3 - i) = 3 + 2 + (6 - 1)i; small integers keep it exact.
  const Complex p = Complex(1.0, 2.0) * Complex(3.0, -1.0);
  EXPECT_EQ(p.re, 5.0);
  EXPECT_EQ(p.im, 5.0);
  // i * i = -1 exactly, and i turns a sample a quarter turn.
  const Complex minusOne = kImaginaryUnit * kImaginaryUnit;
  EXPECT_EQ(minusOne.re, -1.0);
  EXPECT_EQ(minusOne.im, 0.0);
  const Complex turned = kImaginaryUnit * Complex(3.0, 4.0);
  EXPECT_EQ(turned.re, -4.0);
  EXPECT_EQ(turned.im, 3.0);
}

}  // namespace

// The self-sorting transform of the general model: its own bits, the same
// for every kernel set, thread count, aliasing and output pass, and at least
// as close to the definition as the literal form.
struct SelfSortingRun {
  SelfSortingRun(unsigned count, SelfSortingFFT::Kernels kernels) {
    SelfSortingFFT::Made made = SelfSortingFFT::Make(count, nullptr, kernels);
    if (!made) throw std::runtime_error("no self-sorting plan for N = " + std::to_string(count));
    plan.emplace(std::move(*made.plan));
    work.resize(plan->ScratchDoubles());
  }
  // in to a new array (or in place), with an output pass that multiplies by
  // factor and counts its visits, on the pool.
  Signal Run(const Signal& in, bool inverse, WorkerPool* pool = nullptr, bool inPlace = false,
             const Signal* factor = nullptr) {
    Signal out = inPlace ? in : Signal(in.size());
    visits = std::vector<std::atomic<int>>(in.size());
    auto scale = [&](std::size_t begin, std::size_t end) {
      for (std::size_t k = begin; k < end; ++k) {
        if (factor != nullptr) out[k] = out[k] * (*factor)[k];
        ++visits[k];
      }
    };
    const SelfSortingFFT::OutputPass pass(scale);
    const Complex* from = inPlace ? out.data() : in.data();
    if (inverse) {
      plan->Inverse(from, out.data(), work.data(), pool, &pass);
    } else {
      plan->Forward(from, out.data(), work.data(), pool, &pass);
    }
    return out;
  }
  std::optional<SelfSortingFFT> plan;
  std::vector<double> work;
  std::vector<std::atomic<int>> visits;
};

TEST(SelfSortingTransform, SameBitsForEveryKernelSetThreadCountAndAliasing) {
  std::mt19937_64 random(26);
  WorkerPool three(3), eight(8);
  for (unsigned count = 1; count <= 65536; count *= 2) {
    SelfSortingRun portable(count, SelfSortingFFT::Kernels::portable);
    SelfSortingRun fastest(count, SelfSortingFFT::Kernels::fastest);
    Signal factor(count);
    for (unsigned k = 0; k < count; ++k) factor[k] = Complex(std::cos(0.1 * k), std::sin(0.3 * k));
    for (const auto& [name, input] : BitTestInputs(count, random)) {
      for (const bool inverse : {false, true}) {
        const std::string what = std::string(fastest.plan->KernelName()) + ", N = " + std::to_string(count) +
                                 (inverse ? ", inverse, " : ", forward, ") + name;
        const Signal expected = portable.Run(input, inverse);
        EXPECT_TRUE(SameSignal(fastest.Run(input, inverse), expected)) << what;
        if (name != "random" && name != "mixed specials") continue;
        Signal scaled = expected;
        for (unsigned k = 0; k < count; ++k) scaled[k] = scaled[k] * factor[k];
        for (WorkerPool* pool : {&three, &eight}) {
          for (const bool inPlace : {false, true}) {
            EXPECT_TRUE(SameSignal(fastest.Run(input, inverse, pool, inPlace, &factor), scaled))
                << what << ", " << pool->ThreadCount() << " threads" << (inPlace ? ", in place" : "");
            for (unsigned k = 0; k < count; ++k) ASSERT_EQ(fastest.visits[k].load(), 1) << what << ", index " << k;
          }
        }
      }
    }
  }
}

// The definition in long double with exact angles (a table of the N roots).
Signal DirectTransform(const Signal& in, bool inverse) {
  const long long n = static_cast<long long>(in.size());
  const long double twoPi = 6.283185307179586476925286766559L;
  std::vector<long double> c(n), s(n);
  for (long long m = 0; m < n; ++m) {
    c[m] = std::cos(twoPi * m / n);
    s[m] = (inverse ? -1 : 1) * std::sin(twoPi * m / n);
  }
  Signal out(in.size());
  for (long long k = 0; k < n; ++k) {
    long double re = 0, im = 0;
    for (long long j = 0; j < n; ++j) {
      const long long m = (((j - n / 2) * (k - n / 2)) % n + n) % n;
      re += in[j].re * c[m] - in[j].im * s[m];
      im += in[j].re * s[m] + in[j].im * c[m];
    }
    out[k] = inverse ? Complex(static_cast<double>(re / n), static_cast<double>(im / n))
                     : Complex(static_cast<double>(re), static_cast<double>(im));
  }
  return out;
}

TEST(SelfSortingTransform, AtLeastAsCloseToTheDefinitionAsTheLiteralForm) {
  std::mt19937_64 random(4);
  std::normal_distribution<double> gauss;
  // Up to 1024: the long-double sums are software arithmetic on arm64 (under
  // qemu in script/test-arm64), and the margin is the same at every size.
  for (unsigned count = 2; count <= 1024; count *= 2) {
    SelfSortingRun selfSorting(count, SelfSortingFFT::Kernels::fastest);
    Plan literal(count);
    for (const bool inverse : {false, true}) {
      double selfSortingError = 0, literalError = 0, norm = 0;
      for (int trial = 0; trial < 3; ++trial) {
        Signal input(count);
        for (Complex& c : input) c = Complex(gauss(random), gauss(random));
        const Signal exact = DirectTransform(input, inverse);
        const Signal ours = selfSorting.Run(input, inverse);
        const Signal theirs = inverse ? literal.Inverse(input) : literal.Forward(input);
        for (unsigned k = 0; k < count; ++k) {
          selfSortingError += std::pow(abs(ours[k] - exact[k]), 2);
          literalError += std::pow(abs(theirs[k] - exact[k]), 2);
          norm += std::pow(abs(exact[k]), 2);
        }
      }
      const double ours = std::sqrt(selfSortingError / norm), theirs = std::sqrt(literalError / norm);
      EXPECT_LE(ours, std::max(theirs, 1.2e-16)) << "N = " << count << (inverse ? ", inverse" : ", forward");
    }
  }
}

// The same bits on every processor: a fingerprint of the transforms of an
// input made without libm, recorded on x86-64 (AVX) and held to on arm64
// (script/test-arm64, plain C++ kernels). Another fingerprint here means the
// two machines' results differ somewhere.
TEST(SelfSortingTransform, TheSameBitsOnEveryProcessor) {
  std::uint64_t fingerprint = 1469598103934665603ull;
  auto mix = [&](double x) {
    fingerprint = (fingerprint ^ Bits(x)) * 1099511628211ull;
  };
  for (const unsigned count : {8u, 64u, 2048u, 8192u}) {
    Signal input(count);
    for (unsigned i = 0; i < count; ++i)
      input[i] = Complex(static_cast<double>((i * 37u) % 101u) / 64.0 - 0.75, static_cast<double>((i * i) % 17u) / 3.0);
    SelfSortingRun run(count, SelfSortingFFT::Kernels::fastest);
    for (const bool inverse : {false, true})
      for (const Complex& c : run.Run(input, inverse)) {
        mix(c.re);
        mix(c.im);
      }
  }
  EXPECT_EQ(fingerprint, 0x0b2f66d954d0c83bull) << std::hex << fingerprint;
}
