#include "solver/CSolverApp.h"

#include <cstdio>
#include <cstdlib>

CSolverApp theApp;

bool CSolverApp::InitInstance() {
  // Qt's widgets need neither control containers nor 3-D controls enabled.
  CSolverDlg dlg;
  dlg.SetPlotOpener(m_plotOpener);
  m_pMainWnd = &dlg;
  dlg.DoModal();
  if (CSolverDlg::WorkersAlive() > 0) {
    // A run abandoned with the program: its thread still writes the store
    // and posts to this window, so the process ends here, before anything
    // it uses is destroyed.
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
  }
  m_pMainWnd = nullptr;
  return false;
}
