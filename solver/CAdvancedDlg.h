#pragma once
// Advanced Options (dialog 133): the number of samples in time, steps in z
// and traces. Its state is the plain AdvancedOptionsModel; "Ok" checks the
// entries and accepts, "Quit", Enter outside a button, Escape and the close
// box end it without accepting.
#include <QDialog>

#include "platform/TemplateForm.h"
#include "solver/AdvancedOptionsModel.h"

class QKeyEvent;
class QLineEdit;
class QListWidget;
class QPushButton;

class CAdvancedDlg : public QDialog, public AdvancedOptionsModel {
  Q_OBJECT

 public:
  explicit CAdvancedDlg(QWidget* owner = nullptr);

  // The data exchange: true takes both edits into m_numSteps and m_numTraces
  // (stopping at the first that is not an integer, with a message and the
  // focus there), false shows them.
  bool UpdateData(bool saveAndValidate);

  void OnAdvancedOk();    // button 1042
  void OnAdvancedQuit();  // button 1043
  // The dialog's OK command: ends the dialog once the edits hold integers.
  void OnOK();

  QListWidget* m_sampleList = nullptr;  // control 1049
  QLineEdit* StepsEdit() const { return m_stepsEdit; }
  QLineEdit* TracesEdit() const { return m_tracesEdit; }
  QPushButton* OkButton() const { return m_okButton; }
  QPushButton* QuitButton() const { return m_quitButton; }

 protected:
  // The members are set between construction and running, so the controls
  // are filled when the dialog is first shown.
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void OnInitDialog();

  TemplateForm m_form;
  QLineEdit* m_stepsEdit = nullptr;
  QLineEdit* m_tracesEdit = nullptr;
  QPushButton* m_okButton = nullptr;
  QPushButton* m_quitButton = nullptr;
  bool m_initialised = false;
};
