#pragma once
// The solver window's values (ps, m, W) of a run of the program's own engine,
// as a parameter file's values and a run file of the program's own model
// both reach them: every real takes the 15-digit round trip of the window's
// fields and gamma the window's range, so that both routes give the same bits.
#include <optional>
#include <string>

#include "engine/StepMethod.h"
#include "model/EngineCase.h"
#include "parameters/SolverValues.h"

// Gives every real the round trip through its field (RoundTrip15) and
// refuses a value that is not finite afterwards.
std::optional<std::string> RoundTripReals(SolverValues& values);

// The range check the window's data exchange applies to gamma (FieldRules.h);
// shown is gamma as the user typed it.
std::optional<std::string> CheckGammaRange(const SolverValues& values, const std::string& shown);

// What the run itself would refuse after its start: a sample count that is
// no power of two (the propagator's "Fatal Error") and the "From File"
// shape; refused before the run with the texts the run would show.
std::optional<std::string> CheckRunnable(const SolverValues& values);

// The window's values of an engine case, after the round trip. Returns the
// error text of a value beyond a double's range.
std::optional<std::string> EngineValues(const EngineCase& engineCase, SolverValues& values);

inline StepMethod EngineMethod(const EngineCase& engineCase) {
  return engineCase.rk4ip ? StepMethod::rk4ip : StepMethod::splitStep;
}

// The shortest text that reads back as value: a value "as typed" when it
// came from a file.
std::string ShortestReal(double value);
