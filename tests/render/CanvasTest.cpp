// The canvas's GDI conventions, probed pixel by pixel.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <climits>
#include <vector>

#include "platform/Canvas.h"

namespace {

// Also the colour of a new canvas and of reads outside one, so a black result alone does not prove
// that something was drawn.
const Rgb kBlack{0, 0, 0};
const Rgb kWhite{255, 255, 255};
const Rgb kRed{255, 0, 0};

// A white canvas with a solid black pen and a red brush.
struct WhiteCanvas {
  Canvas canvas;
  WhiteCanvas(int w, int h) : canvas(w, h) {
    // Black ink would not show on a new canvas, which is black. No pen is selected because the
    // canvas starts with a solid black one.
    canvas.Image().fill(QColor(255, 255, 255));
    canvas.SelectBrush(Brush{kRed});
  }
  // Returns the columns in ascending order, so a test can compare them directly with a written-out
  // list. The match is exact: a dark grey pixel does not count as ink.
  std::vector<int> InkedColumnsOfRow(int y) const {
    std::vector<int> columns;
    for (int x = 0; x < canvas.Width(); ++x)
      if (canvas.GetPixel(x, y) == kBlack) columns.push_back(x);
    return columns;
  }
};

// Bounding box of the pixels that differ from `background`.
struct Box {
  // The limits start inside out, so the first differing pixel sets all four. If nothing differs
  // they stay that way, with left greater than right.
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;  // inclusive
};
// Scans the whole canvas and widens the box around every pixel that is not exactly the background
// colour, so one stray pixel is enough to move an edge.
Box BoundsOfNot(const Canvas& canvas, Rgb background) {
  Box box;
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x)
      if (!(canvas.GetPixel(x, y) == background)) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}

TEST(CanvasTest, FreshBitmapIsBlackAndOutsideReadsBlack) {
  Canvas canvas(4, 3);
  EXPECT_EQ(canvas.Width(), 4);
  EXPECT_EQ(canvas.Height(), 3);
  EXPECT_EQ(canvas.GetPixel(3, 2), kBlack);
  canvas.SetPixel(3, 2, kRed);
  EXPECT_EQ(canvas.GetPixel(3, 2), kRed);
  // Column 4 is the first one past a width of 4. Writes out here are dropped, which is why the
  // read of (-1, 0) below gives black and not red.
  canvas.SetPixel(4, 2, kRed);  // outside: ignored
  canvas.SetPixel(-1, 0, kRed);
  EXPECT_EQ(canvas.GetPixel(-1, 0), kBlack);
}

// The shallow case shows the rounding: y is x/3 rounded to the nearest row, so x = 1 stays on row
// 0 (0.33), x = 2 moves to row 1 (0.67) and x = 5 to row 2 (1.67).
TEST(CanvasTest, LineLeavesOutItsEndPointInEveryDirection) {
  struct Case {
    int x0, y0, x1, y1;
    std::vector<std::pair<int, int>> drawn;
    std::pair<int, int> end;
  };
  const std::vector<Case> cases = {
      {2, 5, 6, 5, {{2, 5}, {3, 5}, {4, 5}, {5, 5}}, {6, 5}},
      {6, 5, 2, 5, {{6, 5}, {5, 5}, {4, 5}, {3, 5}}, {2, 5}},
      {4, 1, 4, 4, {{4, 1}, {4, 2}, {4, 3}}, {4, 4}},
      {1, 1, 4, 4, {{1, 1}, {2, 2}, {3, 3}}, {4, 4}},
      {0, 0, 6, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}}, {6, 2}},
  };
  for (const Case& c : cases) {
    WhiteCanvas w(10, 10);
    w.canvas.MoveTo(c.x0, c.y0);
    w.canvas.LineTo(c.x1, c.y1);
    int inked = 0;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) inked += w.canvas.GetPixel(x, y) == kBlack;
    // The count together with the listed pixels pins the line down completely: as many black
    // pixels as listed, and every listed one black, leaves no room for extras.
    EXPECT_EQ(inked, static_cast<int>(c.drawn.size())) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
    for (auto [x, y] : c.drawn) EXPECT_EQ(w.canvas.GetPixel(x, y), kBlack) << x << "," << y;
    // The end point is left to the next LineTo, which starts there. Drawing it twice would upset
    // the dotted pattern.
    EXPECT_EQ(w.canvas.GetPixel(c.end.first, c.end.second), kWhite);
  }
}

