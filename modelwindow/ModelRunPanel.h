#pragma once
// The run row of a run file's model window: Run and Stop, the progress bar
// (distance, steps taken and rejected, elapsed and remaining time) and the
// run's state, over a ModelRunController. The window's title says when the
// run goes, was stopped or failed; the window's Close during a run stops
// and joins it (once the form has not kept the window open), as does the
// program's end.
#include <QWidget>

#include "modelwindow/ModelRunController.h"

class CommandMenu;
class CRunFileForm;
class QLabel;
class QProgressBar;
class QPushButton;

class ModelRunPanel : public QWidget {
  Q_OBJECT
 public:
  // window: the model window the panel sits in (its title, its Close);
  // menu: its menu, whose Run and Stop follow the run.
  // form: the run file's form, read-only while a run goes.
  ModelRunPanel(ModelDocument& document, QWidget& window, CommandMenu& menu, CRunFileForm* form);

  void Run();
  void Stop();
  // Save Results of the run made here, through the run layer's writer.
  void SaveResults();
  ModelRunController& Controller() { return m_controller; }
  QProgressBar& Bar() { return *m_bar; }
  QLabel& Status() { return *m_status; }
  // Buttons, menu, form and title after the run's phase (and the form's
  // file name and unsaved edits, in the title).
  void Follow();
  // The form was edited: after a run, the status says when the views no
  // longer show the form's values.
  void FormEdited();

 signals:
  // The document's traces changed: the window's controls and view follow.
  void documentChanged();
  // A view the run's end shows (an ensemble's mean spectrum): the window's command.
  void viewAsked(int command);
  // The run has ended (finished, stopped or failed).
  void runEnded();

 private:
  void ShowProgress();
  void Ended();

  ModelDocument& m_document;
  QWidget& m_window;
  CommandMenu& m_menu;
  CRunFileForm* m_form = nullptr;
  ModelRunController m_controller;
  QPushButton* m_run = nullptr;
  QPushButton* m_stop = nullptr;
  QProgressBar* m_bar = nullptr;
  QLabel* m_status = nullptr;
  QString m_endedStatus;  // the status the last run ended with
};
