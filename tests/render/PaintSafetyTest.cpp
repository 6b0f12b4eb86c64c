// Every painter must draw something defined, and never read outside the
// copies, for every state a model can be in.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <limits>

#include "render/PaintPlot.h"
#include "tests/render/PixelProbe.h"
#include "tests/render/PlotFixture.h"

namespace {

// One row of the table that the first test runs through: the name labels the state, and the
// function edits a freshly made pulse model in place. A function may also assign a whole new
// model, as the one-sample and one-trace rows do to get consistent copies of another size.
struct ModelState {
  const char* name;
  std::function<void(PlotModel&)> change;
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The table is built once, on the first call, and shared by reference. A change must therefore
// touch only the model it is handed.
const std::vector<ModelState>& States() {
  static const std::vector<ModelState> states = {
      {"as opened", [](PlotModel&) {}},
      {"copies not made", [](PlotModel& m) { m.m_dataReady = false; }},
      {"copies released", [](PlotModel& m) { m.m_traces.clear(); m.m_xAxis.clear(); }},
      {"one sample", [](PlotModel& m) { m = MakePulseModel(m.m_plotKind, 1, 6); }},
      {"one trace", [](PlotModel& m) { m = MakePulseModel(m.m_plotKind, 64, 1); }},
      {"one sample, one trace", [](PlotModel& m) { m = MakePulseModel(m.m_plotKind, 1, 1); }},
      {"one sample in view", [](PlotModel& m) { m.m_firstPoint = 30; m.m_endPoint = 31; }},
      {"all zero", [](PlotModel& m) {
         // Zeroing the rows alone would leave the old scales. Running the set-up again brings the
         // peak, Ymin and Ymax to 0 as well, so a painter that scales by them meets a zero
         // divisor.
         for (auto& row : m.m_traces) row.assign(row.size(), 0.0);
         FinishSetUp(m);
       }},
      {"minimised", [](PlotModel& m) { m.m_plotWidth = -100; m.m_plotHeight = -45; }},
      {"zero width", [](PlotModel& m) { m.m_plotWidth = 0; }},
      {"zero height", [](PlotModel& m) { m.m_plotHeight = 0; }},
      {"one pixel", [](PlotModel& m) { m.m_plotWidth = 1; m.m_plotHeight = 1; }},
      {"view beyond the samples", [](PlotModel& m) { m.m_endPoint = m.m_pointCount + 5; }},
      {"view reversed", [](PlotModel& m) { m.m_firstPoint = 40; m.m_endPoint = 10; }},
      {"traces reversed", [](PlotModel& m) { m.m_firstTrace = 3; m.m_endTrace = 3; }},
      {"frame beyond the traces", [](PlotModel& m) { m.m_frame = m.m_traceCount + 7; }},
      {"frame negative", [](PlotModel& m) { m.m_frame = -3; }},
      {"pointer far away", [](PlotModel& m) {
         // Both pointer overlays are on, with pointer and anchor at opposite ends of int: a plain
         // int difference such as INT_MAX - INT_MIN would overflow, as would adding a margin to
         // INT_MAX.
         m.m_cursorMode = true;
         m.m_dragging = true;
         m.m_pointerX = INT_MAX;
         m.m_pointerY = INT_MIN;
         m.m_anchorX = INT_MIN;
         m.m_anchorY = INT_MAX;
       }},
      {"not-a-number values", [](PlotModel& m) {
         // The indices need rows of at least six samples; the test's model has 64.
         m.m_traces.back()[3] = kNaN;
         m.m_traces.front()[5] = kInf;
         m.m_xAxis[0] = kNaN;
         // The scales are set by hand because FinishSetUp would lose the NaN: std::max(peak, NaN)
         // compares false and keeps peak.
         m.m_peakIntensity = kNaN;
         m.m_yMax = kInf;
       }},
      {"angles not a number", [](PlotModel& m) { m.m_theta = kNaN; m.m_phi = kInf; m.m_showAngles = true; }},
      {"huge baseline offset", [](PlotModel& m) { m.m_baselineOffset = INT_MAX / 2; }},
      {"row shorter than the count", [](PlotModel& m) { m.m_traces[1].resize(3); }},
      {"everything on", [](PlotModel& m) {
         m.m_showGrid = m.m_cursorMode = m.m_dragging = m.m_showAngles = true;
         m.m_pointerX = 100;
         m.m_pointerY = 100;
       }},
  };
  return states;
}

TEST(PaintSafetyTest, EveryKindDrawsEveryModelStateWithoutFault) {
  for (PlotKind kind : {plotInputOutput, plotWaterfall, plotSurface, plotAnimated})
    for (bool animating : {false, true})
      for (const ModelState& state : States()) {
        // A new model for each combination keeps one state's damage out of the next.
        PlotModel model = MakePulseModel(kind, 64, 6);
        model.m_animating = animating;
        // The state's change comes last, so nothing set up before it can undo it.
        state.change(model);
        // The window keeps its full size even where the state shrinks the plot area to nothing or
        // below.
        QImage window(585, 465, QImage::Format_RGB32);
        window.fill(QColor(239, 239, 239));
        Canvas canvas(window);
        PaintPlot(canvas, model);
        // No pixels are compared here; getting this far is the result.
        SUCCEED() << state.name;
      }
}

TEST(PaintSafetyTest, ModelWithoutDataShowsTheEmptyFrame) {
  // The waterfall is checked separately below, as its window is filled with the scrollbar colour
  // instead of showing a frame.
  for (PlotKind kind : {plotInputOutput, plotSurface, plotAnimated}) {
    PlotModel model = MakePulseModel(kind, 64, 6);
    model.m_dataReady = false;
    const QImage image = PaintModel(model);
    EXPECT_EQ(PlotPixel(image, model, 0, 0), kBlackPixel) << kind;
    // The last pixel of the 485 x 400 plot area, so the two probes cover opposite corners of the
    // frame.
    EXPECT_EQ(PlotPixel(image, model, 484, 399), kBlackPixel) << kind;
    for (int y = 1; y < 399; y += 7)
      for (int x = 1; x < 484; x += 7) ASSERT_EQ(PlotPixel(image, model, x, y), kWhitePixel) << kind;
    EXPECT_EQ(PixelAt(image, 10, 10), DialogBackgroundColour()) << kind;  // no titles
  }
  PlotModel waterfall = MakePulseModel(plotWaterfall, 64, 6);
  waterfall.m_dataReady = false;
  const QImage image = PaintModel(waterfall);
  EXPECT_EQ(PixelAt(image, 2, 2), ScrollbarColour());
}

TEST(PaintSafetyTest, MinimisedWindowIsLeftAsErased) {
  for (PlotKind kind : {plotInputOutput, plotWaterfall, plotSurface, plotAnimated}) {
    PlotModel model = MakePulseModel(kind, 64, 6);
    // Only the plot area is negative. The image itself must have a positive size, since
    // RenderPlotImage returns a null image otherwise and there would be no pixels to compare.
    model.m_plotWidth = -120;
    model.m_plotHeight = -65;
    const QImage image = RenderPlotImage(model, 200, 100);
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x) ASSERT_EQ(PixelAt(image, x, y), DialogBackgroundColour()) << kind;
  }
}

}  // namespace
