// A run the window's end stops: Quit, the close box, Escape and the window's
// destruction end it within one pass and join its thread; the store is the
// run's while it goes and the window's again once it is handed back.
#include <QApplication>
#include <QTimer>
#include <chrono>
#include <functional>
#include <thread>

#include "engine/SimulationResults.h"
#include "solver/CSolverApp.h"
#include "tests/desktop/SolverWindowFixture.h"

namespace {

// Far more steps than any test waits for: only a stop ends this run.
void MakeRunLong(CSolverDlg& dlg) {
  dlg.Values().m_numSamples = 256;
  dlg.Values().m_numSteps = 100000000;
  dlg.Values().m_numTraces = 10;
}

}  // namespace

TEST_F(SolverWindowTest, EveryWayOutEndsALongRunWithinAPassAndJoinsIt) {
  const struct {
    const char* way;
    std::function<void(SolverWindowTest&, CSolverDlg&)> end;
  } ways[] = {
      {"Quit", [](SolverWindowTest&, CSolverDlg& dlg) { dlg.OnQuit(); }},
      {"Exit The Program", [](SolverWindowTest&, CSolverDlg& dlg) { dlg.OnCommand(res::kCommandExitProgram); }},
      {"close box", [](SolverWindowTest&, CSolverDlg& dlg) { dlg.close(); }},
      {"Escape", [](SolverWindowTest& test, CSolverDlg& dlg) { test.PressKey(&dlg, Qt::Key_Escape); }},
  };
  for (const auto& way : ways) {
    CSolverDlg& dlg = Open();
    dlg.show();
    MakeRunLong(dlg);
    dlg.OnRunProgram();
    ASSERT_TRUE(dlg.IsRunning()) << way.way;
    // The store is the run's now: the window's is empty until it comes back.
    EXPECT_EQ(m_results.SimulationResults.sampleCount, 0) << way.way;
    way.end(*this, dlg);
    EXPECT_TRUE(dlg.HasEnded()) << way.way;
    EXPECT_EQ(CSolverDlg::WorkersAlive(), 0) << way.way << ": the thread is joined when the window ends";
    WaitForRun();
    EXPECT_TRUE(m_plots.empty()) << way.way << ": a stopped run opens no plot";
    EXPECT_TRUE(Messages().empty()) << way.way;
    EXPECT_EQ(m_results.SimulationResults.Inconsistency(), "") << way.way;
    EXPECT_EQ(m_results.SimulationResults.sampleCount, 256) << way.way << ": the store came back";
  }
}

TEST_F(SolverWindowTest, DestroyingTheWindowDuringARunStopsAndJoinsIt) {
  {
    CSolverDlg dlg(m_results);
    MakeRunLong(dlg);
    dlg.OnRunProgram();
    ASSERT_TRUE(dlg.IsRunning());
  }
  EXPECT_EQ(CSolverDlg::WorkersAlive(), 0);
  QApplication::processEvents();  // the run's end finds no window: nothing is called
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SolverWindowTest, AWorkerWaitingOnAPropagatorBoxDoesNotHoldTheWindowsEnd) {
  // 17 samples: the propagator asks the UI thread for its box and waits. The
  // window ends before the UI thread has shown it: the join must not wait on
  // this thread, and the box of a window that is gone is not shown.
  {
    CSolverDlg dlg(m_results);
    dlg.Values().m_numSamples = 17;
    dlg.OnRunProgram();
    ASSERT_TRUE(dlg.IsRunning());
    // Mostly the worker is waiting by now; when it is not, it meets the
    // cancelled sink instead. Either way the end must not hang.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(CSolverDlg::WorkersAlive(), 0);
  QApplication::processEvents();
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SolverWindowTest, QuitDuringARunEndsTheProgramNormallyWithNothingLeftRunning) {
  // Before, the program left through _Exit here, and this test would have
  // ended with it.
  QTimer::singleShot(0, [] {
    CSolverDlg* window = theApp.m_pMainWnd;
    ASSERT_NE(window, nullptr);
    MakeRunLong(*window);
    window->OnRunProgram();
    ASSERT_TRUE(window->IsRunning());
    window->OnQuit();
  });
  EXPECT_FALSE(theApp.InitInstance());
  EXPECT_EQ(CSolverDlg::WorkersAlive(), 0);
  QApplication::processEvents();  // the stopped run's end, with no window to reach
  EXPECT_TRUE(Messages().empty());
}
