/*
 * Runs the Advanced Options dialog on the state it inherits from its model. The first showing
 * fills the controls from that state, and each way out through OnOK reads the edits back first.
 * Only the Ok button's handler sets the accepted flag, which decides whether the caller takes the
 * counts over.
 */
#include "solver/CAdvancedDlg.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "platform/DataExchange.h"
#include "platform/MessageBox.h"
#include "res/ResourceIds.h"
#include "solver/SolverFieldTexts.h"

CAdvancedDlg::CAdvancedDlg(QWidget* owner) : QDialog(owner), m_form(*this, res::kDialogAdvanced) {
  m_sampleList = m_form.ControlAs<QListWidget>(res::kControlAdvancedSampleList);
  m_stepsEdit = m_form.ControlAs<QLineEdit>(res::kControlAdvancedSteps);
  m_tracesEdit = m_form.ControlAs<QLineEdit>(res::kControlAdvancedTraces);
  m_okButton = m_form.ControlAs<QPushButton>(res::kControlAdvancedOk);
  m_quitButton = m_form.ControlAs<QPushButton>(res::kControlAdvancedQuit);
  connect(m_quitButton, &QPushButton::clicked, this, &CAdvancedDlg::OnAdvancedQuit);
  connect(m_okButton, &QPushButton::clicked, this, &CAdvancedDlg::OnAdvancedOk);
}

bool CAdvancedDlg::UpdateData(bool saveAndValidate) {
  DataExchange dx(this, saveAndValidate, kSolverFieldTexts);
  dx.Text(m_stepsEdit, m_numSteps, kStepsFieldName);
  dx.Text(m_tracesEdit, m_numTraces, kTracesFieldName);
  return dx.Succeeded();
}

void CAdvancedDlg::OnInitDialog() {
  UpdateData(false);
  // Inserted by position, so the counts stay in numeric order although the
  // list sorts what is added to it.
  m_sampleList->clear();
  for (std::size_t i = 0; i < kSampleCounts.size(); ++i)
    ListInsertString(*m_sampleList, static_cast<int>(i), QString::number(kSampleCounts[i]));
  if (m_sampleIndex >= 0 && m_sampleIndex < static_cast<int>(kSampleCounts.size()))
    m_sampleList->setCurrentRow(m_sampleIndex);
  else
    m_sampleList->setCurrentRow(-1);
  m_okButton->setFocus(Qt::OtherFocusReason);
}

void CAdvancedDlg::showEvent(QShowEvent* event) {
  // A window can be shown more than once; filling the controls again would overwrite what the user
  // has typed.
  if (!m_initialised) {
    m_initialised = true;
    OnInitDialog();
  }
  QDialog::showEvent(event);
}

void CAdvancedDlg::OnOK() {
  if (UpdateData(true)) accept();
}

void CAdvancedDlg::OnAdvancedOk() {
  if (!UpdateData(true)) return;
  // By now the members already hold the refused entries, for example 50 steps with 60 traces. That
  // does no harm while m_accepted is false, because applying the dialog then copies nothing.
  if (const char* refusal = AdvancedOptionsRefusal(m_numSteps, m_numTraces)) {
    ShowMessageBox(this, refusal, "Error", MessageIcon::error);
    return;
  }
  m_sampleIndex = ListCurrentSelection(*m_sampleList);
  m_accepted = true;
  OnOK();
}

void CAdvancedDlg::OnAdvancedQuit() {
  // OnOK still reads the edits, so text that is not an integer keeps the dialog open even on this
  // path.
  m_accepted = false;
  OnOK();
}

void CAdvancedDlg::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // The keypad's Enter carries KeypadModifier, so that one is masked out; Enter with Ctrl, Shift
  // or Alt goes on to QDialog.
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    // There is no default button: Enter presses the button that has the
    // focus, and anywhere else sends the dialog's OK command.
    if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
      // Going through click() runs the button's own handler, so Enter on Ok makes the same checks
      // as the mouse.
      button->click();
    } else {
      OnOK();
    }
    return;
  }
  QDialog::keyPressEvent(event);  // Escape ends the dialog without accepting
}
