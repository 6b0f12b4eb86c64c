// A plot window's pictures as a user gets them from Save Picture and Copy
// Picture: the SVG and the PDF, drawn back to pixels (Qt's SVG renderer,
// poppler's pdftoppm), are the window's PNG; they are the very files
// zova-run --plot writes of the same view; the painters' colours are in
// them; and the clipboard holds the picture saved.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QSvgRenderer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "cli/PlotPictures.h"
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

namespace fs = std::filesystem;

QByteArray ReadBytes(const fs::path& path) {
  QFile file(QString::fromStdString(path.string()));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QImage LoadPng(const fs::path& path) {
  QImage image;
  EXPECT_TRUE(image.load(QString::fromStdString(path.string()), "png")) << path;
  return image.convertToFormat(QImage::Format_RGB32);
}

// On black, so that an empty picture is as far from the PNG as can be.
QImage RenderSvg(const QByteArray& svg, QSize size) {
  QSvgRenderer renderer(svg);
  EXPECT_TRUE(renderer.isValid());
  QImage drawn(size, QImage::Format_RGB32);
  drawn.fill(Qt::black);
  QPainter painter(&drawn);
  renderer.render(&painter);
  return drawn;
}

// The PDF's page at 96 pixels per inch (585 x 465 from 438.75 x 348.75
// points), by poppler; null without pdftoppm.
QImage RenderPdf(const fs::path& pdf) {
  const QString tool = QStringLiteral(ZOVA_PDFTOPPM);
  if (tool.isEmpty()) return QImage();
  const fs::path prefix = pdf.parent_path() / (pdf.stem().string() + "-page");
  QProcess process;
  process.start(tool, {"-scale-to-x", "585", "-scale-to-y", "465", "-png", "-singlefile",
                       QString::fromStdString(pdf.string()),
                       QString::fromStdString(prefix.string())});
  EXPECT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  return LoadPng(prefix.string() + ".png");
}

// Pixels close to this colour, where a line of a painter's pen runs.
int PixelsOf(const QImage& image, QRgb colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      count += std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) +
                   std::abs(qBlue(p) - qBlue(colour)) < 96;
    }
  return count;
}

class PlotPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SimulationRequest request = RequestOf({.samples = 256, .steps = 20, .traces = 5, .distance = 1, .gamma = 1});
    request.receiver = &receiver;
    ASSERT_EQ(RunSimulation(request, store), 0);
    folder = MakeUniqueFolder("zova-plot-pictures");
  }
  void TearDown() override {
    if (window) window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  CPlotterDlg& Open(PlotKind kind, PlotDomain domain) {
    if (window) window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    OpenPlotWindow(kind, domain, store, 1.0, &solver);
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* plot = qobject_cast<CPlotterDlg*>(widget); plot && plot->isVisible()) window = plot;
    EXPECT_TRUE(window);
    QCoreApplication::processEvents();  // the first paint
    return *window;
  }
  // Save Picture, the name typed in its dialog.
  void Save(const fs::path& path) {
    FileDialogOverride dialog([&](const FileDialogRequest&) -> std::optional<std::string> { return path.string(); });
    window->OnSavePicture();
  }

  IgnoringReceiver receiver;
  ResultsStore store;
  QWidget solver;
  MessageRecorder messages;
  fs::path folder;
  QPointer<CPlotterDlg> window;
};

