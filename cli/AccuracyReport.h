#pragma once
// What zova-run says about how far to trust a run: the physical scales of
// fibre and pulse before it, and the error estimate by step doubling after it
// (its numbers: run/ErrorEstimate.h).
#include <string>

#include "engine/Complex.h"
#include "engine/StepMethod.h"
#include "run/ErrorEstimate.h"
#include "solver/SolverValues.h"

// One line: dispersion length, nonlinear length, soliton order, soliton
// period, and the fibre length in each of the finite ones.
std::string ScalesText(const SolverValues& values);

// The line zova-run prints of an estimate (run/ErrorEstimate.h).
std::string EstimateText(const ErrorEstimate& estimate, StepMethod method, int steps);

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

// "error estimate of the output (adaptive ERK4(3)-IP, tolerance 1e-06
// against 1e-07; 3471 steps against 7301): 1.25e-02 of its peak in time, ...".
std::string OutputEstimateText(const OutputDifference& estimate, const TruerRunDescription& truer);
