#pragma once
// "Save Data": the time axis and the intensity of every trace, then the
// frequency axis and the spectral intensity of every trace, as blank-separated
// text. With N samples and M traces the text has 2M + 9 lines and ends after
// the blank that follows the last value, without a line break.
#include <iosfwd>

class ResultsStore;

// Writes the table of results; returns whether out is still good afterwards.
// Writes nothing and returns false when the store lacks an array its counts
// describe.
bool WriteExport(std::ostream& out, const ResultsStore& results);
