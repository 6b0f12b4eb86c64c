#include "plot/OpenPlotWindow.h"

#include <memory>

#include "engine/SimulationResults.h"
#include "platform/MessageBox.h"
#include "platform/TemplateDialog.h"
#include "plot/CPlotterDlg.h"
#include "plot/PlotSetup.h"

void OpenPlotWindow(PlotKind kind, PlotDomain domain, const ResultsStore& results, double t0, QWidget* solverWindow) {
  auto window = std::make_unique<CPlotterDlg>(solverWindow);
  const bool time = domain == domainTime;
  // The counts are the store's own: the solver window's settings may have
  // changed while the run that made these results was going on.
  const std::vector<PlotMessage> messages =
      SetPlotData(window->Model(), results.sampleCount, results.traceCount,
                  time ? results.timeAxis : results.frequencyAxis, results.traceDistances,
                  time ? results.timeTraces : results.spectrumTraces, t0, domain, kind);
  // The copies are taken before any box is shown, and the boxes are modal to
  // the solver window, so no run can start and replace the store while the
  // Plot command is still opening windows.
  for (const PlotMessage& message : messages) ShowMessageBox(solverWindow, message.text, message.caption, message.icon);
  // Without its copies (out of memory) a window has nothing to show: it is
  // not opened.
  if (!window->Model().m_dataReady) return;

  window->Create();
  CPlotterDlg* opened = window.release();  // deletes itself when closed
  CentreOnScreen(*opened);
  opened->show();
  opened->raise();
  opened->activateWindow();
}
