/*
 * Checks that the solver window, the results store and the plot windows agree with each other, and
 * describes every disagreement as a line of text. An empty string means that all conditions held,
 * so a caller can join the results and test for emptiness. The checks change nothing, and the
 * store is compared with the window only while no run is going on.
 */
#include "MonkeyInvariants.h"

#include <QProgressBar>
#include <sstream>

#include "engine/SimulationResults.h"
#include "platform/CommandMenu.h"
#include "plot/CPlotterDlg.h"
#include "res/ResourceIds.h"
#include "solver/CSolverDlg.h"

namespace {

// Gathers all broken conditions instead of stopping at the first, so one report shows everything
// that was wrong at the same moment.
class Faults {
 public:
  // The parts are evaluated even when the condition holds, so they must be valid to compute in
  // either case. Bools are written as 0 or 1.
  template <class... Parts>
  void Unless(bool holds, const Parts&... parts) {
    if (holds) return;
    (m_text << ... << parts);
    m_text << '\n';
  }
  std::string Text() const { return m_text.str(); }

 private:
  std::ostringstream m_text;
};

}  // namespace

std::string CheckStore(const ResultsStore& store) {
  const std::string inconsistency = store.Inconsistency();
  return inconsistency.empty() ? std::string() : "store: " + inconsistency + "\n";
}

std::string CheckSolverWindow(CSolverDlg& window, const ResultsStore& store) {
  Faults faults;
  const bool plot = window.Form().Control(res::kControlPlot)->isEnabled();
  const bool saveData = window.Form().Menu()->IsEnabled(res::kCommandSaveData);
  const bool run = window.Form().Control(res::kControlRunProgram)->isEnabled();
  faults.Unless(plot == saveData, "Plot ", plot, " but Save Data ", saveData);
  faults.Unless(run == !window.IsRunning(), "Run Program ", run, " while running ", window.IsRunning());
  // No worker at all is allowed too, as before the first run.
  faults.Unless(CSolverDlg::WorkersAlive() <= 1, CSolverDlg::WorkersAlive(), " workers alive");
  if (!window.IsRunning()) {
    faults.Unless(CheckStore(store).empty(), CheckStore(store));
    if (plot) {
      // The finished run of the last accepted Run Program, complete.
      const SimulationRequest& last = window.Request();
      // For example, a last request of 128 samples and 5 traces must have left a store of 128x5. A
      // store from an earlier run or a partly filled one would show here.
      faults.Unless(store.sampleCount == last.sampleCount && store.traceCount == last.traceCount,
                    "Plot enabled over a store of ", store.sampleCount, "x", store.traceCount, " after a run of ",
                    last.sampleCount, "x", last.traceCount);
      faults.Unless(store.traceCount >= 2, "Plot enabled over ", store.traceCount, " traces");
    }
  } else {
    faults.Unless(!plot, "Plot enabled while a run goes on");
  }
  const auto* bar = window.Form().ControlAs<QProgressBar>(res::kControlProgress);
  // A bar whose maximum equals its minimum has no range to be inside of; Qt uses 0 and 0 for a
  // busy bar.
  if (bar->maximum() > bar->minimum())
    faults.Unless(bar->value() >= bar->minimum() && bar->value() <= bar->maximum(), "progress ", bar->value(),
                  " outside ", bar->minimum(), "..", bar->maximum());
  return faults.Text();
}

std::string CheckPlotWindow(const CPlotterDlg& window) {
  Faults faults;
  const PlotModel& m = window.Model();
  faults.Unless(!(m.m_zoomMode && m.m_cursorMode), "zoom and cursor on together");
  faults.Unless(m.m_dataReady, "an open window without its copies");
  // The end is exclusive and the view holds at least one point: 0..128 of 128 is the full view,
  // while 5..5 is a fault.
  faults.Unless(0 <= m.m_firstPoint && m.m_firstPoint < m.m_endPoint && m.m_endPoint <= m.m_pointCount,
                "sample view ", m.m_firstPoint, "..", m.m_endPoint, " of ", m.m_pointCount);
  // Only the surface plot uses the trace range; the others may keep an
  // empty one, but never one outside the traces.
  faults.Unless(0 <= m.m_firstTrace && m.m_firstTrace <= m.m_endTrace && m.m_endTrace <= m.m_traceCount &&
                    (m.m_plotKind != plotSurface || m.m_firstTrace < m.m_endTrace),
                "trace view ", m.m_firstTrace, "..", m.m_endTrace, " of ", m.m_traceCount, " in kind ", m.m_plotKind);
  // This also requires at least one trace, since no frame fits below a count of 0.
  faults.Unless(0 <= m.m_frame && m.m_frame < m.m_traceCount, "frame ", m.m_frame, " of ", m.m_traceCount);
  faults.Unless(m.m_theta >= 0 && m.m_theta <= 90 && m.m_phi >= 0 && m.m_phi <= 90, "angles ", m.m_theta, " ",
                m.m_phi);
  // The axis, the distances and the rows are indexed by the two counts, so a shorter vector would
  // be read past its end.
  faults.Unless(static_cast<int>(m.m_xAxis.size()) == m.m_pointCount &&
                    static_cast<int>(m.m_distances.size()) == m.m_traceCount &&
                    static_cast<int>(m.m_traces.size()) == m.m_traceCount,
                "copies do not match the counts");
  for (const std::vector<double>& row : m.m_traces)
    faults.Unless(static_cast<int>(row.size()) == m.m_pointCount, "a row of ", row.size(), " samples");
  const CommandMenu& menu = window.Menu();
  faults.Unless(menu.IsChecked(res::kCommandGrid) == m.m_showGrid, "Grid mark is not the grid");
  faults.Unless(menu.IsChecked(res::kCommandDisplayAngle) == m.m_showAngles, "Display Angle mark is not the text");
  faults.Unless(menu.IsEnabled(res::kCommandAnimate) == (m.m_plotKind == plotAnimated),
                "Animate enabled in a window that does not animate");
  // This holds in one direction only: an animated plot may stand still, but no other kind may
  // animate.
  faults.Unless(m.m_animating == false || m.m_plotKind == plotAnimated, "animating a window of kind ", m.m_plotKind);
  return faults.Text();
}
