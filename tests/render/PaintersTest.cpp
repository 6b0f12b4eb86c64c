// The painters' pictures, probed pixel by pixel on the window image.
#include <gtest/gtest.h>

#include <cmath>

#include "render/PaintTools.h"
#include "render/Painters.h"
#include "render/PlotGeometry.h"
#include "render/PlotText.h"
#include "render/WaterfallGeometry.h"
#include "tests/render/PixelProbe.h"
#include "tests/render/PlotFixture.h"

namespace {

int CountInColumn(const QImage& image, const PlotModel& m, int x, int fromRow, int toRow, Rgb colour) {
  int count = 0;
  for (int y = fromRow; y <= toRow; ++y) count += PlotPixel(image, m, x, y) == colour;
  return count;
}

int CountInPlotArea(const QImage& image, const PlotModel& m, Rgb colour) {
  int count = 0;
  for (int y = 0; y < m.m_plotHeight; ++y)
    for (int x = 0; x < m.m_plotWidth; ++x) count += PlotPixel(image, m, x, y) == colour;
  return count;
}

// Whether any pixel of the client rectangle [x0, x1) x [y0, y1) is black.
bool AnyBlack(const QImage& image, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (PixelAt(image, x, y) == kBlackPixel) return true;
  return false;
}

// An input/output model whose two profiles are zero everywhere.
PlotModel FlatInputOutput() {
  PlotModel model = MakeZeroModel(plotInputOutput, 1024, 3);
  FinishSetUp(model);
  return model;
}

TEST(DrawTicksTest, WithoutGridShortTicksRiseFromTheBorders) {
  const PlotModel model = FlatInputOutput();
  const QImage image = PaintModel(model);
  EXPECT_EQ(PlotPixel(image, model, 0, 200), kBlackPixel);    // left border
  EXPECT_EQ(PlotPixel(image, model, 484, 200), kBlackPixel);  // right border
  EXPECT_EQ(PlotPixel(image, model, 300, 0), kBlackPixel);    // top border
  EXPECT_EQ(PlotPixel(image, model, 300, 399), kRedPixel);    // the zero output over the bottom border
  for (int column : {121, 242, 363}) {
    EXPECT_EQ(CountInColumn(image, model, column, 393, 398, kBlackPixel), 6) << column;
    EXPECT_EQ(PlotPixel(image, model, column, 392), kWhitePixel) << column;
  }
  for (int row : {100, 200, 300}) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(PlotPixel(image, model, x, row), kBlackPixel) << row;
    EXPECT_EQ(PlotPixel(image, model, 8, row), kWhitePixel) << row;
  }
  EXPECT_EQ(CountInColumn(image, model, 61, 71, 398, kBlackPixel), 0);  // no grid (below the legend)
}

TEST(DrawTicksTest, WithGridDottedLinesAtTicksAndHalfTicksButNoneOnTopOrLeftBorder) {
  PlotModel model = FlatInputOutput();
  model.m_showGrid = true;
  const QImage image = PaintModel(model);
  for (int column : {61, 121, 182, 242, 303, 363, 424}) {
    const int inked = CountInColumn(image, model, column, 100, 398, kBlackPixel);
    EXPECT_GT(inked, 120) << column;  // about half of the pixels: dotted
    EXPECT_LT(inked, 180) << column;
  }
  for (int row : {100, 200, 300}) {
    int inked = 0;
    for (int x = 1; x < 484; ++x) inked += PlotPixel(image, model, x, row) == kBlackPixel;
    EXPECT_GT(inked, 200) << row;
    EXPECT_LT(inked, 300) << row;
  }
  // Beside the top and left borders only crossings of the grid lines are inked.
  for (int x = 1; x < 484; ++x) {
    const bool gridColumn = x == 61 || x == 121 || x == 182 || x == 242 || x == 303 || x == 363 || x == 424;
    if (!gridColumn) {
      EXPECT_EQ(PlotPixel(image, model, x, 1), kWhitePixel) << x;
    }
  }
  for (int y = 1; y < 399; ++y)
    if (y != 100 && y != 200 && y != 300) {
      EXPECT_EQ(PlotPixel(image, model, 1, y), kWhitePixel) << y;
    }
  for (int y = 0; y < 400; ++y) EXPECT_EQ(PlotPixel(image, model, 484, y) == kWhitePixel, false) << y;
}

