// The solver window by keyboard on the offscreen platform: where the focus is
// after a run, the menus' mnemonics and shortcuts, F1, and Plot's width check.
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QDialog>
#include <fstream>

#include "SolverWindowFixture.h"
#include "platform/Documents.h"
#include "solver/ModalDialog.h"

namespace {

class SolverKeyboardTest : public SolverWindowTest {
 protected:
  // Shows the window as the active one, with a small run, so that its keys
  // reach it and a run ends quickly.
  CSolverDlg& OpenActive() {
    CSolverDlg& window = Open();
    window.Values().m_numSamples = 64;
    window.Values().m_numSteps = 20;
    window.Values().m_numTraces = 5;
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    return window;
  }
  // A key as the keyboard gives it: to the widget with the focus.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &Window(), key, modifiers);
  }
  QWidget* Button(int id) { return Control<QWidget>(id); }
};

TEST_F(SolverKeyboardTest, AfterARunByKeyboardOrClickTheFocusIsBackOnRunProgramAndSpaceRunsAgain) {
  for (const bool byClick : {false, true}) {
    SCOPED_TRACE(byClick ? "click" : "Space");
    m_plots.clear();
    CSolverDlg& window = OpenActive();
    if (byClick) {
      QTest::mouseClick(Button(res::kControlRunProgram), Qt::LeftButton);
    } else {
      Button(res::kControlRunProgram)->setFocus();
      Key(Qt::Key_Space);
    }
    ASSERT_TRUE(window.IsRunning());
    // Meanwhile no button holds the focus, and neither Space nor Enter ends
    // the program.
    EXPECT_NE(QApplication::focusWidget(), Button(res::kControlQuit));
    Key(Qt::Key_Space);
    Key(Qt::Key_Return);
    EXPECT_FALSE(window.HasEnded());

    WaitForRun();
    EXPECT_EQ(m_plots.size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), Button(res::kControlRunProgram));
    Key(Qt::Key_Space);
    EXPECT_TRUE(window.IsRunning()) << "Space started no second run";
    WaitForRun();
    EXPECT_FALSE(window.HasEnded());
    EXPECT_EQ(m_plots.size(), 2u);
    EXPECT_TRUE(Messages().empty());
  }
}

TEST_F(SolverKeyboardTest, FocusMovedDuringARunStaysWhereTheUserPutIt) {
  CSolverDlg& window = OpenActive();
  Button(res::kControlRunProgram)->setFocus();
  Key(Qt::Key_Space);
  ASSERT_TRUE(window.IsRunning());
  Edit(res::kControlGamma)->setFocus();
  WaitForRun();
  EXPECT_EQ(QApplication::focusWidget(), Edit(res::kControlGamma));
}

// Alt+letter opens a menu and Esc closes only the menu: a user who "cancels"
// Alt+F with Esc keeps the program.
TEST_F(SolverKeyboardTest, AltLetterOpensItsMenuAndEscClosesOnlyTheMenu) {
  const struct {
    Qt::Key letter;
    const char* title;
  } menus[] = {{Qt::Key_F, "&File"}, {Qt::Key_A, "&Advanced"}, {Qt::Key_I, "&Info"}};
  CSolverDlg& window = OpenActive();
  for (const auto& menu : menus) {
    SCOPED_TRACE(menu.title);
    Edit(res::kControlAlpha)->setFocus();
    Key(menu.letter, Qt::AltModifier);
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(popup) << "no menu opened";
    EXPECT_EQ(popup->title(), menu.title);
    QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_FALSE(QApplication::activePopupWidget());
    EXPECT_FALSE(window.HasEnded());
    Key(Qt::Key_Escape);  // leaves the menu bar
    EXPECT_FALSE(window.HasEnded());
  }
  // F10 opens the first menu.
  Key(Qt::Key_F10);
  auto* first = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_TRUE(first) << "F10 opens no menu";
  EXPECT_EQ(first->title(), "&File");
  QTest::keyClick(first, Qt::Key_Escape);
  Key(Qt::Key_Escape);
  EXPECT_FALSE(window.HasEnded());

  // The items take their letters too: Alt+A, then A, opens Advanced Options.
  Edit(res::kControlAlpha)->setFocus();
  Key(Qt::Key_A, Qt::AltModifier);
  QWidget* advanced = QApplication::activePopupWidget();
  ASSERT_TRUE(advanced);
  bool opened = false;
  ModalDialogOverride dialogs([&](QDialog& dialog) { opened = dialog.windowTitle() == "Advanced Options"; });
  QTest::keyClick(advanced, Qt::Key_A);
  EXPECT_TRUE(opened);
  EXPECT_FALSE(window.HasEnded());
}

TEST_F(SolverKeyboardTest, MenuItemsShowTheirShortcutsAndF1OpensTheManualFromAnyWindow) {
  const struct {
    int command;
    const char* caption;
    const char* keys;
  } items[] = {
      {res::kCommandOpenParameterFile, "&Open Parameter File", "Ctrl+O"},
      {res::kCommandSaveParameters, "Save &Parameters", "Ctrl+S"},
      {res::kCommandSaveData, "Save &Data", ""},
      {res::kCommandExitProgram, "E&xit The Program", "Ctrl+Q"},
      {res::kCommandAdvancedOptions, "&Advanced Options", ""},
      {res::kCommandAbout, "&About", ""},
      {res::kCommandInformationHtml, "Information (&HTML)", "F1"},
      {res::kCommandInformationPdf, "Information (p&df)", ""},
  };
  OpenActive();
  for (const auto& item : items) {
    QAction* action = Window().Form().Menu()->Action(item.command);
    ASSERT_TRUE(action) << item.caption;
    EXPECT_EQ(action->text(), QString::fromUtf8(item.caption));
    EXPECT_EQ(action->shortcut().toString(), item.keys) << item.caption;
  }

  std::filesystem::create_directory(m_folder / "documentation");
  std::ofstream(m_folder / "documentation" / "information.html") << "<html></html>";
  std::vector<std::string> opened;
  DocumentOpenerOverride opener(
      [&](const std::string& path, DocumentKind, const DocumentFailure&) { opened.push_back(path); });
  Key(Qt::Key_F1);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], (m_folder / "documentation" / "information.html").string());

  // From another window of the program (a plot window) as well.
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  QTest::keyClick(&other, Qt::Key_F1);
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SolverKeyboardTest, PlotRefusesAWidthNotAboveZeroWithTheBoxOfRunProgramAndOpensNothing) {
  CSolverDlg& window = OpenActive();
  window.OnRunProgram();
  WaitForRun();
  ASSERT_EQ(m_plots.size(), 1u);
  for (const char* width : {"0", "-1", "-0"}) {
    SCOPED_TRACE(width);
    m_plots.clear();
    m_recorder.Clear();
    Type(res::kControlWidth, width);
    window.OnPlot();
    EXPECT_TRUE(m_plots.empty());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, "The pulse width must be positive");
    EXPECT_EQ(Messages()[0].caption, "Error");
    EXPECT_EQ(Messages()[0].icon, MessageIcon::error);
    EXPECT_EQ(Text(res::kControlWidth), width) << "the field keeps what was typed";
  }
  Type(res::kControlWidth, "0.5");
  window.OnPlot();
  ASSERT_EQ(m_plots.size(), 1u);
  EXPECT_EQ(m_plots[0].t0, 0.5);
}

}  // namespace
