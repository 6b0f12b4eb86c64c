#pragma once
// The process-wide store of the latest run's results.
//
// Layout: centred arrays of sampleCount doubles (index N/2 is t = 0 or
// omega = 0); each table is an array of traceCount row pointers, row 0 the
// input (z = 0), the last row the output. Only a run writes the store, and
// readers look at it only between a successful run's end and the next run's
// start. The counts always describe what the store holds, also when a run
// ran out of memory half way through replacing it.

class ResultsStore {
 public:
  ResultsStore() = default;
  ~ResultsStore();
  ResultsStore(const ResultsStore&) = delete;
  ResultsStore& operator=(const ResultsStore&) = delete;

  int sampleCount = 0;  // N of the arrays now held; 0 when empty
  int traceCount = 0;   // traces now held; 0 when empty
  double* timeAxis = nullptr;         // t_i, unit of T0
  double* frequencyAxis = nullptr;    // omega_i, radians per time unit
  double* traceDistances = nullptr;   // z of each trace, metres
  double** timeTraces = nullptr;      // |A|^2 per trace and sample, watts
  double** spectrumTraces = nullptr;  // |dT * FFT(A)|^2 per trace and index

  // Marks every array absent without releasing anything (the solver window
  // does this at start, so the first run has nothing to release).
  void MarkEmpty();
  // Releases everything held, by the store's own bookkeeping, and empties it.
  void Release();

  // Implementation bookkeeping (rows that exist in each table), kept so that
  // a partly built store is released exactly.
  int timeRowsHeld = 0;
  int spectrumRowsHeld = 0;
  int axisLength = 0;      // length of timeAxis / frequencyAxis when present
  int distanceLength = 0;  // length of traceDistances when present
};

// The one store of the program.
extern ResultsStore SimulationResults;
