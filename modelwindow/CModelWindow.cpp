/*
 * Shows one model document in a window: CModelView paints it, and CModelWindow surrounds it with
 * the menu, the controls and, for a run file, the form and the run panel. Both work on the
 * window's one ModelDocument and ModelViewState, which the view holds by reference. Commands,
 * controls and the view's signals change that state; Refresh then brings menus and labels in line
 * and invalidates the view's back buffer for the next paint. Open windows also register in a
 * shared list, from which Refresh rebuilds its pointers to the other documents, so construction
 * and destruction refresh the listed windows.
 */
#include "modelwindow/CModelWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSlider>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>

#include "modelwindow/ModelRunPanel.h"
#include "modelwindow/OpenModelWindow.h"
#include "modelwindow/RunFileEditor.h"
#include "modelwindow/RunFileForm.h"
#include "platform/AppIcon.h"
#include "platform/CommandMenu.h"
#include "platform/Documents.h"
#include "platform/FileBytes.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/ShippedFiles.h"
#include "render/PictureScale.h"
#include "res/ResourceIds.h"

namespace {

// The manual's anchor of its section on the model window.
constexpr const char* kManualSection = "modelwindow";

struct ViewCommand {
  int command;
  ModelViewKind kind;
};
// Read in both directions: OnCommand finds the kind of a command, Refresh ticks and enables the
// command of a kind. A kind without a row here can be neither chosen nor ticked in the menu.
constexpr ViewCommand kViewCommands[] = {
    {res::kCommandViewMaps, ModelViewKind::maps},
    {res::kCommandViewSpectrumMap, ModelViewKind::spectrumMap},
    {res::kCommandViewPulseMap, ModelViewKind::pulseMap},
    {res::kCommandViewSpectrum, ModelViewKind::spectrum},
    {res::kCommandViewPulse, ModelViewKind::pulse},
    {res::kCommandViewEnergy, ModelViewKind::energy},
    {res::kCommandViewPhotonNumber, ModelViewKind::photonNumber},
    {res::kCommandViewCompareSpectra, ModelViewKind::compareSpectra},
    {res::kCommandViewComparePulses, ModelViewKind::comparePulses},
    {res::kCommandViewSpectrogram, ModelViewKind::spectrogram},
    {res::kCommandViewCoherence, ModelViewKind::coherence},
};

// The open model windows, whose files the compare views overlay.
std::vector<CModelWindow*>& OpenWindows() {
  // Plain pointers that own nothing: the constructor adds a window as its last step and the
  // destructor takes it out. There is no lock, so the list belongs to the GUI thread.
  static std::vector<CModelWindow*> windows;
  return windows;
}
struct ColourCommand {
  int command;
  ColourMap map;
};
constexpr ColourCommand kColourCommands[] = {
    {res::kCommandColoursInferno, ColourMap::inferno},
    {res::kCommandColoursMagma, ColourMap::magma},
    {res::kCommandColoursViridis, ColourMap::viridis},
    {res::kCommandColoursWhiteRed, ColourMap::whiteRed},
};

}  // namespace

// Document and state are kept as references, so their owner has to keep both alive for as long as
// the view paints or takes input.
CModelView::CModelView(ModelDocument& document, ModelViewState& state, QWidget* parent)
    : QWidget(parent), m_document(document), m_state(state) {
  // Without tracking, Qt sends moves only while a button is held, and the read-out would stand
  // still under a free cursor.
  setMouseTracking(true);
  // Focus by click and by Tab, which the arrow and Home keys of keyPressEvent need.
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(400, 250);
  setCursor(Qt::CrossCursor);
}

// Only marks the buffer stale. Qt merges pending updates, so several calls before the next paint
// cost one painting of the picture.
void CModelView::Invalidate() {
  m_dirty = true;
  update();
}

