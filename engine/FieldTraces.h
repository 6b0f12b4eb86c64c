#pragma once
// The complex field A(z, T) and its spectrum at every recorded trace, kept
// beside the intensity store for a lossless results file. The store holds
// |A|^2 only; these hold what it was made of. A run fills them when its
// request points here and Prepare found room for them: Prepare is called by
// the run once its own arrays and propagator exist (so the fields never take
// the room a run needs), and a run without room simply goes on without them.
//
// Layout: traceCount rows of sampleCount samples, one block per domain, row
// r at time + r * sampleCount; index N/2 is T = 0 or omega = 0, as in the store.
#include <cstddef>

#include "engine/Complex.h"

class ArrayAllocator;

class FieldTraces {
 public:
  FieldTraces() = default;
  ~FieldTraces();
  FieldTraces(const FieldTraces&) = delete;
  FieldTraces& operator=(const FieldTraces&) = delete;

  int sampleCount = 0;  // 0 when nothing is held
  int traceCount = 0;
  Complex* time = nullptr;      // A at t_i, sqrt(W)
  Complex* spectrum = nullptr;  // dT * FFT(A) at omega_i

  // What the fields of a run of `samples` x `traces` take; SIZE_MAX when
  // that does not fit a size_t.
  static std::size_t BytesFor(int samples, int traces);
  // Releases what is held, then takes room for samples x traces from arrays
  // (null: the engine's budget). False, with nothing held, when it is not there.
  bool Prepare(int samples, int traces, ArrayAllocator* arrays);
  void Release();
  bool Holds(int samples, int traces) const {
    return time != nullptr && sampleCount == samples && traceCount == traces;
  }
  // Copies one trace in; a trace beyond what is held is ignored.
  void Record(int trace, const Complex* field, const Complex* fieldSpectrum);

 private:
  ArrayAllocator* m_allocator = nullptr;
};