// Two sech^2 profiles of equal height, the input at column 300, the output at 400.
PlotModel TwoPulses() {
  PlotModel model = MakeZeroModel(plotInputOutput, 485, 3);
  for (int j = 0; j < 485; ++j) {
    model.m_traces[0][static_cast<std::size_t>(j)] = 2.0 * SechSquared((j - 300) / 6.0);
    model.m_traces[2][static_cast<std::size_t>(j)] = 2.0 * SechSquared((j - 400) / 6.0);
  }
  FinishSetUp(model);
  return model;
}

TEST(PaintInputOutputTest, HighestSampleOnRow18AndZeroOnTheBottomBorder) {
  const PlotModel model = TwoPulses();
  const QImage image = PaintModel(model);
  const int input = SampleColumn(300, 0, 485, 485), output = SampleColumn(400, 0, 485, 485);
  EXPECT_EQ(PlotPixel(image, model, input, 18), kBluePixel);
  EXPECT_EQ(PlotPixel(image, model, output, 18), kRedPixel);
  EXPECT_EQ(CountInColumn(image, model, input, 1, 17, kWhitePixel), 17);
  EXPECT_EQ(PlotPixel(image, model, 200, 399), kRedPixel);  // the output's zero line lies over the input's
}

TEST(PaintInputOutputTest, OutputIsDrawnOverIdenticalInput) {
  PlotModel model = TwoPulses();
  model.m_traces[2] = model.m_traces[0];
  FinishSetUp(model);
  const QImage image = PaintModel(model);
  EXPECT_EQ(PlotPixel(image, model, SampleColumn(300, 0, 485, 485), 18), kRedPixel);
  EXPECT_EQ(CountInPlotArea(image, model, kBluePixel), 20);  // only the legend's sample line is blue
}

TEST(PaintInputOutputTest, LegendBoxLiesOverBothProfilesAndTheGrid) {
  PlotModel model = MakeZeroModel(plotInputOutput, 485, 2);
  model.m_traces[0].assign(485, 0.9);  // row trunc(400 - 400 * 0.9 / 1.05) - 1 = 56, under the box
  model.m_traces[1].assign(485, 1.0);
  model.m_showGrid = true;
  FinishSetUp(model);
  const QImage image = PaintModel(model);
  EXPECT_EQ(PlotPixel(image, model, 200, 56), kBluePixel);
  EXPECT_EQ(PlotPixel(image, model, 25, 56), kWhitePixel);
  EXPECT_EQ(PlotPixel(image, model, 61, 40), kWhitePixel);  // the grid hidden too
  EXPECT_EQ(PlotPixel(image, model, 20, 20), kBlackPixel);
  EXPECT_EQ(PlotPixel(image, model, 169, 69), kBlackPixel);
  EXPECT_EQ(PlotPixel(image, model, 40, 35), kBluePixel);
  EXPECT_EQ(PlotPixel(image, model, 40, 55), kRedPixel);
  EXPECT_EQ(PlotPixel(image, model, 50, 55), kWhitePixel);  // end point excluded
}

TEST(PaintInputOutputTest, GridLiesOverTheInputAndUnderTheOutput) {
  // A spike of 1 at sample 0 sets Ymax to 1.05; the input then runs flat along
  // the grid line of row 200, the output along that of row 300.
  PlotModel model = MakeZeroModel(plotInputOutput, 485, 2);
  model.m_traces[0].assign(485, 0.5211);
  model.m_traces[0][0] = 1.0;
  model.m_traces[1].assign(485, 0.2586);
  model.m_showGrid = true;
  FinishSetUp(model);
  ASSERT_EQ(ProfileRow(0.5211, 400, 0, model.m_yMax), 200);
  ASSERT_EQ(ProfileRow(0.2586, 400, 0, model.m_yMax), 300);
  const QImage image = PaintModel(model);
  for (int x = 200; x < 480; ++x) {
    // The dotted grid line starts afresh at the left border: 3 on, 3 off.
    const bool gridColumn = x == 242 || x == 303 || x == 363 || x == 424;
    const Rgb expected = x % 6 < 3 || gridColumn ? kBlackPixel : kBluePixel;
    EXPECT_EQ(PlotPixel(image, model, x, 200), expected) << x;
    EXPECT_EQ(PlotPixel(image, model, x, 300), kRedPixel) << x;
  }
}