void CModelView::paintEvent(QPaintEvent*) {
  const double ratio = devicePixelRatioF();
  // Fit stands first so that it runs at every paint; behind m_dirty the short circuit would skip
  // it, and a stale buffer could keep an old size or pixel ratio.
  if (m_buffer.Fit(size(), ratio) || m_dirty) {
    m_buffer.Erase(Rgb{255, 255, 255});
    m_buffer.Paint([&](Canvas& canvas) { PaintModelView(canvas, m_document, m_state, ratio); });
    m_dirty = false;
  }
  // From here on everything is drawn on the widget and not into the buffer, so note, band and
  // focus frame vanish at the next paint without the picture being made again.
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), m_buffer.Screen());
  if (m_document.TraceCount() == 0 && m_document.runFile) {
    // A run file before its first run: empty frames alone would look broken.
    const QString note = QStringLiteral("No run yet: Run (F5) runs the form's values, and the maps fill in as it goes.");
    const QRect room = rect().adjusted(40, 40, -40, -40);
    const QRect text = painter.boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, note).adjusted(-10, -6, 10, 6);
    painter.fillRect(text, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(text);
    painter.drawText(room, Qt::AlignCenter | Qt::TextWordWrap, note);
  }
  // A drag narrower than 4 pixels shows no band: pressed at x = 100, the cursor at 103 draws none
  // and at 104 draws one. Only the horizontal distance counts.
  if (m_dragFrom && std::abs(m_dragTo.x() - m_dragFrom->x()) >= 4) {
    // The band of a zoom, over the cached picture.
    painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
    painter.setBrush(QColor(255, 255, 255, 60));
    painter.drawRect(QRect(*m_dragFrom, m_dragTo).normalized());
  }
  if (hasFocus()) {
    painter.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

void CModelView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Both ends start at the same point, so the band has no width until the cursor moves.
  m_dragFrom = m_dragTo = event->position().toPoint();
}

void CModelView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const auto point = PointOfView(m_document, m_state, width(), height(), at.x(), at.y());
  // Kept when the cursor leaves the maps, so that the arrow keys go on panning the map last
  // pointed at.
  if (point) m_lastMap = point->map;
  // Off the plots an empty string goes out, which clears the read-out label.
  emit readout(point ? QString::fromStdString(ReadoutText(m_document, *point)) : QString());
  if (m_dragFrom) {
    // The old band's rectangle has to be repainted along with the new one, or a shrinking drag
    // would leave its former edge behind. The 2 pixels around it cover the outline.
    const QRect before = QRect(*m_dragFrom, m_dragTo).normalized().adjusted(-2, -2, 2, 2);
    m_dragTo = at;
    update(before.united(QRect(*m_dragFrom, m_dragTo).normalized().adjusted(-2, -2, 2, 2)));
  }
}

void CModelView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !m_dragFrom) return;
  const QPoint from = *m_dragFrom, to = event->position().toPoint();
  // The drag ends before anything is repainted or signalled, so no paint that follows can still
  // draw the band; its start was copied above for this.
  m_dragFrom.reset();
  // True means that the drag changed the zoom; otherwise the release is taken for a click below.
  // The start's y goes along, and the end's height plays no part.
  if (ZoomToDrag(m_document, m_state, width(), height(), from.x(), to.x(), from.y())) {
    Invalidate();
    emit zoomed();
    return;
  }
  // Wipes a band that led to no zoom; the cached picture is still good, so no Invalidate is
  // needed.
  update();
  // A click on a map chooses the distance of the spectrum and pulse views.
  if (const auto point = PointOfView(m_document, m_state, width(), height(), to.x(), to.y()))
    emit traceChosen(point->trace);
}

void CModelView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
    // Left pans by -0.1 and right by 0.1, on the map that mouseMoveEvent last recorded.
    Pan(m_document, m_state, m_lastMap, event->key() == Qt::Key_Left ? -0.1 : 0.1);
    Invalidate();
    emit zoomed();
    return;
  }
  if (event->key() == Qt::Key_Home) {
    ResetZoom(m_state);
    Invalidate();
    emit zoomed();
    return;
  }
  // Keys not used here go to the base class, which ignores them so that they reach the parent
  // widget.
  QWidget::keyPressEvent(event);
}

