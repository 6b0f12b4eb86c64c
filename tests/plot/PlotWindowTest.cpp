// The plot window on the offscreen platform: how it opens from the results
// store, its menu per kind, the events it hands to its model, closing, and
// the About box. Every message box is recorded, so none blocks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>

#include "engine/RunProtocol.h"
#include "engine/RunSimulation.h"
#include "platform/Canvas.h"
#include "platform/CommandMenu.h"
#include "platform/MessageBox.h"
#include "plot/CPlotterAboutDlg.h"
#include "plot/CPlotterDlg.h"
#include "plot/OpenPlotWindow.h"
#include "render/PlotImage.h"
#include "res/ResourceIds.h"
#include "tests/support/RunRequests.h"

namespace {

// A short run of a soliton-order sech pulse: real results in a real store.
struct SmallRun {
  IgnoringReceiver receiver;
  ResultsStore store;
  // Five traces by default, so the last index is 4, which the tests of copied traces and of the
  // animation rely on. A smaller time scale narrows the time window around the pulse.
  explicit SmallRun(double timeScale = 10.0, int traces = 5) {
    SimulationRequest request =
        RequestOf({.samples = 256, .steps = 20, .traces = traces, .distance = 1, .timeScale = timeScale, .gamma = 1});
    request.receiver = &receiver;
    // ASSERT macros cannot be used in a constructor, so a failed run is reported but does not stop
    // the test here.
    EXPECT_EQ(RunSimulation(request, store), 0);
  }
};

// A closed window stays among the top-level widgets until its deletion is run; the visibility
// check keeps such windows out of the result.
std::vector<CPlotterDlg*> PlotWindows() {
  std::vector<CPlotterDlg*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* window = qobject_cast<CPlotterDlg*>(widget); window && window->isVisible()) windows.push_back(window);
  }
  return windows;
}

// Carries out the deletions that closing has queued. Without a running event loop they would
// otherwise stay pending, and pointers checked for null would still be set.
void DeleteLater() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Gives each test its own finished run and a bare widget in the role of the solver window. Windows
// are closed and deleted in TearDown, while the store and that widget still exist.
class PlotWindowTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (CPlotterDlg* window : PlotWindows()) window->close();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      // About boxes are separate top-level widgets with the solver widget as parent, so closing
      // the plot windows is not relied on to close them.
      if (qobject_cast<CPlotterAboutDlg*>(widget)) widget->close();
    }
    DeleteLater();
  }
  // Expects exactly one visible plot window, so a test that opens several in turn must close each
  // before the next call. Events are processed before returning, which lets the first paint
  // happen. The reference is valid until the closed window's deletion is run.
  CPlotterDlg& Open(PlotKind kind, PlotDomain domain = domainTime, double t0 = 1.0) {
    OpenPlotWindow(kind, domain, run.store, t0, &solver);
    const auto windows = PlotWindows();
    EXPECT_EQ(windows.size(), 1u);
    QCoreApplication::processEvents();
    return *windows.back();
  }
  // Positions are client pixels. As in Qt's own events, a move names no button, and the held
  // buttons are those after the event, so a release passes NoButton. sendEvent delivers at once,
  // and the model can be checked on the next line.
  void Mouse(CPlotterDlg& window, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), window.ClientArea().mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&window.ClientArea(), &event);
  }

  MessageRecorder messages;
  QWidget solver;
  SmallRun run;
};