TEST(CanvasTest, LinesFarOutsideAreClippedExactly) {
  WhiteCanvas w(20, 10);
  // The horizontal distance is 2^32 - 1, which does not fit in a 32-bit int, so the line
  // arithmetic needs a wider type.
  w.canvas.MoveTo(INT_MIN, 5);
  w.canvas.LineTo(INT_MAX, 5);
  EXPECT_EQ(w.InkedColumnsOfRow(5).size(), 20u);
  // A steep line entering from far above keeps the pixels it would have had:
  // column 3 + round((y + 100000) * 10 / 200000) = 8 on rows 0 .. 9.
  WhiteCanvas far(20, 10);
  far.canvas.MoveTo(3, -100000);
  far.canvas.LineTo(13, 100000);
  // On row 9 the offset is 100009 x 10 / 200000 = 5.00045, still 5. Clipping has to keep the
  // original slope and phase; restarting the line at the canvas border could shift the column.
  for (int y = 0; y < 10; ++y) EXPECT_EQ(far.InkedColumnsOfRow(y), std::vector<int>{8}) << y;
  far.canvas.MoveTo(INT_MIN, INT_MIN);
  far.canvas.LineTo(INT_MAX, INT_MAX);
  EXPECT_EQ(far.canvas.GetPixel(7, 7), kBlack);
  // This call and the polygon after it have no expectation on pixels; they have to return despite
  // extents that overflow an int.
  far.canvas.Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  const CanvasPoint huge[] = {{INT_MIN, 0}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}};
  far.canvas.Polygon(huge, 3);
}

// A pixel is inked when its position in the pattern modulo 6 is below 3. The position runs on from
// one LineTo to the next and goes back to 0 at MoveTo.
TEST(CanvasTest, DottedPenDrawsThreeOnThreeOffAcrossLinesAndRestartsAtMoveTo) {
  WhiteCanvas w(30, 4);
  w.canvas.SelectPen(Pen{PenStyle::dotted, 1, kBlack});
  w.canvas.MoveTo(0, 1);
  w.canvas.LineTo(4, 1);  // pattern positions 0..3
  w.canvas.LineTo(14, 1); // carries on at 4
  // Positions equal columns here, so 4 and 5 stay blank at the start of the second line. A restart
  // at the joint would have inked 4, 5 and 6 instead.
  EXPECT_EQ(w.InkedColumnsOfRow(1), (std::vector<int>{0, 1, 2, 6, 7, 8, 12, 13}));
  w.canvas.MoveTo(1, 2);
  w.canvas.LineTo(9, 2);
  // Eight pixels from column 1 take positions 0 to 7, and positions 6 and 7 land on columns 7 and
  // 8.
  EXPECT_EQ(w.InkedColumnsOfRow(2), (std::vector<int>{1, 2, 3, 7, 8}));
}

// Polyline and Polygon leave out steps that cannot change a pixel; the
// picture must be that of the plain sequence of lines, dotted pattern included.
TEST(CanvasTest, PolylineOfManySamplesIsItsSequenceOfLines) {
  std::vector<CanvasPoint> path;
  for (int i = 0; i < 400; ++i) {  // repeats, straight runs, reversals and slopes
    // Three samples share each column. Twenty of every fifty lie flat on row 30, the others form a
    // sawtooth between rows 30 and 24, and every 37th sample is followed by a step two columns
    // back.
    const int x = 5 + i / 3, y = (i % 50 < 20) ? 30 : 30 - (i % 50 - 20) % 7;
    path.push_back({x, y});
    if (i % 37 == 0) path.push_back({x - 2, y});
  }
  // The dotted pen is the stricter case: retracing a solid line changes nothing, but a dotted one
  // still moves along its pattern, so a step may not be left out without counting its length.
  for (PenStyle style : {PenStyle::solid, PenStyle::dotted}) {
    WhiteCanvas joined(160, 40), single(160, 40);
    joined.canvas.SelectPen(Pen{style, 1, kBlack});
    single.canvas.SelectPen(Pen{style, 1, kBlack});
    joined.canvas.Polyline(path.data(), static_cast<int>(path.size()));
    // Polyline takes its start from the first point, while the separate lines need the MoveTo,
    // which also sets the pattern to 0.
    single.canvas.MoveTo(path[0].x, path[0].y);
    for (std::size_t i = 1; i < path.size(); ++i) single.canvas.LineTo(path[i].x, path[i].y);
    EXPECT_EQ(joined.canvas.Image(), single.canvas.Image());
  }
}

