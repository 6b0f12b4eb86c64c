/*
 * Builds the About box from its dialog template and runs it modally over the solver window, with
 * its OK button wired to accept.
 */
#include "solver/CAboutDlg.h"

#include <QPushButton>

#include "res/ResourceIds.h"
#include "solver/ModalDialog.h"
#include "solver/SolverCommands.h"
#include "solver/SolverView.h"

CAboutDlg::CAboutDlg(QWidget* owner) : QDialog(owner), m_form(*this, res::kDialogAbout) {
  if (auto* ok = m_form.ControlAs<QPushButton>(res::kControlOk))
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void OnAbout(SolverView& view) {
  CAboutDlg about(view.Widget());
  RunModalDialog(about);
}
