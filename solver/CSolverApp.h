#pragma once
// The application object: it shows the solver window and ends the program
// when that window ends.
#include "solver/CSolverDlg.h"

class CSolverApp {
 public:
  // Runs the solver window until it ends, then returns false: the program
  // ends. When a run is still going on, the process ends at once, without
  // waiting for it (its thread writes the process-wide results).
  bool InitInstance();

  // How the Plot command opens its windows (OpenPlotWindow in the program).
  void SetPlotOpener(PlotOpener opener) { m_plotOpener = std::move(opener); }

  CSolverDlg* m_pMainWnd = nullptr;

 private:
  PlotOpener m_plotOpener;
};

extern CSolverApp theApp;
