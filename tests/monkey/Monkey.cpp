/*
 * Drives the solver window and its plot windows with random typing, clicks, drags and menu
 * commands, and prepares good and broken parameter files for the file dialogs to be answered with.
 * Act does one step anywhere, through SolverAction or PlotAction. ActInPlotWindow aims at one
 * window of the set that OpenEveryKind recorded, so that call has to come first. Both steps end in
 * Settle, which clears closed windows before the next choice. Choices come from the seeded
 * generator, and Note keeps the latest actions for a failure report.
 */
#include "Monkey.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <sstream>

#include "platform/CommandMenu.h"
#include "plot/CPlotterAboutDlg.h"
#include "plot/CPlotterDlg.h"
#include "res/ResourceIds.h"
#include "solver/CAdvancedDlg.h"
#include "solver/CSolverDlg.h"
#include "parameters/ParameterFile.h"

namespace {

// The edits of the solver window with the range a user would type in; the
// rest of the time they get garbage.
struct Field {
  // The resource id, which FieldText matches and TypeIntoField uses to find the edit.
  int control;
  double low, high;
};
// Nine of the eleven ranges start below zero, so negative numbers turn up among the plausible ones
// too.
constexpr Field kFields[] = {
    {res::kControlAlpha, -0.05, 0.5},        {res::kControlGamma, -1.0, 12.0},
    {res::kControlBeta2, -2.0, 2.0},         {res::kControlBeta3, -0.5, 0.5},
    {res::kControlDistance, -0.2, 3.0},      {res::kControlTimeScale, -1.0, 30.0},
    {res::kControlChirp, -2.0, 2.0},         {res::kControlWidth, -0.2, 3.0},
    {res::kControlPeakPower, -0.2, 4.0},     {res::kControlRamanResponse, 0.0, 0.1},
    {res::kControlSelfSteepening, 0.0, 0.1},
};

// Shared by FieldText and the Advanced Options edits. 1e400 is too large for a double and 1e-310
// is subnormal, while entries such as "1000" and "0" are ordinary numbers that may simply be out
// of place in a field.
const char* const kGarbage[] = {
    "", "abc", "1e400", "-1e400", "nan", "inf", "-inf", "1,5", "0x10", " 12 ", "1e-310", "-0",
    "99999999999999999999999", "1001", "1000", "0", "--1", "1e", ".", "+", "1.5.5", "\t",
    "3.14159265358979323846264338327950288419716939937510582097494459",
};

constexpr int kPlotBoxes[] = {
    res::kControlIoTime, res::kControlWaterfallTime, res::kControlSurfaceTime, res::kControlAnimatedTime,
    res::kControlIoFreq, res::kControlWaterfallFreq, res::kControlSurfaceFreq, res::kControlAnimatedFreq,
};

constexpr int kSolverCommands[] = {
    res::kCommandOpenParameterFile, res::kCommandSaveParameters, res::kCommandSaveData,
    res::kCommandAdvancedOptions,   res::kCommandAbout,          res::kCommandInformationHtml,
    res::kCommandInformationPdf,
};

constexpr int kPlotCommands[] = {
    res::kCommandZoom, res::kCommandCursor, res::kCommandGrid, res::kCommandAnimate, res::kCommandDisplayAngle,
};

// More windows than this and the monkey closes one first: every run opens a
// window per ticked box, and a screen full of windows only slows the test.
constexpr int kMostPlotWindows = 10;

// Sends the event at once instead of posting it, so the event can live on the stack and its
// effects are there on return. For a move, button is NoButton and held tells of a drag; for a
// release, held no longer has the button.
void SendMouse(QWidget& target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(at), target.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &event);
}

// Qt also lists hidden top-level widgets, so a dismissed box that is not yet deleted has to be
// filtered out.
std::vector<CPlotterAboutDlg*> PlotterAboutBoxes() {
  std::vector<CPlotterAboutDlg*> boxes;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<CPlotterAboutDlg*>(widget); box && box->isVisible()) boxes.push_back(box);
  return boxes;
}

}  // namespace

