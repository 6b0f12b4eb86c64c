#pragma once
// Whether a run's results stayed finite. The step loop checks nothing (a
// check per sample and step would cost the run); a field that overflows or
// turns NaN simply propagates, and one pass over the store afterwards finds
// where it began.
#include <string>

class ResultsStore;

// The first trace (in recording order) whose time or spectrum row holds a
// value that is infinite or NaN; -1 when every value is finite.
int FirstNonFiniteTrace(const ResultsStore& store);

// What the user is told about such a run (the results are kept): from which
// distance (metres) the field is not finite, and what would mend it.
std::string NonFiniteFieldText(double distance);