TEST(CanvasTest, RectangleLeavesOutRightAndBottomEdges) {
  WhiteCanvas w(12, 10);
  // The corners (2, 3) and (8, 7) enclose columns 2 to 7 and rows 3 to 6. The pen takes the
  // outermost ring of these, leaving columns 3 to 6 on rows 4 and 5 for the brush.
  w.canvas.Rectangle(2, 3, 8, 7);
  for (int x = 2; x <= 7; ++x) {
    EXPECT_EQ(w.canvas.GetPixel(x, 3), kBlack);
    EXPECT_EQ(w.canvas.GetPixel(x, 6), kBlack);
  }
  for (int y = 3; y <= 6; ++y) {
    EXPECT_EQ(w.canvas.GetPixel(2, y), kBlack);
    EXPECT_EQ(w.canvas.GetPixel(7, y), kBlack);
  }
  EXPECT_EQ(w.canvas.GetPixel(3, 4), kRed);
  EXPECT_EQ(w.canvas.GetPixel(6, 5), kRed);
  EXPECT_EQ(w.canvas.GetPixel(8, 4), kWhite);
  EXPECT_EQ(w.canvas.GetPixel(4, 7), kWhite);
}

TEST(CanvasTest, PolygonFillsPixelCentresInsideAndOutlinesWithThePen) {
  WhiteCanvas w(16, 16);
  // A blue pen tells the outline apart from both the red fill and the white ground.
  w.canvas.SelectPen(Pen{PenStyle::solid, 1, Rgb{0, 0, 255}});
  const CanvasPoint square[] = {{2, 2}, {10, 2}, {10, 10}, {2, 10}};
  w.canvas.Polygon(square, 4);
  EXPECT_EQ(w.canvas.GetPixel(5, 5), kRed);
  EXPECT_EQ(w.canvas.GetPixel(9, 9), kRed);
  // The outline runs through every vertex, including the right and bottom
  // ones; the fill alone would stop one pixel short of them.
  EXPECT_EQ(w.canvas.GetPixel(10, 10), (Rgb{0, 0, 255}));
  // This pixel lies on the edge from the last vertex back to the first, so Polygon closes the
  // figure itself. It is also within the fill, so the outline must end up on top.
  EXPECT_EQ(w.canvas.GetPixel(2, 6), (Rgb{0, 0, 255}));
  EXPECT_EQ(w.canvas.GetPixel(11, 6), kWhite);

  // Alternate fill: the inner pentagon of a pentagram stays unfilled.
  WhiteCanvas star(60, 60);
  // The vertices are joined in star order, so the edges cross. Going right from (30, 33) meets two
  // edges, an even number, and the pixel is outside; from (30, 12) in the upper tip it meets one,
  // and the pixel is filled.
  const CanvasPoint pentagram[] = {{30, 2}, {47, 55}, {2, 21}, {58, 21}, {13, 55}};
  star.canvas.Polygon(pentagram, 5);
  EXPECT_EQ(star.canvas.GetPixel(30, 33), kWhite);
  EXPECT_EQ(star.canvas.GetPixel(30, 12), kRed);
  EXPECT_EQ(star.canvas.GetPixel(10, 23), kRed);
}