TEST_F(PlotWindowTest, OpensTopLevelWithItsCopiesAndAClientOf585By465) {
  // A t0 of 2 makes the scaling of the time axis visible; with 1 a missing division would go
  // unnoticed.
  CPlotterDlg& window = Open(plotInputOutput, domainTime, 2.0);
  EXPECT_EQ(window.windowTitle(), "ZOVA Plotter");
  EXPECT_TRUE(window.isWindow());
  EXPECT_EQ(window.parentWidget(), nullptr);
  EXPECT_FALSE(window.windowIcon().isNull());
  EXPECT_EQ(window.ClientArea().size(), QSize(585, 465));
  const PlotModel& model = window.Model();
  // The margins take 100 pixels of the width and 65 of the height: 585 - 100 = 485 and 465 - 65 =
  // 400.
  EXPECT_EQ(std::make_pair(model.m_plotWidth, model.m_plotHeight), std::make_pair(485, 400));
  EXPECT_EQ(model.m_pointCount, run.store.sampleCount);
  EXPECT_EQ(model.m_traceCount, run.store.traceCount);
  EXPECT_EQ(model.m_xAxis[0], run.store.timeAxis[0] / 2.0);
  EXPECT_EQ(model.m_traces[4][128], run.store.timeTraces[4][128]);
  // centred on its screen
  const QPoint centre = window.screen()->availableGeometry().center();
  EXPECT_LE((window.frameGeometry().center() - centre).manhattanLength(), 40);
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(PlotWindowTest, FrequencyWindowCopiesTheSpectra) {
  const PlotModel& model = Open(plotSurface, domainFrequency, 1.0).Model();
  EXPECT_EQ(model.m_traces[2][100], run.store.spectrumTraces[2][100]);
  // An exact comparison of doubles, so a factor that differs in its last digits can fail the test.
  EXPECT_EQ(model.m_xAxis[129], run.store.frequencyAxis[129] * 0.15915494580678602);
}

TEST_F(PlotWindowTest, EachKindOpensWithItsMenuState) {
  struct Item {
    int command;
    bool checked, enabled;
  };
  struct Case {
    PlotKind kind;
    std::vector<Item> items;  // Grid, Zoom, Cursor, Animate, Display Angle
  };
  using namespace res;
  // The waterfall differs most: its grid starts on, its cursor is unavailable and it alone offers
  // the display angle. Animate is enabled only for the animated kind.
  const Case cases[] = {
      {plotInputOutput, {{kCommandGrid, false, true}, {kCommandZoom, false, true}, {kCommandCursor, false, true},
                         {kCommandAnimate, false, false}, {kCommandDisplayAngle, false, false}}},
      {plotWaterfall, {{kCommandGrid, true, true}, {kCommandZoom, false, true}, {kCommandCursor, false, false},
                       {kCommandAnimate, false, false}, {kCommandDisplayAngle, false, true}}},
      {plotSurface, {{kCommandGrid, false, true}, {kCommandZoom, false, true}, {kCommandCursor, false, true},
                     {kCommandAnimate, false, false}, {kCommandDisplayAngle, false, false}}},
      {plotAnimated, {{kCommandGrid, false, true}, {kCommandZoom, false, true}, {kCommandCursor, false, true},
                      {kCommandAnimate, false, true}, {kCommandDisplayAngle, false, false}}},
  };
  for (const Case& c : cases) {
    CPlotterDlg& window = Open(c.kind);
    for (const Item& item : c.items) {
      EXPECT_EQ(window.Menu().IsChecked(item.command), item.checked) << c.kind << " " << item.command;
      EXPECT_EQ(window.Menu().IsEnabled(item.command), item.enabled) << c.kind << " " << item.command;
    }
    EXPECT_TRUE(window.Menu().IsEnabled(kCommandCloseFigure));
    EXPECT_TRUE(window.Menu().IsEnabled(kCommandAboutPlotter));
    window.close();
    // The old window has to be gone before the next kind opens, so that the lookups see a single
    // one.
    DeleteLater();
  }
}

TEST_F(PlotWindowTest, LeakingOutputWarnsModalToTheSolverWindowAndStillOpens) {
  SmallRun leaking(1.5);  // a window of +-1.5 T0 cuts the pulse off
  // Called directly because Open uses the fixture's store. This store is a local and is destroyed
  // before TearDown closes the window, so the window must not need it after opening.
  OpenPlotWindow(plotWaterfall, domainTime, leaking.store, 1.0, &solver);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].caption, "Warning");
  EXPECT_EQ(messages.Messages()[0].icon, MessageIcon::exclamation);
  EXPECT_TRUE(messages.Messages()[0].hadOwner);
  EXPECT_EQ(PlotWindows().size(), 1u);
}

