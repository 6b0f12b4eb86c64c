#pragma once
// Painting a model into a window-sized image and reading its pixels.
#include <QImage>

#include "platform/Canvas.h"
#include "plotmodel/PlotModel.h"
#include "render/PlotImage.h"
#include "tests/render/PlotFixture.h"

inline int ClientWidthOf(const PlotModel& m) { return m.m_plotWidth + 2 * m.m_plotLeft; }
inline int ClientHeightOf(const PlotModel& m) { return m.m_plotHeight + 2 * m.m_plotTop + 25; }

inline QImage PaintModel(const PlotModel& model) {
  return RenderPlotImage(model, ClientWidthOf(model), ClientHeightOf(model));
}

inline Rgb PixelAt(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return Rgb{static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)), static_cast<std::uint8_t>(qBlue(p))};
}

// A pixel of the plot area, in plot-area coordinates.
inline Rgb PlotPixel(const QImage& image, const PlotModel& m, int x, int y) {
  return PixelAt(image, m.m_plotLeft + x, m.m_plotTop + y);
}

inline const Rgb kBlackPixel{0, 0, 0};
inline const Rgb kWhitePixel{255, 255, 255};
inline const Rgb kBluePixel{0, 0, 255};
inline const Rgb kRedPixel{255, 0, 0};

// A model of `traces` rows of `samples` zeros, ready to be filled by a test.
inline PlotModel MakeZeroModel(PlotKind kind, int samples, int traces) {
  PlotModel model = MakeOpenedModel(kind, samples, traces);
  model.m_xAxis.resize(static_cast<std::size_t>(samples));
  for (int j = 0; j < samples; ++j) model.m_xAxis[static_cast<std::size_t>(j)] = j - samples / 2;
  model.m_distances.resize(static_cast<std::size_t>(traces));
  for (int k = 0; k < traces; ++k) model.m_distances[static_cast<std::size_t>(k)] = 0.25 * k;
  model.m_traces.assign(static_cast<std::size_t>(traces), std::vector<double>(static_cast<std::size_t>(samples), 0.0));
  model.m_dataReady = true;
  model.m_yMin = 0.0;
  return model;
}