// The files draw the first numbers from the generator, so a change to WriteParameterFiles shifts
// every later action of a given seed. The folder must exist and hold none of the full.* names, as
// create_symlink throws on a name already taken.
Monkey::Monkey(CSolverDlg& solver, std::uint32_t seed, std::filesystem::path folder)
    : m_solver(solver), m_random(seed), m_folder(std::move(folder)) {
  WriteParameterFiles();
}

void Monkey::WriteParameterFiles() {
  // Small runs, odd counts, a sample count the propagator refuses, "From
  // File", and files that stop early or hold no numbers at all.
  for (int i = 0; i < 4; ++i) {
    SolverValues values;
    const int samples[] = {16, 64, 100, 128, 256};
    values.m_numSamples = samples[Below(5)];
    values.m_numSteps = 2 + Below(60);
    // Needs the step count set just above. 2 steps leave Below(1), so 2 traces; 61 steps allow 2
    // to 61. The traces thus never outnumber the steps.
    values.m_numTraces = 2 + Below(values.m_numSteps - 1);
    values.m_gamma = Between(0, 5);
    values.m_shape = i == 3 ? "From File" : "Gaussian";
    values.m_ioTime = i % 2;
    values.m_surfaceFreq = 1 - i % 2;
    values.m_animatedTime = i == 2;
    std::ofstream file(m_folder / ("run" + std::to_string(i) + ".zov"));
    WriteParameterFile(file, values);
  }
  std::ofstream(m_folder / "short.zov") << "128\n40\n";
  std::ofstream(m_folder / "garbage.zov") << "this is not a parameter file\n";
  std::ofstream(m_folder / "real-count.zov") << "64.5\n10\n3\n";
  // This is 2^32 + 16, so a reader that cut it to 32 bits would see a believable 16 samples.
  std::ofstream(m_folder / "overflow.zov") << "4294967312\n10\n3\n";
  std::ofstream(m_folder / "empty.zov");
  // A folder with a parameter file's name: the path exists but cannot be read or written as a
  // file.
  std::filesystem::create_directory(m_folder / "folder.zov");
  // /dev/full opens normally and then fails each write with "no space left", so a save meets its
  // error after the open has succeeded.
  for (const char* name : {"full.zov", "full.txt", "full.png"})
    std::filesystem::create_symlink("/dev/full", m_folder / name);
}

// An empty optional stands for Cancel. The path in no-such-folder makes the open itself fail,
// unlike the full.* links.
std::optional<std::string> Monkey::AnswerFileDialog(bool save) {
  if (Chance(15)) return std::nullopt;  // cancelled
  if (Chance(10)) return (m_folder / "no-such-folder" / "file").string();
  if (!save) {
    // saved.zov is not among the prepared files, so opening it succeeds only after a save has made
    // it. The number given to Below must follow the length of the list.
    const char* names[] = {"run0.zov", "run1.zov", "run2.zov", "run3.zov", "short.zov", "garbage.zov",
                           "real-count.zov", "overflow.zov", "empty.zov", "folder.zov", "saved.zov", "missing.zov"};
    return (m_folder / names[Below(12)]).string();
  }
  const char* names[] = {"saved.zov", "saved", "data.txt", "data.csv", "data", "full.zov", "full.txt",
                         "full.png", "picture.png", "folder.zov"};
  return (m_folder / names[Below(10)]).string();
}