TEST_F(PlotWindowTest, EmptyStoreOpensNothing) {
  ResultsStore empty;
  OpenPlotWindow(plotInputOutput, domainTime, empty, 1.0, &solver);
  EXPECT_TRUE(PlotWindows().empty());
}

TEST_F(PlotWindowTest, CloseFigureEnterAndEscDeleteTheWindow) {
  // Way 0 is the menu command, 1 is Return and 2 is Esc; the number is printed on failure.
  for (int way = 0; way < 3; ++way) {
    QPointer<CPlotterDlg> window = &Open(plotAnimated);
    window->OnCommand(res::kCommandAnimate);  // a running animation ends with its window
    // Makes sure that each way of closing really meets a running animation.
    ASSERT_TRUE(window->Model().m_animating);
    if (way == 0) {
      window->Menu().Trigger(res::kCommandCloseFigure);
    } else {
      QKeyEvent key(QEvent::KeyPress, way == 1 ? Qt::Key_Return : Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(window.data(), &key);
    }
    DeleteLater();
    EXPECT_TRUE(window.isNull()) << way;
  }
}

TEST_F(PlotWindowTest, AboutBoxIsModalToTheSolverWindowOnly) {
  solver.show();
  CPlotterDlg& window = Open(plotInputOutput);
  window.Menu().Trigger(res::kCommandAboutPlotter);  // returns at once
  CPlotterAboutDlg* about = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<CPlotterAboutDlg*>(widget)) about = box;
  }
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(about->isVisible());
  EXPECT_EQ(about->windowTitle(), "About ZOVA Plotting Software");
  // The parent decides what a window-modal box blocks. With the solver widget as parent, the plot
  // window, which has no parent itself, stays usable.
  EXPECT_EQ(about->parentWidget(), &solver);
  EXPECT_EQ(about->windowModality(), Qt::WindowModal);
  EXPECT_EQ(QApplication::activeModalWidget(), about);
  // the plot window still answers
  window.Menu().Trigger(res::kCommandGrid);
  // The grid starts off in the input/output window, so finding it on proves that the command was
  // carried out.
  EXPECT_TRUE(window.Model().m_showGrid);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // Taken before Esc, because the plain pointer dangles once the box has been deleted.
  QPointer<CPlotterAboutDlg> alive = about;
  QCoreApplication::sendEvent(about, &esc);
  DeleteLater();
  EXPECT_TRUE(alive.isNull());
}

TEST_F(PlotWindowTest, MouseDragZoomsAndShowsMessagesOfTheModel) {
  CPlotterDlg& window = Open(plotInputOutput);
  window.Menu().Trigger(res::kCommandZoom);
  EXPECT_TRUE(window.Menu().IsChecked(res::kCommandZoom));
  // The press is on the top-left corner of the plot area and the release below on the opposite
  // one: 50 + 485 = 535 and 20 + 400 = 420.
  Mouse(window, QEvent::MouseButtonPress, {50, 20}, Qt::LeftButton);
  Mouse(window, QEvent::MouseMove, {300, 200}, Qt::LeftButton);
  EXPECT_TRUE(window.Model().m_dragging);
  EXPECT_EQ(window.ClientArea().cursor().shape(), Qt::CrossCursor);
  Mouse(window, QEvent::MouseButtonRelease, {535, 420}, Qt::NoButton);
  EXPECT_EQ(window.Model().m_endPoint, 255);  // full width drops the last sample
  EXPECT_NE(window.ClientArea().cursor().shape(), Qt::CrossCursor);
  // a click without a drag: the model's message, shown modal to the plot window
  Mouse(window, QEvent::MouseButtonPress, {200, 200}, Qt::LeftButton);
  Mouse(window, QEvent::MouseButtonRelease, {200, 200}, Qt::NoButton);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].caption, "Error");
  EXPECT_TRUE(messages.Messages()[0].hadOwner);
}

