#include "solver/CSolverDlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "engine/FiniteResults.h"
#include "engine/RunProtocol.h"
#include "engine/SimulationResults.h"
#include "parameters/RunChecks.h"
#include "platform/AppIcon.h"
#include "platform/CommandMenu.h"
#include "platform/DataExchange.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "res/ResourceIds.h"
#include "solver/ProgramResults.h"
#include "solver/SolverCommands.h"
#include "solver/SolverFieldTexts.h"
#include "solver/UiThreadPosting.h"

namespace {

constexpr int kResultOk = 1;
constexpr int kResultCancel = 2;

// The plot check boxes in the order the Plot command opens their windows.
struct PlotChoice {
  int SolverValues::*member;
  PlotKind kind;
  PlotDomain domain;
};
constexpr PlotChoice kPlotChoices[] = {
    {&SolverValues::m_ioTime, plotInputOutput, domainTime},           // 1034
    {&SolverValues::m_waterfallTime, plotWaterfall, domainTime},      // 1035
    {&SolverValues::m_surfaceTime, plotSurface, domainTime},          // 1036
    {&SolverValues::m_animatedTime, plotAnimated, domainTime},        // 1037
    {&SolverValues::m_ioFreq, plotInputOutput, domainFrequency},      // 1038
    {&SolverValues::m_waterfallFreq, plotWaterfall, domainFrequency}, // 1039
    {&SolverValues::m_surfaceFreq, plotSurface, domainFrequency},     // 1040
    {&SolverValues::m_animatedFreq, plotAnimated, domainFrequency},   // 1041
};

// The one local file of a drag, or an empty string: several files, a file
// of another kind or one that is not local are not taken. modelFile: a
// results file or a run file, which open in a model window.
std::string DroppedFile(const QMimeData* data, bool& modelFile) {
  if (!data || !data->hasUrls()) return {};
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
  const QString path = urls.front().toLocalFile();
  modelFile = path.endsWith(QStringLiteral(".h5"), Qt::CaseInsensitive) ||
              path.endsWith(QStringLiteral(".toml"), Qt::CaseInsensitive);
  if (!modelFile && !path.endsWith(QStringLiteral(".zov"), Qt::CaseInsensitive)) return {};
  return path.toStdString();
}

}  // namespace

CSolverDlg::CSolverDlg(ProgramResults& results, QWidget* parent)
    : QWidget(parent, Qt::Window), m_results(results), m_form(*this, res::kDialogSolver) {
  m_receiver = std::make_shared<QueuedRunReceiver>(
      [this](unsigned message, std::intptr_t w, std::intptr_t l) {
        if (message == WM_RUN_FINISHED) OnRunFinished(w, l);
        else if (message == WM_RUN_PROGRESS) OnRunProgress(w, l);
      },
      [this](std::unique_ptr<ResultsStore> store) { TakeBackStore(std::move(store)); });
  m_messages = std::make_shared<UiThreadMessageSink>();

  connect(m_form.ControlAs<QPushButton>(res::kControlQuit), &QPushButton::clicked, this, [this] { OnQuit(); });
  connect(m_form.ControlAs<QPushButton>(res::kControlRunProgram), &QPushButton::clicked, this,
          [this] { OnRunProgram(); });
  connect(m_form.ControlAs<QPushButton>(res::kControlPlot), &QPushButton::clicked, this, [this] { OnPlot(); });
  connect(m_form.Menu(), &CommandMenu::commandTriggered, this, [this](int command) { OnCommand(command); });
  AddShortcuts();
  setAcceptDrops(true);

  OnInitDialog();
}

void CSolverDlg::AddShortcuts() {
  // The menu's own shortcuts (Ctrl+O, Ctrl+S, Ctrl+Q) act in this window;
  // F1 opens the manual from the plot windows as well.
  if (QAction* manual = m_form.Menu()->Action(res::kCommandInformationHtml))
    manual->setShortcutContext(Qt::ApplicationShortcut);
}

CSolverDlg::~CSolverDlg() {
  StopRun();
  // What the run still has on its way (its end, its store) finds no window:
  // the store is released with the queued call.
  m_receiver->Detach();
}

void CSolverDlg::StopRun() {
  // A worker waiting on a box it asked the UI thread for is let go first, so
  // the join cannot wait on this thread.
  if (m_running) m_messages->Cancel();
  m_worker.Stop();
}

void CSolverDlg::TakeBackStore(std::unique_ptr<ResultsStore> store) {
  if (!store) return;
  // Plot and Save Data index the store by its counts: one whose counts do not
  // describe its arrays is released (by its own bookkeeping), never read.
  if (!store->Inconsistency().empty()) store->Release();
  m_results.SimulationResults = std::move(*store);
}

