// The decibel pictures on the start values (the third-order soliton): on the
// map, the output's spectral peak takes the top colour and the wings, more
// than 40 dB down, the floor's; a level of -20 dB lies half way up the scale,
// where the linear map shows it as all but white.
#include <gtest/gtest.h>

#include <QImage>

#include "engine/RunSimulation.h"
#include "engine/SimulationResults.h"
#include "platform/Canvas.h"
#include "plotmodel/PlotCommands.h"
#include "plotmodel/PlotSetup.h"
#include "render/DecibelPainters.h"
#include "render/Painters.h"
#include "render/PlotGeometry.h"
#include "tests/support/RunRequests.h"

namespace {

struct StartValuesMap {
  StartValuesMap() {
    RunSimulation(StartValuesRequest(), store);
    SetPlotData(model, store.sampleCount, store.traceCount, store.frequencyAxis, store.traceDistances,
                store.spectrumTraces, 1.0, domainFrequency, plotSurface);
    OnSize(model, 585, 465);
    InitialisePlotWindow(model);
  }
  QImage Paint(bool decibel) const {
    QImage image(585, 465, QImage::Format_RGB32);
    image.fill(Qt::gray);
    Canvas window(image);
    if (decibel)
      PaintSurfaceDecibel(window, MakePaintTools(), model, 40.0);
    else
      PaintSurface(window, MakePaintTools(), model);
    return image;
  }
  // The map's pixel of sample j on the output trace's row (the top eight), below the top tick.
  QRgb OutputPixel(const QImage& image, int j) const {
    return image.pixel(model.m_plotLeft + SampleColumn(j, 0, 1024, model.m_plotWidth), model.m_plotTop + 3);
  }
  ResultsStore store;
  PlotModel model;
};

}  // namespace

TEST(DecibelPainters, MapOfTheStartValuesPeaksAtTheTopColourOverWingsOfTheFloor) {
  const StartValuesMap map;
  ASSERT_TRUE(map.model.m_dataReady);
  const double* output = map.store.spectrumTraces[49];
  double peak = 0.0;
  for (int r = 0; r < 50; ++r)
    for (int j = 0; j < 1024; ++j) peak = std::max(peak, map.store.spectrumTraces[r][j]);
  int top = 0, level20 = -1, wing = -1;
  for (int j = 0; j < 1024; ++j) {
    if (output[j] > output[top]) top = j;
    const double dB = 10 * std::log10(output[j] / peak);
    if (j < 512 && dB < -45) wing = j;
    if (j < 512 && level20 < 0 && dB > -20.5 && dB < -19.5) level20 = j;
  }
  ASSERT_GE(wing, 0);
  ASSERT_GE(level20, 0);
  const QImage decibel = map.Paint(true), linear = map.Paint(false);
  // The output's own peak is within a few dB of the peak of all traces.
  EXPECT_LT(qGreen(map.OutputPixel(decibel, top)), 40);
  EXPECT_EQ(qRed(map.OutputPixel(decibel, top)), 255);
  EXPECT_EQ(map.OutputPixel(decibel, wing), qRgb(255, 255, 255));
  EXPECT_EQ(map.OutputPixel(decibel, 40), qRgb(255, 255, 255));
  const int half = qGreen(map.OutputPixel(decibel, level20));
  EXPECT_GT(half, 90);
  EXPECT_LT(half, 170);
  EXPECT_GT(qGreen(map.OutputPixel(linear, level20)), 245);
}

TEST(DecibelPainters, HeightsRunFromTheFloorToThePeak) {
  EXPECT_EQ(DecibelHeight(2.0, 2.0, 40), 40.0);
  EXPECT_NEAR(DecibelHeight(0.02, 2.0, 40), 20.0, 1e-12);
  EXPECT_EQ(DecibelHeight(1e-9, 2.0, 40), 0.0);
  EXPECT_EQ(DecibelHeight(0.0, 2.0, 40), 0.0);
  EXPECT_EQ(DecibelHeight(std::nan(""), 2.0, 40), 0.0);
  EXPECT_EQ(DecibelHeight(1.0, 0.0, 40), 0.0);
}