TEST_F(PlotPictureTest, SvgAndPdfAreThePngOfTheWindowAndTheFilesOfZovaRun) {
  const struct {
    PlotKind kind;
    PlotDomain domain;
    const char* name;
    bool animating;   // saved while the animation runs
    bool asZovaRun;   // zova-run's surface pictures carry a colour bar the window has not
  } cases[] = {
      {plotInputOutput, domainTime, "io-time", false, true},
      {plotWaterfall, domainFrequency, "waterfall-freq", false, true},
      {plotSurface, domainTime, "surface-time", false, false},
      {plotAnimated, domainTime, "animated-time", false, true},
      {plotAnimated, domainFrequency, "animated-freq-running", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CPlotterDlg& shown = Open(c.kind, c.domain);
    if (c.animating) {
      const QPointF at(200, 200);
      QMouseEvent click(QEvent::MouseButtonDblClick, at, shown.ClientArea().mapToGlobal(at), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(&shown.ClientArea(), &click);
      ASSERT_TRUE(shown.Model().m_animating);
      shown.Picture();  // the frame painted over the picture at rest, as on screen
    }
    const QImage onScreen = shown.BackBuffer().copy();
    const fs::path base = folder / c.name;
    for (const char* extension : {".png", ".svg", ".pdf"}) Save(base.string() + extension);
    ASSERT_TRUE(messages.Messages().empty()) << messages.Messages()[0].text;

    const QImage png = LoadPng(base.string() + ".png");
    ASSERT_EQ(png.size(), QSize(585, 465));
    EXPECT_EQ(png, onScreen);
    const QByteArray svg = ReadBytes(base.string() + ".svg");
    EXPECT_LT(FractionApart(png, RenderSvg(svg, png.size())), 0.015);
    const QImage page = RenderPdf(base.string() + ".pdf");
    if (!page.isNull()) {
      EXPECT_LT(FractionApart(png, page), 0.015);
    }

    if (c.asZovaRun) {
      for (const char* extension : {".svg", ".pdf"}) {
        PlotRequest request;
        request.kind = c.kind;
        request.domain = c.domain;
        request.file = base.string() + "-zova-run" + extension;
        ASSERT_EQ(WritePlotPicture(request, store, 1.0, 585, 465), std::nullopt);
        EXPECT_TRUE(ReadBytes(request.file) == ReadBytes(base.string() + extension)) << extension;
      }
    }

    QGuiApplication::clipboard()->clear();
    shown.OnCopyPicture();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->data("image/svg+xml") == svg);
    EXPECT_EQ(qvariant_cast<QImage>(copied->imageData()).convertToFormat(QImage::Format_RGB32), png);
  }
  if (RenderPdf(folder / "io-time.pdf").isNull()) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
}

// The input profile is blue and the output red in every format (the red
// output lies over most of the blue input: the soliton keeps its shape).
TEST_F(PlotPictureTest, PicturesHoldThePaintersColours) {
  Open(plotInputOutput, domainTime);
  Save(folder / "io.svg");
  Save(folder / "io.pdf");
  const QImage svg = RenderSvg(ReadBytes(folder / "io.svg"), QSize(585, 465));
  const QImage pdf = RenderPdf(folder / "io.pdf");
  for (const QRgb pen : {qRgb(0, 0, 255), qRgb(255, 0, 0)}) {
    EXPECT_GT(PixelsOf(svg, pen), 20) << std::hex << pen;
    if (!pdf.isNull()) {
      EXPECT_GT(PixelsOf(pdf, pen), 20) << std::hex << pen;
    }
  }
  if (pdf.isNull()) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
}

// A FIFO named in the save dialog is written through, never replaced.
TEST_F(PlotPictureTest, AFifoIsWrittenThroughNotReplaced) {
  Open(plotWaterfall, domainTime);
  const fs::path fifo = folder / "picture.svg";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A reader before the save (opening it does not wait for a writer), which
  // reads on its own thread until the writer has come and gone.
  const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::atomic<bool> saved = false;
  std::string got;
  std::thread reader([&] {
    char block[4096];
    for (;;) {
      const ssize_t n = ::read(fd, block, sizeof block);
      if (n > 0) got.append(block, static_cast<std::size_t>(n));
      else if (n == 0 && saved) break;  // no writer any more
      else if (n == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      else if (errno != EINTR) break;
    }
  });
  Save(fifo);
  saved = true;
  reader.join();
  ::close(fd);
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(got.compare(0, 5, "<?xml"), 0) << got.substr(0, 40);
  EXPECT_NE(got.find("</svg>"), std::string::npos);
}

}  // namespace
