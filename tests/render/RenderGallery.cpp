// Writes the pictures of every plot kind and a few view states as PNGs into
// the folder given as the first argument, for a person to look at.
#include <QGuiApplication>
#include <QString>
#include <cstdio>

#include "render/PlotImage.h"
#include "tests/render/PlotFixture.h"

namespace {

// The margins m_plotLeft and m_plotTop are counted on both sides of the plot, with 25 more rows of
// pixels in the height. A picture that cannot be written is only reported on stderr: the caller is
// not told, so the remaining pictures are still tried and main still returns 0.
void Save(const PlotModel& model, const char* folder, const char* name) {
  const int width = model.m_plotWidth + 2 * model.m_plotLeft;
  const int height = model.m_plotHeight + 2 * model.m_plotTop + 25;
  const QImage image = RenderPlotImage(model, width, height);
  const QString path = QString::fromLocal8Bit(folder) + "/" + name + ".png";
  if (!image.save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin while QGuiApplication is constructed, so the variable must be set
  // before that. A value from the environment wins, and an empty one counts as unset.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // Checked after the application exists because Qt takes the options it recognises out of argc
  // and argv, which leaves the folder at argv[1].
  if (argc < 2) {
    std::fprintf(stderr, "usage: render_gallery FOLDER\n");
    return 2;
  }
  const char* folder = argv[1];
  for (PlotDomain domain : {domainTime, domainFrequency}) {
    const char* d = domain == domainTime ? "time" : "freq";
    for (PlotKind kind : {plotInputOutput, plotWaterfall, plotSurface, plotAnimated}) {
      const char* k = kind == plotInputOutput ? "io" : kind == plotWaterfall ? "waterfall" : kind == plotSurface ? "surface" : "animated";
      // A fresh model for each of the eight pairs, saved under names such as io-time.png and
      // surface-freq.png.
      PlotModel model = MakePulseModel(kind, 1024, 50, domain);
      Save(model, folder, (std::string(k) + "-" + d).c_str());
    }
  }
  PlotModel io = MakePulseModel(plotInputOutput, 1024, 50);
  io.m_showGrid = true;
  io.m_cursorMode = true;
  io.m_pointerX = 240;
  io.m_pointerY = 150;
  Save(io, folder, "io-grid-cursor");
  PlotModel flat = MakePulseModel(plotWaterfall, 1024, 50);
  flat.m_theta = 0;
  flat.m_phi = 0;
  Save(flat, folder, "waterfall-0-0");
  // The same model is used again, so the 0-0 picture has to be saved before these angles replace
  // the zeros and the angle display is switched on.
  flat.m_theta = 90;
  flat.m_phi = 54;
  flat.m_showAngles = true;
  Save(flat, folder, "waterfall-90");
  PlotModel zoom = MakePulseModel(plotWaterfall, 1024, 50);
  zoom.m_firstPoint = 450;
  zoom.m_endPoint = 600;
  // A drag in progress from column 100 to 300, over a view already narrowed to samples 450 to 599.
  zoom.m_dragging = true;
  zoom.m_anchorX = 100;
  zoom.m_pointerX = 300;
  zoom.m_pointerY = 399;
  Save(zoom, folder, "waterfall-zoom-band");
  PlotModel big = MakePulseModel(plotSurface, 2048, 1000);
  Save(big, folder, "surface-2048x1000");
  PlotModel surfaceZoom = MakePulseModel(plotSurface, 1024, 50);
  surfaceZoom.m_firstPoint = 480;
  surfaceZoom.m_endPoint = 560;
  surfaceZoom.m_showGrid = true;
  surfaceZoom.m_cursorMode = true;
  surfaceZoom.m_pointerX = 200;
  surfaceZoom.m_pointerY = 100;
  Save(surfaceZoom, folder, "surface-zoom-cursor");
  PlotModel animated = MakePulseModel(plotAnimated, 1024, 50);
  animated.m_showGrid = true;
  animated.m_frame = 20;
  Save(animated, folder, "animated-grid-frame20");
  return 0;
}
