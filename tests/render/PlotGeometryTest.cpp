// Coordinates of the plots, checked by value.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render/PlotGeometry.h"
#include "render/WaterfallGeometry.h"
#include "tests/render/PixelProbe.h"

namespace {

TEST(PlotGeometryTest, TicksOfA485By400PlotArea) {
  const std::array<int, 5> columns{0, 121, 242, 363, 484}, rows{0, 100, 200, 300, 400};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(TickColumn(i, 485), columns[static_cast<std::size_t>(i)]);
    EXPECT_EQ(TickRow(i, 400), rows[static_cast<std::size_t>(i)]);
  }
  const PlotArea area{50, 20, 485, 400};
  EXPECT_EQ(AbscissaTickLabelAt(area, 1).x, 50 + 121 - 8);
  EXPECT_EQ(AbscissaTickLabelAt(area, 1).y, 20 + 400 + 4);
  EXPECT_EQ(OrdinateTickLabelAt(area, 0).y, 20 + 400 - 7);
  EXPECT_EQ(OrdinateTickLabelAt(area, 4).y, 13);
  EXPECT_EQ(OrdinateTickLabelAt(area, 1).x, 24);
  EXPECT_EQ(AbscissaTitleAt(area, domainTime).x, 50 + 242 - 26);
  EXPECT_EQ(AbscissaTitleAt(area, domainFrequency).x, 50 + 242 - 70);
  EXPECT_EQ(OrdinateTitleAt(area).x, 5);
  EXPECT_EQ(OrdinateTitleAt(area).y, 20 + 200 + 40);
}

TEST(PlotGeometryTest, AbscissaTickSamplesRunFromFirstToLastInView) {
  struct Case {
    int first, end;
    std::array<int, 5> samples;
  };
  for (const Case& c : {Case{0, 1024, {0, 256, 512, 768, 1023}}, Case{10, 12, {10, 11, 11, 11, 11}},
                        Case{5, 6, {5, 5, 5, 5, 5}}}) {
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(AbscissaTickSample(i, c.first, c.end), c.samples[static_cast<std::size_t>(i)])
          << c.first << ".." << c.end << " tick " << i;
  }
}

TEST(PlotGeometryTest, SamplesMapToColumnsOfTheView) {
  EXPECT_EQ(SampleColumn(100, 100, 200, 485), 0);
  EXPECT_EQ(SampleColumn(150, 100, 200, 485), 242);
  EXPECT_EQ(SampleColumn(200, 100, 200, 485), 485);  // the end lies just outside
  EXPECT_LT(SampleColumn(99, 100, 200, 485), 0);
  EXPECT_EQ(SampleColumn(7, 7, 8, 485), 0);          // a single sample in view
}