// The order matters: the view is built on the members already set, controls get their first values
// before their signals are connected, and the window joins the open ones only when everything
// Refresh touches exists.
CModelWindow::CModelWindow(ModelDocument document, QWidget* parent)
    : QWidget(parent, Qt::Window), m_document(std::move(document)) {
  // Closing deletes the window, so it has to be created with new and nobody may keep its pointer
  // past the close.
  setAttribute(Qt::WA_DeleteOnClose);
  setAcceptDrops(true);
  setWindowTitle(QString::fromStdString(m_document.name) + QStringLiteral(" \u2014 ZOVA"));
  setWindowIcon(ApplicationIcon());
  // The spectra as the run wrote them, as zova-run --from draws them.
  m_state.perWavelength = m_document.savedPerWavelength;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 4);
  auto* bar = new QMenuBar(this);
  layout->setMenuBar(bar);
  // The template is dereferenced unchecked: kMenuModel must exist among the resources.
  m_menu = new CommandMenu(*bar, *res::FindMenuTemplate(res::kMenuModel));
  m_menu->setParent(this);
  connect(m_menu, &CommandMenu::commandTriggered, this, &CModelWindow::OnCommand);

  m_view = new CModelView(m_document, m_state, this);
  // m_form stays null for a results file, and so does m_runPanel further down; the commands that
  // need them test for that.
  if (m_document.runFile) {
    // A run file: its form beside the views.
    auto* split = new QSplitter(Qt::Horizontal, this);
    m_form = new CRunFileForm(m_document.runFile, this);
    split->addWidget(m_form);
    split->addWidget(m_view);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
  } else {
    layout->addWidget(m_view, 1);
  }

  auto* row = new QHBoxLayout;
  row->setContentsMargins(8, 0, 8, 0);
  auto* distanceLabel = new QLabel(QStringLiteral("&Distance:"), this);
  m_distance = new QSlider(Qt::Horizontal, this);
  // Slider positions are trace indices: 51 traces give 0 to 50. With no trace yet, TraceCount() -
  // 1 is -1, and the max keeps the range at 0 to 0.
  m_distance->setRange(0, std::max(0, m_document.TraceCount() - 1));
  // Starts at the last trace. valueChanged is not connected yet, so this does not call Refresh on
  // a half-built window.
  m_distance->setValue(m_distance->maximum());
  m_distance->setToolTip(QStringLiteral("The distance of the spectrum and pulse views (a click on a map chooses it too)"));
  distanceLabel->setBuddy(m_distance);
  m_distanceText = new QLabel(this);
  m_distanceText->setMinimumWidth(90);
  auto* rangeLabel = new QLabel(QStringLiteral("dB &range:"), this);
  m_range = new QDoubleSpinBox(this);
  m_range->setRange(1, 400);
  m_range->setDecimals(0);
  m_range->setSuffix(QStringLiteral(" dB"));
  m_range->setValue(m_state.decibelRange);
  rangeLabel->setBuddy(m_range);
  auto* sizeLabel = new QLabel(QStringLiteral("Picture si&ze:"), this);
  m_pictureSize = new QLineEdit(this);
  m_pictureSize->setMaximumWidth(90);
  m_pictureSize->setToolTip(QStringLiteral("The size of Save Picture's PNG, width x height in pixels"));
  sizeLabel->setBuddy(m_pictureSize);
  int w = 0, h = 0;
  DefaultPictureSize(m_state.kind, w, h);
  m_pictureSize->setText(QStringLiteral("%1x%2").arg(w).arg(h));
  m_readout = new QLabel(this);
  // As wide as a long read-out, so that the row does not shift as the cursor moves.
  m_readout->setMinimumWidth(
      m_readout->fontMetrics().horizontalAdvance(QStringLiteral("0000.00 nm (000.00 THz), 0.00000 m, -000.0 dB")));
  row->addWidget(distanceLabel);
  row->addWidget(m_distance, 1);
  row->addWidget(m_distanceText);
  row->addWidget(rangeLabel);
  row->addWidget(m_range);
  row->addWidget(sizeLabel);
  row->addWidget(m_pictureSize);
  row->addWidget(m_readout);
  layout->addLayout(row);
  // Tab leads from the form's last field to the view, then to distance, range and picture size as
  // chained below.
  if (m_form && m_form->LastField()) setTabOrder(m_form->LastField(), m_view);
  if (m_document.runFile) {
    // A run file's window runs it here; the controls follow the traces as they come.
    m_runPanel = new ModelRunPanel(m_document, *this, *m_menu, m_form);
    // The title follows the form's file name and unsaved edits beside the run's state.
    connect(m_form, &CRunFileForm::edited, this, [this] {
      // The name is renewed before the panel is told, so that whatever it derives from the
      // document finds the new one.
      m_document.name = std::filesystem::path(m_document.runFile->Path()).filename().string();
      m_runPanel->Follow();
      m_runPanel->FormEdited();
    });
    layout->addWidget(m_runPanel);
    connect(m_runPanel, &ModelRunPanel::documentChanged, this, [this] {
      // Has to be read before the range grows. With 10 traces and the slider at 9, an eleventh
      // makes the range 0 to 10 and the slider moves on to 10; a slider set to 4 stays at 4.
      const bool atOutput = m_distance->value() == m_distance->maximum();
      m_distance->setRange(0, std::max(0, m_document.TraceCount() - 1));
      if (atOutput) m_distance->setValue(m_distance->maximum());
      // Needed even though setValue can already refresh through valueChanged: a slider that did
      // not move sends no signal, yet the document has changed.
      Refresh();
      // Painted now, so that the run's timer counts the paint in the live view's share.
      m_view->repaint();
    });
    connect(m_runPanel, &ModelRunPanel::viewAsked, this, &CModelWindow::OnCommand);
    // The other windows' compare views overlay this run's new output.
    connect(m_runPanel, &ModelRunPanel::runEnded, this, [this] {
      for (CModelWindow* window : OpenWindows())
        if (window != this) window->Refresh();
    });
  }
  setTabOrder(m_view, m_distance);
  setTabOrder(m_distance, m_range);
  setTabOrder(m_range, m_pictureSize);

  connect(m_distance, &QSlider::valueChanged, this, [this](int trace) {
    // Slider drags, clicks on a map and the growth of a run all arrive here, so the slider is the
    // one place that sets the trace.
    m_state.trace = trace;
    Refresh();
  });
  connect(m_range, &QDoubleSpinBox::valueChanged, this, [this](double range) {
    m_state.decibelRange = range;
    Refresh();
  });
  connect(m_view, &CModelView::readout, m_readout, &QLabel::setText);
  // A click goes through the slider and not straight into the state, which keeps control and view
  // in step. Choosing the trace already shown changes nothing.
  connect(m_view, &CModelView::traceChosen, m_distance, &QSlider::setValue);
  connect(m_view, &CModelView::zoomed, this, &CModelWindow::Refresh);
  // As large as the screen allows, never beyond it (a 1280 x 800 screen holds
  // the form, its scales and the maps).
  QSize wanted(m_form ? 1500 : 1170, m_form ? 760 : 560);
  // Each side is limited on its own: with 1280 x 770 available, 1500 x 760 becomes 1280 x 760.
  if (const QScreen* shown = screen()) wanted = wanted.boundedTo(shown->availableGeometry().size());
  resize(wanted.expandedTo(minimumSizeHint()));
  OpenWindows().push_back(this);
  // This window's first Refresh, and the one by which the others take its document into their
  // compare views.
  for (CModelWindow* window : OpenWindows()) window->Refresh();
}

