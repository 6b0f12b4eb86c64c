/*
 * Drives a model run from a row of buttons, a bar and a status label, and keeps the window's menu,
 * form and title in step with it. Run and Stop only ask the controller; what follows comes back
 * through its signals: progressed moves the bar, traced is passed on as documentChanged, and ended
 * writes the outcome. Follow derives what is enabled, and the title, from the controller's phase,
 * so it has to be called after each change of phase. FormEdited and SaveResults serve the time
 * between runs.
 */
#include "modelwindow/ModelRunPanel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <filesystem>

#include "modelwindow/ProgressBarText.h"
#include "modelwindow/RunFileEditor.h"
#include "modelwindow/RunFileForm.h"
#include "platform/CommandMenu.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "res/ResourceIds.h"

namespace {

// The bar counts in thousandths: a fraction of 0.4567 is cut to 456.
constexpr int kBarSteps = 1000;

// Four significant digits, not four decimals: 0.123456 gives "0.1235 m" and 12.5 gives "12.5 m".
QString Distance(double metres) { return QStringLiteral("%1 m").arg(metres, 0, 'g', 4); }

}  // namespace

// The controller is a member as well as a child of this widget. Members are destroyed before the
// QWidget base deletes its children, so it leaves the child list first and is not deleted twice.
ModelRunPanel::ModelRunPanel(ModelDocument& document, QWidget& window, CommandMenu& menu, CRunFileForm* form)
    : QWidget(&window), m_document(document), m_window(window), m_menu(menu), m_form(form), m_controller(document, this) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 0, 8, 0);
  m_run = new QPushButton(QStringLiteral("Run"), this);
  m_run->setToolTip(QStringLiteral("Runs the run file here, the maps filling in as it goes (F5)"));
  m_stop = new QPushButton(QStringLiteral("Stop"), this);
  m_stop->setToolTip(QStringLiteral("Ends the run within one step, keeping the traces made so far (Esc)"));
  m_bar = new QProgressBar(this);
  m_bar->setRange(0, kBarSteps);
  m_bar->setTextVisible(true);
  m_bar->setMinimumWidth(380);
  m_status = new QLabel(this);
  m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
  row->addWidget(m_run);
  row->addWidget(m_stop);
  row->addWidget(m_bar, 1);
  row->addWidget(m_status, 1);
  connect(m_run, &QPushButton::clicked, this, &ModelRunPanel::Run);
  connect(m_stop, &QPushButton::clicked, this, &ModelRunPanel::Stop);
  connect(&m_controller, &ModelRunController::progressed, this, &ModelRunPanel::ShowProgress);
  connect(&m_controller, &ModelRunController::traced, this, &ModelRunPanel::documentChanged);
  connect(&m_controller, &ModelRunController::ended, this, &ModelRunPanel::Ended);
  // The program's end with a run going: it stops and is joined before the
  // windows go (no thread outlives the program's objects).
  if (QCoreApplication* app = QCoreApplication::instance())
    connect(app, &QCoreApplication::aboutToQuit, this, [this] { m_controller.StopAndJoin(); });
  m_bar->setFormat(QStringLiteral("Ready to run"));
  m_status->setText(QStringLiteral("Run (F5): the maps fill in as it goes"));
  m_bar->setValue(0);
  // Needs the buttons made above; it sets their first state, the menu's and the window's title.
  Follow();
}

void ModelRunPanel::Run() {
  if (m_controller.Running()) return;
  // Start has already emitted progressed when it succeeds, so the bar is fresh by then. On a
  // refusal the status label keeps the last run's text.
  if (const auto error = m_controller.Start()) {
    ShowMessageBox(&m_window, *error, "ZOVA", MessageIcon::error);
    return;
  }
  m_status->setText(QStringLiteral("Running"));
  m_status->setToolTip(QString());
  Follow();
}

void ModelRunPanel::Stop() { m_controller.Stop(); }

void ModelRunPanel::ShowProgress() {
  const RunProgress progress = m_controller.Progress();
  m_bar->setValue(static_cast<int>(progress.fraction * kBarSteps));
  m_bar->setFormat(QString::fromStdString(ProgressBarText(progress)));
}

