#pragma once
// How far to trust a run: the estimated error of its output trace from the
// same case run truer (half the step, or a tenth of the tolerance).
#include <string>

#include "engine/Complex.h"
#include "model/EngineCase.h"
#include "model/RunDescription.h"
#include "run/TracesOfRun.h"

class ResultsStore;

// The estimated error of the output trace of a run (coarse) from the same
// run with half the step (fine), as a fraction of the output's peak, in each
// domain: the largest difference of the two outputs times 2^p / (2^p - 1),
// which for an error falling as h^p is the error of the coarse run itself.
// Non-finite when either run is (a blown-up run is not trusted).
struct ErrorEstimate {
  double time = 0.0;
  double frequency = 0.0;
  int order = 1;
  double Largest() const;  // the larger of the two, NaN if either is
};

ErrorEstimate EstimateError(const ResultsStore& coarse, const ResultsStore& fine, int order);

// A run file's output against a truer run of the same case (a tenth of the
// adaptive integrator's tolerance, or twice the fixed steps): the largest
// difference of the complex fields as a fraction of the truer field's peak
// magnitude, in time and in frequency, and how far the output spectrum moves
// in dB wherever the truer one lies within decibelRange of its peak (the
// part a picture in dB shows): at the worst sample and as an RMS over that
// part. Any non-finite sample makes every figure NaN.
struct OutputDifference {
  double time = 0.0;
  double frequency = 0.0;
  double largestDecibels = 0.0;
  double rmsDecibels = 0.0;
  double Largest() const;  // the larger of time and frequency, NaN if either is
};

inline constexpr double kEstimateDecibelRange = 40.0;

OutputDifference CompareOutputs(const Complex* field, const Complex* spectrum, const Complex* truerField,
                                const Complex* truerSpectrum, int count,
                                double decibelRange = kEstimateDecibelRange);

// How the truer run of a run file's estimate was made, for its line.
struct TruerRunDescription {
  bool adaptive = true;     // a tenth of the tolerance; else twice the steps
  std::string integrator;   // "adaptive ERK4(3)-IP", "rk4ip", "split-step"
  double tolerance = 0.0;   // the run's (adaptive)
  double truerTolerance = 0.0;
  long steps = 0;           // accepted steps of each run (0: unknown, an ensemble's first shot)
  long truerSteps = 0;
  int order = 4;            // fixed steps: the order the step doubling assumes
};

// The factor from the difference of the two runs to the error of the first:
// the truer run's own error is a tenth (adaptive: the global error goes as
// the tolerance) or 2^-p (fixed steps of order p) of it.
double TruerRunFactor(const TruerRunDescription& truer);

// Why no truer run of a case can be made: twice its steps are more than a
// run may take, or its tolerance is at the smallest already.
enum class TruerRunRefusal { none, tooManySteps, smallestTolerance };

// The truer run of an engine case (twice its steps), described in truer
// (its accepted steps filled in later).
TruerRunRefusal TruerEngineCase(const EngineCase& engineCase, EngineCase& doubled, TruerRunDescription& truer);
// The truer run of a run file's run on the general model: a tenth of the
// adaptive integrator's tolerance (at least kSmallestTolerance), or twice
// the fixed steps.
TruerRunRefusal TruerModelRun(const RunDescription& run, RunDescription& finer, TruerRunDescription& truer);

// The estimate of traces' output from the truer run's (truer.truerSteps
// filled in from it): the output difference scaled to the first run's
// error. False when either run has no output, or their grids differ.
bool EstimateOutputError(const RunTraces& traces, const RunTraces& truerTraces, TruerRunDescription& truer,
                         OutputDifference& figures);
