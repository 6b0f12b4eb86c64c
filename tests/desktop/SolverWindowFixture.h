#pragma once
// A solver window opened in a fresh working folder of its own, with every
// message box recorded instead of shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/CommandMenu.h"
#include "platform/MessageBox.h"
#include "res/ResourceIds.h"
#include "solver/CSolverDlg.h"
#include "solver/ProgramResults.h"
#include "tests/support/UniqueFolder.h"

struct OpenedPlot {
  PlotKind kind;
  PlotDomain domain;
  // The store's address as handed to the opener, kept for identity checks.
  const ResultsStore* results;
  double t0;
  QWidget* owner;
};

class SolverWindowTest : public ::testing::Test {
 public:
  void SetUp() override {
    m_previousFolder = std::filesystem::current_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_folder = MakeUniqueFolder("zova-desktop-" + std::string(info->test_suite_name()) + "-" + info->name());
    std::filesystem::current_path(m_folder);
  }
  void TearDown() override {
    // A run still going is allowed to end before the window is destroyed, and the folder is left
    // before it is removed.
    if (m_window) WaitForRun();
    m_window.reset();
    std::filesystem::current_path(m_previousFolder);
    // With an error code, a failed removal does not throw.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }

  CSolverDlg& Open() {
    m_window = std::make_unique<CSolverDlg>(m_results);
    m_window->SetPlotOpener([this](PlotKind kind, PlotDomain domain, const ResultsStore& results, double t0,
                                   QWidget* owner) { m_plots.push_back({kind, domain, &results, t0, owner}); });
    return *m_window;
  }
  CSolverDlg& Window() { return *m_window; }

  template <class Widget>
  Widget* Control(int id) {
    return m_window->Form().ControlAs<Widget>(id);
  }
  QLineEdit* Edit(int id) { return Control<QLineEdit>(id); }
  std::string Text(int id) { return Edit(id)->text().toStdString(); }
  // Changes the field's text only; the window's values follow at the next exchange.
  void Type(int id, const char* text) { Edit(id)->setText(QString::fromUtf8(text)); }
  bool Enabled(int id) { return m_window->Form().Control(id)->isEnabled(); }
  bool SaveDataEnabled() { return m_window->Form().Menu()->IsEnabled(res::kCommandSaveData); }

  // Handles posted messages until the run has ended.
  void WaitForRun() {
    QElapsedTimer timer;
    timer.start();
    // Gives up after two minutes, so a run that hangs fails the test.
    while (m_window->IsRunning() && timer.elapsed() < 120000)
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(m_window->IsRunning()) << "the run did not end";
    // One more pass handles what was queued around the run's end.
    QApplication::processEvents();
  }

  // A key press delivered where the keyboard focus is, as the keyboard would.
  void PressKey(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    // Delivered before the call returns, so effects can be checked at once.
    QApplication::sendEvent(target, &press);
  }

  const std::vector<RecordedMessage>& Messages() const { return m_recorder.Messages(); }

  MessageRecorder m_recorder;
  // The program's results, which the window is handed (the application
  // object's in the program); they outlive the window.
  ProgramResults m_results;
  std::vector<OpenedPlot> m_plots;
  std::filesystem::path m_folder;

 private:
  std::filesystem::path m_previousFolder;
  std::unique_ptr<CSolverDlg> m_window;
};
