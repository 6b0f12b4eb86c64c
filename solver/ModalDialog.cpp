/*
 * Hands the dialog to the current override if there is one; otherwise exec() blocks until it ends.
 */
#include "solver/ModalDialog.h"

#include <QDialog>

int RunModalDialog(QDialog& dialog) {
  if (ModalDialogOverride* runner = ModalDialogOverride::Current()) {
    runner->Run(dialog);
    return dialog.result();
  }
  dialog.setWindowModality(dialog.parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
  return dialog.exec();
}
