#pragma once
// The traces of a run file's run as RunTraces, in the run file's physical
// units, whichever integrator made them: the general model's rows, or the
// complex fields the program's own engine keeps beside its store. One
// results file and one set of pictures over wavelength and delay serve both.
#include "engine/RunTraces.h"

class FieldTraces;
class ResultsStore;
struct ModelResults;

// Borrows the rows of results (which must outlive the traces).
RunTraces TracesOfModelRun(const ModelResults& results);

// Borrows the fields beside store. The route into the engine
// (model/EngineCase.h) hands it the run file's values in ps, m and W
// unchanged, so its time axis is in ps, its frequency axis in rad/ps from
// the carrier, its distances in m and its fields in sqrt(W); the carrier
// (rad/ps) is the run file's, which the engine does not know.
RunTraces TracesOfEngineRun(const ResultsStore& store, const FieldTraces& fields, double carrier, double dT,
                            long steps);
