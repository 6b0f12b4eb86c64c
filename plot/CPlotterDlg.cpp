#include "plot/CPlotterDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>
#include <QVBoxLayout>

#include "platform/Canvas.h"
#include "platform/CommandMenu.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/WindowBackBuffer.h"
#include "plot/CPlotterAboutDlg.h"
#include "plot/PlotPictureCommands.h"
#include "plotmodel/PlotCommands.h"
#include "plotmodel/PlotSetup.h"
#include "res/ResourceIds.h"
#include "render/PaintPlot.h"

namespace {
// The client area a plot window opens with, so that its first plot area is
// 485 x 400 (the template's 390 x 289 dialog units come to 585 x 470).
constexpr int kOpeningClientWidth = 585;
constexpr int kOpeningClientHeight = 465;
constexpr int kAnimationIntervalMs = 100;
}  // namespace

// The client area: paints the window's back buffer in one copy and hands its
// mouse and size events to the window.
class PlotClientArea : public QWidget {
 public:
  explicit PlotClientArea(CPlotterDlg& window) : QWidget(&window), m_window(window) {
    // Every paint covers the whole area from the back buffer.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override { m_window.PaintClient(*this); }
  void resizeEvent(QResizeEvent*) override { m_window.ClientResized(size()); }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    m_window.Apply(OnLButtonDown(m_window.m_model, at.x(), at.y()));
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    const PlotReaction reaction =
        OnMouseMove(m_window.m_model, at.x(), at.y(), (event->buttons() & Qt::LeftButton) != 0);
    if (reaction.crossHair) setCursor(Qt::CrossCursor);
    m_window.Apply(reaction);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    unsetCursor();
    const QPoint at = event->position().toPoint();
    m_window.Apply(OnLButtonUp(m_window.m_model, at.x(), at.y()));
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
    m_window.Apply(ToggleAnimation(m_window.m_model, [this] { return m_window.StartAnimationTimer(); }));
  }

 private:
  CPlotterDlg& m_window;
};

CPlotterDlg::CPlotterDlg(QWidget* solverWindow)
    : QWidget(nullptr, Qt::Window),
      m_solverWindow(solverWindow),
      m_client(new PlotClientArea(*this)),
      m_form(*this, res::kDialogPlotter, m_client),
      m_backBuffer(std::make_unique<WindowBackBuffer>()) {
  setAttribute(Qt::WA_DeleteOnClose);
  m_client->setMouseTracking(false);  // moves arrive only while a button is held
  connect(&Menu(), &CommandMenu::commandTriggered, this, &CPlotterDlg::OnCommand);
  QMenuBar* bar = findChild<QMenuBar*>();
  if (bar) bar->installEventFilter(this);  // Esc after a menu, see eventFilter
  resize(kOpeningClientWidth, kOpeningClientHeight + (bar ? bar->sizeHint().height() : 0));
}

CPlotterDlg::~CPlotterDlg() = default;

CommandMenu& CPlotterDlg::Menu() const { return *m_form.Menu(); }
const QImage& CPlotterDlg::BackBuffer() const { return m_backBuffer->Pixels(); }
QWidget& CPlotterDlg::ClientArea() const { return *m_client; }

void CPlotterDlg::Create() {
  m_modelClientSize = QSize(kOpeningClientWidth, kOpeningClientHeight);
  Apply(OnSize(m_model, kOpeningClientWidth, kOpeningClientHeight));
  Apply(InitialisePlotWindow(m_model));
}

void CPlotterDlg::Apply(const PlotReaction& reaction) {
  for (const MenuChange& change : reaction.menu) {
    switch (change.action) {
      case MenuAction::check: Menu().Check(change.command, true); break;
      case MenuAction::uncheck: Menu().Check(change.command, false); break;
      case MenuAction::gray: Menu().Enable(change.command, false); break;
      case MenuAction::enable: Menu().Enable(change.command, true); break;
    }
  }
  if (reaction.timer == TimerChange::stop) StopAnimationTimer();
  if (reaction.repaint != Repaint::none) {
    if (reaction.repaint == Repaint::withErasing) m_eraseBeforePaint = true;
    m_client->update();
  }
  // A box runs its own event loop; the window must still exist after each.
  const QPointer<CPlotterDlg> alive(this);
  for (const PlotMessage& message : reaction.messages) {
    ShowMessageBox(this, message.text, message.caption, message.icon);
    if (!alive) return;
  }
}

