#pragma once
// What a results file says about a run of the solver's values: the view the
// results layer writes, with the values under their parameter-file names and
// units, and the parameter file's text at full precision.
#include <optional>
#include <string>

#include "engine/StepMethod.h"
#include "results/ResultsFile.h"
#include "parameters/SolverValues.h"

class FieldTraces;
class ResultsStore;

// The 23 values in the parameter file's layout, reals with 17 significant
// digits: the window's and zova-run's reader give back the very same bits.
std::string ExactParameterFileText(const SolverValues& values);

// The view of a finished run: the complex fields when fields holds them for
// the store's counts, else the store's intensities with intensityReason.
ResultsView DescribeRun(const SolverValues& values, StepMethod method, const ResultsStore& results,
                        const FieldTraces* fields, const std::string& version, const std::string& intensityReason);

// The memory the complex fields of a run of values take beside its store.
std::size_t FieldBytes(const SolverValues& values);