TEST(PlotGeometryTest, ProfileAndAnimatedRows) {
  const double highest = 2.0, yMax = highest * 1.05;
  EXPECT_EQ(ProfileRow(highest, 400, 0, yMax), 18);
  EXPECT_EQ(ProfileRow(0.0, 400, 0, yMax), 399);
  EXPECT_EQ(ProfileRow(yMax, 400, 0, yMax), -1);
  EXPECT_EQ(ProfileRow(0.0, 400, 100, yMax), 499);  // the zero line D pixels below
  EXPECT_EQ(AnimatedRow(highest, 400, yMax), 18);
  EXPECT_EQ(AnimatedRow(0.0, 400, yMax), 399);
  // All-zero data (the range or peak is 0): the zero line, not an undefined row.
  EXPECT_EQ(ProfileRow(0.0, 400, 0, 0.0), 399);
  EXPECT_EQ(AnimatedRow(0.0, 400, 0.0), 399);
  EXPECT_LT(ProfileRow(1.0, 400, 0, 0.0), -1000);
  EXPECT_EQ(TruncPixel(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_GT(TruncPixel(1e300), 1 << 28);
  EXPECT_EQ(TruncPixel(-2.7), -2);
}

TEST(PlotGeometryTest, SurfaceColoursRowsAndDistances) {
  const double peak = 1.05 * 3.0;
  EXPECT_EQ(SurfaceColour(0.0, peak), (Rgb{255, 255, 255}));
  EXPECT_EQ(SurfaceColour(3.0, peak), (Rgb{255, 12, 12}));
  EXPECT_EQ(SurfaceColour(0.0, 0.0), (Rgb{255, 255, 255}));
  EXPECT_EQ(SurfaceTraceOfRow(0, 50, 0), 49);   // output on top
  EXPECT_EQ(SurfaceTraceOfRow(49, 50, 0), 0);
  const std::array<int, 5> fullView{0, 13, 25, 37, 49};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(SurfaceTickTrace(i, 50, 0, 50), fullView[static_cast<std::size_t>(i)]);
    EXPECT_EQ(SurfaceTickTrace(i, 50, 10, 11), 39);  // a view of one trace: all five show it
  }
  EXPECT_EQ(SurfaceTraceOfRow(0, 50, 10), 39);

  PlotModel model = MakeZeroModel(plotSurface, 8, 50);
  model.m_pointerY = 0;
  EXPECT_EQ(SurfaceReadoutTrace(model), 49);  // top edge: the top row's trace
  model.m_pointerY = 399;
  EXPECT_EQ(SurfaceReadoutTrace(model), 1);   // one pixel above the bottom: the second row
  model.m_pointerY = 400;
  EXPECT_EQ(SurfaceReadoutTrace(model), 0);
  model.m_pointerY = -100000;
  EXPECT_EQ(SurfaceReadoutTrace(model), 49);  // held within the traces
}

TEST(PlotGeometryTest, ReadoutSampleIsTheSampleUnderThePointer) {
  PlotModel model = MakeZeroModel(plotInputOutput, 1000, 2);
  model.m_firstPoint = 100;
  model.m_endPoint = 300;
  model.m_pointerX = 0;
  EXPECT_EQ(ReadoutSample(model), 100);
  model.m_pointerX = 242;
  EXPECT_EQ(ReadoutSample(model), 199);  // floor(242 / 485 * 200 + 100) = floor(199.79)
  model.m_pointerX = 1 << 30;
  EXPECT_EQ(ReadoutSample(model), 999);
  model.m_plotWidth = 0;
  EXPECT_GE(ReadoutSample(model), 0);
}

TEST(WaterfallGeometryTest, StartingViewAt43And54) {
  const WaterfallProjection p = ProjectWaterfall(465, 400, 43.0, 54.0);
  const double k = kDegreeToRadian;
  EXPECT_DOUBLE_EQ(p.s, 465 * std::cos(43 * k) * std::cos(43 * k));
  EXPECT_DOUBLE_EQ(p.b, 200 * std::sin(54 * k) * std::sin(54 * k));
  EXPECT_DOUBLE_EQ(p.a, 400 * std::cos(54 * k) * std::cos(54 * k));
  EXPECT_GT(p.s, 465 / 2.0);  // the left back wall a little wider than half
  EXPECT_EQ(AbscissaTitleEscapement(p), 277);
  EXPECT_EQ(DistanceTitleEscapement(p, 465, 43.0), -313);

  const PlotArea area{60, 20, 465, 400};
  const WaterfallBox box = WaterfallBoxOf(area, p);
  const int s = static_cast<int>(p.s), foot = static_cast<int>(20 + p.a + p.b);
  EXPECT_EQ(box.leftWall[0].x, 60 + s);                           // top of the shared edge
  EXPECT_EQ(box.leftWall[3].y, 20 + static_cast<int>(p.a));       // back corner K
  EXPECT_EQ(box.floor[1].x, 60 + 465);                            // R
  EXPECT_EQ(box.floor[1].y, foot);
  EXPECT_EQ(box.floor[2].x, 60 + 465 - s);                        // F
  EXPECT_EQ(box.floor[2].y, 420);
  EXPECT_EQ(box.rightWall[1].x, 60 + 464);

  // The output trace stands on L-K, the input on F-R.
  const TraceFoot output = WaterfallTraceFoot(49, 50, area, p), input = WaterfallTraceFoot(0, 50, area, p);
  EXPECT_DOUBLE_EQ(output.x, 60);
  EXPECT_DOUBLE_EQ(output.y, 20 + p.a + p.b);
  EXPECT_DOUBLE_EQ(input.x, 60 + 465 - p.s);
  EXPECT_DOUBLE_EQ(input.y, 420);
  EXPECT_EQ(WaterfallDistanceLabelTrace(0, 50), 49);
  EXPECT_EQ(WaterfallDistanceLabelTrace(4, 50), 0);
  EXPECT_EQ(WaterfallAbscissaLabelSample(0, 0, 1024), 1023);
  EXPECT_EQ(WaterfallAbscissaLabelSample(4, 0, 1024), 0);
}

// Where the labels, titles and wall grid of the starting view fall, worked
// out by hand from a = 138.197, b = 130.902, s = 248.718.
TEST(WaterfallGeometryTest, LabelsTitlesAndWallGridOfTheStartingView) {
  const WaterfallProjection p = ProjectWaterfall(465, 400, 43.0, 54.0);
  const PlotArea area{60, 20, 465, 400};
  struct Row {
    int distanceX, distanceY, abscissaX, abscissaY, intensityY;
  };
  const std::array<Row, 5> rows{Row{31, 289, 527, 291, 281}, Row{85, 321, 465, 323, 246}, Row{139, 354, 402, 356, 212},
                                Row{193, 387, 340, 389, 177}, Row{248, 420, 278, 422, 142}};
  for (int i = 0; i < 5; ++i) {
    const Row& row = rows[static_cast<std::size_t>(i)];
    const CanvasPoint distance = WaterfallDistanceLabelAt(i, area, p, 54.0);
    const CanvasPoint abscissa = WaterfallAbscissaLabelAt(i, area, p, 43.0);
    const CanvasPoint intensity = WaterfallIntensityLabelAt(i, area, p);
    EXPECT_EQ(distance.x, row.distanceX) << i;
    EXPECT_EQ(distance.y, row.distanceY) << i;
    EXPECT_EQ(abscissa.x, row.abscissaX) << i;
    EXPECT_EQ(abscissa.y, row.abscissaY) << i;
    EXPECT_EQ(intensity.x, 35) << i;
    EXPECT_EQ(intensity.y, row.intensityY) << i;  // measured from the client's top, not from Y0
  }
  const CanvasPoint time = WaterfallAbscissaTitleAt(area, p, 43.0, domainTime);
  const CanvasPoint frequency = WaterfallAbscissaTitleAt(area, p, 43.0, domainFrequency);
  const CanvasPoint distanceTitle = WaterfallDistanceTitleAt(area, p);
  EXPECT_EQ(time.x, 412);
  EXPECT_EQ(time.y, 379);
  EXPECT_EQ(frequency.x, 402);
  EXPECT_EQ(frequency.y, 379);
  EXPECT_EQ(distanceTitle.x, 138);
  EXPECT_EQ(distanceTitle.y, 374);
  EXPECT_EQ(WaterfallAnglesAt(area).x, 20);
  EXPECT_EQ(WaterfallAnglesAt(area).y, 440);

  // For i = 1, 2, 3: left wall up, left wall across, right wall up, right wall across.
  const std::array<std::array<int, 4>, 12> grid{{
      {122, 256, 122, 118}, {60, 185, 308, 54}, {362, 190, 362, 52}, {308, 54, 524, 185},
      {184, 223, 184, 85},  {60, 220, 308, 89}, {416, 223, 416, 85}, {308, 89, 524, 220},
      {246, 190, 246, 52},  {60, 254, 308, 123}, {470, 256, 470, 118}, {308, 123, 524, 254},
  }};
  const std::array<GridLine, 12> lines = WaterfallWallGrid(area, p);
  for (std::size_t n = 0; n < grid.size(); ++n) {
    const GridLine& line = lines[n];
    EXPECT_EQ((std::array<int, 4>{line.from.x, line.from.y, line.to.x, line.to.y}), grid[n]) << n;
  }

  // A trace of three samples: the two feet, then the samples from the last back to the first.
  const TraceFoot foot = WaterfallTraceFoot(1, 2, area, p);  // the output, at L
  std::vector<CanvasPoint> points(5);
  WaterfallTracePolygon({0.0, 1.0, 1.0}, 0, 3, foot, p, 2.0, points.data());
  const std::array<std::array<int, 2>, 5> polygon{{{60, 289}, {308, 158}, {308, 89}, {184, 154}, {60, 289}}};
  for (std::size_t n = 0; n < polygon.size(); ++n)
    EXPECT_EQ((std::array<int, 2>{points[n].x, points[n].y}), polygon[n]) << n;
}

TEST(WaterfallGeometryTest, FlatOverlayAtZeroAndUprightAxesAtNinety) {
  const WaterfallProjection flat = ProjectWaterfall(465, 400, 0.0, 0.0);
  EXPECT_DOUBLE_EQ(flat.a, 400);
  EXPECT_DOUBLE_EQ(flat.b, 0);
  EXPECT_DOUBLE_EQ(flat.s, 465);
  EXPECT_EQ(DistanceTitleEscapement(flat, 465, 0.0), -900);
  EXPECT_EQ(AbscissaTitleEscapement(flat), 0);
  const PlotArea area{60, 20, 465, 400};
  for (int k : {0, 20, 49}) {  // every trace on one base along the bottom edge
    const TraceFoot foot = WaterfallTraceFoot(k, 50, area, flat);
    EXPECT_DOUBLE_EQ(foot.x, 60);
    EXPECT_DOUBLE_EQ(foot.y, 420);
  }
  for (int i = 1; i < 5; ++i)  // the five distance labels on one spot
    EXPECT_EQ(WaterfallDistanceLabelAt(i, area, flat, 0.0).y, WaterfallDistanceLabelAt(0, area, flat, 0.0).y);

  const WaterfallProjection upright = ProjectWaterfall(465, 400, 90.0, 54.0);
  EXPECT_LT(upright.s, 1e-6);
  const WaterfallBox box = WaterfallBoxOf(area, upright);
  EXPECT_EQ(box.leftWall[0].x, 60);  // the left wall has no width
  EXPECT_EQ(box.floor[2].x, 60 + 465);
  // The sample axis of a trace runs straight up from its foot.
  std::vector<double> values(5, 0.0);
  std::vector<CanvasPoint> points(7);
  const TraceFoot foot = WaterfallTraceFoot(0, 50, area, upright);
  WaterfallTracePolygon(values, 0, 5, foot, upright, 1.0, points.data());
  for (const CanvasPoint& point : points) EXPECT_EQ(point.x, static_cast<int>(foot.x));
}

TEST(WaterfallGeometryTest, SingleSampleAndSingleTraceAreDefined) {
  const WaterfallProjection p = ProjectWaterfall(465, 400, 43.0, 54.0);
  const PlotArea area{60, 20, 465, 400};
  const TraceFoot only = WaterfallTraceFoot(0, 1, area, p);
  EXPECT_DOUBLE_EQ(only.x, 60);
  EXPECT_EQ(WaterfallDistanceLabelTrace(2, 1), 0);
  // One sample in view: a stick of the sample's value standing on its foot.
  const std::vector<double> values{0.0, 2.0, 0.0};
  std::vector<CanvasPoint> points(3);
  const TraceFoot foot = WaterfallTraceFoot(3, 10, area, p);
  WaterfallTracePolygon(values, 1, 2, foot, p, 2.0, points.data());
  EXPECT_EQ(points[0].x, points[1].x);
  EXPECT_EQ(points[0].y, points[1].y);
  EXPECT_EQ(points[2].x, points[0].x);
  EXPECT_EQ(points[2].y, static_cast<int>(foot.y - p.a));
}

}  // namespace