// The window leaves the list first, then the others rebuild their pointers. m_document still
// exists at that point, since members are destroyed only after this body.
CModelWindow::~CModelWindow() {
  // The others stop pointing at this file before they paint again.
  std::erase(OpenWindows(), this);
  for (CModelWindow* window : OpenWindows()) window->Refresh();
}

// Sets the kind and replaces the picture size, a typed one included, by the default of that kind.
// It repaints nothing: the caller has to be in Refresh or call it afterwards.
void CModelWindow::ShowKind(ModelViewKind kind) {
  m_state.kind = kind;
  int w = 0, h = 0;
  DefaultPictureSize(kind, w, h);
  m_pictureSize->setText(QStringLiteral("%1x%2").arg(w).arg(h));
  m_readout->clear();  // of the view before
}

// Safe to call after any change, as it derives menus, labels and overlays anew from document and
// state. The kind is settled first because ticks, picture commands and the view depend on it.
void CModelWindow::Refresh() {
  // A view whose data a new run has emptied (a spectrogram, an ensemble's
  // coherence) gives way to the maps until its data is back.
  if (m_state.kind != ModelViewKind::maps && !HasView(m_document, m_state.kind)) {
    // For example, a new run empties a shown spectrogram: it is remembered here and the maps show.
    // Once a later Refresh finds its data, the branch below brings it back. Maps without data
    // stay, as there is nothing further to fall back to.
    m_awaitedKind = m_state.kind;
    ShowKind(ModelViewKind::maps);
  } else if (m_awaitedKind && m_state.kind == ModelViewKind::maps && HasView(m_document, *m_awaitedKind)) {
    // Used before the reset, which empties the optional.
    ShowKind(*m_awaitedKind);
    m_awaitedKind.reset();
  }
  // Rebuilt from the list each time, since these are bare pointers into the other windows and must
  // not outlast them.
  m_state.compared.clear();
  for (const CModelWindow* window : OpenWindows())
    if (window != this) m_state.compared.push_back(&window->m_document);
  for (const ViewCommand& v : kViewCommands) {
    m_menu->Check(v.command, v.kind == m_state.kind);
    m_menu->Enable(v.command, HasView(m_document, v.kind));
  }
  for (const ColourCommand& c : kColourCommands) m_menu->Check(c.command, c.map == m_state.colourMap);
  // A view with nothing in it yet (a run file before its run) has no picture.
  const bool pictured = HasView(m_document, m_state.kind);
  m_menu->Enable(res::kCommandSavePicture, pictured);
  m_menu->Enable(res::kCommandCopyPicture, pictured);
  m_menu->Enable(res::kCommandSaveRunFile, m_form != nullptr);
  m_menu->Enable(res::kCommandSaveRunFileAs, m_form != nullptr);
  m_menu->Check(res::kCommandDecibels, m_state.decibel);
  m_menu->Check(res::kCommandPerWavelength, m_state.perWavelength);
  // Decided by the exact wording of the axis title, so a change of that text where it is written
  // has to be made here too.
  m_menu->Enable(res::kCommandPerWavelength, m_document.spectrum.abscissaTitle == "Wavelength (nm)");
  const int trace = ShownTrace(m_document, m_state);
  // The index is checked because a document without traces has no distance to look up. Four
  // significant digits are shown: 0.123456 reads "0.1235 m".
  if (trace >= 0 && trace < static_cast<int>(m_document.pulse.distances.size()))
    m_distanceText->setText(QStringLiteral("%1 m").arg(m_document.pulse.distances[static_cast<std::size_t>(trace)], 0, 'g', 4));
  m_view->Invalidate();
}

