// CPropagator: each term of the step on its own, the half-step convention of
// the reads, and the two failures.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <vector>

#include "engine/CPropagator.h"
#include "engine/Complex.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

// Runs CPropagator on small grids with known answers: the constructor takes a field and its
// frequency axis, setters switch on single terms, steps advance the field, and GetField or
// GetSpectrum fills a buffer to compare. Because a read takes off half a nonlinear step, the loss
// and Kerr tests compare a read before the step with one after it, not with the input. Further
// tests hold the two kinds of step against each other, and the last ones construct with bad counts
// or failing allocations and check IsReady and the message.
constexpr double kPi = 3.14159265359;  // the run's frequency axis uses this value

// Time and frequency grids as the run makes them.
struct Grid {
  // With 256 samples and a time scale of 10, dT is 20 / 256 = 0.078125 and t runs from -10 to
  // 9.921875, one step short of +10.
  Grid(int count, double timeScale) : n(count), dT(2 * timeScale / count), t(count), omega(count) {
    for (int i = 0; i < count; ++i) {
      t[i] = i * dT - timeScale;
      // Centred like t: sample 0 is -kPi / dT, sample count / 2 is exactly zero, and the spacing
      // is kPi / timeScale. The integer halves need an even count.
      omega[i] = ((i - count / 2) * (kPi / dT)) / (count / 2);
    }
  }
  int n;
  double dT;
  std::vector<double> t;
  std::vector<double> omega;
};

std::vector<Complex> ChirpedSech(const Grid& grid) {
  std::vector<Complex> field(grid.n);
  for (int i = 0; i < grid.n; ++i) {
    const double a = 1 / std::cosh(grid.t[i]);
    // The phase 0.3 t leaves the power at sech^2, with its peak of 1 at t = 0, but makes both
    // parts nonzero, so an error in either shows.
    field[i] = Complex(a * std::cos(0.3 * grid.t[i]), a * std::sin(0.3 * grid.t[i]));
  }
  return field;
}

// In radians between -pi and pi, so two phases can be subtracted only where neither is near that
// jump.
double Phase(const Complex& c) { return std::atan2(c.im, c.re); }

TEST(Propagator, WithoutDispersionTheOperatorIsExactlyOneAndTheLinearPartReturnsTheField) {
  const Grid grid(256, 10);
  const std::vector<Complex> input = ChirpedSech(grid);
  RecordingSink sink;
  CPropagator propagator(input.data(), grid.omega.data(), grid.dT, 0.01, grid.n, &sink);
  ASSERT_TRUE(propagator.IsReady());
  propagator.SetDispersion(0.0, 0.0);
  for (int k = 0; k < grid.n; ++k) {
    // Exact equality is meant: a zero exponent gives 1 and 0 without rounding, and a transform's
    // scale factor folded into the operator would fail here.
    EXPECT_EQ(propagator.DispersionOperator()[k].re, 1.0);
    EXPECT_EQ(propagator.DispersionOperator()[k].im, 0.0);
  }
  std::vector<Complex> out(grid.n);
  propagator.GetField(out.data());
  for (int i = 0; i < grid.n; ++i) {  // gamma = alpha = 0: the input exactly
    EXPECT_EQ(out[i].re, input[i].re);
    EXPECT_EQ(out[i].im, input[i].im);
  }
  // Stepping brings in rounding, so from here the field is held to 1e-14 instead of to equality.
  for (int s = 0; s < 10; ++s) propagator.StepKerr();
  propagator.GetField(out.data());
  for (int i = 0; i < grid.n; ++i) EXPECT_NEAR(abs(out[i] - input[i]), 0.0, 1e-14);
  EXPECT_TRUE(sink.messages.empty());
}

TEST(Propagator, LossAloneScalesTheMagnitudeAndKeepsThePhase) {
  const Grid grid(128, 10);
  const std::vector<Complex> input = ChirpedSech(grid);
  const double h = 0.05, alpha = 0.8;
  CPropagator propagator(input.data(), grid.omega.data(), grid.dT, h, grid.n);
  propagator.SetLoss(alpha);
  propagator.SetDispersion(0.0, 0.0);
  std::vector<Complex> before(grid.n), after(grid.n);
  // This read has half a step's loss undone, a gain of exp(alpha h / 4). The read after the step
  // has the same gain, so it cancels in the comparison.
  propagator.GetField(before.data());
  propagator.StepKerr();
  propagator.GetField(after.data());
  // A real factor: the magnitude shrinks by exp(-alpha h / 2), the phase stays.
  const double factor = std::exp(-alpha * h / 2);
  for (int i = 0; i < grid.n; ++i) {
    EXPECT_NEAR(abs(after[i] - factor * before[i]), 0.0, 1e-15) << i;
    // The phase of a tiny value is mostly rounding. The samples kept lie within about |t| = 5.3,
    // where 0.3 t stays below 1.6 and cannot wrap.
    if (abs(before[i]) > 1e-2) {
      EXPECT_NEAR(Phase(after[i]), Phase(before[i]), 1e-13) << i;
    }
  }
}

