#pragma once
// The checks that "Run Program" makes before a run, and the request it fills.
#include <optional>
#include <string>

#include "engine/MessageSink.h"
#include "engine/SimulationRequest.h"
#include "parameters/SolverValues.h"

class RunReceiver;

struct CheckFailure {
  std::string text;
  std::string caption;
  MessageIcon icon = MessageIcon::error;
  const char* valueName = "";  // the parameter at fault, as ParameterName spells it
};

// Runs the checks in their fixed order. At the first that fails, applies its
// replacement to values (where it has one) and returns its message; nullopt
// when every check passes. A width or time scale of 0 is refused like a
// negative one: the grid or the pulse would be non-finite.
std::optional<CheckFailure> CheckRunValues(SolverValues& values);

// The width check alone, as Run Program makes it (without its replacement):
// the plot windows divide their time axis by the width and multiply their
// frequency axis by it, so Plot refuses what Run Program refuses.
std::optional<CheckFailure> CheckPlotWidth(double width);

// The request of a run from checked values; receiver and messages are where the
// run posts its progress and shows the propagator's failures.
SimulationRequest FillRequest(const SolverValues& values, RunReceiver* receiver, MessageSink* messages);
