#pragma once
// Running the solver window's modal dialogs. A dialog is modal to its owner
// only (the plot windows stay usable); while a ModalDialogOverride exists the
// dialog is handed to it instead of being run, so a test can drive it
// without blocking.
#include <functional>

#include "platform/ScopedOverride.h"

class QDialog;
class QWidget;

// Makes dialog window-modal to owner (application-modal without one), runs
// it until it ends and returns its result code.
int RunModalDialog(QDialog& dialog);

class ModalDialogOverride : public ScopedOverride<ModalDialogOverride> {
 public:
  using Runner = std::function<void(QDialog&)>;
  explicit ModalDialogOverride(Runner runner) : m_runner(std::move(runner)) {}
  void Run(QDialog& dialog) { m_runner(dialog); }

 private:
  Runner m_runner;
};
