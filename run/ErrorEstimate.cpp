/*
 * Estimates the error of a run's last trace by comparing it with a finer run of the same case.
 * TruerEngineCase or TruerModelRun prepares the finer run and describes it in a
 * TruerRunDescription; once both have run, EstimateOutputError needs that same description to
 * scale the difference CompareOutputs finds. EstimateError does the like for two stores of
 * real-valued traces. A non-finite sample turns the figures into NaN, so a run that blew up cannot
 * pass for an accurate one.
 */
#include "run/ErrorEstimate.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/SimulationResults.h"
#include "engine/StepMethod.h"
#include "run/EngineValues.h"
#include "run/RunFileResults.h"

namespace {

// max |a - b| / max b over count values; 0 for two zero rows, and NaN as soon
// as either row holds a non-finite value.
double RelativeDifference(const double* a, const double* b, int count) {
  double worst = 0, peak = 0;
  for (int k = 0; k < count; ++k) {
    // Tested before the maxima, because std::max(worst, NaN) returns worst and would lose the NaN.
    if (!std::isfinite(a[k]) || !std::isfinite(b[k])) return std::numeric_limits<double>::quiet_NaN();
    worst = std::max(worst, std::abs(a[k] - b[k]));
    peak = std::max(peak, b[k]);
  }
  // Equal rows leave here, so two zero rows never reach 0 / 0. A difference against a row with no
  // positive value is infinite.
  if (worst == 0) return 0;
  return peak > 0 ? worst / peak : std::numeric_limits<double>::infinity();
}

double Magnitude(const Complex& a) { return std::sqrt(a.re * a.re + a.im * a.im); }

// max |a - b| / max |b|; 0 for two zero rows, NaN when either holds a non-finite value.
double RelativeFieldDifference(const Complex* a, const Complex* b, int count) {
  double worst = 0, peak = 0;
  for (int k = 0; k < count; ++k) {
    const Complex d(a[k].re - b[k].re, a[k].im - b[k].im);
    const double difference = Magnitude(d), magnitude = Magnitude(b[k]);
    // Testing the magnitudes also catches squares that overflow: a component of 1e200 is finite,
    // but its square is not.
    if (!std::isfinite(difference) || !std::isfinite(magnitude)) return std::numeric_limits<double>::quiet_NaN();
    worst = std::max(worst, difference);
    peak = std::max(peak, magnitude);
  }
  if (worst == 0) return 0;
  return peak > 0 ? worst / peak : std::numeric_limits<double>::infinity();
}

}  // namespace

double ErrorEstimate::Largest() const {
  if (std::isnan(time) || std::isnan(frequency)) return std::numeric_limits<double>::quiet_NaN();
  return std::max(time, frequency);
}

ErrorEstimate EstimateError(const ResultsStore& coarse, const ResultsStore& fine, int order) {
  ErrorEstimate estimate;
  estimate.order = order;
  // The coarse run's counts index both stores, so coarse needs at least one trace and fine no
  // fewer traces and samples than coarse.
  const int last = coarse.traceCount - 1;
  const int count = coarse.sampleCount;
  // With an error e in the coarse run and e / 2^p in the fine one, the difference is e (1 - 2^-p),
  // and this factor restores e: 2 for order 1, 4/3 for order 2, 16/15 for order 4. The order must
  // be at least 1.
  const double factor = std::ldexp(1.0, order) / (std::ldexp(1.0, order) - 1);
  estimate.time = factor * RelativeDifference(coarse.timeTraces[last], fine.timeTraces[last], count);
  estimate.frequency = factor * RelativeDifference(coarse.spectrumTraces[last], fine.spectrumTraces[last], count);
  return estimate;
}

double OutputDifference::Largest() const {
  if (std::isnan(time) || std::isnan(frequency)) return std::numeric_limits<double>::quiet_NaN();
  return std::max(time, frequency);
}