TEST(PaintInputOutputTest, ZoomedViewEntersAtTheLeftBorderAndMarginsStayUnpainted) {
  PlotModel model = TwoPulses();
  model.m_firstPoint = 290;
  model.m_endPoint = 310;
  const QImage image = PaintModel(model);
  const Rgb background = DialogBackgroundColour();
  EXPECT_EQ(PixelAt(image, 49, 100), background);
  EXPECT_EQ(PixelAt(image, 50 + 485, 100), background);
  // Sample 300 is the middle of the view: column trunc(10 / 20 * 485) = 242.
  EXPECT_EQ(SampleColumn(300, 290, 310, 485), 242);
  EXPECT_EQ(PlotPixel(image, model, 242, 18), kBluePixel);
}

TEST(PaintInputOutputTest, RubberBandAndReadoutLieOnTop) {
  PlotModel model = TwoPulses();
  model.m_dragging = true;
  model.m_anchorX = 250;
  model.m_anchorY = 10;
  model.m_pointerX = 350;
  model.m_pointerY = 300;
  const QImage image = PaintModel(model);
  // The band's dotted left edge runs down column 250 over the input profile's flank.
  const int inked = CountInColumn(image, model, 250, 10, 299, kBlackPixel);
  EXPECT_GT(inked, 120);
  EXPECT_LT(inked, 170);
  EXPECT_EQ(PlotPixel(image, model, 250, 10), kBlackPixel);

  PlotModel cursor = TwoPulses();
  cursor.m_cursorMode = true;
  cursor.m_pointerX = 200;
  cursor.m_pointerY = 200;
  const QImage withReadout = PaintModel(cursor);
  EXPECT_EQ(PlotPixel(withReadout, cursor, 200, 200), kWhitePixel);  // the opaque cell's corner
  EXPECT_TRUE(AnyBlack(withReadout, 50 + 200, 20 + 200, 50 + 260, 20 + 214));
}

// Waterfall models: the traces named by value, everything else zero.
PlotModel WaterfallOf(std::vector<std::vector<double>> traces, double theta, double phi) {
  const int samples = static_cast<int>(traces.front().size());
  PlotModel model = MakeZeroModel(plotWaterfall, samples, static_cast<int>(traces.size()));
  model.m_traces = std::move(traces);
  model.m_theta = theta;
  model.m_phi = phi;
  FinishSetUp(model);
  return model;
}

std::vector<double> Bump(int samples, double height, double width) {
  std::vector<double> v(static_cast<std::size_t>(samples));
  for (int j = 0; j < samples; ++j) v[static_cast<std::size_t>(j)] = height * SechSquared((j - samples / 2) / width);
  return v;
}

TEST(PaintWaterfallTest, NearestTraceHidesWhatLiesBehindIt) {
  const int n = 400;
  // Flat overlay: all traces on one base, the input (trace 0) in front.
  // The output lies wholly under the input: nothing of it may show.
  const QImage hidden = PaintModel(WaterfallOf({Bump(n, 2.0, 40), Bump(n, 0.5, 5)}, 0.0, 0.0));
  const QImage absent = PaintModel(WaterfallOf({Bump(n, 2.0, 40), std::vector<double>(n, 0.0)}, 0.0, 0.0));
  EXPECT_EQ(hidden, absent);
  const QImage shown = PaintModel(WaterfallOf({Bump(n, 1.0, 10), Bump(n, 2.0, 30)}, 0.0, 0.0));
  EXPECT_NE(shown, PaintModel(WaterfallOf({Bump(n, 1.0, 10), std::vector<double>(n, 0.0)}, 0.0, 0.0)));
}

TEST(PaintWaterfallTest, AllZeroTracesAreTheirBaseLines) {
  for (double peak : {0.0, 1.0}) {  // with and without anything else to scale by
    std::vector<std::vector<double>> traces(3, std::vector<double>(100, 0.0));
    if (peak > 0) traces[2] = Bump(100, peak, 5);
    const PlotModel model = WaterfallOf(traces, 43.0, 54.0);
    const QImage image = PaintModel(model);
    const PlotArea area = AreaOf(model);
    const WaterfallProjection p = ProjectWaterfall(area.width, area.height, 43.0, 54.0);
    for (int k : {0, 1}) {
      const TraceFoot foot = WaterfallTraceFoot(k, 3, area, p);
      const int x = TruncPixel(foot.x + p.s / 2), y = TruncPixel(foot.y - p.b / 2);
      EXPECT_EQ(PixelAt(image, TruncPixel(foot.x), TruncPixel(foot.y)), kBlackPixel) << k;
      // Half way along the base line there is ink within a pixel, and white floor above it.
      EXPECT_TRUE(AnyBlack(image, x - 1, y - 1, x + 2, y + 2)) << k;
      EXPECT_EQ(PixelAt(image, x, y - 6), kWhitePixel) << k;
    }
  }
}

