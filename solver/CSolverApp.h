#pragma once
// The application object: it reads the command line, owns the program's
// results, shows the solver window on them and ends the program when that
// window ends.
#include <QStringList>
#include <optional>
#include <string>

#include "solver/CSolverDlg.h"
#include "solver/ProgramResults.h"

// What the command line asks for before any window opens.
struct CommandLineAnswer {
  bool start = true;    // false: the program ends at once with exitStatus
  int exitStatus = 0;
  std::string output;   // for standard output (--help, --version)
  std::string error;    // for standard error: what was wrong and how to ask for help
};

class CSolverApp {
 public:
  // arguments as QCoreApplication::arguments() gives them (the program name
  // first, Qt's own options already taken out): at most one parameter file,
  // which the window reads as Open Parameter File would once it is shown,
  // or a results file (.h5) or run file (.toml), opened in a model window.
  CommandLineAnswer ParseCommandLine(const QStringList& arguments);

  // Runs the solver window on the program's results until it ends, then
  // returns false: the program ends. The window's end stops and joins a run
  // still going.
  bool InitInstance();

  // How the Plot command opens its windows (OpenPlotWindow in the program).
  void SetPlotOpener(PlotOpener opener) { m_plotOpener = std::move(opener); }
  // How results and run files open (OpenModelFile in the program).
  void SetModelFileOpener(ModelFileOpener opener) { m_modelFileOpener = std::move(opener); }

  // The parameter file of the command line, absolute; read at start.
  const std::optional<std::string>& StartFile() const { return m_startFile; }
  void SetStartFile(std::optional<std::string> path) { m_startFile = std::move(path); }

  CSolverDlg* m_pMainWnd = nullptr;
  // The results of the program's latest run, which the solver window hands
  // to its runs, Plot and Save Data.
  ProgramResults m_results;

 private:
  PlotOpener m_plotOpener;
  ModelFileOpener m_modelFileOpener;
  std::optional<std::string> m_startFile;
};

extern CSolverApp theApp;