TEST(Propagator, KerrAloneTurnsThePhaseByGammaPowerStep) {
  const Grid grid(128, 10);
  const std::vector<Complex> input = ChirpedSech(grid);
  const double h = 0.02, gamma = 3.0;
  CPropagator propagator(input.data(), grid.omega.data(), grid.dT, h, grid.n);
  propagator.SetNonlinearity(gamma);
  propagator.SetDispersion(0.0, 0.0);
  std::vector<Complex> before(grid.n), after(grid.n);
  // Kerr leaves the power alone, so both reads are turned back by the same half step and differ by
  // one whole step's turn.
  propagator.GetField(before.data());
  propagator.StepKerr();
  propagator.GetField(after.data());
  for (int i = 0; i < grid.n; ++i) {
    const double power = abs(input[i]) * abs(input[i]);
    EXPECT_NEAR(abs(after[i]), abs(input[i]), 1e-15) << i;
    // At the centre, where the power is 1, this is 3 * 1 * 0.02 = 0.06 rad.
    const double turn = gamma * power * h;
    EXPECT_NEAR(abs(after[i] - before[i] * Complex(std::cos(turn), std::sin(turn))), 0.0, 1e-15) << i;
  }
}

TEST(Propagator, TheFirstReadIsTheInputWithHalfANonlinearStepRemoved) {
  // No leading half step is applied at construction, so trace 0 is not the
  // input but input * exp(-(h/2) (i g |A|^2 - a/2)).
  const Grid grid(128, 10);
  const std::vector<Complex> input = ChirpedSech(grid);
  const double h = 0.05, gamma = 2.0, alpha = 0.4;
  CPropagator propagator(input.data(), grid.omega.data(), grid.dT, h, grid.n);
  propagator.SetLoss(alpha);
  propagator.SetNonlinearity(gamma);
  std::vector<Complex> read(grid.n);
  propagator.GetField(read.data());
  double largestTurn = 0;
  for (int i = 0; i < grid.n; ++i) {
    const double power = abs(input[i]) * abs(input[i]);
    // At the centre the exponent is (0.2 - 2i) * 0.025 = 0.005 - 0.05i: the read is about 0.5%
    // larger than the input and turned back by 0.05 rad.
    const Complex expected = input[i] * exp(Complex(alpha / 2, -gamma * power) * (h / 2));
    EXPECT_NEAR(abs(read[i] - expected), 0.0, 1e-15) << i;
    largestTurn = std::max(largestTurn, abs(read[i] - input[i]));
  }
  // Guards the comparison above: with a negligible half step it would also pass for a read that
  // returned the plain input.
  EXPECT_GT(largestTurn, 1e-3) << "the read differs from the input by the half step";
}

// A soliton-like pulse with dispersion, loss and Kerr, stepped both ways.
std::vector<Complex> Propagate(bool generalized, double ramanTime, double steepening, const std::vector<Complex>& input,
                               const Grid& grid) {
  // Fifty steps of 0.01 cover a distance of 0.5, enough for a Kerr turn of about 1 rad at the
  // peak. The two runs being compared differ only in the step called and in the last two setters.
  CPropagator propagator(input.data(), grid.omega.data(), grid.dT, 0.01, grid.n);
  propagator.SetLoss(0.1);
  propagator.SetDispersion(-1.0, 0.05);
  propagator.SetNonlinearity(2.0);
  propagator.SetRamanTime(ramanTime);
  propagator.SetSelfSteepening(steepening);
  for (int s = 0; s < 50; ++s) {
    if (generalized) {
      propagator.StepGeneralized();
    } else {
      propagator.StepKerr();
    }
  }
  std::vector<Complex> out(grid.n);
  propagator.GetField(out.data());
  return out;
}

TEST(Propagator, GeneralizedStepWithoutSteepeningAndRamanIsTheKerrStep) {
  const Grid grid(512, 20);
  const std::vector<Complex> input = ChirpedSech(grid);
  const std::vector<Complex> kerr = Propagate(false, 0, 0, input, grid);
  const std::vector<Complex> general = Propagate(true, 0, 0, input, grid);
  // The two steps may order their arithmetic differently, so they are held to rounding level, not
  // to equal bits.
  for (int i = 0; i < grid.n; ++i) EXPECT_NEAR(abs(kerr[i] - general[i]), 0.0, 1e-13) << i;
  // and the extra terms do act when asked for
  const std::vector<Complex> raman = Propagate(true, 0.1, 0, input, grid);
  double difference = 0;
  for (int i = 0; i < grid.n; ++i) difference = std::max(difference, abs(kerr[i] - raman[i]));
  // Without this, a generalized step that ignored T_R would pass the comparison above.
  EXPECT_GT(difference, 1e-3);
}