OutputDifference CompareOutputs(const Complex* field, const Complex* spectrum, const Complex* truerField,
                                const Complex* truerSpectrum, int count, double decibelRange) {
  OutputDifference d;
  d.time = RelativeFieldDifference(field, truerField, count);
  d.frequency = RelativeFieldDifference(spectrum, truerSpectrum, count);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  if (std::isnan(d.Largest())) return {nan, nan, nan, nan};
  double peak = 0;
  for (int k = 0; k < count; ++k) peak = std::max(peak, truerSpectrum[k].re * truerSpectrum[k].re +
                                                            truerSpectrum[k].im * truerSpectrum[k].im);
  // A range of 40 dB puts the floor at 1e-4 of the truer peak power.
  const double floor = peak * std::pow(10.0, -decibelRange / 10);
  double squares = 0;
  long counted = 0;
  for (int k = 0; k < count; ++k) {
    const double truer = truerSpectrum[k].re * truerSpectrum[k].re + truerSpectrum[k].im * truerSpectrum[k].im;
    // For an all-zero truer spectrum the floor is 0 too and every sample would pass it; the second
    // test keeps the division below from a zero.
    if (!(truer >= floor) || truer == 0) continue;
    const double power = spectrum[k].re * spectrum[k].re + spectrum[k].im * spectrum[k].im;
    // A sample that vanished in one run is as far from the other as can be.
    const double change =
        power > 0 ? std::abs(10 * std::log10(power / truer)) : std::numeric_limits<double>::infinity();
    // Gain and loss count alike: twice or half the truer power is 3.01 dB. One vanished sample
    // makes both decibel figures infinite.
    d.largestDecibels = std::max(d.largestDecibels, change);
    squares += change * change;
    ++counted;
  }
  d.rmsDecibels = counted > 0 ? std::sqrt(squares / static_cast<double>(counted)) : 0.0;
  return d;
}

double TruerRunFactor(const TruerRunDescription& truer) {
  if (truer.adaptive)
    return truer.truerTolerance < truer.tolerance ? truer.tolerance / (truer.tolerance - truer.truerTolerance) : 1.0;
  return std::ldexp(1.0, truer.order) / (std::ldexp(1.0, truer.order) - 1);
}

TruerRunRefusal TruerEngineCase(const EngineCase& engineCase, EngineCase& doubled, TruerRunDescription& truer) {
  doubled = engineCase;
  // Compared with half the limit before doubling, so the product cannot pass it. On refusal
  // doubled is a plain copy of the case and truer is untouched.
  if (doubled.steps > kLargestStepCount / 2) return TruerRunRefusal::tooManySteps;
  doubled.steps *= 2;
  truer.adaptive = false;
  truer.integrator = std::string("the program's own ") + MethodName(EngineMethod(doubled));
  truer.order = MethodOrder(EngineMethod(doubled));
  return TruerRunRefusal::none;
}

TruerRunRefusal TruerModelRun(const RunDescription& run, RunDescription& finer, TruerRunDescription& truer) {
  finer = run;
  truer.integrator = IntegratorName(run.method.integrator);
  if (IsAdaptive(run.method.integrator)) {
    truer.tolerance = run.method.tolerance;
    // The lower bound can leave less than a tenfold gap; with no gap left the two runs would be
    // the same, and the case is refused. This branch does not set truer.adaptive, so truer must
    // come in with its default, true.
    truer.truerTolerance = std::max(run.method.tolerance / 10, kSmallestTolerance);
    if (truer.truerTolerance >= truer.tolerance) return TruerRunRefusal::smallestTolerance;
    finer.method.tolerance = truer.truerTolerance;
    return TruerRunRefusal::none;
  }
  truer.adaptive = false;
  truer.order = 4;
  if (finer.method.steps > kLargestStepCount / 2) return TruerRunRefusal::tooManySteps;
  finer.method.steps *= 2;
  return TruerRunRefusal::none;
}

bool EstimateOutputError(const RunTraces& traces, const RunTraces& truerTraces, TruerRunDescription& truer,
                         OutputDifference& figures) {
  // Filled in even when the comparison below is refused.
  truer.truerSteps = truerTraces.steps;
  if (traces.TraceCount() == 0 || truerTraces.TraceCount() == 0 || truerTraces.samples != traces.samples)
    return false;
  figures = CompareOutputs(traces.fields.back(), traces.spectra.back(), truerTraces.fields.back(),
                           truerTraces.spectra.back(), traces.samples);
  const double factor = TruerRunFactor(truer);
  // Only the two relative figures are scaled; the decibel figures stay the plain difference
  // between the runs.
  figures.time *= factor;
  figures.frequency *= factor;
  return true;
}
