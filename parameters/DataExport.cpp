#include "parameters/DataExport.h"

#include <ostream>
#include <string>

#include "engine/SimulationResults.h"
#include "parameters/RealFormat.h"

namespace {

// Each value is followed by one blank; a line is flushed to the stream once
// built, so memory stays one row long whatever the size of the results.
void WriteRow(std::ostream& out, std::string& line, const double* row, int count) {
  line.clear();
  for (int i = 0; i < count; ++i) {
    AppendReal(line, row[i]);
    line += ' ';
  }
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

// Whether the store holds every array its counts describe.
bool Complete(const ResultsStore& results) {
  if (results.sampleCount < 0 || results.traceCount < 0) return false;
  if (results.sampleCount == 0 && results.traceCount == 0) return true;
  if (!results.timeAxis || !results.frequencyAxis || !results.timeTraces || !results.spectrumTraces) return false;
  for (int r = 0; r < results.traceCount; ++r)
    if (!results.timeTraces[r] || !results.spectrumTraces[r]) return false;
  return true;
}

}  // namespace

bool WriteExport(std::ostream& out, const ResultsStore& results) {
  // A partly built store (a run that ran out of memory) is never exported.
  if (!Complete(results)) return false;
  const int n = results.sampleCount;
  const int m = results.traceCount;
  std::string line;
  line.reserve(static_cast<size_t>(n > 0 ? n : 0) * 14);

  out << "Time scale 1x" << n << '\n';
  WriteRow(out, line, results.timeAxis, n);
  out << "\n\nIntensity in the Time domain " << m << 'x' << n;
  for (int r = 0; r < m; ++r) {
    out << '\n';
    WriteRow(out, line, results.timeTraces[r], n);
  }
  out << "\n\nFrequency scale 1x" << n << '\n';
  WriteRow(out, line, results.frequencyAxis, n);
  out << "\n\nIntensity in the Frequency domain " << m << 'x' << n;
  for (int r = 0; r < m; ++r) {
    out << '\n';
    WriteRow(out, line, results.spectrumTraces[r], n);
  }
  return out.good();
}
