#pragma once
// What zova-run says about how far to trust a run: the physical scales of
// fibre and pulse before it, and the error estimate by step doubling after it
// (its numbers: run/ErrorEstimate.h), in words.
#include <string>

#include "engine/StepMethod.h"
#include "run/ErrorEstimate.h"
#include "parameters/SolverValues.h"

// One line: dispersion length, nonlinear length, soliton order, soliton
// period, and the fibre length in each of the finite ones.
std::string ScalesText(const SolverValues& values);

// The line zova-run prints of an estimate (run/ErrorEstimate.h).
std::string EstimateText(const ErrorEstimate& estimate, StepMethod method, int steps);

// The line of a run file's estimate (run/ErrorEstimate.h):
// "error estimate of the output (adaptive ERK4(3)-IP, tolerance 1e-06
// against 1e-07; 3471 steps against 7301): 1.25e-02 of its peak in time, ...".
std::string OutputEstimateText(const OutputDifference& estimate, const TruerRunDescription& truer);
