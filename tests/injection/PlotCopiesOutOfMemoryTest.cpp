// A plot window whose copies cannot be made: the copies come from the
// throwing operator new, which this test program refuses on purpose
// (FailingHeap.h), once per copy in turn. The window does not open, the
// message says why, nothing of the copies stays, and what was there before
// (the store, the windows already open, the solver window's buttons) is as
// it was.
#include <QApplication>

#include "FailingHeap.h"
#include "engine/SimulationResults.h"
#include "plot/CPlotterDlg.h"
#include "plot/OpenPlotWindow.h"
#include "tests/desktop/SolverWindowFixture.h"

namespace {

using failing_heap::Form;

// Rows of 8192 doubles are 64 KiB: the abscissa and the rows of a window's
// copies are then the only blocks this large that the program takes from
// operator new while a window opens (images come from malloc).
constexpr int kSamples = 8192;
constexpr int kTraces = 3;
constexpr std::size_t kRowBytes = kSamples * sizeof(double);

std::vector<CPlotterDlg*> PlotWindows() {
  std::vector<CPlotterDlg*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<CPlotterDlg*>(widget); window && window->isVisible()) windows.push_back(window);
  return windows;
}

void CloseAll() {
  for (CPlotterDlg* window : PlotWindows()) window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class PlotCopiesOutOfMemory : public SolverWindowTest {
 protected:
  void SetUp() override {
    SolverWindowTest::SetUp();
    CSolverDlg& window = Open();
    window.SetPlotOpener(&OpenPlotWindow);
    window.Values().m_numSamples = kSamples;
    window.Values().m_numSteps = 64;
    window.Values().m_numTraces = kTraces;
  }
  void TearDown() override {
    failing_heap::Disarm();
    CloseAll();
    SolverWindowTest::TearDown();
    m_results.SimulationResults.Release();
  }
};

TEST_F(PlotCopiesOutOfMemory, EachRefusedCopyShowsSorryOpensNoWindowAndKeepsNothing) {
  // The run opens its time-domain waterfall, the window already open below.
  Window().OnRunProgram();
  WaitForRun();
  ASSERT_TRUE(Messages().empty()) << Messages()[0].text;
  ASSERT_EQ(PlotWindows().size(), 1u);
  CPlotterDlg* open = PlotWindows()[0];
  const PlotModel before = open->Model();

  // Every kind in both domains, by the solver window's own Plot command.
  SolverValues& values = Window().Values();
  for (int SolverValues::*box : {&SolverValues::m_waterfallTime, &SolverValues::m_ioTime, &SolverValues::m_surfaceTime,
                                 &SolverValues::m_animatedTime, &SolverValues::m_ioFreq, &SolverValues::m_waterfallFreq,
                                 &SolverValues::m_surfaceFreq, &SolverValues::m_animatedFreq}) {
    values.*box = 0;
  }
  Window().UpdateData(false);

  failing_heap::Count(Form::throwing, kRowBytes);
  Control<QCheckBox>(res::kControlSurfaceFreq)->setChecked(true);
  Window().OnPlot();
  const long copies = failing_heap::Matched();
  failing_heap::Disarm();
  ASSERT_EQ(copies, 1 + kTraces) << "the abscissa and one row per trace";
  ASSERT_EQ(PlotWindows().size(), 2u);
  CloseAll();
  open = nullptr;

  const std::pair<int, const char*> boxes[] = {
      {res::kControlIoTime, "input/output, time"},        {res::kControlWaterfallTime, "waterfall, time"},
      {res::kControlSurfaceTime, "surface, time"},        {res::kControlAnimatedTime, "animated, time"},
      {res::kControlIoFreq, "input/output, frequency"},   {res::kControlWaterfallFreq, "waterfall, frequency"},
      {res::kControlSurfaceFreq, "surface, frequency"},   {res::kControlAnimatedFreq, "animated, frequency"},
  };
  // A window that stays open through all the refusals.
  Control<QCheckBox>(res::kControlSurfaceFreq)->setChecked(false);
  Control<QCheckBox>(res::kControlWaterfallTime)->setChecked(true);
  Window().OnPlot();
  ASSERT_EQ(PlotWindows().size(), 1u);
  open = PlotWindows()[0];
  Control<QCheckBox>(res::kControlWaterfallTime)->setChecked(false);

  const double* storeAxis = m_results.SimulationResults.timeAxis;
  for (const auto& [box, name] : boxes) {
    Control<QCheckBox>(box)->setChecked(true);
    for (long refused = 1; refused <= copies; ++refused) {
      SCOPED_TRACE(std::string(name) + ", copy " + std::to_string(refused));
      m_recorder.Clear();
      {
        failing_heap::Refusal refusal(Form::throwing, refused, kRowBytes);
        Window().OnPlot();
        EXPECT_EQ(failing_heap::Refused(), 1);
        EXPECT_EQ(failing_heap::MatchedAlive(), 0) << "a copy was kept";
      }
      ASSERT_EQ(Messages().size(), 1u);
      EXPECT_EQ(Messages()[0].text, "Unable to allocate Memory");
      EXPECT_EQ(Messages()[0].caption, "Sorry");
      EXPECT_EQ(Messages()[0].icon, MessageIcon::error);
      ASSERT_EQ(PlotWindows().size(), 1u) << "a window without its copies opened";
      EXPECT_EQ(PlotWindows()[0], open);
    }
    Control<QCheckBox>(box)->setChecked(false);
  }
  // The window already open, the store and the solver window are untouched.
  EXPECT_TRUE(open->Model().m_dataReady);
  EXPECT_EQ(open->Model().m_traces, before.m_traces);
  EXPECT_EQ(open->Model().m_xAxis, before.m_xAxis);
  EXPECT_EQ(m_results.SimulationResults.timeAxis, storeAxis);
  EXPECT_EQ(m_results.SimulationResults.sampleCount, kSamples);
  EXPECT_EQ(m_results.SimulationResults.traceCount, kTraces);
  EXPECT_TRUE(Enabled(res::kControlPlot));
  EXPECT_TRUE(SaveDataEnabled());
}

}  // namespace