// The menu and the run panel's viewAsked both end here. The two tables are searched first, then
// the switch; a view command whose view has no data matches nothing and falls through to the
// default, which does nothing.
void CModelWindow::OnCommand(int command) {
  for (const ViewCommand& v : kViewCommands)
    if (command == v.command && HasView(m_document, v.kind)) {
      ShowKind(v.kind);
      // The user's own choice ends the waiting. Without this, choosing the maps while a
      // spectrogram is awaited would be undone by a Refresh as soon as its data came. It has to
      // precede the Refresh below.
      m_awaitedKind.reset();
      Refresh();
      return;
    }
  for (const ColourCommand& c : kColourCommands)
    if (command == c.command) {
      m_state.colourMap = c.map;
      Refresh();
      return;
    }
  switch (command) {
    case res::kCommandDecibels:
      m_state.decibel = !m_state.decibel;
      Refresh();
      return;
    case res::kCommandPerWavelength:
      m_state.perWavelength = !m_state.perWavelength;
      Refresh();
      return;
    case res::kCommandResetZoom:
      ResetZoom(m_state);
      Refresh();
      return;
    case res::kCommandOpenRunOrResults:
      ChooseAndOpenModelFile(this);
      return;
    case res::kCommandSaveResults:
      // A run file's results come from its panel; a results file is copied from disk by
      // SaveResults.
      if (m_runPanel) m_runPanel->SaveResults();
      else SaveResults();
      return;
    case res::kCommandRunModel:
      if (m_runPanel) m_runPanel->Run();
      return;
    case res::kCommandStopRun:
      if (m_runPanel) m_runPanel->Stop();
      return;
    case res::kCommandSaveRunFile:
      if (m_form) m_form->Save();
      return;
    case res::kCommandSaveRunFileAs:
      if (m_form) m_form->SaveAs();
      return;
    case res::kCommandSavePicture:
      SavePicture();
      return;
    case res::kCommandCopyPicture:
      CopyPicture();
      return;
    case res::kCommandCloseFigure:
      // Goes through closeEvent like any other close, so a run going is stopped there.
      close();
      return;
    case res::kCommandInformationHtml:
      OpenManual();
      return;
    default:
      return;
  }
}

