#pragma once
// The About box of the program (dialog 100): the equation it solves and the
// credit lines. "OK", Enter and Escape close it.
#include <QDialog>

#include "platform/TemplateForm.h"

class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* owner = nullptr);
  const TemplateForm& Form() const { return m_form; }

 private:
  TemplateForm m_form;
};
