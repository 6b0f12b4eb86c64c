#pragma once
// A user who does anything at random: types numbers and garbage into the
// solver window, ticks boxes, runs, plots, uses every menu command and the
// Advanced Options dialog, and in the plot windows zooms, turns on the
// cursor, drags, double-clicks, resizes to tiny and huge sizes and closes
// them. Message boxes are recorded, dialogs answered, documents not opened.
// A seed fixes the actions; where they meet a run still going, what the run
// has done by then depends on the machine, so a fault is reported with the
// actions that led to it.
#include <QPointer>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "plot/CPlotterDlg.h"
#include "plotmodel/PlotModel.h"

class CSolverDlg;
class QDialog;
class QWidget;

class Monkey {
 public:
  Monkey(CSolverDlg& solver, std::uint32_t seed, std::filesystem::path folder);

  // One action; its name is kept in the history.
  void Act();
  // Handles what the actions left in the event queue (posted run messages,
  // repaints, deferred deletes).
  static void Settle();
  // Lets a running run end.
  void FinishRun();
  // Closes the plot windows, then runs the start values on a small grid
  // with every plot box ticked, so one window of each kind opens; returns
  // how many different kinds that run opened.
  std::size_t OpenEveryKind();
  // One action in the given one (0..7) of the windows OpenEveryKind
  // opened, while it is still open.
  void ActInPlotWindow(int window);

  // The last actions, oldest first, to tell what led to a fault.
  std::string History() const;
  std::vector<CPlotterDlg*> PlotWindows() const;

  // How many runs the actions started, so a test can tell they got going.
  int runsStarted = 0;

  // The dialogs and file choices the program asked for (run by the test's
  // overrides).
  void RunDialog(QDialog& dialog);
  std::optional<std::string> AnswerFileDialog(bool save);

 private:
  int Below(int n) { return static_cast<int>(m_random() % static_cast<std::uint32_t>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }
  double Between(double low, double high) {
    return low + (high - low) * (static_cast<double>(m_random()) / 4294967296.0);
  }
  void Note(std::string action);

  void SolverAction();
  void PlotAction(CPlotterDlg& window);
  void TypeIntoField();
  std::string FieldText(int control);
  void WriteParameterFiles();

  CSolverDlg& m_solver;
  std::mt19937 m_random;
  std::filesystem::path m_folder;
  std::deque<std::string> m_history;
  long m_actions = 0;
  std::vector<QPointer<CPlotterDlg>> m_everyKind;
};
