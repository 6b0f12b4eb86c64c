#pragma once
// A solver window without widgets: its "controls" are a second copy of the
// values, so a test can type into a field without exchanging it and see
// what each command exchanges, enables and shows.
#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "parameters/SolverValues.h"
#include "solver/SolverView.h"

class FakeSolverView : public SolverView {
  SolverValues& m_values;

 public:
  explicit FakeSolverView(SolverValues& values) : m_values(values), controls(values) {}

  bool UpdateData(bool saveAndValidate) override {
    exchanges.push_back(saveAndValidate);
    if (!saveAndValidate) {
      controls = m_values;
      return true;
    }
    if (exchangeFails) {
      ShowMessage("Please enter a number.", "ZOVA", MessageIcon::exclamation);
      return false;
    }
    // The counts have no field: they are not exchanged.
    SolverValues taken = controls;
    taken.m_numSamples = m_values.m_numSamples;
    taken.m_numSteps = m_values.m_numSteps;
    taken.m_numTraces = m_values.m_numTraces;
    m_values = taken;
    return true;
  }
  void EnableRunProgram(bool enable) override { runProgramEnabled = enable; }
  void EnablePlot(bool enable) override { plotEnabled = enable; }
  void EnableSaveData(bool enable) override { saveDataEnabled = enable; }
  void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override {
    ShowMessageBox(nullptr, text, caption, icon);
  }
  QWidget* Widget() override { return nullptr; }

  int ExchangesTo() const { return Count(false); }    // UpdateData(FALSE)
  int ExchangesFrom() const { return Count(true); }   // UpdateData(TRUE)

  SolverValues controls;             // what the fields show
  bool exchangeFails = false;        // a field holds an invalid value
  std::vector<bool> exchanges;       // every UpdateData call, in order
  bool runProgramEnabled = true;
  bool plotEnabled = true;           // true until a command disables it
  bool saveDataEnabled = true;

 private:
  int Count(bool direction) const {
    int n = 0;
    for (bool e : exchanges) n += e == direction ? 1 : 0;
    return n;
  }
};