// ---- Start-up -------------------------------------------------------------

bool CSolverDlg::OnInitDialog() {
  // 1. The controls exist: bind the two that are used as controls.
  m_shapeList = m_form.ControlAs<QListWidget>(res::kControlShapeList);
  m_progress = m_form.ControlAs<QProgressBar>(res::kControlProgress);

  // 2. "&About ZOVA..." in the window's own menu (see contextMenuEvent).
  if (const char* text = res::LoadResourceString(res::kStringAboutBox); text && *text)
    m_aboutItemText = QString::fromUtf8(text);

  // 3. The application icon, which the desktop shows for the window and
  // when it is minimised.
  m_hIcon = ApplicationIcon();
  setWindowIcon(m_hIcon);

  // 4. The store starts empty, so the first run has nothing to release. It is
  // released rather than only marked empty: a store filled before this window
  // (a second window on the same results) would otherwise be held by nobody.
  m_results.SimulationResults.Release();

  // 5. The start values.
  m_values = SolverValues{};

  // 6. The shapes, sorted by the list; "Secant" selected.
  for (const char* shape : {kShapeFromFile, kShapeGaussian, kShapeSecant, kShapeSuperGaussian})
    ListAddString(*m_shapeList, QString::fromUtf8(shape));
  ListSelectString(*m_shapeList, QString::fromUtf8(kShapeSecant));

  // 7. "default.zov" of the working folder, when there is one.
  ReadDefaultParameterFile(*this, m_values);

  // 8. Show every value.
  UpdateData(false);

  // 9. The focus on the first field of the tab order, alpha.
  if (QWidget* alpha = m_form.Control(res::kControlAlpha)) alpha->setFocus(Qt::OtherFocusReason);
  return true;
}

// ---- Data exchange --------------------------------------------------------

void CSolverDlg::DoDataExchange(DataExchange& dx) {
  auto edit = [this](int id) { return m_form.ControlAs<QLineEdit>(id); };
  auto box = [this](int id) { return m_form.ControlAs<QCheckBox>(id); };
  SolverValues& v = m_values;
  // A real field under its rule: the name its messages give it, its range.
  auto real = [&](int id, double SolverValues::*member) {
    const RealFieldRule& rule = RuleOfField(member);
    dx.Text(edit(id), v.*member, rule.fieldName);
    if (rule.range) dx.MinMax(v.*member, rule.range->minimum, rule.range->maximum);
  };
  real(res::kControlGamma, &SolverValues::m_gamma);
  real(res::kControlBeta2, &SolverValues::m_beta2);
  real(res::kControlBeta3, &SolverValues::m_beta3);
  real(res::kControlAlpha, &SolverValues::m_alpha);
  dx.LBString(m_shapeList, v.m_shape);
  real(res::kControlWidth, &SolverValues::m_width);
  real(res::kControlPeakPower, &SolverValues::m_peakPower);
  real(res::kControlChirp, &SolverValues::m_chirp);
  real(res::kControlTimeScale, &SolverValues::m_timeScale);
  real(res::kControlDistance, &SolverValues::m_distance);
  dx.Check(box(res::kControlAnimatedTime), v.m_animatedTime);
  dx.Check(box(res::kControlSurfaceTime), v.m_surfaceTime);
  dx.Check(box(res::kControlWaterfallTime), v.m_waterfallTime);
  dx.Check(box(res::kControlIoTime), v.m_ioTime);
  dx.Check(box(res::kControlIoFreq), v.m_ioFreq);
  dx.Check(box(res::kControlSurfaceFreq), v.m_surfaceFreq);
  dx.Check(box(res::kControlWaterfallFreq), v.m_waterfallFreq);
  dx.Check(box(res::kControlAnimatedFreq), v.m_animatedFreq);
  real(res::kControlRamanResponse, &SolverValues::m_ramanResponse);
  real(res::kControlSelfSteepening, &SolverValues::m_selfSteepening);
}

bool CSolverDlg::UpdateData(bool saveAndValidate) {
  DataExchange dx(this, saveAndValidate, kSolverFieldTexts);
  DoDataExchange(dx);
  return dx.Succeeded();
}

// ---- What the commands may change -----------------------------------------

void CSolverDlg::EnableRunProgram(bool enable) { EnableButton(res::kControlRunProgram, enable); }
void CSolverDlg::EnablePlot(bool enable) { EnableButton(res::kControlPlot, enable); }

