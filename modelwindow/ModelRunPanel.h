#pragma once
// The run row of a run file's model window: Run and Stop, the progress bar
// (distance, steps taken and rejected, elapsed and remaining time) and the
// run's state, over a ModelRunController. The window's title says when the
// run goes, was stopped or failed; Close during a run stops and joins it,
// as does the program's end.
#include <QWidget>

#include "modelwindow/ModelRunController.h"

class CommandMenu;
class QLabel;
class QProgressBar;
class QPushButton;

class ModelRunPanel : public QWidget {
  Q_OBJECT
 public:
  // window: the model window the panel sits in (its title, its Close);
  // menu: its menu, whose Run and Stop follow the run.
  ModelRunPanel(ModelDocument& document, QWidget& window, CommandMenu& menu);

  void Run();
  void Stop();
  // Save Results of the run made here, through the run layer's writer.
  void SaveResults();
  ModelRunController& Controller() { return m_controller; }
  QProgressBar& Bar() { return *m_bar; }
  QLabel& Status() { return *m_status; }

 signals:
  // The document's traces changed: the window's controls and view follow.
  void documentChanged();
  // A view the run's end shows (an ensemble's mean spectrum): the window's command.
  void viewAsked(int command);
  // The run has ended (finished, stopped or failed).
  void runEnded();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowProgress();
  void Ended();
  void Follow();  // buttons, menu and title after the run's phase

  ModelDocument& m_document;
  QWidget& m_window;
  CommandMenu& m_menu;
  ModelRunController m_controller;
  QPushButton* m_run = nullptr;
  QPushButton* m_stop = nullptr;
  QProgressBar* m_bar = nullptr;
  QLabel* m_status = nullptr;
};