// Shows the dialog without exec, so no nested event loop waits for a user. The dialog is closed
// again on return, whichever way was picked.
void Monkey::RunDialog(QDialog& dialog) {
  dialog.show();
  if (auto* advanced = dynamic_cast<CAdvancedDlg*>(&dialog)) {
    Note("  Advanced Options dialog");
    // 64, 128 or 256 samples, or no choice; steps and traces that keep
    // runs short, or garbage.
    if (Chance(70)) advanced->m_sampleList->setCurrentRow(Below(3));
    advanced->StepsEdit()->setText(Chance(85) ? QString::number(2 + Below(120)) : kGarbage[Below(std::size(kGarbage))]);
    // Drawn apart from the steps, so traces may outnumber them here: 2 steps with 14 traces can
    // come up, which the prepared files avoid.
    advanced->TracesEdit()->setText(Chance(85) ? QString::number(1 + Below(14)) : kGarbage[Below(std::size(kGarbage))]);
    const int how = Below(100);
    if (how < 65) QTest::mouseClick(advanced->OkButton(), Qt::LeftButton);
    else if (how < 80) QTest::mouseClick(advanced->QuitButton(), Qt::LeftButton);
    else QTest::keyClick(advanced, Qt::Key_Escape);
  } else {
    Note("  a modal box");
    QTest::keyClick(&dialog, Chance(50) ? Qt::Key_Escape : Qt::Key_Return);
  }
  // OK may leave the dialog open, for instance on a refused entry; this makes sure it does not
  // stay on screen.
  if (dialog.isVisible()) dialog.reject();  // its close box
}

// The number is that of the current action, so the notes of one action share it. Only the newest
// 40 are kept.
void Monkey::Note(std::string action) {
  m_history.push_back(std::to_string(m_actions) + ": " + std::move(action));
  if (m_history.size() > 40) m_history.pop_front();
}

std::string Monkey::History() const {
  std::ostringstream text;
  for (const std::string& line : m_history) text << line << '\n';
  return text.str();
}

std::vector<CPlotterDlg*> Monkey::PlotWindows() const {
  std::vector<CPlotterDlg*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<CPlotterDlg*>(widget); window && window->isVisible()) windows.push_back(window);
  return windows;
}

// processEvents alone may leave deferred deletions waiting when no event loop runs around it, so
// they are sent by hand. They come second because the events handled first can ask for more
// deletions.
void Monkey::Settle() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The count bounds the wait, so a run that never ends cannot hang the test; the solver may then
// still be running on return.
void Monkey::FinishRun() {
  for (int i = 0; i < 60000 && m_solver.IsRunning(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  Settle();
}

// Starts from a clean screen, since the windows found after the run are taken as its result.
// Returns the number of different pairs of kind and domain, so two windows of the same pair count
// once.
std::size_t Monkey::OpenEveryKind() {
  FinishRun();
  for (CPlotterAboutDlg* box : PlotterAboutBoxes()) box->reject();
  for (CPlotterDlg* window : PlotWindows()) window->close();
  Settle();
  SolverValues values;
  values.m_numSamples = 128;
  values.m_numSteps = 40;
  values.m_numTraces = 5;
  for (int* box : {&values.m_ioTime, &values.m_waterfallTime, &values.m_surfaceTime, &values.m_animatedTime,
                   &values.m_ioFreq, &values.m_waterfallFreq, &values.m_surfaceFreq, &values.m_animatedFreq})
    *box = 1;
  // The values have to be in place before UpdateData(false) carries them to the controls, and both
  // before the click that starts the run.
  m_solver.Values() = values;
  m_solver.UpdateData(false);
  Note("run the start values with every plot box ticked");
  QTest::mouseClick(m_solver.Form().ControlAs<QPushButton>(res::kControlRunProgram), Qt::LeftButton);
  FinishRun();
  m_everyKind.clear();
  for (CPlotterDlg* window : PlotWindows()) m_everyKind.emplace_back(window);
  std::set<std::pair<PlotKind, PlotDomain>> kinds;
  for (const auto& window : m_everyKind) kinds.insert({window->Model().m_plotKind, window->Model().m_domain});
  return kinds.size();
}

// The place of a window in m_everyKind is fixed: a closed one keeps its entry, and an action aimed
// at it is counted but does nothing.
void Monkey::ActInPlotWindow(int window) {
  ++m_actions;
  for (CPlotterAboutDlg* box : PlotterAboutBoxes()) {
    Note("dismiss the plotter's About box");
    box->reject();
  }
  if (window < static_cast<int>(m_everyKind.size()) && m_everyKind[window] && m_everyKind[window]->isVisible())
    PlotAction(*m_everyKind[window]);
  Settle();
}

// With no plot window open, Chance is not called at all. The random sequence therefore depends on
// which windows are open, and a seed repeats only if those match.
void Monkey::Act() {
  ++m_actions;
  const std::vector<CPlotterDlg*> windows = PlotWindows();
  if (static_cast<int>(windows.size()) > kMostPlotWindows) {
    Note("close a plot window (too many)");
    windows[Below(static_cast<int>(windows.size()))]->close();
  } else if (!windows.empty() && Chance(45)) {
    PlotAction(*windows[Below(static_cast<int>(windows.size()))]);
  } else {
    SolverAction();
  }
  Settle();
}

// Chance is drawn only for the matching entry. When it skips that entry no other matches, so the
// loop runs out and garbage is returned, as for a control without a range.
std::string Monkey::FieldText(int control) {
  for (const Field& field : kFields) {
    if (field.control != control || Chance(25)) continue;
    // Mostly short numbers, as people type them.
    const double value = Between(field.low, field.high);
    // One to six significant digits: 2.71828 at three digits becomes "2.72".
    return QString::number(value, 'g', 1 + Below(6)).toStdString();
  }
  return kGarbage[Below(std::size(kGarbage))];
}

void Monkey::TypeIntoField() {
  const Field& field = kFields[Below(std::size(kFields))];
  auto* edit = m_solver.Form().ControlAs<QLineEdit>(field.control);
  const std::string text = FieldText(field.control);
  Note("type \"" + text + "\" into field " + std::to_string(field.control));
  // Typed keys pass through the edit's own key handling and any validator, which setText bypasses.
  // Selecting first makes the keys replace the old text, and an empty text needs Delete because it
  // has no keys to send.
  if (Chance(30)) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromStdString(text));
    if (text.empty()) QTest::keyClick(edit, Qt::Key_Delete);
  } else {
    edit->setText(QString::fromStdString(text));
  }
}