TEST(PaintWaterfallTest, BackdropBoxAndSingleSampleSticks) {
  PlotModel model = WaterfallOf({Bump(64, 1.0, 4), Bump(64, 1.0, 4), Bump(64, 1.0, 4)}, 43.0, 54.0);
  const QImage image = PaintModel(model);
  EXPECT_EQ(PixelAt(image, 2, 2), ScrollbarColour());
  EXPECT_EQ(PixelAt(image, ClientWidthOf(model) - 1, ClientHeightOf(model) - 1), ScrollbarColour());
  const PlotArea area = AreaOf(model);
  const WaterfallProjection p = ProjectWaterfall(area.width, area.height, 43.0, 54.0);
  EXPECT_EQ(PixelAt(image, 60 + TruncPixel(p.s), 20), kBlackPixel);  // top of the shared back edge

  model.m_firstPoint = 32;
  model.m_endPoint = 33;  // one sample, of value 1 / Vpk of the wall height
  const QImage sticks = PaintModel(model);
  const TraceFoot foot = WaterfallTraceFoot(0, 3, area, p);
  const int x = TruncPixel(foot.x), y = TruncPixel(foot.y);
  EXPECT_EQ(PixelAt(sticks, x, y - 10), kBlackPixel);
  EXPECT_EQ(PixelAt(sticks, x, TruncPixel(foot.y - p.a / 1.05) - 3), kWhitePixel);
  EXPECT_EQ(PixelAt(sticks, x + 8, y - 10), kWhitePixel);
}

const Rgb kDeepRed{255, 12, 12};

std::vector<int> ColumnsOfColour(const QImage& image, const PlotModel& m, int row, Rgb colour) {
  std::vector<int> columns;
  for (int x = 0; x < m.m_plotWidth; ++x)
    if (PlotPixel(image, m, x, row) == colour) columns.push_back(x);
  return columns;
}

// Surface: trace 0 zero, trace 1 zero but one spike at sample 700 (the peak
// of all traces), trace 2 (the output) everywhere half the spike.
PlotModel SpikeSurface() {
  PlotModel model = MakeZeroModel(plotSurface, 1024, 3);
  model.m_traces[1][700] = 1.0;
  model.m_traces[2].assign(1024, 0.5);
  FinishSetUp(model);
  return model;
}

TEST(PaintSurfaceTest, ZeroIsWhitePeakIsDeepRedOutputOnTop) {
  const PlotModel model = SpikeSurface();
  const QImage image = PaintModel(model);
  // 1024 samples shrink onto 485 columns: the one-sample spike survives the
  // merge as one deep red column where sample 700 lies (700 / 1024 * 485 = 331.5).
  const std::vector<int> red = ColumnsOfColour(image, model, 200, kDeepRed);
  ASSERT_EQ(red.size(), 1u);
  EXPECT_NEAR(red[0], 331.5, 1.0);
  EXPECT_EQ(PlotPixel(image, model, red[0] + 3, 200), kWhitePixel);
  EXPECT_EQ(PlotPixel(image, model, 300, 350), kWhitePixel);  // the input band
  const int g = static_cast<int>(255 * (1 - 0.5 / 1.05));
  EXPECT_EQ(PlotPixel(image, model, 300, 50), (Rgb{255, static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(g)}));
}

TEST(PaintSurfaceTest, ViewOfOneTraceFillsThePlotArea) {
  PlotModel model = SpikeSurface();
  model.m_firstTrace = 1;
  model.m_endTrace = 2;  // row 0 of the view: trace 3 - 1 - 1 = 1
  const QImage image = PaintModel(model);
  for (int row : {5, 200, 395}) {
    EXPECT_EQ(ColumnsOfColour(image, model, row, kDeepRed).size(), 1u) << row;
    EXPECT_EQ(PlotPixel(image, model, 100, row), kWhitePixel) << row;
  }
}

TEST(PaintSurfaceTest, FewSamplesBecomeBlocksOfColumns) {
  PlotModel model = MakeZeroModel(plotSurface, 5, 2);
  model.m_traces[0] = {0, 1, 0, 1, 0};
  model.m_traces[1] = {0, 1, 0, 1, 0};
  FinishSetUp(model);
  const QImage image = PaintModel(model);
  for (int x = 0; x < 485; x += 7) {
    const bool odd = (x * 5 / 485) % 2 == 1;
    if (x % 97 != 0 && x > 10 && x < 475) {  // away from the block edges
      EXPECT_EQ(PlotPixel(image, model, x, 150) == kWhitePixel, !odd) << x;
    }
  }
}

