#include "plot/OpenPlotWindow.h"

#include <QObject>
#include <atomic>
#include <memory>

#include "engine/ArrayAllocator.h"
#include "engine/SimulationResults.h"
#include "platform/MessageBox.h"
#include "platform/TemplateForm.h"
#include "plot/CPlotterDlg.h"
#include "plotmodel/PlotSetup.h"

namespace {

// What the copies of all open windows take. Together they may take half of
// what the engine may hold: each window copies half a store, and the system
// would end the program rather than refuse memory it cannot give.
std::atomic<std::size_t> g_copiesHeld{0};

std::size_t CopyBudgetLeft() {
  const std::size_t budget = DefaultArrayBudget() / 2;
  const std::size_t held = g_copiesHeld.load();
  return held < budget ? budget - held : 0;
}

std::size_t CopyBytes(const PlotModel& model) {
  std::size_t bytes = (model.m_xAxis.size() + model.m_distances.size()) * sizeof(double) +
                      model.m_traces.size() * sizeof(std::vector<double>);
  for (const std::vector<double>& row : model.m_traces) bytes += row.size() * sizeof(double);
  return bytes;
}

}  // namespace

void OpenPlotWindow(PlotKind kind, PlotDomain domain, const ResultsStore& results, double t0, QWidget* solverWindow) {
  auto window = std::make_unique<CPlotterDlg>(solverWindow);
  const bool time = domain == domainTime;
  // The counts are the store's own: the solver window's settings may have
  // changed while the run that made these results was going on.
  const std::vector<PlotMessage> messages =
      SetPlotData(window->Model(), results.sampleCount, results.traceCount,
                  time ? results.timeAxis : results.frequencyAxis, results.traceDistances,
                  time ? results.timeTraces : results.spectrumTraces, t0, domain, kind, CopyBudgetLeft());
  if (window->Model().m_dataReady) {
    const std::size_t bytes = CopyBytes(window->Model());
    g_copiesHeld += bytes;
    QObject::connect(window.get(), &QObject::destroyed, [bytes] { g_copiesHeld -= bytes; });
  }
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
