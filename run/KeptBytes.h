#pragma once
// The memory a run file's run keeps beside its shots in flight, for the
// plan of its memory before it starts (model/RunMemory.h).
#include "model/RunDescription.h"

// What a run of the general model keeps beside its shots in flight: shot 0's
// traces and the store (TraceBytes), an ensemble's coherence sums and the
// finished shots' spectra waiting to join them (EnsembleSpectraHeld of
// shotsInFlight; 0: of one shot per usable core), and the largest need of its outputs while they are made
// (a results file is built whole in memory, about twice its fields; a
// picture takes the intensities of every trace and its image).
double KeptBytes(const RunDescription& run, bool ensemble, bool resultsFile, bool pictures, int width, int height,
                 unsigned shotsInFlight = 0);
