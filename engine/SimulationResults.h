#pragma once
// The store of a run's results: the intensities of its traces in both
// domains with their axes and distances.
//
// The desktop program's one store, SimulationResults, is owned by its
// application object and handed to the run and to whoever reads it; the
// engine keeps none.
//
// Layout: centred arrays of sampleCount doubles (index N/2 is t = 0 or
// omega = 0); each table is an array of traceCount row pointers, row 0 the
// input (z = 0), the last row the output. Only a run writes the store: the
// owner moves its contents into the store a run takes and gets them back
// with WM_RUN_FINISHED, so while a run goes on the owner's store is empty and
// nobody else can reach the one being written. The counts always
// describe what the store holds, also when a run ran out of memory half way
// through replacing it.
//
// Every array comes from the allocator the store was last filled with (see
// ArrayAllocator.h); that allocator must outlive the store's contents.

#include <string>

class ArrayAllocator;

class ResultsStore {
 public:
  ResultsStore() = default;
  ~ResultsStore();
  ResultsStore(const ResultsStore&) = delete;
  ResultsStore& operator=(const ResultsStore&) = delete;
  // Moving hands every array over; the source is left empty.
  ResultsStore(ResultsStore&& other) noexcept;
  ResultsStore& operator=(ResultsStore&& other) noexcept;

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

  // Takes the store apart and builds it anew for a run of `samples` samples
  // and `traces` traces (from `arrays`), releasing and allocating in the run's order: the
  // frequency axis, the time axis, the distances, then both tables (old rows
  // and tables released first, new ones allocated table by table, row by
  // row). Everything is zero-filled. Returns false when an allocation failed:
  // the old contents are then released all the same, the new arrays made so
  // far stay, and the counts are cut down to what is complete (sampleCount is
  // N only when both axes exist; traceCount counts the traces whose distance
  // and both rows exist). From the null allocator, a store larger than its
  // whole budget (ArrayAllocator.h) is refused before anything new is
  // allocated: the old contents go and the store stays empty.
  bool Replace(int samples, int traces, ArrayAllocator* arrays);

  // What is wrong with the store's bookkeeping: counts that describe arrays
  // or rows it does not hold. Empty when the counts are true.
  std::string Inconsistency() const;

  // Bookkeeping behind Release: the rows that exist in each table (a table
  // may hold more rows than traceCount after a failed Replace) and where the
  // arrays came from.
  int timeRowsHeld = 0;
  int spectrumRowsHeld = 0;
  ArrayAllocator* allocator = nullptr;  // null: plain new
};
