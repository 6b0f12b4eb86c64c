#pragma once
// What zova-run says about how far to trust a run: the physical scales of
// fibre and pulse before it, and the error estimate by step doubling after it
// (its numbers: run/ErrorEstimate.h).
#include <string>

#include "engine/StepMethod.h"
#include "run/ErrorEstimate.h"
#include "solver/SolverValues.h"

// One line: dispersion length, nonlinear length, soliton order, soliton
// period, and the fibre length in each of the finite ones.
std::string ScalesText(const SolverValues& values);

// The line zova-run prints of an estimate (run/ErrorEstimate.h).
std::string EstimateText(const ErrorEstimate& estimate, StepMethod method, int steps);
