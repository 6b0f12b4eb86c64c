// Parameter files that ask for more than a run can hold: each runs within
// memory or is refused through the program's own out-of-memory path (code 1),
// never a crash and never a count that wraps.
#include <QApplication>
#include <QTest>
#include <climits>
#include <cmath>
#include <fstream>
#include <thread>

#include "engine/ArrayAllocator.h"
#include "engine/RunSimulation.h"
#include "engine/FieldTraces.h"
#include "engine/SimulationResults.h"
#include "platform/FileDialog.h"
#include "plot/CPlotterDlg.h"
#include "plot/OpenPlotWindow.h"
#include "tests/desktop/SolverWindowFixture.h"

namespace {

constexpr const char* kHeapFull = "Unable to allocate Memory\n\rThe heap is full\n\rPlease restart your computer";
constexpr std::size_t kGiB = std::size_t{1} << 30;

// What the store's arrays take from the engine's budget.
std::size_t StoreBytes(std::size_t samples, std::size_t traces) {
  return (2 * samples + 3 * traces + 2 * traces * samples) * sizeof(double);
}

class BigInputs : public SolverWindowTest {
 protected:
  void SetUp() override {
    SolverWindowTest::SetUp();
    Open();
  }
  void TearDown() override {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (qobject_cast<CPlotterDlg*>(widget)) widget->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SolverWindowTest::TearDown();
    m_results.SimulationResults.Release();
    SetDefaultArrayBudget(m_budget);
  }
  // Opens a parameter file of these lines through the window's menu.
  void OpenFile(const std::string& lines) {
    const std::filesystem::path file = m_folder / "big.zov";
    std::ofstream(file) << lines;
    FileDialogOverride dialog([file](const FileDialogRequest&) { return file.string(); });
    Window().OnCommand(res::kCommandOpenParameterFile);
  }
  void RunToTheEnd() {
    Window().OnRunProgram();
    ASSERT_TRUE(Window().IsRunning()) << (Messages().empty() ? "" : Messages()[0].text);
    WaitForRun();
    while (CSolverDlg::WorkersAlive() > 0) std::this_thread::yield();  // its propagator gone too
  }
  void ExpectOutOfMemory() {
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, kHeapFull);
    EXPECT_EQ(Messages()[0].caption, "Fatal Error");
    EXPECT_TRUE(Enabled(res::kControlRunProgram));
    EXPECT_FALSE(Enabled(res::kControlPlot));
    EXPECT_FALSE(SaveDataEnabled());
    EXPECT_TRUE(m_plots.empty());
  }
  QProgressBar* Bar() { return Control<QProgressBar>(res::kControlProgress); }

  const std::size_t m_budget = DefaultArrayBudget();
};

TEST_F(BigInputs, TwoToTheTwentySamplesRunAndPlotWithTheEnergyKept) {
  Window().SetPlotOpener(&OpenPlotWindow);  // the time-domain waterfall opens
  // A fundamental soliton (gamma 1, beta_2 -1, sech of width 1 and peak 1)
  // over half a metre in 8 steps.
  OpenFile("1048576\n8\n2\n0\n1\n-1\n0\n1\n0\n1\n10\n1\n0.5\n");
  RunToTheEnd();
  ASSERT_TRUE(Messages().empty()) << Messages()[0].text;
  const ResultsStore& store = m_results.SimulationResults;
  ASSERT_EQ(store.sampleCount, 1 << 20);
  ASSERT_EQ(store.traceCount, 2);
  EXPECT_EQ(Bar()->maximum(), 2);
  EXPECT_EQ(Bar()->value(), 2);

  // sech^2 of peak 1 and width 1 holds an energy of 2 tanh(10) in a window
  // of +-10; without loss the split-step keeps it.
  const double dT = 20.0 / store.sampleCount;
  double input = 0, output = 0;
  for (int i = 0; i < store.sampleCount; ++i) {
    input += store.timeTraces[0][i] * dT;
    output += store.timeTraces[1][i] * dT;
  }
  EXPECT_NEAR(input, 2 * std::tanh(10.0), 1e-9);
  EXPECT_NEAR(output, input, 1e-9 * input);
  // A pulse this well resolved comes out the same on a grid of 1024
  // samples (to the pulse tails cut by the window): the fine grid adds
  // nothing but samples.
  SimulationRequest coarse = Window().Request();
  coarse.sampleCount = 1024;
  coarse.timeStep = 20.0 / 1024;
  coarse.receiver = nullptr;
  ResultsStore small;
  ASSERT_EQ(RunSimulation(coarse, small), 0);
  EXPECT_NEAR(store.timeTraces[1][store.sampleCount / 2], small.timeTraces[1][512], 1e-7);
  EXPECT_NEAR(store.timeTraces[1][store.sampleCount / 2], 1.0, 0.02);  // the soliton keeps its peak

  int windows = 0;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* plot = qobject_cast<CPlotterDlg*>(widget); plot && plot->isVisible()) {
      ++windows;
      EXPECT_EQ(plot->Model().m_pointCount, 1 << 20);
      EXPECT_FALSE(plot->Picture().isNull());
    }
  EXPECT_EQ(windows, 1);
}