// Splits at a small x: "1170x465" and " 1170 x 465 " both give 1170 and 465, while "1170" or
// "1170X465" has no two parts and is refused. On false the user has been told, and width and
// height may hold rejected values.
bool CModelWindow::ParsedPictureSize(int& width, int& height) {
  const QStringList parts = m_pictureSize->text().trimmed().split(QLatin1Char('x'));
  bool wide = false, high = false;
  if (parts.size() == 2) {
    width = parts[0].trimmed().toInt(&wide);
    height = parts[1].trimmed().toInt(&high);
  }
  // The two flags come first, so a number that did not parse is never compared with the limits.
  if (wide && high && width >= kSmallestPictureWidth && height >= kSmallestPictureHeight &&
      width <= kLargestPictureSide && height <= kLargestPictureSide)
    return true;
  // The limits of zova-run's --size.
  const std::string smallest = std::to_string(kSmallestPictureWidth) + "x" + std::to_string(kSmallestPictureHeight);
  const std::string largest = std::to_string(kLargestPictureSide) + "x" + std::to_string(kLargestPictureSide);
  ShowMessageBox(this,
                 "Picture size \"" + m_pictureSize->text().toStdString() + "\": expected WIDTHxHEIGHT in pixels, from " +
                     smallest + " to " + largest + ", e.g. 1170x465",
                 "ZOVA", MessageIcon::exclamation);
  return false;
}

void CModelWindow::SavePicture() {
  // The menu item is disabled in this case, but OnCommand is public and can be called without the
  // menu.
  if (!HasView(m_document, m_state.kind)) return;
  int width = 0, height = 0;
  // Checked before the file dialog, so that a wrong size is reported before a name is asked for.
  if (!ParsedPictureSize(width, height)) return;
  FileDialogRequest request;
  request.save = true;
  request.title = "Save View as Picture";
  request.filters = {{"PNG Image *.png", "*.png"}, {"SVG Image *.svg", "*.svg"}, {"PDF Document *.pdf", "*.pdf"}};
  request.defaultExtension = "png";
  request.overwritePrompt = true;
  request.pathMustExist = true;
  const auto path = RunFileDialog(request);
  if (!path) return;
  // The ending of the chosen name decides the format, with PNG for one that is not recognised.
  const PictureFormat format = PictureFormatOf(*path).value_or(PictureFormat::png);
  const QByteArray bytes = ModelViewPicture(m_document, m_state, width, height, format);
  // Empty bytes mean that no picture could be made, and nothing is written then. An empty error
  // string stands for success.
  const std::string error = bytes.isEmpty() ? "no memory for a picture of " + std::to_string(width) + "x" +
                                                  std::to_string(height)
                                            : WriteFileBytes(*path, bytes);
  if (!error.empty()) ShowMessageBox(this, "Cannot save the picture \"" + *path + "\": " + error, "ZOVA", MessageIcon::error);
}