TEST(CanvasTest, StretchGrowsByRepeatingAndShrinksKeepingTheDarkest) {
  Canvas source(10, 2);
  source.Image().fill(QColor(255, 255, 255));
  source.SetPixel(7, 1, Rgb{255, 12, 12});
  Canvas small(2, 1);
  // Each target pixel stands for a block of 5 x 2 source pixels. The single mark at (7, 1) falls
  // in the second block and survives whole, where averaging would fade it and picking one sample
  // could miss it.
  small.StretchBlt(0, 0, 2, 1, source, 0, 0, 10, 2);
  EXPECT_EQ(small.GetPixel(0, 0), kWhite);
  EXPECT_EQ(small.GetPixel(1, 0), (Rgb{255, 12, 12}));

  Canvas pair(2, 1);
  pair.SetPixel(0, 0, kRed);
  pair.SetPixel(1, 0, kWhite);
  Canvas wide(6, 2);
  // Each source pixel becomes three columns wide and two rows high, so the change of colour falls
  // between columns 2 and 3.
  wide.StretchBlt(0, 0, 6, 2, pair, 0, 0, 2, 1);
  for (int x = 0; x < 6; ++x) EXPECT_EQ(wide.GetPixel(x, 1), x < 3 ? kRed : kWhite) << x;
}

TEST(CanvasTest, BlockCopiesAreClippedOnBothSides) {
  Canvas source(4, 4);
  source.Image().fill(QColor(255, 0, 0));
  Canvas target(6, 6);
  // The block would cover columns -2 to 1 and rows 4 to 7; on a 6 x 6 target this leaves columns 0
  // and 1 of rows 4 and 5.
  target.BitBlt(-2, 4, 4, 4, source, 0, 0);
  EXPECT_EQ(target.GetPixel(0, 4), kRed);
  EXPECT_EQ(target.GetPixel(1, 5), kRed);
  EXPECT_EQ(target.GetPixel(2, 4), kBlack);
  target.BitBlt(0, 0, 100, 100, source, 3, 3);  // one source pixel left to copy
  EXPECT_EQ(target.GetPixel(0, 0), kRed);
  EXPECT_EQ(target.GetPixel(1, 0), kBlack);
  // Position plus size overflows an int in these two calls. No pixels are checked; the clipping
  // has to cope with such values and return.
  target.BitBlt(INT_MAX, INT_MIN, INT_MAX, INT_MAX, source, INT_MIN, 0);
  target.StretchBlt(INT_MIN, 0, INT_MAX, INT_MAX, source, 0, 0, INT_MAX, 1);
}

TEST(CanvasTest, EmptyCanvasTakesEveryCallAndDrawsNothing) {
  // One dimension below 1 empties the canvas in both directions: 10 x -1 also reports a width of
  // 0.
  for (auto [w, h] : {std::pair{0, 0}, std::pair{-5, 10}, std::pair{10, -1}}) {
    Canvas canvas(w, h);
    EXPECT_EQ(canvas.Width(), 0);
    canvas.MoveTo(0, 0);
    canvas.LineTo(10, 10);
    canvas.Rectangle(0, 0, 5, 5);
    const CanvasPoint points[] = {{0, 0}, {5, 0}, {0, 5}};
    canvas.Polygon(points, 3);
    canvas.Polyline(points, 3);
    canvas.TextOut(0, 0, "text");
    Canvas other(3, 3);
    // An empty canvas has to work as the source of a copy as well as the target.
    other.BitBlt(0, 0, 3, 3, canvas, 0, 0);
    other.StretchBlt(0, 0, 3, 3, canvas, 0, 0, 3, 3);
    canvas.BitBlt(0, 0, 3, 3, other, 0, 0);
    EXPECT_EQ(canvas.GetPixel(0, 0), kBlack);
  }
}

TEST(CanvasTest, TimesNewRomanResolvesToAnInstalledLiberationSerif) {
  EXPECT_STREQ(ResolvedFontFamily("Times New Roman"), "Liberation Serif");
  EXPECT_STREQ(ResolvedFontFamily("Arial"), "Liberation Sans");
  QFont serif("Liberation Serif");
  // Qt silently falls back to another family when the requested one is missing. Asking for the
  // family really in use makes a machine without the fonts fail here, and not just in the text
  // measurements below.
  EXPECT_EQ(QFontInfo(serif).family(), "Liberation Serif");
  QFont sans("Liberation Sans");
  EXPECT_EQ(QFontInfo(sans).family(), "Liberation Sans");
}

