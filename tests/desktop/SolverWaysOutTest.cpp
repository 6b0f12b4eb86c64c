/*
 * Checks the ways a solver window can end and what each does with the typed values. Quit, the
 * menu's exit command and Enter act as OK: they read the fields first, stay open with a message if
 * one is bad, and end with result 1. Escape and the close box act as cancel: they skip the reading
 * and end with result 2. The remaining tests cover Enter on a push button, the About box, and the
 * window's life inside InitInstance.
 */
#include <QTimer>

#include "SolverWindowFixture.h"
#include "solver/CSolverApp.h"

#include <QDialog>

#include "solver/ModalDialog.h"

TEST_F(SolverWindowTest, QuitEndsOnlyWhenGammaIsInItsClosedRange) {
  struct Case {
    const char* gamma;
    bool ends;
  };
  // Both limits belong to the range, so 0 and 1000 end the window, while values half a unit
  // outside are refused.
  for (const Case& c : {Case{"1000", true}, Case{"0", true}, Case{"1000.5", false}, Case{"-0.5", false}}) {
    SCOPED_TRACE(c.gamma);
    for (int way : {0, 1, 2}) {  // Quit/Exit, Exit The Program, Enter in the field
      CSolverDlg& dlg = Open();
      m_recorder.Clear();
      Type(res::kControlGamma, c.gamma);
      if (way == 0) Control<QPushButton>(res::kControlQuit)->click();
      if (way == 1) dlg.Form().Menu()->Trigger(res::kCommandExitProgram);
      if (way == 2) PressKey(Edit(res::kControlGamma), Qt::Key_Return);
      EXPECT_EQ(dlg.HasEnded(), c.ends) << way;
      if (c.ends) {
        EXPECT_EQ(dlg.Result(), 1);
        EXPECT_TRUE(Messages().empty());
        // The window has ended, so the Escape part below applies only to refused values.
        continue;
      }
      ASSERT_EQ(Messages().size(), 1u);
      EXPECT_NE(Messages()[0].text.find("between 0 and 1000"), std::string::npos) << Messages()[0].text;
      // Escape still closes, at once.
      PressKey(Edit(res::kControlGamma), Qt::Key_Escape);
      EXPECT_TRUE(dlg.HasEnded());
      EXPECT_EQ(dlg.Result(), 2);
      // Still one message: Escape did not check the bad gamma again.
      EXPECT_EQ(Messages().size(), 1u);
    }
  }
}

TEST_F(SolverWindowTest, EnterInAnyFieldWithValidValuesEnds) {
  for (int id : {res::kControlAlpha, res::kControlGamma, res::kControlBeta2, res::kControlBeta3,
                 res::kControlDistance, res::kControlTimeScale, res::kControlChirp, res::kControlWidth,
                 res::kControlPeakPower, res::kControlRamanResponse, res::kControlSelfSteepening}) {
    CSolverDlg& dlg = Open();
    // Key_Enter is the keypad's key; the Key_Return cases in these tests use the main one.
    PressKey(Edit(id), Qt::Key_Enter);
    EXPECT_TRUE(dlg.HasEnded()) << id;
    EXPECT_EQ(dlg.Result(), 1);
  }
  CSolverDlg& dlg = Open();
  PressKey(Control<QListWidget>(res::kControlShapeList), Qt::Key_Return);
  EXPECT_TRUE(dlg.HasEnded()) << "Enter in the list is the window's OK too";

  // Open destroys the window that dlg refers to, so from here on only again may be used.
  CSolverDlg& again = Open();
  PressKey(Control<QCheckBox>(res::kControlSurfaceFreq), Qt::Key_Return);
  EXPECT_TRUE(again.HasEnded()) << "a check box is no push button: Enter there is the window's OK";
  EXPECT_EQ(again.Values().m_surfaceFreq, 0) << "and it leaves the box as it was";
}

TEST_F(SolverWindowTest, CloseBoxEndsAtOnceWithoutReadingTheFields) {
  CSolverDlg& dlg = Open();
  dlg.show();
  Type(res::kControlGamma, "not a number");
  dlg.close();
  EXPECT_TRUE(dlg.HasEnded());
  EXPECT_EQ(dlg.Result(), 2);
  EXPECT_TRUE(Messages().empty());
  // The start value is still there, which shows that the text was not read.
  EXPECT_EQ(dlg.Values().m_gamma, 9);
}

TEST_F(SolverWindowTest, EnterOnAFocusedPushButtonPressesIt) {
  CSolverDlg& dlg = Open();
  dlg.Values().m_numSamples = 15;  // Run Program shows its check message and starts nothing
  QPushButton* run = Control<QPushButton>(res::kControlRunProgram);
  run->setFocus();
  PressKey(run, Qt::Key_Return);
  EXPECT_FALSE(dlg.HasEnded());
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, "The number of samples must be > 16");
}

TEST_F(SolverWindowTest, AboutItemOfTheWindowMenuOpensTheAboutBox) {
  CSolverDlg& dlg = Open();
  std::vector<std::string> shown;
  // While runner is in scope, a modal box is handed to this function instead of waiting for a
  // user, so the test does not block.
  ModalDialogOverride runner([&](QDialog& box) { shown.push_back(box.windowTitle().toStdString()); });
  dlg.OnSysCommand(res::IDM_ABOUTBOX);
  dlg.OnSysCommand(0xF060);  // any other system command does nothing here
  dlg.Form().Menu()->Trigger(res::kCommandAbout);
  // Two titles, one from the system command and one from the menu item; the other system command
  // added none.
  EXPECT_EQ(shown, (std::vector<std::string>{"About ZOVA", "About ZOVA"}));
}

TEST_F(SolverWindowTest, InitInstanceRunsTheWindowAsAnOrdinaryWindowAndReturnsFalseWhenItEnds) {
  bool shownModeless = false;
  // Queued before InitInstance because that call returns only when the window has ended. The
  // function runs once the event loop turns, notes how the window is shown, and ends it.
  QTimer::singleShot(0, [&] {
    CSolverDlg* window = theApp.m_pMainWnd;
    ASSERT_NE(window, nullptr);
    shownModeless = window->isVisible() && window->windowModality() == Qt::NonModal && window->isWindow();
    window->OnCancel();
  });
  EXPECT_FALSE(theApp.InitInstance());
  EXPECT_TRUE(shownModeless);
  // The pointer is cleared by the time InitInstance returns, so code running afterwards can tell
  // that there is no window.
  EXPECT_EQ(theApp.m_pMainWnd, nullptr);
}