// Takes the size of the view on screen, not the picture size field that SavePicture obeys.
void CModelWindow::CopyPicture() {
  if (!HasView(m_document, m_state.kind)) return;
  const QByteArray png = ModelViewPicture(m_document, m_state, m_view->width(), m_view->height(), PictureFormat::png);
  QImage image;
  if (png.isEmpty() || !image.loadFromData(png, "PNG")) return;
  // Created only once the PNG has been decoded, so the early returns above leave nothing to free;
  // the clipboard takes ownership of it at the end.
  auto* mime = new QMimeData;
  mime->setImageData(image);
  const QByteArray svg = ModelViewPicture(m_document, m_state, m_view->width(), m_view->height(), PictureFormat::svg);
  // An extra for programs that accept vector graphics; if it fails, the image alone is copied.
  if (!svg.isEmpty()) mime->setData(QStringLiteral("image/svg+xml"), svg);
  QApplication::clipboard()->setMimeData(mime);
}

// Copies the file's bytes as they are on disk rather than writing the document from memory, so the
// source must still be readable when this is called.
void CModelWindow::SaveResults() {
  FileDialogRequest request;
  request.save = true;
  request.title = "Save Results";
  request.filters = {{"HDF5 File *.h5", "*.h5"}};
  request.defaultExtension = "h5";
  request.overwritePrompt = true;
  request.pathMustExist = true;
  const auto path = RunFileDialog(request);
  if (!path) return;
  QFile source(QString::fromStdString(m_document.path));
  std::string error;
  if (!source.open(QIODevice::ReadOnly))
    error = "\"" + m_document.path + "\" cannot be read again: " + source.errorString().toStdString();
  else
    error = WriteFileBytes(*path, source.readAll());
  if (!error.empty()) ShowMessageBox(this, "Cannot save the results \"" + *path + "\": " + error, "ZOVA", MessageIcon::error);
}

void CModelWindow::OpenManual() {
  const std::vector<std::string> folders = DocumentationFolders();
  if (const auto found = FindDocument(folders, "information.html")) {
    // At the manual's section on this window.
    OpenDocumentSection(*found, kManualSection, [this](const std::string& reason) {
      ShowMessageBox(this, "The manual could not be opened: " + reason, "ZOVA", MessageIcon::exclamation);
    });
    return;
  }
  // Lists each folder searched, so that the user sees where the manual was expected.
  std::string text = "The manual information.html was not found in:";
  for (const std::string& folder : folders) text += "\n" + folder;
  ShowMessageBox(this, text, "ZOVA", MessageIcon::exclamation);
}

bool CModelWindow::event(QEvent* event) {
  // F1 opens this window's section of the manual. The solver window's F1 is
  // the application's (the plot windows have none of their own), so the two
  // would be ambiguous and neither would act: the key is taken here first.
  if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
      // Accepting the ShortcutOverride makes Qt deliver F1 as an ordinary key press instead of a
      // shortcut. The manual opens only at that KeyPress, so one stroke opens it once; F1 with a
      // modifier is left to the base class.
      event->accept();
      if (event->type() == QEvent::KeyPress) OnCommand(res::kCommandInformationHtml);
      return true;
    }
  }
  return QWidget::event(event);
}

void CModelWindow::closeEvent(QCloseEvent* event) {
  // Reached once the form has let the window close (its unsaved edits saved
  // or let go): a run going stops now and its thread is joined (one step).
  if (m_runPanel) m_runPanel->Controller().StopAndJoin();
  // An accepted close deletes the window because of WA_DeleteOnClose, so the run's thread has to
  // be joined before this line.
  QWidget::closeEvent(event);
}

void CModelWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Unless accepted here, Qt sends no drop, so other files show the refusing cursor.
  if (!DroppedModelFile(event->mimeData()).empty()) event->acceptProposedAction();
}

void CModelWindow::dropEvent(QDropEvent* event) {
  const std::string path = DroppedModelFile(event->mimeData());
  if (path.empty()) return;
  event->acceptProposedAction();
  // Opened from the event loop after the drop has returned, so the program the file was dragged
  // from does not wait for the loading. The path is captured by value, and with this as context
  // the call is dropped if the window is gone by then.
  QTimer::singleShot(0, this, [this, path] { OpenModelFile(path, this); });
}