// One draw from 0 to 99 picks the action, and each bound is the sum of the shares so far: typing
// has 30 in 100, ticking a box 12, Run Program 16. Changing one bound also changes the share of
// the next action.
void Monkey::SolverAction() {
  // A box modal to the solver window must be dismissed before anything
  // else can be done there.
  if (const auto boxes = PlotterAboutBoxes(); !boxes.empty()) {
    Note("dismiss the plotter's About box");
    QTest::keyClick(boxes.front(), Chance(50) ? Qt::Key_Escape : Qt::Key_Return);
    if (boxes.front()->isVisible()) boxes.front()->reject();
    return;
  }
  const TemplateForm& form = m_solver.Form();
  const int pick = Below(100);
  if (pick < 30) {
    TypeIntoField();
  } else if (pick < 42) {
    const int box = kPlotBoxes[Below(std::size(kPlotBoxes))];
    Note("tick box " + std::to_string(box));
    form.ControlAs<QCheckBox>(box)->click();
  } else if (pick < 46) {
    // Row -1 leaves the list with no current shape.
    const int row = Chance(85) ? Below(4) : -1;
    Note("select shape row " + std::to_string(row));
    form.ControlAs<QListWidget>(res::kControlShapeList)->setCurrentRow(row);
  } else if (pick < 62) {
    Note(m_solver.IsRunning() ? "click Run Program while running" : "click Run Program");
    // Taken before the click, so that only a click that finds the solver idle and leaves it
    // running counts as a started run.
    const bool wasRunning = m_solver.IsRunning();
    QTest::mouseClick(form.ControlAs<QPushButton>(res::kControlRunProgram), Qt::LeftButton);
    if (!wasRunning && m_solver.IsRunning()) {
      ++runsStarted;
      // Mostly the user waits for the run; otherwise the next actions meet
      // it running, and how far it got then depends on the machine.
      if (Chance(70)) FinishRun();
    }
  } else if (pick < 70) {
    Note("click Plot");
    QTest::mouseClick(form.ControlAs<QPushButton>(res::kControlPlot), Qt::LeftButton);
  } else if (pick < 84) {
    const int command = kSolverCommands[Below(std::size(kSolverCommands))];
    Note("solver menu command " + std::to_string(command));
    form.Menu()->Trigger(command);
  } else if (pick < 88) {
    const int sizes[][2] = {{1, 1}, {40, 30}, {470, 390}, {800, 600}, {3000, 2200}};
    const auto& size = sizes[Below(5)];
    Note("resize the solver window to " + std::to_string(size[0]) + "x" + std::to_string(size[1]));
    m_solver.resize(size[0], size[1]);
  } else if (pick < 99) {
    Note("wait for the run to end");
    FinishRun();
  } else {
    Note("wait 110 ms");
    QTest::qWait(110);
  }
}

