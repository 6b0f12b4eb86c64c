// A plot window on a screen of twice the pixels (QT_SCALE_FACTOR=2, set
// before the application starts, on the offscreen platform): it shows its
// paint drawn at that ratio, not a 1x picture scaled up; Copy Picture gives
// that picture, Save Picture the 585 x 465 one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <filesystem>

#include "engine/RunProtocol.h"
#include "engine/RunSimulation.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "plot/CPlotterDlg.h"
#include "plot/OpenPlotWindow.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/RunRequests.h"
#include "tests/support/UniqueFolder.h"

namespace {

// 2 x 2 blocks of more than one colour: none in a picture scaled up from 1x.
int MixedBlocks(const QImage& image) {
  int mixed = 0;
  for (int y = 0; y + 1 < image.height(); y += 2)
    for (int x = 0; x + 1 < image.width(); x += 2) {
      const QRgb p = image.pixel(x, y);
      mixed += image.pixel(x + 1, y) != p || image.pixel(x, y + 1) != p || image.pixel(x + 1, y + 1) != p;
    }
  return mixed;
}

TEST(PlotAtTwice, TheWindowShowsItsPaintAtTheRatioAndSavesItAt585By465) {
  IgnoringReceiver receiver;
  ResultsStore store;
  SimulationRequest request = RequestOf({.samples = 256, .steps = 20, .traces = 5, .distance = 1, .gamma = 1});
  request.receiver = &receiver;
  ASSERT_EQ(RunSimulation(request, store), 0);
  MessageRecorder messages;
  QWidget solver;
  for (const PlotKind kind : {plotInputOutput, plotWaterfall, plotSurface, plotAnimated}) {
    SCOPED_TRACE(kind);
    OpenPlotWindow(kind, domainTime, store, 1.0, &solver);
    QPointer<CPlotterDlg> window;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* plot = qobject_cast<CPlotterDlg*>(widget); plot && plot->isVisible()) window = plot;
    ASSERT_TRUE(window);
    ASSERT_EQ(window->ClientArea().devicePixelRatioF(), 2.0) << "QT_SCALE_FACTOR=2 did not reach the window";

    // What the window shows: sharp at the ratio, the 1x picture when halved.
    const QImage shown = window->ClientArea().grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(1170, 930));
    const QImage pixels = window->BackBuffer().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(pixels.size(), QSize(585, 465));
    EXPECT_GT(MixedBlocks(shown), 500) << "a 1x picture scaled up";
    const QImage halved = shown.scaled(585, 465, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(FractionApart(pixels, halved.convertToFormat(QImage::Format_RGB32)), 0.02);

    // Copy Picture: what is shown. Save Picture: the picture at 585 x 465.
    QGuiApplication::clipboard()->clear();
    window->OnCopyPicture();
    const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(copied.size(), QSize(1170, 930));
    EXPECT_EQ(copied, shown);
    const std::filesystem::path folder = MakeUniqueFolder("zova-plot-at-twice");
    FileDialogOverride dialog([&](const FileDialogRequest&) -> std::optional<std::string> {
      return (folder / "picture.png").string();
    });
    window->OnSavePicture();
    QImage saved;
    EXPECT_TRUE(saved.load(QString::fromStdString((folder / "picture.png").string()), "png"));
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), pixels);
    std::filesystem::remove_all(folder);

    if (kind == plotAnimated) {
      // A running animation repaints only its plot area: what lies around
      // it stays sharp, and the copy is still what is shown.
      const QPointF at(200, 200);
      QMouseEvent click(QEvent::MouseButtonDblClick, at, window->ClientArea().mapToGlobal(at), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(&window->ClientArea(), &click);
      ASSERT_TRUE(window->Model().m_animating);
      const QImage running = window->ClientArea().grab().toImage().convertToFormat(QImage::Format_RGB32);
      EXPECT_NE(running, shown);
      EXPECT_GT(MixedBlocks(running), 500);
      window->OnCopyPicture();
      EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), running);
    }

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_TRUE(messages.Messages().empty());
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