TEST(Propagator, AConstantFieldHasNoDerivativeSoSteepeningAndRamanDoNothing) {
  const Grid grid(64, 5);
  // The power is 0.36 + 0.09 = 0.45 at every sample, and the field joins itself at the window's
  // edge, so a periodic derivative is zero there too.
  const std::vector<Complex> input(grid.n, Complex(0.6, -0.3));
  const std::vector<Complex> kerr = Propagate(false, 0, 0, input, grid);
  const std::vector<Complex> general = Propagate(true, 0.2, 0.5, input, grid);
  for (int i = 0; i < grid.n; ++i) EXPECT_NEAR(abs(kerr[i] - general[i]), 0.0, 1e-13) << i;
}

TEST(Propagator, SpectrumOfAnImpulseIsTheTimeStepEverywhere) {
  const Grid grid(64, 8);
  std::vector<Complex> impulse(grid.n);
  // Sample 32 lies at t = 32 * 0.25 - 8 = 0, where exp(i w t) is 1 for every w. An impulse on
  // another sample would give a phase that varies with w.
  impulse[grid.n / 2] = Complex(1.0, 0.0);
  CPropagator propagator(impulse.data(), grid.omega.data(), grid.dT, 0.1, grid.n);
  propagator.SetDispersion(0.0, 0.0);
  std::vector<Complex> spectrum(grid.n);
  propagator.GetSpectrum(spectrum.data());
  for (const Complex& c : spectrum) {
    EXPECT_DOUBLE_EQ(c.re, grid.dT);
    EXPECT_EQ(c.im, 0.0);
  }
}

TEST(Propagator, RefusesACountThatIsNotAPowerOfTwo) {
  for (int count : {48, 0, -4, 1000}) {
    // The buffers get at least one element, because a negative count would turn into a huge vector
    // size and throw. The propagator still receives the count itself.
    std::vector<Complex> field(count > 0 ? count : 1);
    std::vector<double> omega(count > 0 ? count : 1);
    RecordingSink sink;
    CPropagator propagator(field.data(), omega.data(), 0.1, 0.1, count, &sink);
    EXPECT_FALSE(propagator.IsReady()) << count;
    // Fatal on purpose, since the lines below index the first message.
    ASSERT_EQ(sink.messages.size(), 1u) << count;
    EXPECT_EQ(sink.messages[0].text, "This code only works for fields with 2^n elements!");
    EXPECT_EQ(sink.messages[0].caption, "Fatal Error");
    EXPECT_EQ(sink.messages[0].icon, MessageIcon::error);
  }
}

TEST(Propagator, AnyFailedAllocationGivesTheMemoryMessageAndReleasesTheRest) {
  const Grid grid(48, 5);  // not a power of two as well: the memory check comes first
  const std::vector<Complex> field(grid.n);
  int allocations = 0;
  {
    // A first construction in which nothing is refused counts the allocations, so the loop below
    // follows the propagator if it gains or loses an array. The quiet sink takes the message about
    // the count of 48.
    CountingAllocator counter;
    RecordingSink quiet;
    CPropagator propagator(field.data(), grid.omega.data(), grid.dT, 0.1, grid.n, &quiet, &counter);
    allocations = counter.allocations;
  }
  // With a count of zero the loop would not run and the test would pass without checking anything.
  ASSERT_GT(allocations, 0);
  for (int failAt = 1; failAt <= allocations; ++failAt) {
    CountingAllocator allocator;
    allocator.failAt = failAt;
    RecordingSink sink;
    {
      // Declared after the sink and allocator, in its own scope, so that it is destroyed before
      // them and before the live blocks are checked.
      CPropagator propagator(field.data(), grid.omega.data(), grid.dT, 0.1, grid.n, &sink, &allocator);
      EXPECT_FALSE(propagator.IsReady());
    }
    ASSERT_EQ(sink.messages.size(), 1u) << failAt;
    EXPECT_EQ(sink.messages[0].text,
              "Unable to allocate the nessesary memory. Close some applications or increase your virtual memory.");
    EXPECT_EQ(sink.messages[0].caption, "Fatal Error");
    EXPECT_TRUE(allocator.live.empty()) << failAt;
    // The counter also treats a null pointer as a block it does not hold, so the array that was
    // refused must not be passed to Release.
    EXPECT_EQ(allocator.badReleases, 0);
  }
}

TEST(Propagator, WithoutASinkTheMessageGoesToStandardError) {
  std::vector<Complex> field(12);
  std::vector<double> omega(12);
  ::testing::internal::CaptureStderr();
  // The message is written during construction, so the capture has to begin before this line. The
  // expected line is the caption, a colon and the text.
  CPropagator propagator(field.data(), omega.data(), 0.1, 0.1, 12);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Fatal Error: This code only works for fields with 2^n elements!\n");
  EXPECT_FALSE(propagator.IsReady());
}

}  // namespace