void CSolverDlg::EnableButton(int id, bool enable) {
  QWidget* button = m_form.Control(id);
  if (!button) return;
  // Qt hands the focus of a button being disabled on to the next one in the
  // tab order, which may be "Quit/Exit": the next Space would end the
  // program. The focus waits on the window itself instead, where Space and
  // Enter do nothing, as they do on a disabled button.
  if (!enable && button->hasFocus()) {
    m_focusParkedBy = id;
    setFocus(Qt::OtherFocusReason);
  }
  button->setEnabled(enable);
  // Back to the button that had it, unless the user has moved it meanwhile.
  if (enable && m_focusParkedBy == id) {
    if (focusWidget() == this || !focusWidget()) button->setFocus(Qt::OtherFocusReason);
    m_focusParkedBy = 0;
  }
}

bool CSolverDlg::FocusParked() const { return m_focusParkedBy != 0 && focusWidget() == this; }

void CSolverDlg::EnableSaveData(bool enable) { m_form.Menu()->Enable(res::kCommandSaveData, enable); }

void CSolverDlg::ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) {
  ShowMessageBox(this, text, caption, icon);
}

// ---- Ways out -------------------------------------------------------------

int CSolverDlg::DoModal() {
  if (!m_ended) {
    show();
    CentreOnScreen(*this);
    QEventLoop loop;
    m_modalLoop = &loop;
    loop.exec();
    m_modalLoop = nullptr;
  }
  return m_result;
}

void CSolverDlg::EndDialog(int result) {
  m_result = result;
  m_ended = true;
  StopRun();
  hide();
  if (m_modalLoop) m_modalLoop->exit(result);
}

void CSolverDlg::OnOK() {
  if (UpdateData(true)) EndDialog(kResultOk);
}

void CSolverDlg::OnCancel() { EndDialog(kResultCancel); }

void CSolverDlg::OnQuit() { OnOK(); }

void CSolverDlg::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      OnCancel();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter presses a push button that has the focus; anywhere else it is
      // the window's OK. While the focus waits for a disabled button it is
      // that button's, and a disabled button takes no key.
      if (FocusParked()) return;
      if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && button->isEnabled())
        button->click();
      else
        OnOK();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void CSolverDlg::closeEvent(QCloseEvent* event) {
  // The close box ends the window at once, without reading the fields.
  if (!m_ended) OnCancel();
  event->accept();
}

void CSolverDlg::contextMenuEvent(QContextMenuEvent* event) {
  // Linux desktops give a window no system menu of its own to append to; the
  // item sits in the context menu of the window's background instead.
  if (m_aboutItemText.isEmpty()) return;
  QMenu menu(this);
  QAction* about = menu.addAction(m_aboutItemText);
  if (menu.exec(event->globalPos()) == about) OnSysCommand(res::IDM_ABOUTBOX);
}

void CSolverDlg::dragEnterEvent(QDragEnterEvent* event) {
  // Not while a dialog of the window is open: it may hand back values of its own.
  if (QApplication::activeModalWidget()) return;
  bool modelFile = false;
  const std::string path = DroppedFile(event->mimeData(), modelFile);
  if (!path.empty() && (!modelFile || m_modelFileOpener)) event->acceptProposedAction();
}

void CSolverDlg::dropEvent(QDropEvent* event) {
  bool modelFile = false;
  const std::string path = DroppedFile(event->mimeData(), modelFile);
  if (path.empty() || (modelFile && !m_modelFileOpener)) return;
  event->acceptProposedAction();
  // Read after the drop has ended, so that the source is not held waiting
  // on a message box.
  QTimer::singleShot(0, this, [this, path, modelFile] {
    if (modelFile)
      OpenRunOrResultsFile(path);
    else
      LoadParameterFile(path);
  });
}

bool CSolverDlg::OpenRunOrResultsFile(const std::string& path) {
  if (!m_modelFileOpener) return false;
  m_modelFileOpener(path, this);
  return true;
}

void CSolverDlg::LoadParameterFile(const std::string& path) {
  ::LoadNamedParameterFile(*this, m_values, path);
}

void CSolverDlg::OnSysCommand(unsigned id) {
  if ((id & 0xFFF0u) == static_cast<unsigned>(res::IDM_ABOUTBOX)) OnCommand(res::kCommandAbout);
}

