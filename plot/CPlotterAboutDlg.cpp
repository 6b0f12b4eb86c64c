/*
 * Builds the box from its dialog template and shows it without waiting for an answer.
 */
#include "plot/CPlotterAboutDlg.h"

#include <QPushButton>

#include "res/ResourceIds.h"

CPlotterAboutDlg::CPlotterAboutDlg(QWidget* parent) : QDialog(parent), m_form(*this, res::kDialogPlotterAbout) {
  if (auto* ok = m_form.ControlAs<QPushButton>(res::kControlOk)) connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

CPlotterAboutDlg* ShowPlotterAbout(QWidget* solverWindow) {
  auto* box = new CPlotterAboutDlg(solverWindow);
  box->setAttribute(Qt::WA_DeleteOnClose);
  // Set before show(), since Qt ignores a modality change on a visible window.
  box->setWindowModality(solverWindow ? Qt::WindowModal : Qt::NonModal);
  box->show();
  return box;
}
