#pragma once
// A run file in the model window, widget-free: the file read into a document
// that has no traces yet, the maps filled trace by trace as the run goes
// (over the whole fibre, the rows not reached yet at the floor), and the
// traces of the run that has ended, as its results file would show them.
#include <optional>
#include <string>

#include "modelwindow/LiveTraces.h"
#include "modelwindow/ModelDocument.h"
#include "model/FibreModel.h"
#include "run/RunFields.h"

// Reads the run file path into document (its description and text; no
// traces). The error is the run-file reader's text, which names the file,
// the line and the column; document is left as it was then.
std::optional<std::string> OpenRunFileDocument(const std::string& path, ModelDocument& document);

// Empties the document's traces and gives it the grid's axes, the rows
// spanning the fibre's length (m), for the traces to come.
void BeginLiveDocument(ModelDocument& document, const FibreModel& grid, double length);
// Adds one trace as the run recorded it (field and spectrum as the results
// file keeps them) with its energy and photon number.
void AddLiveTrace(ModelDocument& document, const FibreModel& grid, const LiveTrace& trace);

// The document of a run that has ended: every trace of traces; stopped:
// the rows keep spanning the fibre's length (m), so the map shows where the
// run stopped.
void FinishedRunDocument(ModelDocument& document, const RunFields& traces, double length, bool stopped);
// An ensemble's mean spectral density over the document's wavelengths
// (none: the document has none, as after a single shot).
void MeanSpectrumDocument(ModelDocument& document, const std::vector<double>& meanSpectrum);
