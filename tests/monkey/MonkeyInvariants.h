#pragma once
// What must hold after every user action, whatever the actions were. Each
// check returns the faults it found, one per line; empty when all hold.
#include <string>

class CSolverDlg;
class CPlotterDlg;
class ResultsStore;

// The store's counts describe arrays that exist.
std::string CheckStore(const ResultsStore& store);

// "Plot" and "Save Data" go together and are enabled only while the store
// holds the finished run the window last started; the progress bar stays in
// its range; at most one worker exists.
std::string CheckSolverWindow(CSolverDlg& window, const ResultsStore& store);

// Zoom and cursor are never on together; the sample view (and the surface
// plot's trace view) is never empty, and every view lies within the copies; the frame is a trace; the copies match the counts; the
// check marks of Grid and Display Angle are the model's.
std::string CheckPlotWindow(const CPlotterDlg& window);
