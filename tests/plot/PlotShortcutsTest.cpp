// The plot window's keys on the offscreen platform: Ctrl+C copies the
// picture, Ctrl+S saves it as PNG through the save dialog, Ctrl+W closes the
// figure. Dialogs answer from a script and boxes are recorded.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QSvgRenderer>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <filesystem>

#include "engine/RunProtocol.h"
#include "engine/RunSimulation.h"
#include "platform/CommandMenu.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "plot/CPlotterDlg.h"
#include "plot/OpenPlotWindow.h"
#include "res/ResourceIds.h"
#include "tests/support/RunRequests.h"
#include "tests/support/UniqueFolder.h"

namespace {

// Each test starts from a fresh small simulation run, its own folder and one visible waterfall
// window, so no test depends on another's toggles or files. Keys go in through QTest; results are
// read back from the clipboard, the folder, the recorded messages or the window's model.
class PlotShortcutsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SimulationRequest request = RequestOf({.samples = 256, .steps = 20, .traces = 5, .distance = 1, .gamma = 1});
    request.receiver = &receiver;
    // A fatal failure here skips the test body but TearDown still runs, which is why TearDown
    // checks window before closing it.
    ASSERT_EQ(RunSimulation(request, store), 0);

    folder = MakeUniqueFolder("zova-plot-keys-" +
                              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));

    OpenPlotWindow(plotWaterfall, domainTime, store, 1.0, &solver);
    // The window is found among the application's top-level widgets. The cast passes over solver,
    // and the visibility check passes over plot windows that are closed but not yet deleted.
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* plot = qobject_cast<CPlotterDlg*>(widget); plot && plot->isVisible()) window = plot;
    ASSERT_TRUE(window);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Qt fires a window's shortcuts only while that window is active; without this wait a key
    // press could be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QCoreApplication::processEvents();  // the first paint
  }
  void TearDown() override {
    if (window) window->close();
    // No event loop runs between tests, so the deferred delete is delivered by hand. A window that
    // deletes itself on closing is then gone before the store and solver it was opened with are
    // destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  // The key goes to the child widget that shows the picture, so the shortcut has to work from
  // there and not just from the menu bar.
  void Press(Qt::Key key) { QTest::keyClick(&window->ClientArea(), key, Qt::ControlModifier); }
  // The picture on screen: the back buffer the last paint copied, with the
  // plot in it (lines and labels besides the background and the white area).
  QImage Shown() const {
    const QImage shown = window->BackBuffer().convertToFormat(QImage::Format_RGB32);
    const QRgb background = shown.pixel(0, 0);
    int drawn = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x)
        drawn += shown.pixel(x, y) != background && shown.pixel(x, y) != qRgb(255, 255, 255);
    // Guards the comparisons made with this image: two blank pictures would be equal too. 1000 is
    // under 0.4% of the 585 x 465 = 272025 pixels.
    EXPECT_GT(drawn, 1000) << "the plot was not painted";
    return shown;
  }

  IgnoringReceiver receiver;
  ResultsStore store;
  QWidget solver;
  MessageRecorder messages;
  std::filesystem::path folder;
  // Becomes null by itself once the window is deleted, so tests can ask whether it still exists.
  QPointer<CPlotterDlg> window;
};

TEST_F(PlotShortcutsTest, CtrlCPutsThePictureOnTheClipboard) {
  // Emptied first, so that a key press that copies nothing leaves a null image and not an earlier
  // test's picture.
  QGuiApplication::clipboard()->clear();
  const QImage shown = Shown();
  Press(Qt::Key_C);
  const QImage copied = QGuiApplication::clipboard()->image();
  ASSERT_FALSE(copied.isNull());
  EXPECT_EQ(copied.size(), QSize(585, 465));
  // QImage equality needs equal formats for pixels like these, hence RGB32 on both sides.
  EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), shown);
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(PlotShortcutsTest, CtrlSSavesThePictureAsPngUnderTheNameGiven) {
  std::vector<FileDialogRequest> asked;
  FileDialogOverride dialog([&](const FileDialogRequest& request) -> std::optional<std::string> {
    asked.push_back(request);
    return (folder / "waterfall").string();  // typed without extension
  });
  // Taken before the key press, so the file is compared with what was on screen when the save was
  // asked for.
  const QImage shown = Shown();
  Press(Qt::Key_S);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].save);
  EXPECT_TRUE(asked[0].overwritePrompt);
  ASSERT_EQ(asked[0].filters.size(), 3u);
  EXPECT_EQ(asked[0].filters[0].pattern, "*.png");
  EXPECT_EQ(asked[0].filters[1].pattern, "*.svg");
  EXPECT_EQ(asked[0].filters[2].pattern, "*.pdf");
  EXPECT_EQ(asked[0].selectedFilter, 1);
  EXPECT_EQ(asked[0].defaultExtension, "png");

  QImage saved;
  // The dialog answered "waterfall", so finding waterfall.png shows that the save added the
  // extension.
  ASSERT_TRUE(saved.load(QString::fromStdString((folder / "waterfall.png").string()), "png"));
  EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), shown);
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(PlotShortcutsTest, CtrlSWritesSvgAndPdfAndCtrlCPutsSvgBesideTheBitmap) {
  std::string answer;
  // Captures answer by reference: each pass of the loop changes what the same dialog override
  // returns.
  FileDialogOverride dialog([&](const FileDialogRequest&) -> std::optional<std::string> { return answer; });
  for (const char* name : {"plot.svg", "plot.pdf"}) {
    answer = (folder / name).string();
    Press(Qt::Key_S);
  }
  EXPECT_TRUE(messages.Messages().empty());
  QSvgRenderer svg(QString::fromStdString((folder / "plot.svg").string()));
  ASSERT_TRUE(svg.isValid());
  EXPECT_EQ(svg.viewBox(), QRect(0, 0, 585, 465));
  QFile pdf(QString::fromStdString((folder / "plot.pdf").string()));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  // Checks only the file's opening signature, not what the page shows.
  EXPECT_TRUE(pdf.read(5) == "%PDF-");

  QGuiApplication::clipboard()->clear();
  Press(Qt::Key_C);
  const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(copied, nullptr);
  // The bitmap and the SVG must be in the same clipboard entry, so that a receiving program can
  // take either.
  EXPECT_TRUE(copied->hasImage());
  const QByteArray copiedSvg = copied->data("image/svg+xml");
  EXPECT_TRUE(QSvgRenderer(copiedSvg).isValid());
}