TEST_F(PlotWindowTest, DoubleClickAnimatesOnTheTimer) {
  CPlotterDlg& window = Open(plotAnimated);
  Mouse(window, QEvent::MouseButtonDblClick, {200, 200}, Qt::LeftButton);
  ASSERT_TRUE(window.Model().m_animating);
  // The window opens on the last trace, so starting the animation goes back to the first.
  EXPECT_EQ(window.Model().m_frame, 0);
  // Five frames take half a second; the deadline only keeps a stuck timer
  // from hanging the suite on a loaded machine.
  QElapsedTimer clock;
  clock.start();
  while (window.Model().m_animating && clock.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_FALSE(window.Model().m_animating);  // ran through the traces and stopped
  // With five traces the ticks show frames 1, 2, 3 and 4; the tick after that finds no further
  // trace, stops the animation and leaves the last one on show.
  EXPECT_EQ(window.Model().m_frame, 4);
}

TEST_F(PlotWindowTest, ResizingReachesTheModelAndRepaintsTheWholeClient) {
  CPlotterDlg& window = Open(plotWaterfall);
  // The waterfall keeps 60 pixels free on either side: 585 - 120 = 465.
  EXPECT_EQ(window.Model().m_plotWidth, 465);
  // The menu bar keeps its height, so what is added to the window reaches the client area in full:
  // 585 + 100 = 685 and 465 + 50 = 515.
  window.resize(window.width() + 100, window.height() + 50);
  QCoreApplication::processEvents();
  EXPECT_EQ(window.ClientArea().size(), QSize(685, 515));
  EXPECT_EQ(window.Model().m_plotWidth, 685 - 120);
  EXPECT_EQ(window.Model().m_plotHeight, 515 - 65);
  const QImage picture = window.ClientArea().grab().toImage();
  EXPECT_EQ(picture.size(), QSize(685, 515));
}

TEST_F(PlotWindowTest, MarginsShowTheDialogBackgroundAndThePlotAreaItsFrame) {
  CPlotterDlg& window = Open(plotInputOutput);
  const QImage picture = window.ClientArea().grab().toImage();
  const Rgb background = DialogBackgroundColour();
  EXPECT_EQ(picture.pixelColor(5, 5), QColor(background.r, background.g, background.b));
  EXPECT_EQ(picture.pixelColor(50, 20), QColor(Qt::black));  // top-left corner of the frame
  // The last pixel inside the area: 50 + 485 - 1 = 534 and 20 + 400 - 1 = 419. One step further on
  // both axes is background again, so the frame lies within the plot area.
  EXPECT_EQ(picture.pixelColor(534, 419), QColor(Qt::black));
  EXPECT_EQ(picture.pixelColor(535, 420), QColor(background.r, background.g, background.b));
}

TEST_F(PlotWindowTest, ZoomErasesTheOldTickLabels) {
  CPlotterDlg& window = Open(plotInputOutput);
  const QImage beforeZoom = window.ClientArea().grab().toImage().convertToFormat(QImage::Format_RGB32);
  window.Menu().Trigger(res::kCommandZoom);
  Mouse(window, QEvent::MouseButtonPress, {150, 120}, Qt::LeftButton);
  // No move is sent in between; the release position alone completes the rectangle.
  Mouse(window, QEvent::MouseButtonRelease, {400, 330}, Qt::NoButton);
  const QImage afterZoom = window.ClientArea().grab().toImage().convertToFormat(QImage::Format_RGB32);
  // If the zoom had changed nothing, no old labels could be left over and the comparison below
  // would prove nothing.
  ASSERT_FALSE(afterZoom == beforeZoom);
  // the same state painted on a freshly erased buffer: no label of the old
  // range is left in the margins
  EXPECT_TRUE(afterZoom == RenderPlotImage(window.Model(), 585, 465));
}

}  // namespace
