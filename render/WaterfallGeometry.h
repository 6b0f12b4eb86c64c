#pragma once
// The oblique box of the waterfall: projection lengths, corners, wall grid,
// trace polygons, label and title positions and the titles' escapements.
// Client coordinates throughout (the waterfall's canvas is the client area).
#include <array>
#include <vector>

#include "platform/Canvas.h"
#include "plotmodel/PlotModel.h"
#include "render/PlotGeometry.h"

// pi taken as 3.1415926: degrees to radians, and radians to tenths of a degree.
inline constexpr double kDegreeToRadian = 0.017453292222222222;
inline constexpr double kRadianToEscapement = 572.9578049044296;

// a = H cos^2(phi): height of the walls; b = (H div 2) sin^2(phi): the drop
// from the back corner of the floor to its side corners; s = W cos^2(theta):
// the width of the left back wall.
struct WaterfallProjection {
  double a = 0, b = 0, s = 0;
};
WaterfallProjection ProjectWaterfall(int width, int height, double theta, double phi);

// The three faces, four points each, in drawing order.
struct WaterfallBox {
  std::array<CanvasPoint, 4> leftWall, rightWall, floor;
};
WaterfallBox WaterfallBoxOf(const PlotArea& area, const WaterfallProjection& p);

// The dotted wall grid: for i = 1, 2, 3 the left wall's vertical and across
// lines, then the right wall's vertical and across lines.
struct GridLine {
  CanvasPoint from, to;
};
std::array<GridLine, 12> WaterfallWallGrid(const PlotArea& area, const WaterfallProjection& p);

// Where trace k stands: the foot (xb, yb) of its first sample in view, at the
// fraction d / (M - 1), d = M - 1 - k, of the way from L to F. A single trace
// (M = 1) stands at L.
struct TraceFoot {
  double x = 0, y = 0;
};
TraceFoot WaterfallTraceFoot(int trace, int traceCount, const PlotArea& area, const WaterfallProjection& p);

// The n + 2 points of trace k's polygon (n = P1 - P0): the foot of P0, the
// foot of P1 - 1, then the samples from P1 - 1 back to P0 at
// (xb + f s, yb - f b - a v / Vpk), f = (n - 1 - i) / (n - 1). With a single
// sample in view (n = 1) the sample axis has no length: the sample stands at
// the front edge (f = 0) and both feet are the same point, so the trace is a
// vertical stick of its value.
void WaterfallTracePolygon(const std::vector<double>& values, int firstPoint, int endPoint, TraceFoot foot,
                           const WaterfallProjection& p, double peak, CanvasPoint* points);

// The offsets f s and f b of every sample position i along the sample axis,
// the same for every trace: worked out once per paint.
struct WaterfallSampleAxis {
  std::vector<double> alongS, alongB;
};
WaterfallSampleAxis MakeWaterfallSampleAxis(int samplesInView, const WaterfallProjection& p);
// The same polygon as above, with the offsets taken from the sample axis.
void WaterfallTracePolygon(const std::vector<double>& values, int firstPoint, int endPoint, TraceFoot foot,
                           const WaterfallSampleAxis& axis, const WaterfallProjection& p, double peak,
                           CanvasPoint* points);

// Labels of position i = 0 .. 4 along the edges L-F (distance), R-F (abscissa)
// and the left wall (intensity), and the data each shows.
double WaterfallLabelRow(int i, const PlotArea& area, const WaterfallProjection& p);  // yL
int WaterfallDistanceLabelTrace(int i, int traceCount);                            // ceil((M-1)(4-i)/4)
int WaterfallAbscissaLabelSample(int i, int firstPoint, int endPoint);             // P0 + ceil((P1-P0-1)(4-i)/4)
CanvasPoint WaterfallDistanceLabelAt(int i, const PlotArea& area, const WaterfallProjection& p, double phi);
CanvasPoint WaterfallAbscissaLabelAt(int i, const PlotArea& area, const WaterfallProjection& p, double theta);
CanvasPoint WaterfallIntensityLabelAt(int i, const PlotArea& area, const WaterfallProjection& p);
CanvasPoint WaterfallAnglesAt(const PlotArea& area);

// e1 = trunc(atan2(b, s) E): the abscissa title runs parallel to F-R.
int AbscissaTitleEscapement(const WaterfallProjection& p);
// e2 = trunc(-atan(b / (W - 1 - s)) E), -900 when theta is exactly 0.
int DistanceTitleEscapement(const WaterfallProjection& p, int width, double theta);
CanvasPoint WaterfallAbscissaTitleAt(const PlotArea& area, const WaterfallProjection& p, double theta,
                                     PlotDomain domain);
CanvasPoint WaterfallDistanceTitleAt(const PlotArea& area, const WaterfallProjection& p);