TEST_F(PlotShortcutsTest, CtrlSThatCannotWriteSaysSoAndACancelDoesNothing) {
  // The parent folder does not exist, so creating the file fails whatever rights the test runs
  // with.
  const std::string unwritable = (folder / "no such folder" / "plot.png").string();
  std::optional<std::string> answer = unwritable;
  FileDialogOverride dialog([&](const FileDialogRequest&) { return answer; });
  Press(Qt::Key_S);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].caption, "Error");
  EXPECT_EQ(messages.Messages()[0].icon, MessageIcon::error);
  EXPECT_NE(messages.Messages()[0].text.find(unwritable), std::string::npos) << messages.Messages()[0].text;
  EXPECT_TRUE(window);

  messages.Clear();
  // An empty optional is the dialog's cancel; the override reads answer at each call, so it
  // applies from the next Ctrl+S.
  answer.reset();
  Press(Qt::Key_S);
  EXPECT_TRUE(messages.Messages().empty());
  // Covers both attempts: neither the failed save nor the cancelled one may leave a file behind.
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(PlotShortcutsTest, CtrlWClosesTheFigureAsCloseFigureDoes) {
  Press(Qt::Key_W);
  // Closing only hides the window at first. The object lives until the deferred delete below is
  // delivered, so it can still be asked here.
  EXPECT_FALSE(window->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(window) << "a closed figure deletes itself";
}

// The menu shows each item's shortcut as desktop programs do, and the File
// menu holds the picture commands beside Close Figure.
TEST_F(PlotShortcutsTest, FileMenuShowsThePictureCommandsWithTheirShortcuts) {
  const struct {
    int command;
    const char* caption;
    const char* keys;
  } items[] = {
      {res::kCommandCopyPicture, "C&opy Picture", "Ctrl+C"},
      {res::kCommandSavePicture, "&Save Picture\u2026", "Ctrl+S"},
      {res::kCommandCloseFigure, "&Close Figure", "Ctrl+W"},
  };
  QMenuBar* bar = window->findChild<QMenuBar*>();
  ASSERT_TRUE(bar);
  // Relies on File being the first menu in the bar; the title check below confirms it.
  QMenu* file = bar->actions().at(0)->menu();
  ASSERT_TRUE(file);
  EXPECT_EQ(file->title(), "&File");
  for (const auto& item : items) {
    QAction* action = window->Menu().Action(item.command);
    ASSERT_TRUE(action) << item.caption;
    // The captions are UTF-8, since Save Picture ends in a single ellipsis character and not three
    // dots.
    EXPECT_EQ(action->text(), QString::fromUtf8(item.caption));
    EXPECT_EQ(action->shortcut().toString(), item.keys);
    // The action found by command must be the very one in the File menu, so the shortcut shown
    // there belongs to that command.
    EXPECT_TRUE(file->actions().contains(action)) << item.caption;
  }
}

// Alt+T opens Tools; Esc then closes the menu only, and the next Esc the
// window, as Esc does when no menu was opened.
TEST_F(PlotShortcutsTest, EscClosesTheWindowAfterAMenuWasOpenedAndDismissed) {
  QTest::keyClick(window.data(), Qt::Key_T, Qt::AltModifier);
  auto* tools = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_TRUE(tools) << "Alt+T opens no menu";
  EXPECT_EQ(tools->title(), "&Tools");
  QTest::keyClick(tools, Qt::Key_Escape);
  EXPECT_FALSE(QApplication::activePopupWidget());
  ASSERT_TRUE(window && window->isVisible()) << "Esc on a menu closes only the menu";
  // Sent to whichever widget has the focus once the menu is gone, as a real key would be, or to
  // the window if none has it.
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.data(), Qt::Key_Escape);
  EXPECT_FALSE(window && window->isVisible()) << "Esc after a dismissed menu keeps the window";
}

// Alt+T, then the underlined letter of an item: N is Display Angle (G is Grid).
TEST_F(PlotShortcutsTest, ToolsItemsAreReachedByTheirLetters) {
  ASSERT_FALSE(window->Model().m_showAngles);
  // The grid's starting state is remembered, not assumed, since the test only needs one press to
  // flip it.
  const bool grid = window->Model().m_showGrid;
  for (const Qt::Key letter : {Qt::Key_N, Qt::Key_G}) {
    // Choosing an item closes the menu, so Alt+T is needed again for each letter.
    QTest::keyClick(window.data(), Qt::Key_T, Qt::AltModifier);
    auto* tools = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(tools) << "Alt+T opens no menu";
    QTest::keyClick(tools, letter);
    EXPECT_FALSE(QApplication::activePopupWidget());
  }
  EXPECT_TRUE(window->Model().m_showAngles);
  EXPECT_TRUE(window->Menu().IsChecked(res::kCommandDisplayAngle));
  EXPECT_NE(window->Model().m_showGrid, grid);
}

}  // namespace
