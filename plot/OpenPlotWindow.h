#pragma once
// Opens one plot window over its own copy of the results of the given kind
// and domain, abscissa scaled by the pulse width t0. The window lives by
// itself from then on and deletes itself and its copies when closed.
#include "plot/PlotModel.h"

class QWidget;
class ResultsStore;

// solverWindow: the program's main window, owner of the boxes shown while the
// window opens (so no run can start meanwhile).
void OpenPlotWindow(PlotKind kind, PlotDomain domain, const ResultsStore& results, double t0, QWidget* solverWindow);
