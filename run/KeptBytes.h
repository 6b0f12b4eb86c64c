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
//
// A results file written as the run goes (streamed: cli's
// StreamsResultsFile) keeps no traces x samples: the run holds its output
// trace, the stream a few rows and three figures a trace
// (RunFileResultsStream::KeptBytes), and the file is built from chunks
// stored on disk one trace at a time (ResultsWriteBytes); only the
// spectrograms asked for are made whole in memory.
double KeptBytes(const RunDescription& run, bool ensemble, bool resultsFile, bool pictures, int width, int height,
                 bool streamed = false, unsigned shotsInFlight = 0);
