// Advanced > Advanced Options: the three counts of a run that have no field.
#include "solver/CAdvancedDlg.h"
#include "solver/ModalDialog.h"
#include "solver/SolverCommands.h"
#include "solver/SolverView.h"

void OnAdvancedOptions(SolverView& view, SolverValues& values) {
  // A field that does not pass has shown its message; the command goes on.
  view.UpdateData(true);

  CAdvancedDlg dialog(view.Widget());
  static_cast<AdvancedOptionsModel&>(dialog) = AdvancedOptionsFor(values);
  RunModalDialog(dialog);

  if (ApplyAdvancedOptions(dialog, values)) {
    // The results held no longer match the window's counts.
    view.EnablePlot(false);
    view.EnableSaveData(false);
  }
  view.UpdateData(false);
}