TEST_F(BigInputs, AMillionTracesAreRefusedBeforeAnythingIsTakenAndTheBarIsNotWrapped) {
  // The default budget is half the memory of the machine; a budget of 1 GiB
  // makes the case the same everywhere: 1024 x 10^6 traces need 16 GB.
  SetDefaultArrayBudget(kGiB);
  OpenFile("1024\n1000000\n1000000\n");
  ASSERT_EQ(Window().Values().m_numTraces, 1000000);
  Window().OnRunProgram();
  EXPECT_EQ(Bar()->maximum(), 1000000) << "a 16-bit range would hold 16960";
  WaitForRun();
  while (CSolverDlg::WorkersAlive() > 0) std::this_thread::yield();
  ExpectOutOfMemory();
  EXPECT_EQ(m_results.SimulationResults.sampleCount, 0);
  EXPECT_EQ(m_results.SimulationResults.traceCount, 0);
  EXPECT_EQ(DefaultArrayBytesHeld(), 0u) << "a refused store holds nothing";
}

TEST_F(BigInputs, ARunBeyondTheBudgetIsRefusedBeforeAnythingIsTakenAndTheNextRunWorks) {
  // 2^20 samples: the work arrays take 32 MiB, the store would take 48 MiB
  // more. With 64 MiB the run as a whole cannot be had, which is known
  // before the first array: nothing is allocated, nothing zero-filled. (A
  // store cut short part way, by a heap that refuses, is held in the
  // engine's run tests.)
  SetDefaultArrayBudget(64 << 20);
  OpenFile("1048576\n4\n2\n");
  RunToTheEnd();
  ExpectOutOfMemory();
  const ResultsStore& store = m_results.SimulationResults;
  EXPECT_EQ(store.traceCount, 0);
  EXPECT_EQ(DefaultArrayBytesHeld(), 0u);

  SetDefaultArrayBudget(m_budget);
  m_recorder.Clear();
  Window().Values().m_numSamples = 64;
  RunToTheEnd();
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(store.traceCount, 2);
  EXPECT_EQ(DefaultArrayBytesHeld(), StoreBytes(64, 2) + FieldTraces::BytesFor(64, 2))
      << "only the new store and its complex fields are held";
}

TEST_F(BigInputs, SampleCountsNearTheTopOfTheIntRangeAreRefusedAsOutOfMemory) {
  SetDefaultArrayBudget(kGiB);
  for (const int samples : {1 << 30, INT_MAX}) {
    SCOPED_TRACE(samples);
    m_recorder.Clear();
    OpenFile(std::to_string(samples) + "\n4\n2\n");
    ASSERT_EQ(Window().Values().m_numSamples, samples);
    RunToTheEnd();
    // The work arrays are refused first, before the propagator could say
    // that INT_MAX is not a power of two.
    ExpectOutOfMemory();
    EXPECT_EQ(DefaultArrayBytesHeld(), 0u);
  }
}

TEST_F(BigInputs, ACountBeyondTheIntRangeEndsTheReadingInsteadOfWrapping) {
  // 2^32 + 16 would wrap to 16, a count that passes every check.
  OpenFile("4294967312\n4\n2\n");
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Window().Values().m_numSamples, 1024);
  EXPECT_EQ(Window().Values().m_numSteps, 1000);
  OpenFile("64\n-4294967296\n2\n");
  EXPECT_EQ(Window().Values().m_numSamples, 64);
  EXPECT_EQ(Window().Values().m_numSteps, 1000);
}

TEST_F(BigInputs, MoreTracesThanASixteenBitBarHoldsFillTheBarToTheEnd) {
  OpenFile("64\n70000\n70000\n");
  RunToTheEnd();
  ASSERT_TRUE(Messages().empty());
  EXPECT_EQ(m_results.SimulationResults.traceCount, 70000);
  EXPECT_EQ(Bar()->maximum(), 70000);
  EXPECT_EQ(Bar()->value(), 70000);
  EXPECT_TRUE(Enabled(res::kControlPlot));
}

TEST_F(BigInputs, PlotWindowsCopiesTogetherStayWithinHalfTheEngineBudget) {
  // 2^17 samples and 4 traces: a store of 8 MiB, copies of 5 MiB a window.
  // With a budget of 64 MiB the windows may take 32 MiB: six open.
  SetDefaultArrayBudget(64 << 20);
  Window().SetPlotOpener(&OpenPlotWindow);
  OpenFile("131072\n8\n4\n0\n1\n-1\n0\n1\n0\n1\n10\n1\n0.5\n0\n0\n1\n1\n1\n1\n1\n1\n1\n1\n");
  RunToTheEnd();
  auto openWindows = [] {
    std::vector<CPlotterDlg*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* plot = qobject_cast<CPlotterDlg*>(widget); plot && plot->isVisible()) windows.push_back(plot);
    return windows;
  };
  EXPECT_EQ(openWindows().size(), 6u);
  ASSERT_EQ(Messages().size(), 2u);
  for (const RecordedMessage& message : Messages()) {
    EXPECT_EQ(message.text, "Unable to allocate Memory");
    EXPECT_EQ(message.caption, "Sorry");
  }
  // A closed window gives its share back.
  openWindows().front()->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  m_recorder.Clear();
  for (int box : {res::kControlIoTime, res::kControlWaterfallTime, res::kControlSurfaceTime, res::kControlAnimatedTime,
                  res::kControlIoFreq, res::kControlWaterfallFreq, res::kControlSurfaceFreq})
    Control<QCheckBox>(box)->setChecked(false);
  QTest::mouseClick(Control<QPushButton>(res::kControlPlot), Qt::LeftButton);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(openWindows().size(), 6u);
}

}  // namespace
