#pragma once
// The traces of one run, whichever integrator made them and whichever file
// they were read from: the grid (the time and angular-frequency axes, the
// carrier, their units), the distances, the complex fields in both domains
// and, as a view of those, the intensities. The results file is written from
// this and read back into it; the plot windows' store is filled from it.
//
// The rows are pointers: into blocks this holds (a file read back, Own), or
// into the arrays of the run that made them, which must outlive the traces.
// Index N/2 of every row is T = 0 or omega = 0 (the carrier).
#include <cstddef>
#include <string>
#include <vector>

#include "engine/Complex.h"

// How |A|^2 is formed from a field, as the run that made it formed it (the
// last bits differ): the general model's integrators as re^2 + im^2, the
// program's own engine as |A| |A| with |A| by hypot.
enum class IntensityForm { sumOfSquares, squaredMagnitude };

// The units of a run's traces: a parameter file's run keeps the unit of T0,
// a run file's run is in ps and rad/ps from the carrier.
struct TraceUnits {
  std::string time = "unit of T0";
  std::string frequency = "rad per unit of T0";
  static TraceUnits Physical() { return {"ps", "rad/ps from the carrier"}; }
};

class RunTraces {
 public:
  RunTraces() = default;
  RunTraces(const RunTraces& other);
  RunTraces& operator=(const RunTraces& other);
  RunTraces(RunTraces&& other) noexcept = default;
  RunTraces& operator=(RunTraces&& other) noexcept = default;

  // The grid.
  int samples = 0;
  double dT = 0.0;       // the time step, in units.time
  double carrier = 0.0;  // w0 in rad per unit of time; 0 where the run has none (the program's own units)
  std::vector<double> time;   // N
  std::vector<double> omega;  // N, from the carrier
  TraceUnits units;

  std::vector<double> distances;  // m, one per trace

  // The complex fields, one row per trace: A(T) in sqrt(W), and dT times the
  // forward transform of A. Empty where only intensities were kept.
  std::vector<const Complex*> fields;
  std::vector<const Complex*> spectra;
  IntensityForm intensityForm = IntensityForm::sumOfSquares;
  // Intensities kept without fields (a results file written when the fields
  // did not fit the memory): |A|^2 and |S|^2 per trace.
  std::vector<const double*> timeIntensities;
  std::vector<const double*> spectrumIntensities;

  long steps = 0;     // accepted steps of the run
  long rejected = 0;  // rejected steps (adaptive)

  int TraceCount() const { return static_cast<int>(distances.size()); }
  bool HasFields() const { return !fields.empty() && fields.size() == spectra.size(); }
  bool HasIntensities() const { return HasFields() || (!timeIntensities.empty() && timeIntensities.size() == spectrumIntensities.size()); }

  // The intensity of trace r in time (|A|^2) or in frequency (|S|^2), in
  // row, samples values.
  void TimeIntensity(int r, double* row) const;
  void SpectrumIntensity(int r, double* row) const;

  // Traces of samples x traces on the axes and distances given (copied),
  // the fields' rows borrowed from blocks of traces x samples.
  static RunTraces OfBlocks(int samples, int traces, const double* time, const double* omega,
                            const double* distances, const Complex* fieldBlock, const Complex* spectrumBlock);

  // Holds the fields (traces x samples, row r at r * samples; distances set
  // first) and points the rows at them; likewise the intensities.
  void OwnFields(std::vector<Complex> timeBlock, std::vector<Complex> spectrumBlockGiven);
  void OwnIntensities(std::vector<double> timeBlock, std::vector<double> spectrumBlockGiven);
  // The blocks held (empty when the rows are borrowed). Whoever fills them
  // in place calls RowsFromBlocks, which points the rows of each filled
  // block at it (distances give the trace count).
  std::vector<Complex> fieldBlock, spectrumBlock;
  std::vector<double> timeIntensityBlock, spectrumIntensityBlock;
  void RowsFromBlocks();
};

class FieldTraces;
class ResultsStore;

// The traces of store (the program's own engine's units, |A| |A|), borrowed:
// its axes copied, its distances, and the complex fields beside it when
// fields holds them for the store's counts, else the store's intensities.
RunTraces TracesOfStore(const ResultsStore& store, const FieldTraces* fields);

// The plot windows' store of traces: its axes, distances and the intensities
// in both domains as the traces form them. False when the store cannot be
// had (memory), or the traces hold no intensities.
bool StoreOfTraces(const RunTraces& traces, ResultsStore& store);
