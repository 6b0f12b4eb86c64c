#pragma once
// A run file that asks only for the program's own model goes through the
// program's own engine: its values become the solver window's values (ps, m,
// W) and take every step a parameter file's values take (the 15-digit round
// trip of the window's fields, the gamma range, the checks of "Run Program",
// the request), so that both give the same bits.
#include <optional>
#include <string>

#include "engine/StepMethod.h"
#include "model/EngineCase.h"
#include "solver/SolverValues.h"

// The window's values of an engine case, after the round trip. Returns the
// error text of a value beyond a double's range.
std::optional<std::string> EngineValues(const EngineCase& engineCase, SolverValues& values);

inline StepMethod EngineMethod(const EngineCase& engineCase) {
  return engineCase.rk4ip ? StepMethod::rk4ip : StepMethod::splitStep;
}
