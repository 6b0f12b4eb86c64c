#pragma once
// What the solver window's commands need of the window itself. CSolverDlg
// implements it over its widgets; tests use a plain fake. Every command works
// on the window's SolverValues and talks to the window only through this.
#include <string>

#include "engine/MessageSink.h"

class QWidget;

class SolverView {
 public:
  virtual ~SolverView() = default;
  // The data exchange: true takes the controls into the values (false after
  // the first failing field, whose message has been shown and which has the
  // focus), false shows the values in the controls.
  virtual bool UpdateData(bool saveAndValidate) = 0;
  virtual void EnableRunProgram(bool enable) = 0;  // button 1007
  virtual void EnablePlot(bool enable) = 0;        // button 1005
  virtual void EnableSaveData(bool enable) = 0;    // menu item 32773: enabled or grayed
  // A message box owned by the solver window.
  virtual void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) = 0;
  // The window as owner of modal dialogs (nullptr in tests).
  virtual QWidget* Widget() = 0;
  // Hands a results file (.h5) or run file (.toml) to a model window; false
  // when the view has none to hand it to.
  virtual bool OpenRunOrResultsFile(const std::string& path) {
    (void)path;
    return false;
  }
};
