#pragma once
// Opens one plot window over its own copy of the results of the given kind
// and domain, abscissa scaled by the pulse width t0. The window lives by
// itself from then on and deletes itself and its copies when closed.
//
// The copies of all open windows together stay within half the engine's
// array budget (engine/ArrayAllocator.h); a window whose copies would go
// beyond it fails its set-up with "Unable to allocate Memory" and does not
// open.
#include "plotmodel/PlotModel.h"

class QWidget;
class ResultsStore;

// solverWindow: the program's main window, owner of the boxes shown while the
// window opens (so no run can start meanwhile).
void OpenPlotWindow(PlotKind kind, PlotDomain domain, const ResultsStore& results, double t0, QWidget* solverWindow);