void Monkey::PlotAction(CPlotterDlg& window) {
  QWidget& client = window.ClientArea();
  const int w = std::max(client.width(), 1), h = std::max(client.height(), 1);
  // Reaches 60 pixels past each edge: a client 1 pixel wide gives x from -60 to 60.
  auto point = [&] { return QPoint(Below(w + 120) - 60, Below(h + 120) - 60); };
  const std::string kind = "plot " + std::to_string(window.Model().m_plotKind) + "/" +
                           std::to_string(window.Model().m_domain) + ": ";
  const int pick = Below(100);
  if (pick < 28) {
    const int command = kPlotCommands[Below(std::size(kPlotCommands))];
    Note(kind + "menu command " + std::to_string(command));
    window.Menu().Trigger(command);
  } else if (pick < 52) {
    const QPoint from = point();
    Note(kind + "drag from " + std::to_string(from.x()) + "," + std::to_string(from.y()));
    SendMouse(client, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int moves = Below(6); moves > 0; --moves)
      SendMouse(client, QEvent::MouseMove, point(), Qt::NoButton, Qt::LeftButton);
    // The press grabs the mouse, so the release comes back here wherever
    // the button is let go.
    SendMouse(client, QEvent::MouseButtonRelease, point(), Qt::LeftButton, Qt::NoButton);
  } else if (pick < 56) {
    Note(kind + "move without a button");
    SendMouse(client, QEvent::MouseMove, point(), Qt::NoButton, Qt::NoButton);
  } else if (pick < 66) {
    // Qt reports a double click as press, release, double click, release, with the double click in
    // place of the second press. All four use one point, as separate draws would scatter them.
    const QPoint at = point();
    Note(kind + "double click");
    SendMouse(client, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    SendMouse(client, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    SendMouse(client, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    SendMouse(client, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  } else if (pick < 80) {
    const int sizes[][2] = {{1, 1}, {2, 90}, {90, 2}, {60, 45}, {120, 80}, {585, 500}, {900, 700}, {2600, 1900}};
    const auto& size = sizes[Below(8)];
    Note(kind + "resize to " + std::to_string(size[0]) + "x" + std::to_string(size[1]));
    window.resize(size[0], size[1]);
  } else if (pick < 84) {
    // The window may be gone from the screen after this, so nothing below the branches uses it.
    Note(kind + "Close Figure");
    window.Menu().Trigger(res::kCommandCloseFigure);
  } else if (pick < 87) {
    Note(kind + (Chance(50) ? "Escape" : "Enter"));
    QTest::keyClick(&window, Chance(50) ? Qt::Key_Escape : Qt::Key_Return);
  } else if (pick < 90) {
    Note(kind + "About");
    // The box is left open on purpose for the next action, where ActInPlotWindow or SolverAction
    // dismisses it.
    window.Menu().Trigger(res::kCommandAboutPlotter);
  } else if (pick < 94) {
    Note(kind + "copy the picture");
    window.OnCopyPicture();
  } else if (pick < 99) {
    Note(kind + "save the picture");
    window.OnSavePicture();
  } else {
    Note(kind + "wait for an animation tick");
    // qWait keeps handling events, so timers can fire during the wait; a plain sleep would hold
    // them back.
    QTest::qWait(110);
  }
}
