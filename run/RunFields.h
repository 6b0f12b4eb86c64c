#pragma once
// The recorded traces of a run file's run in the run file's physical units,
// whichever integrator made them: the general model's rows, or the complex
// fields the program's own engine keeps beside its store. One results file
// and one set of pictures over wavelength and delay serve both.
#include <vector>

#include "engine/Complex.h"

class FieldTraces;
class ResultsStore;
struct ModelResults;

struct RunFields {
  int samples = 0;
  double dT = 0.0;                  // ps
  double carrier = 0.0;             // w0, rad/ps
  const double* time = nullptr;     // ps, index N/2 at T = 0
  const double* omega = nullptr;    // rad/ps from the carrier, index N/2 at 0
  std::vector<double> distances;    // m, one per trace
  std::vector<const Complex*> fields;   // per trace: A(T) in sqrt(W), `samples` values
  std::vector<const Complex*> spectra;  // per trace: dT times the forward transform of A
  bool contiguous = false;  // row r of each domain starts at row 0 + r * samples (one block)
  long steps = 0;
  long rejected = 0;
  int TraceCount() const { return static_cast<int>(distances.size()); }
};

// Borrows the rows of results (which must outlive the view).
RunFields FieldsOfModelRun(const ModelResults& results);

// Borrows the axes and distances of store and the fields beside it. The
// route into the engine (model/EngineCase.h) hands it the run file's values
// in ps, m and W unchanged, so its time axis is in ps, its frequency axis in
// rad/ps from the carrier, its distances in m and its fields in sqrt(W); the
// carrier (rad/ps) is the run file's, which the engine does not know.
RunFields FieldsOfEngineRun(const ResultsStore& store, const FieldTraces& fields, double carrier, double dT,
                            long steps);