void CSolverDlg::OnCommand(int command) {
  switch (command) {
    case res::kCommandExitProgram:
      OnQuit();
      return;
    case res::kCommandOpenParameterFile:
      ::OnOpenParameterFile(*this, m_values);
      return;
    case res::kCommandOpenRunOrResults:
      if (m_modelFileOpener) {
        FileDialogRequest request;
        request.title = "Open Run or Results File";
        request.filters = {{"Results and Run Files *.h5 *.toml", "*.h5 *.toml"},
                           {"HDF5 Results File *.h5", "*.h5"},
                           {"Run File *.toml", "*.toml"}};
        request.fileMustExist = true;
        if (const auto path = RunFileDialog(request)) OpenRunOrResultsFile(*path);
      }
      return;
    case res::kCommandSaveParameters:
      ::OnSaveParameters(*this, m_values);
      return;
    case res::kCommandSaveData:
      ::OnSaveData(*this, m_results);
      return;
    case res::kCommandAdvancedOptions:
      ::OnAdvancedOptions(*this, m_values);
      return;
    case res::kCommandAbout:
      ::OnAbout(*this);
      return;
    case res::kCommandInformationHtml:
      ::OnInformationHtml(*this);
      return;
    case res::kCommandInformationPdf:
      ::OnInformationPdf(*this);
      return;
    default:
      return;
  }
}

// ---- A run ----------------------------------------------------------------

void CSolverDlg::OnRunProgram() {
  if (m_running) return;  // a click queued before the button was disabled
  if (!UpdateData(true)) return;
  if (std::optional<CheckFailure> failure = CheckRunValues(m_values)) {
    // The replacement (if any) is in the values only: the field keeps what
    // was typed, and the next exchange takes that back.
    ShowMessage(failure->text, failure->caption, failure->icon);
    return;
  }

  EnableRunProgram(false);
  EnableSaveData(false);
  EnablePlot(false);

  // Position, step, range. The range takes the whole count (a 16-bit bound
  // would wrap above 65535 traces and the bar would run over).
  m_progress->setValue(0);
  m_progressStep = 1;
  m_progress->setRange(0, m_values.m_numTraces);
  m_progress->setValue(0);

  m_request = FillRequest(m_values, m_receiver.get(), m_messages.get());
  m_results.KeepFieldsOfRun(m_request, m_values);

  // The store goes to the run, which alone writes it, and comes back with its
  // WM_RUN_FINISHED; until then SimulationResults is empty.
  auto store = std::make_unique<ResultsStore>(std::move(m_results.SimulationResults));
  m_running = true;
  if (!m_worker.Start(m_request, m_receiver, store)) {
    m_results.SimulationResults = std::move(*store);
    m_running = false;
    EnableRunProgram(true);
    ShowMessage("Unable to start the simulation.\n\rThe system refused a new thread.", "Error",
                MessageIcon::error);
  }
}

long CSolverDlg::OnRunProgress(std::intptr_t, std::intptr_t) {
  // The bar only: reading and rewriting the fields here would fight with a
  // user typing into them while the run goes on.
  m_progress->setValue(std::min(m_progress->value() + m_progressStep, m_progress->maximum()));
  return 0;
}

long CSolverDlg::OnRunFinished(std::intptr_t wParam, std::intptr_t) {
  m_running = false;
  EnableRunProgram(true);
  if (m_ended) return 0;  // a run the window's end stopped: no plots, no messages
  switch (wParam) {
    case kRunSucceeded:
      EnableSaveData(true);
      EnablePlot(true);
      OnPlot();
      WarnOfNonFiniteField();
      break;
    case kRunOutOfMemory:
      ShowMessage(kOutOfMemoryMessage.text, kOutOfMemoryMessage.caption, MessageIcon::error);
      break;
    case kRunShapeFromFile:
      ShowMessage(kShapeFromFileMessage.text, kShapeFromFileMessage.caption, MessageIcon::error);
      break;
    default:
      break;
  }
  return 0;
}

void CSolverDlg::WarnOfNonFiniteField() {
  // The run followed its steps; its results and plots are kept as they are.
  const ResultsStore& results = m_results.SimulationResults;
  const int trace = FirstNonFiniteTrace(results);
  if (trace >= 0)
    ShowMessage(NonFiniteFieldText(results.traceDistances[trace]), "Warning", MessageIcon::exclamation);
}

void CSolverDlg::OnPlot() {
  if (!UpdateData(true)) return;
  // The windows scale their axes by the width: refused as Run Program
  // refuses it, and nothing opens.
  if (std::optional<CheckFailure> failure = CheckPlotWidth(m_values.m_width)) {
    ShowMessage(failure->text, failure->caption, failure->icon);
    return;
  }
  if (!m_plotOpener) return;
  for (const PlotChoice& choice : kPlotChoices)
    if (m_values.*choice.member)
      m_plotOpener(choice.kind, choice.domain, m_results.SimulationResults, m_values.m_width, this);
}