// The controller has left the running phase before it emits ended, so Progress() gives the figures
// frozen at the run's end and the switch sees the final phase.
void ModelRunPanel::Ended() {
  const RunProgress progress = m_controller.Progress();
  const int traces = m_document.TraceCount();
  QString status;
  switch (m_controller.CurrentPhase()) {
    case ModelRunController::Phase::finished:
      // Set outright, since the cut to whole steps would leave a fraction of 0.9996 at 999.
      m_bar->setValue(kBarSteps);
      m_bar->setFormat(QStringLiteral("Done in %1: %2 steps, %3 rejected")
                           .arg(QString::fromStdString(DurationText(progress.elapsedSeconds)))
                           .arg(m_controller.Traces().results.stats.steps)
                           .arg(m_controller.Traces().results.stats.rejected));
      status = QStringLiteral("%1 traces").arg(traces);
      break;
    case ModelRunController::Phase::stopped:
      m_bar->setValue(static_cast<int>(progress.fraction * kBarSteps));
      m_bar->setFormat(QStringLiteral("Stopped: ") + QString::fromStdString(ProgressBarText(progress, false)));
      // TraceCount() is the size of pulse.distances, so the test also keeps back() off an empty
      // vector.
      status = traces > 0 ? QStringLiteral("Stopped at %1: %2 traces kept")
                                .arg(Distance(m_document.pulse.distances.back()))
                                .arg(traces)
                          : QStringLiteral("Stopped");
      break;
    case ModelRunController::Phase::failed:
      m_bar->setValue(static_cast<int>(progress.fraction * kBarSteps));
      m_bar->setFormat(QStringLiteral("Failed: ") + QString::fromStdString(ProgressBarText(progress, false)));
      status = QStringLiteral("Failed");
      break;
    default:
      break;
  }
  const std::vector<std::string>& warnings = m_controller.Warnings();
  QString tip;
  for (const std::string& warning : warnings) tip += (tip.isEmpty() ? "" : "\n") + QString::fromStdString(warning);
  // One warning reads "(1 warning: see the tip)", two read "(2 warnings: see the tip)"; their
  // texts are in the tooltip, one to a line.
  if (!warnings.empty()) status += QStringLiteral(" (%1 warning%2: see the tip)").arg(warnings.size()).arg(warnings.size() == 1 ? "" : "s");
  // Kept without any later note, so that FormEdited can return to it.
  m_endedStatus = status;
  m_status->setText(status);
  m_status->setToolTip(tip);
  // Comes before the signals and the message box, so that buttons, menu and title already show the
  // ended run.
  Follow();
  // Sent for a failed run as well: the controller's EngineEnded emits no traced() on that path.
  emit documentChanged();
  emit runEnded();
  if (m_controller.CurrentPhase() == ModelRunController::Phase::finished && m_document.coherence)
    emit viewAsked(res::kCommandViewCoherence);
  // The runner's own text; the document keeps what it showed.
  if (m_controller.CurrentPhase() == ModelRunController::Phase::failed)
    ShowMessageBox(&m_window, m_controller.Failure(), "ZOVA", MessageIcon::error);
}

void ModelRunPanel::Follow() {
  const bool running = m_controller.Running();
  m_run->setEnabled(!running);
  m_stop->setEnabled(running);
  m_menu.Enable(res::kCommandRunModel, !running);
  m_menu.Enable(res::kCommandStopRun, running);
  // Only a run made to the end has a results file.
  m_menu.Enable(res::kCommandSaveResults, m_controller.CurrentPhase() == ModelRunController::Phase::finished);
  // The panel may be built without a form.
  if (m_form != nullptr) m_form->SetRunning(running);
  QString state;
  switch (m_controller.CurrentPhase()) {
    case ModelRunController::Phase::running: state = QStringLiteral(" (running)"); break;
    case ModelRunController::Phase::stopped:
      state = m_document.TraceCount() > 0
                  ? QStringLiteral(" (stopped at %1)").arg(Distance(m_document.pulse.distances.back()))
                  : QStringLiteral(" (stopped)");
      break;
    case ModelRunController::Phase::failed: state = QStringLiteral(" (failed)"); break;
    default: break;
  }
  // The file's name as it is now (Save As changes it), "*" while the form has unsaved edits.
  const std::string name =
      m_document.runFile ? std::filesystem::path(m_document.runFile->Path()).filename().string() : m_document.name;
  // "[*]" is Qt's placeholder, shown as an asterisk only while the window is marked modified:
  // "a.toml* (running) — ZOVA" with unsaved edits, "a.toml (running) — ZOVA" without.
  m_window.setWindowTitle(QString::fromStdString(name) + QStringLiteral("[*]") + state + QStringLiteral(" \u2014 ZOVA"));
  m_window.setWindowModified(m_document.runFile && m_document.runFile->Modified());
}

// Does nothing during a run or before one has ended, when there is no outcome to annotate. The
// comparison is with the text the run began with, so undoing an edit removes the note.
void ModelRunPanel::FormEdited() {
  if (m_controller.Running() || m_endedStatus.isEmpty() || !m_document.runFile) return;
  const bool changed = m_document.runFile->Text() != m_controller.RunText();
  // Built from the kept status, not the label's text, so repeated edits do not pile up notes.
  m_status->setText(changed ? m_endedStatus + QStringLiteral(" \u2014 the form has changed since (F5 runs it)")
                            : m_endedStatus);
}

void ModelRunPanel::SaveResults() {
  if (m_controller.CurrentPhase() != ModelRunController::Phase::finished) {
    ShowMessageBox(&m_window,
                   m_controller.CurrentPhase() == ModelRunController::Phase::stopped
                       ? "The run was stopped: only a run made to the end has a results file. Run it again to the end "
                         "(F5) and save then."
                       : "There is no run to save yet: Run (F5) makes it.",
                   "ZOVA", MessageIcon::exclamation);
    return;
  }
  FileDialogRequest request;
  request.save = true;
  request.title = "Save Results";
  request.filters = {{"HDF5 File *.h5", "*.h5"}, {"MATLAB File *.mat", "*.mat"}};
  request.defaultExtension = "h5";
  request.overwritePrompt = true;
  request.pathMustExist = true;
  const auto path = RunFileDialog(request);
  if (!path) return;
  // Only the path is passed on, so its name, not the chosen filter, decides the format: the
  // controller writes the MATLAB form where IsMatlabFileName accepts it and HDF5 otherwise.
  if (const auto error = m_controller.SaveResults(*path))
    ShowMessageBox(&m_window, "Cannot save the results: " + *error, "ZOVA", MessageIcon::error);
}