// The text is measured by its white background, which stands out from the black canvas while the
// black letters do not. A height of 14 starting on row 10 must therefore end on row 23, and 18 on
// row 27, whatever the letters look like.
TEST(CanvasTest, OpaqueTextFillsItsCellFromTheTopLeftCorner) {
  for (int height : {14, 18}) {
    Canvas canvas(200, 60);  // black
    canvas.SelectFont(FontSpec{"Times New Roman", height, 700, 0});
    canvas.TextOut(20, 10, "Time (t/T0)");
    const Box box = BoundsOfNot(canvas, kBlack);
    EXPECT_EQ(box.left, 20);
    EXPECT_EQ(box.top, 10);
    EXPECT_EQ(box.bottom, 10 + height - 1) << "cell height " << height;
    EXPECT_GT(box.right, 60);
    EXPECT_EQ(canvas.GetPixel(20, 10), kWhite);
  }
}

// H and g together give ink both high up and below the baseline. The cell covers rows 10 to 27.
TEST(CanvasTest, TransparentTextInksOnlyInsideItsCell) {
  WhiteCanvas w(200, 60);
  w.canvas.SetBackgroundMode(BackgroundMode::transparent);
  w.canvas.SelectFont(FontSpec{"Times New Roman", 18, 700, 0});
  w.canvas.TextOut(20, 10, "Hg");
  const Box box = BoundsOfNot(w.canvas, kWhite);
  EXPECT_GE(box.left, 20);
  EXPECT_GE(box.top, 10);
  EXPECT_LE(box.bottom, 10 + 17);
  // This also catches text that was not drawn at all: the box would then keep its inverted limits
  // and pass the three checks above.
  EXPECT_GE(box.bottom, 10 + 12);  // the descender of g reaches well below the baseline
  for (int y = box.top; y <= box.bottom; ++y)
    for (int x = box.left; x <= box.right; ++x) {
      const Rgb p = w.canvas.GetPixel(x, y);
      EXPECT_TRUE(p == kWhite || p == kBlack) << "antialiased pixel at " << x << "," << y;
    }
}

// Escapement is in tenths of a degree, so 900 is a quarter turn. The corner (150, 150) lies
// between pixels 149 and 150, so a turned cell either starts at 150 or ends at 149 along an axis.
TEST(CanvasTest, EscapementTurnsTextCounterClockwiseAboutItsCorner) {
  struct Case {
    int escapement;
    bool runsUp, runsRight;
  };
  for (const Case& c : {Case{900, true, false}, Case{-900, false, false}, Case{0, false, true}}) {
    Canvas canvas(300, 300);
    canvas.SelectFont(FontSpec{"Times New Roman", 18, 700, c.escapement});
    canvas.TextOut(150, 150, "Intensity (W)");
    const Box box = BoundsOfNot(canvas, kBlack);
    if (c.escapement == 900) {  // upward, the cell to the right of the line x = 150
      EXPECT_EQ(box.bottom, 149);
      EXPECT_LT(box.top, 100);
      EXPECT_EQ(box.left, 150);
      // After the turn the cell height of 18 runs across the columns, from 150 to 167.
      EXPECT_EQ(box.right, 150 + 17);
    } else if (c.escapement == -900) {  // downward, the cell to the left
      EXPECT_EQ(box.top, 150);
      EXPECT_GT(box.bottom, 200);
      EXPECT_EQ(box.right, 149);
    } else {
      EXPECT_EQ(box.top, 150);
      EXPECT_GT(box.right, 200);
    }
  }
}

TEST(CanvasTest, WindowCanvasDrawsIntoTheGivenImage) {
  QImage image(20, 10, QImage::Format_ARGB32);
  image.fill(QColor(239, 239, 239));
  {
    // The canvas draws on the caller's image and is gone before the pixels are read, so its
    // strokes must have reached the image by then.
    Canvas window(image);
    window.MoveTo(0, 0);
    window.LineTo(5, 0);
  }
  EXPECT_EQ(image.pixel(4, 0), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(5, 0), qRgb(239, 239, 239));
  QImage indexed(8, 8, QImage::Format_Grayscale8);
  indexed.fill(255);
  Canvas converted(indexed);
  // An image in an 8-bit grey format is converted in the caller's own variable, so its format
  // differs after the constructor while its colours are kept.
  EXPECT_EQ(indexed.format(), QImage::Format_RGB32);
  EXPECT_EQ(converted.GetPixel(1, 1), kWhite);
}

}  // namespace