void CPlotterDlg::OnCommand(int command) {
  switch (command) {
    case res::kCommandCloseFigure: close(); break;
    case res::kCommandCopyPicture: OnCopyPicture(); break;
    case res::kCommandSavePicture: OnSavePicture(); break;
    case res::kCommandAboutPlotter: OnAboutPlotter(); break;
    case res::kCommandZoom: Apply(OnZoom(m_model)); break;
    case res::kCommandAnimate: Apply(ToggleAnimation(m_model, [this] { return StartAnimationTimer(); })); break;
    case res::kCommandCursor: Apply(OnCursor(m_model)); break;
    case res::kCommandGrid: Apply(OnGrid(m_model)); break;
    case res::kCommandDisplayAngle: Apply(OnDisplayAngle(m_model)); break;
    default: break;
  }
}

QImage CPlotterDlg::Picture() {
  // Painting is repeatable (the painters only read the model), so bringing
  // the back buffer up to date now gives the pixels of the next paint.
  RenderBackBuffer(m_client->size());
  return m_backBuffer->Pixels();
}

void CPlotterDlg::OnCopyPicture() {
  const RecordedPaint picture = RecordPlotPicture(m_model, m_client->size());
  if (!picture.pixels.isNull()) CopyPlotPicture(picture, m_client->devicePixelRatioF());
}

void CPlotterDlg::OnSavePicture() {
  // The picture of the moment of the key: an animation goes on meanwhile.
  const RecordedPaint picture = RecordPlotPicture(m_model, m_client->size());
  if (picture.pixels.isNull()) return;
  const FileDialogRequest request = SavePictureDialog();
  const std::optional<std::string> path = RunFileDialog(request);
  if (!path || path->empty()) return;
  const std::string file = WithDefaultExtension(*path, request.defaultExtension);
  const std::string error = SavePlotPicture(picture, file);
  if (error.empty()) return;
  ShowMessageBox(this, "Unable to save the picture to\n\r" + file + "\n\r" + error, "Error", MessageIcon::error);
}

void CPlotterDlg::OnAboutPlotter() { ShowPlotterAbout(m_solverWindow); }

void CPlotterDlg::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: close(); return;
    default: QWidget::keyPressEvent(event);
  }
}

bool CPlotterDlg::eventFilter(QObject* watched, QEvent* event) {
  // A menu closed with Esc leaves the menu bar holding the keyboard (the
  // window has no other focus), and the bar would swallow the next Esc.
  // With no menu open, Esc there closes the window as it does everywhere.
  if (event->type() == QEvent::KeyPress && qobject_cast<QMenuBar*>(watched) &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !QApplication::activePopupWidget()) {
    close();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

bool CPlotterDlg::StartAnimationTimer() {
  if (m_animationTimer == 0) m_animationTimer = startTimer(kAnimationIntervalMs);
  return m_animationTimer != 0;
}

void CPlotterDlg::StopAnimationTimer() {
  if (m_animationTimer != 0) killTimer(m_animationTimer);
  m_animationTimer = 0;
}

void CPlotterDlg::timerEvent(QTimerEvent* event) {
  if (event->timerId() != m_animationTimer || m_animationTimer == 0) return QWidget::timerEvent(event);
  Apply(OnTimer(m_model));
}

void CPlotterDlg::ClientResized(QSize size) {
  // The model hears of a size only when it changes, as a window system
  // reports sizes; a hidden window's pending first resize is not a change.
  if (size == m_modelClientSize) return;
  m_modelClientSize = size;
  Apply(OnSize(m_model, size.width(), size.height()));
}

void CPlotterDlg::PaintClient(QWidget& client) {
  RenderBackBuffer(client.size());
  QPainter painter(&client);
  painter.drawImage(0, 0, m_backBuffer->Screen());
}

void CPlotterDlg::RenderBackBuffer(QSize size) {
  if (m_backBuffer->Fit(size, m_client->devicePixelRatioF())) m_eraseBeforePaint = true;
  if (m_backBuffer->Pixels().isNull()) return;
  if (m_eraseBeforePaint) m_backBuffer->Erase(DialogBackgroundColour());
  m_eraseBeforePaint = false;
  if (m_model.m_dataReady) m_backBuffer->Paint([this](Canvas& window) { PaintPlot(window, m_model); });
}
