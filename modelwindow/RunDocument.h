#pragma once
// A run file's run in the model window, widget-free: the maps filled trace
// by trace as the run goes (over the whole fibre, the rows not reached yet
// at the floor), and the traces of the run that has ended, as its results file would show them.
#include <memory>
#include <optional>
#include <string>

#include "modelwindow/LiveTraces.h"
#include "modelwindow/ModelDocument.h"
#include "model/Ensemble.h"
#include "model/FibreModel.h"
#include "run/TracesOfRun.h"

// Empties the document's traces and gives it the grid's axes, the rows
// spanning the fibre's length (m), for the traces to come.
void BeginLiveDocument(ModelDocument& document, const FibreModel& grid, double length);
// Adds one trace as the run recorded it (field and spectrum as the results
// file keeps them) with its energy and photon number.
void AddLiveTrace(ModelDocument& document, const FibreModel& grid, const LiveTrace& trace);

// The document of a run that has ended: every trace of traces, with their
// complex fields for the spectrograms under gate (the run's [output]
// spectrogram_gate, as its results file keeps it): those of fields when
// given (the run's own, which traces borrows), else a copy; stopped: the
// rows keep spanning the fibre's length (m), so the map shows where the run stopped.
void FinishedRunDocument(ModelDocument& document, const RunTraces& traces, double length, bool stopped,
                         const SpectrogramGate& gate = {}, std::shared_ptr<const ModelResults> fields = nullptr);
// An ensemble's |g12| over its mean spectrum, as its results file keeps them
// (none when the run made none, as a single shot).
void CoherenceDocument(ModelDocument& document, const FibreModel& grid, const Coherence& coherence);
