#include "solver/ModalDialog.h"

#include <QDialog>

namespace {
ModalDialogOverride* g_override = nullptr;
}

ModalDialogOverride::ModalDialogOverride(Runner runner) : m_runner(std::move(runner)), m_previous(g_override) {
  g_override = this;
}
ModalDialogOverride::~ModalDialogOverride() { g_override = m_previous; }

int RunModalDialog(QDialog& dialog) {
  if (g_override) {
    g_override->Run(dialog);
    return dialog.result();
  }
  dialog.setWindowModality(dialog.parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
  return dialog.exec();
}
