// The maps in decibels over distance: their colour maps, their round ticks,
// and the spectrum and pulse maps side by side.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/Canvas.h"
#include "platform/VectorPicture.h"
#include "render/ColourMap.h"
#include "render/ColourMapTables.h"
#include "render/FieldPictures.h"
#include "render/RoundTicks.h"

namespace {

// CIE 1976 lightness L* of an sRGB colour (components 0 to 1, D65).
double Lightness(double r, double g, double b) {
  const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  const double y = 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
  return y > 216.0 / 24389.0 ? 116.0 * std::cbrt(y) - 16.0 : 24389.0 / 27.0 * y;
}
double Lightness(Rgb c) { return Lightness(c.r / 255.0, c.g / 255.0, c.b / 255.0); }

QRgb Q(Rgb c) { return qRgb(c.r, c.g, c.b); }

struct MapCase {
  ColourMap map;
  const ColourTable* table;  // null: white-red
  Rgb lowest, highest;       // the published ends, in 8 bits
};
const MapCase kMaps[] = {
    {ColourMap::inferno, &kInfernoTable, {0, 0, 4}, {252, 255, 164}},
    {ColourMap::magma, &kMagmaTable, {0, 0, 4}, {252, 253, 191}},
    {ColourMap::viridis, &kViridisTable, {68, 1, 84}, {253, 231, 37}},
    {ColourMap::whiteRed, nullptr, {255, 255, 255}, {255, 0, 0}},
};

TEST(ColourMaps, RunFromTheirPublishedEndsAndTheUniformOnesRiseInLightnessThroughout) {
  for (const MapCase& c : kMaps) {
    SCOPED_TRACE(ColourMapName(c.map));
    EXPECT_EQ(ColourMapNamed(ColourMapName(c.map)), c.map);
    EXPECT_TRUE(MapColour(c.map, 0.0, 40.0) == c.lowest);
    EXPECT_TRUE(MapColour(c.map, 40.0, 40.0) == c.highest);
    // No number, or no scale, is the lowest colour.
    EXPECT_TRUE(MapColour(c.map, std::nan(""), 40.0) == c.lowest);
    EXPECT_TRUE(MapColour(c.map, 0.0, 0.0) == c.lowest);
    // white-red is the surface map's formula to the bit (which wraps outside the scale).
    if (c.table == nullptr) continue;
    EXPECT_TRUE(MapColour(c.map, -5.0, 40.0) == c.lowest);
    EXPECT_TRUE(MapColour(c.map, 90.0, 40.0) == c.highest);
    // Perceptually uniform: lightness rises with every entry ...
    for (std::size_t i = 1; i < c.table->size(); ++i) {
      const auto& a = (*c.table)[i - 1];
      const auto& b = (*c.table)[i];
      EXPECT_GT(Lightness(b[0], b[1], b[2]), Lightness(a[0], a[1], a[2])) << "entry " << i;
    }
    // ... and in the 8-bit colours drawn, within their rounding, by evenly
    // spaced steps: the -30 to -40 dB of a 40 dB scale span a quarter of it.
    double previous = Lightness(MapColour(c.map, 0.0, 1.0));
    for (int i = 1; i <= 400; ++i) {
      const double now = Lightness(MapColour(c.map, i / 400.0, 1.0));
      EXPECT_GT(now, previous - 0.05) << i;
      previous = now;
    }
    const double span = Lightness(c.highest) - Lightness(c.lowest);
    EXPECT_NEAR(Lightness(MapColour(c.map, 10.0, 40.0)) - Lightness(c.lowest), span / 4, span / 20);
  }
  EXPECT_EQ(ColourMapNamed("jet"), std::nullopt);
  EXPECT_EQ(ColourMapNames(), "inferno, magma, viridis, white-red");
}

TEST(RoundTicks, TakeTheFinestStepOf1Or2Or5TimesAPowerOfTenThatFits) {
  struct Case {
    double from, to;
    int most;
    double step;
    std::vector<double> values;
  };
  const Case cases[] = {
      {436.6, 970.9, 6, 100, {500, 600, 700, 800, 900}},  // a wavelength view
      {0.0375, 0.1125, 5, 0.02, {0.04, 0.06, 0.08, 0.1}},  // a distance view
      {0, 0.15, 6, 0.05, {0, 0.05, 0.1, 0.15}},           // both ends on ticks
      {-40, 0, 5, 10, {-40, -30, -20, -10, 0}},           // a colour bar
      {-0.5, 5, 7, 1, {0, 1, 2, 3, 4, 5}},                // across zero
      {1e-6, 3e-6, 3, 1e-6, {1e-6, 2e-6, 3e-6}},
      {1549.2, 1550.8, 4, 0.5, {1549.5, 1550, 1550.5}},
      {0.31, 0.49, 2, 0.1, {0.4}},                        // one tick is all that fits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << ", at most " << c.most);
    const RoundTicks ticks = RoundTicksOf(c.from, c.to, c.most);
    EXPECT_NEAR(ticks.step, c.step, c.step * 1e-12);
    ASSERT_EQ(ticks.values.size(), c.values.size());
    for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_NEAR(ticks.values[i], c.values[i], c.step * 1e-9);
  }
  for (const auto& [from, to, most] : {std::tuple{1.0, 1.0, 5}, {2.0, 1.0, 5}, {0.0, INFINITY, 5}, {0.0, NAN, 5},
                                       {0.0, 1.0, 1}, {-1e308, 1e308, 5}})
    EXPECT_TRUE(RoundTicksOf(from, to, most).values.empty()) << from << " " << to << " " << most;
  // Far ends of the doubles: still at most `most` ticks, all in the view.
  for (const auto& [from, to] : {std::pair{1.0, 1.0 + 1e-13}, {0.0, 1e308}, {-3e-300, 4e-300}, {1e15, 1e15 + 3}}) {
    const RoundTicks ticks = RoundTicksOf(from, to, 5);
    EXPECT_GE(ticks.values.size(), 1u) << from << " " << to;
    EXPECT_LE(ticks.values.size(), 5u) << from << " " << to;
    for (const double v : ticks.values) EXPECT_TRUE(v >= from - (to - from) * 1e-6 && v <= to + (to - from) * 1e-6);
  }

  struct Label {
    double value, step;
    const char* text;
  };
  for (const Label& l : {Label{500, 100, "500"}, Label{0.1, 0.05, "0.10"}, Label{-40, 10, "-40"},
                         Label{1550.5, 0.5, "1550.5"}, Label{2.5e-5, 5e-6, "0.000025"}, Label{-1e-17, 0.02, "0.00"}})
    EXPECT_EQ(RoundTickLabel(l.value, l.step), l.text);
}

// A spectrum over wavelength (its samples in decreasing order, as the
// frequency axis gives them) and a pulse over delay, each a peak that moves
// and widens along 20 traces, with a floor far below.
FieldPicture Picture(bool spectral) {
  FieldPicture picture;
  const int n = 300;
  for (int k = 0; k < n; ++k) picture.abscissa.push_back(spectral ? 1700.0 - k : -3.0 + 0.02 * k);
  for (int t = 0; t < 20; ++t) {
    picture.distances.push_back(0.01 * t);
    std::vector<double>& row = picture.traces.emplace_back();
    const double centre = spectral ? 1550.0 - 5.0 * t : 0.1 * t, width = spectral ? 10.0 + t : 0.2 + 0.01 * t;
    for (const double x : picture.abscissa) row.push_back(std::exp(-std::pow((x - centre) / width, 2)) + 1e-9);
  }
  picture.abscissaTitle = spectral ? "Wavelength (nm)" : "Delay (ps)";
  picture.valueTitle = spectral ? "Spectral density (dB)" : "Intensity (dB)";
  return picture;
}

QImage Painted(int width, int height, const std::function<void(Canvas&)>& paint) {
  Canvas canvas(width, height);
  paint(canvas);
  return canvas.Image().copy();
}

// The pixels inside a map's frame.
std::vector<QRgb> Inside(const QImage& image, const FieldArea& area) {
  std::vector<QRgb> pixels;
  for (int y = area.top + 1; y < area.bottom; ++y)
    for (int x = area.left + 1; x < area.right; ++x) pixels.push_back(image.pixel(x, y));
  return pixels;
}

TEST(SpectrumAndPulseMaps, EachHalfHoldsThePixelsOfItsOwnMapAndTheBarFollowsTheColourMap) {
  const FieldPicture spectrum = Picture(true), pulse = Picture(false);
  for (const ColourMap map : {ColourMap::inferno, ColourMap::whiteRed}) {
    SCOPED_TRACE(ColourMapName(map));
    const FieldMapStyle style{map, true};
    const QImage pair = Painted(1170, 465, [&](Canvas& c) { PaintSpectrumAndPulseMaps(c, spectrum, pulse, style); });
    const FieldMapPair areas = FieldMapPairAreas(1170, 465);
    ASSERT_EQ(areas.spectrum.right - areas.spectrum.left, areas.pulse.right - areas.pulse.left);
    ASSERT_LE(areas.spectrum.right, areas.pulse.left - 60) << "room for the right map's labels";
    // A single map's picture of the same plot area.
    const int width = areas.spectrum.right - areas.spectrum.left + 160;
    ASSERT_EQ(FieldMapArea(width, 465).right - FieldMapArea(width, 465).left,
              areas.spectrum.right - areas.spectrum.left);
    const auto single = [&](const FieldPicture& p) {
      return Inside(Painted(width, 465, [&](Canvas& c) { PaintFieldMap(c, p, style); }), FieldMapArea(width, 465));
    };
    EXPECT_TRUE(Inside(pair, areas.spectrum) == single(spectrum));
    EXPECT_TRUE(Inside(pair, areas.pulse) == single(pulse));
    EXPECT_FALSE(Inside(pair, areas.spectrum) == Inside(pair, areas.pulse));
    // The bar: the peak's colour at its top, the floor's at its bottom.
    const int bar = areas.pulse.right + 20;
    EXPECT_EQ(pair.pixel(bar, areas.pulse.top), Q(MapColour(map, 40, 40)));
    EXPECT_EQ(pair.pixel(bar, areas.pulse.bottom - 1), Q(MapColour(map, 0, 40)));
  }
}

// Over maps too narrow for the value's title to be centred clear of the
// distance axis's title at their left (a window beside a form), the two
// titles stand apart rather than over each other.
TEST(SpectrumAndPulseMaps, OverANarrowMapTheTitlesStandApart) {
  FieldPicture spectrum = Picture(true), pulse = Picture(false);
  spectrum.ordinateTitle = pulse.ordinateTitle = "Distance (m)";
  const QImage pair = Painted(760, 465, [&](Canvas& c) {
    PaintSpectrumAndPulseMaps(c, spectrum, pulse, {ColourMap::inferno, true});
  });
  const FieldMapPair areas = FieldMapPairAreas(760, 465);
  for (const FieldArea& area : {areas.spectrum, areas.pulse}) {
    // Which columns of the titles' row, from the map's left edge, hold ink.
    std::vector<bool> inked;
    for (int x = area.left; x < area.left + 110; ++x) {
      bool ink = false;
      for (int y = area.top - 26; y < area.top - 6; ++y) ink = ink || qGray(pair.pixel(x, y)) < 128;
      inked.push_back(ink);
    }
    // Ink at the start (the axis title) and after 80 pixels (the value's), and a gap between.
    EXPECT_TRUE(inked[2] || inked[3] || inked[4]);
    EXPECT_TRUE(std::find(inked.begin() + 80, inked.end(), true) != inked.end());
    int widestGap = 0, gap = 0;
    for (int x = 60; x < 82; ++x) {
      gap = inked[static_cast<std::size_t>(x)] ? 0 : gap + 1;
      widestGap = std::max(widestGap, gap);
    }
    EXPECT_GE(widestGap, 5) << "the titles run into each other";
  }
}

TEST(FieldMap, AViewBeyondTheSamplesShowsTheFloorThereNotTheEdgeSampleDrawnOut) {
  FieldPicture spectrum = Picture(true);
  for (std::vector<double>& row : spectrum.traces) row.assign(row.size(), 1.0);  // light everywhere
  spectrum.viewFrom = 1000;  // the samples span 1401 to 1700 nm
  spectrum.viewTo = 1800;
  const QImage image = Painted(585, 465, [&](Canvas& c) { PaintFieldMap(c, spectrum, {ColourMap::inferno}); });
  const FieldArea area = FieldMapArea(585, 465);
  const int y = (area.top + area.bottom) / 2, w = area.right - area.left;
  const Rgb floor = MapColour(ColourMap::inferno, 0, 40), peak = MapColour(ColourMap::inferno, 40, 40);
  const auto at = [&](double lambda) { return image.pixel(area.left + static_cast<int>((lambda - 1000) / 800 * w), y); };
  EXPECT_EQ(at(1200), Q(floor));
  EXPECT_EQ(at(1550), Q(peak));
  EXPECT_EQ(at(1750), Q(floor));
}

TEST(FieldMap, ARowViewBeyondTheRowsShowsTheFloorThereAndEachRowAtItsOwnHeight) {
  // Rows at 0 to 0.19 m (as a spectrogram's delays would be), light only in
  // the rows at 0.05 to 0.10, drawn over a view of -0.2 to 0.4.
  FieldPicture picture = Picture(true);
  for (std::size_t t = 0; t < picture.traces.size(); ++t)
    picture.traces[t].assign(picture.traces[t].size(), t >= 5 && t <= 10 ? 1.0 : 1e-9);
  picture.rowsFrom = -0.2;
  picture.rowsTo = 0.4;
  const QImage image = Painted(585, 465, [&](Canvas& c) { PaintFieldMap(c, picture, {ColourMap::inferno}); });
  const FieldArea area = FieldMapArea(585, 465);
  const int x = (area.left + area.right) / 2, h = area.bottom - area.top;
  const Rgb floor = MapColour(ColourMap::inferno, 0, 40), peak = MapColour(ColourMap::inferno, 40, 40);
  const auto at = [&](double z) { return image.pixel(x, area.bottom - 1 - static_cast<int>((z + 0.2) / 0.6 * h)); };
  for (const double z : {-0.15, -0.05, 0.02, 0.13, 0.25, 0.35}) EXPECT_EQ(at(z), Q(floor)) << z;
  for (const double z : {0.055, 0.075, 0.095}) EXPECT_EQ(at(z), Q(peak)) << z;
}

TEST(FieldMap, DrawnAtTwiceTheRatioItsMapHoldsFinerSamplesNotTheOnceDrawnMapScaledUp) {
  const FieldPicture spectrum = Picture(true);
  const FieldArea area = FieldMapArea(585, 465);
  // 2 x 2 device pixels of a map pixel that are not all one colour.
  const auto mixedBlocks = [&](double ratio) {
    const RecordedPaint paint = RecordPaint(
        [&](Canvas& c) { PaintFieldMap(c, spectrum, {ColourMap::inferno, true, ratio}); }, Rgb{255, 255, 255}, 585, 465);
    const QImage sharp = RecordedPaintAtRatio(paint, 2.0).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(sharp.size(), QSize(1170, 930));
    int mixed = 0;
    for (int y = area.top + 2; y < area.bottom - 2; ++y)
      for (int x = area.left + 2; x < area.right - 2; ++x) {
        const QRgb p = sharp.pixel(2 * x, 2 * y);
        mixed += sharp.pixel(2 * x + 1, 2 * y) != p || sharp.pixel(2 * x, 2 * y + 1) != p ||
                 sharp.pixel(2 * x + 1, 2 * y + 1) != p;
      }
    return mixed;
  };
  EXPECT_EQ(mixedBlocks(1.0), 0);
  // 300 samples over 423 columns: at 2x about every other column pair meets a sample's edge.
  EXPECT_GT(mixedBlocks(2.0), 100 * (area.bottom - area.top - 4) / 2);
}

}  // namespace
