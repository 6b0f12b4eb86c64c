#pragma once
// The plot windows' About box (template 134). "OK", Esc and the close box
// end it; it reads nothing back.
#include <QDialog>

#include "platform/TemplateForm.h"

class CPlotterAboutDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CPlotterAboutDlg(QWidget* parent = nullptr);

 private:
  TemplateForm m_form;
};

// Shows the box modal to the solver window only, so that plot windows stay
// usable, and returns at once; the box deletes itself when it ends. Without
// a solver window the box blocks nothing.
CPlotterAboutDlg* ShowPlotterAbout(QWidget* solverWindow);