// The animated plot: three traces, the output the tallest (the peak of all).
PlotModel AnimatedPulses() {
  PlotModel model = MakeZeroModel(plotAnimated, 485, 3);
  model.m_traces[0] = Bump(485, 1.0, 8);
  model.m_traces[1] = Bump(485, 1.5, 8);
  model.m_traces[2] = Bump(485, 2.0, 8);
  for (auto& trace : model.m_traces) std::rotate(trace.begin(), trace.begin() + (485 - 160), trace.end());
  model.m_distances = {0.0, 0.785, 1.570796326795};
  FinishSetUp(model);
  return model;
}

TEST(PaintAnimatedTest, OpensOnTheOutputWithItsPeakOnRow18AndItsDistance) {
  const PlotModel model = AnimatedPulses();
  const QImage image = PaintModel(model);
  const int peakColumn = SampleColumn(402, 0, 485, 485);  // sample 402 holds the peak
  EXPECT_EQ(PlotPixel(image, model, peakColumn, 18), kBlackPixel);
  EXPECT_EQ(CountInColumn(image, model, peakColumn, 1, 17, kWhitePixel), 17);

  // The distance label of the output, in the canvas's default font at (X0 - 20, Y0 + 20).
  Canvas reference(485, 400);
  reference.Image().fill(QColor(255, 255, 255));
  reference.TextOut(30, 40, DistanceText(1.570796326795));
  for (int y = 40; y < 56; ++y)
    for (int x = 30; x < 150; ++x)
      ASSERT_EQ(PlotPixel(image, model, x, y), reference.GetPixel(x, y)) << x << "," << y;
  EXPECT_TRUE(AnyBlack(image, 50 + 30, 20 + 40, 50 + 150, 20 + 56));
}

TEST(PaintAnimatedTest, RunningFormDrawsOnlyThePlotArea) {
  for (bool animating : {true, false}) {
    PlotModel model = AnimatedPulses();
    model.m_animating = animating;
    model.m_frame = 1;
    model.m_showGrid = true;
    QImage window(ClientWidthOf(model), ClientHeightOf(model), QImage::Format_RGB32);
    window.fill(QColor(255, 0, 255));
    Canvas canvas(window);
    PaintAnimated(canvas, MakePaintTools(), model);
    bool outsideTouched = false;
    for (int y = 0; y < window.height(); ++y)
      for (int x = 0; x < window.width(); ++x) {
        const bool inside = x >= 50 && x < 535 && y >= 20 && y < 420;
        if (!inside && window.pixel(x, y) != qRgb(255, 0, 255)) outsideTouched = true;
      }
    EXPECT_EQ(outsideTouched, !animating);
    EXPECT_EQ(PixelAt(window, 50, 20), kBlackPixel);
    // The grid follows the model at every frame.
    const int inked = CountInColumn(window, model, 121, 100, 398, kBlackPixel);
    EXPECT_GT(inked, 120) << animating;
  }
}

TEST(PaintAnimatedTest, CursorModeShowsTheReadoutInPlaceOfTheHint) {
  PlotModel model = AnimatedPulses();
  // The hint's cell: top-left at (W div 2 + X0 - 110, Y0 + 10) on the canvas.
  const int hintX = 50 + 485 / 2 + 50 - 110, hintY = 20 + 20 + 10;
  EXPECT_TRUE(AnyBlack(PaintModel(model), hintX, hintY, hintX + 100, hintY + 14));
  model.m_cursorMode = true;  // pointer at the top-left corner until the first drag
  const QImage cursor = PaintModel(model);
  EXPECT_FALSE(AnyBlack(cursor, hintX, hintY, hintX + 100, hintY + 14));
  EXPECT_TRUE(AnyBlack(cursor, 50 + 2, 20 + 1, 50 + 60, 20 + 14));
}

TEST(PlotImageTest, ImageHasTheClientSizeAndTheDialogBackground) {
  const PlotModel model = MakePulseModel(plotInputOutput, 256, 5);
  const QImage image = RenderPlotImage(model, 585, 465);
  EXPECT_EQ(image.size(), QSize(585, 465));
  EXPECT_EQ(PixelAt(image, 580, 2), DialogBackgroundColour());
  EXPECT_TRUE(RenderPlotImage(model, 0, 465).isNull());
  EXPECT_TRUE(RenderPlotImage(model, 585, -3).isNull());
}

}  // namespace
