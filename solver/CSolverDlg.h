#pragma once
// The solver window (dialog 102, menu 129): every value of a run bound to its
// control, the run command and its two posted messages, the Plot command and
// the ways out. A top-level window, not an application-modal dialog, so the
// plot windows stay usable; the program ends when it ends.
#include <QIcon>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/SimulationRequest.h"
#include "parameters/SolverValues.h"
#include "platform/TemplateForm.h"
#include "plotmodel/PlotModel.h"
#include "run/ParameterFileRun.h"
#include "solver/SolverView.h"

class DataExchange;
class QEventLoop;
class QListWidget;
class QProgressBar;
class QueuedRunReceiver;
class ResultsStore;
struct ProgramResults;
class UiThreadMessageSink;

// Opens one plot window; the signature of OpenPlotWindow (plot/OpenPlotWindow.h).
using PlotOpener =
    std::function<void(PlotKind kind, PlotDomain domain, const ResultsStore& results, double t0, QWidget* solverWindow)>;
// Opens a results file (or a run file) in a model window; from: the window
// its boxes stand over. OpenModelFile (modelwindow/OpenModelWindow.h) in the program.
using ModelFileOpener = std::function<void(const std::string& path, QWidget* from)>;

class CSolverDlg : public QWidget, public SolverView {
  Q_OBJECT
 public:
  // Builds the window from its template and runs the start-up (OnInitDialog).
  // results: the program's results (its application object's), which the
  // window empties at its start, hands to its runs, to Plot and to Save Data,
  // and which outlive it.
  explicit CSolverDlg(ProgramResults& results, QWidget* parent = nullptr);
  ~CSolverDlg() override;

  // Shows the window and runs the event loop until the window ends; returns
  // 1 when it ended through OnOK, 2 through OnCancel.
  int DoModal();
  void EndDialog(int result);
  bool HasEnded() const { return m_ended; }
  int Result() const { return m_result; }

  // SolverView.
  bool UpdateData(bool saveAndValidate) override;
  void EnableRunProgram(bool enable) override;
  void EnablePlot(bool enable) override;
  void EnableSaveData(bool enable) override;
  void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override;
  QWidget* Widget() override { return this; }

  // Handlers, named as the window's message map names them.
  void DoDataExchange(DataExchange& dx);
  bool OnInitDialog();
  void OnOK();
  void OnCancel();
  void OnQuit();
  void OnRunProgram();
  long OnRunFinished(std::intptr_t wParam, std::intptr_t lParam);
  // One "Warning" box when the finished run's field became infinite or NaN.
  void WarnOfNonFiniteField();
  long OnRunProgress(std::intptr_t wParam, std::intptr_t lParam);
  void OnPlot();
  void OnSysCommand(unsigned id);
  void OnCommand(int command);  // a menu item of menu 129
  // Reads a parameter file as Open Parameter File does once a name is chosen
  // (the command line's file and a dropped one); a file that cannot be read
  // is named with the system's reason.
  void LoadParameterFile(const std::string& path);

  void SetPlotOpener(PlotOpener opener) { m_plotOpener = std::move(opener); }
  void SetModelFileOpener(ModelFileOpener opener) { m_modelFileOpener = std::move(opener); }
  // File > Open Run or Results File, and a dropped results or run file.
  bool OpenRunOrResultsFile(const std::string& path) override;

  // True from an accepted Run Program until its WM_RUN_FINISHED is handled.
  bool IsRunning() const { return m_running; }
  // Worker threads of any window that have not returned yet.
  static int WorkersAlive() { return ParameterFileWorker::ThreadsAlive(); }

  const TemplateForm& Form() const { return m_form; }
  SolverValues& Values() { return m_values; }
  const SimulationRequest& Request() const { return m_request; }
  const ProgramResults& Results() const { return m_results; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void AddShortcuts();
  void EnableButton(int id, bool enable);
  // True while the focus waits on the window for a button that was
  // disabled with it (see EnableButton).
  bool FocusParked() const;
  // Ends a run that is still going within one pass and joins its thread; its
  // store comes back with its WM_RUN_FINISHED.
  void StopRun();
  // The store a run hands back becomes the one Plot and Save Data read.
  void TakeBackStore(std::unique_ptr<ResultsStore> store);

  ProgramResults& m_results;
  TemplateForm m_form;

  // The members of the window, in their order.
  QListWidget* m_shapeList = nullptr;  // 1027
  QProgressBar* m_progress = nullptr;  // 1001
  SolverValues m_values;               // m_gamma ... m_selfSteepening, the three counts
  SimulationRequest m_request;
  QIcon m_hIcon;

  int m_progressStep = 1;
  int m_focusParkedBy = 0;  // the button whose focus waits on the window; 0: none
  bool m_running = false;
  bool m_ended = false;
  int m_result = 0;
  QEventLoop* m_modalLoop = nullptr;
  QString m_aboutItemText;  // "&About ZOVA..."; empty: no such item
  PlotOpener m_plotOpener;
  ModelFileOpener m_modelFileOpener;
  std::shared_ptr<QueuedRunReceiver> m_receiver;
  std::shared_ptr<UiThreadMessageSink> m_messages;
  ParameterFileWorker m_worker;  // after the receiver and the sink: stopped before they go
};
