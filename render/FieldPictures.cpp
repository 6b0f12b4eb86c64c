#include "render/FieldPictures.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "render/DecibelPainters.h"
#include "render/PlotGeometry.h"
#include "render/RoundTicks.h"

namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kRed{255, 0, 0};

std::string Label(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", value);
  return text;
}

double PeakOf(const FieldPicture& picture) {
  if (picture.peak > 0) return picture.peak;
  double peak = 0.0;
  for (const auto& row : picture.traces)
    for (std::size_t k = 0; k < row.size() && k < picture.abscissa.size(); ++k)
      if (std::isfinite(picture.abscissa[k]) && row[k] > peak) peak = row[k];
  return peak;
}

// The samples with an abscissa, in its increasing order: (value, index).
std::vector<std::pair<double, std::size_t>> Ordered(const FieldPicture& picture) {
  std::vector<std::pair<double, std::size_t>> order;
  for (std::size_t k = 0; k < picture.abscissa.size(); ++k)
    if (std::isfinite(picture.abscissa[k])) order.emplace_back(picture.abscissa[k], k);
  // Non-finite abscissas had to be dropped first, because NaN has no place in an ordering and
  // would break the sort and the later binary search.
  std::sort(order.begin(), order.end());
  return order;
}

// The sample nearest to value in order.
std::size_t Nearest(const std::vector<std::pair<double, std::size_t>>& order, double value) {
  // Needs a non-empty order. The search finds the first entry not below value, and the one before
  // it wins only if strictly nearer: between 10 and 20, a value of 14 picks 10, but 15 picks 20.
  auto at = std::lower_bound(order.begin(), order.end(), std::pair{value, std::size_t{0}});
  if (at == order.end()) return order.back().second;
  if (at != order.begin() && value - std::prev(at)->first < at->first - value) --at;
  return at->second;
}

// The labels of one axis at round values (render/RoundTicks.h): across when
// across, else up; at most one label per 60 pixels across, 50 up.
void DrawRoundTicks(Canvas& canvas, const FieldArea& area, double from, double to, bool across) {
  const int length = across ? area.right - area.left : area.bottom - area.top;
  const RoundTicks ticks = RoundTicksOf(from, to, std::max(2, length / (across ? 60 : 50)));
  for (const double value : ticks.values) {
    const int at = static_cast<int>(std::lround((value - from) / (to - from) * length));
    if (at < 0 || at > length) continue;  // a tick rounded just outside the view
    const std::string text = RoundTickLabel(value, ticks.step);
    const int characters = static_cast<int>(text.size());
    if (across) {
      canvas.MoveTo(area.left + at, area.bottom);
      canvas.LineTo(area.left + at, area.bottom + 5);
      canvas.TextOut(area.left + at - 4 * characters, area.bottom + 8, text);
    } else {
      canvas.MoveTo(area.left - 5, area.bottom - at);
      canvas.LineTo(area.left, area.bottom - at);
      canvas.TextOut(area.left - 9 - 8 * characters, area.bottom - at - 7, text);
    }
  }
}

void Frame(Canvas& canvas, const FieldArea& area, const FieldPicture& picture, double from, double to,
           bool distanceAxis, double ordinateFrom, double ordinateTo, bool roundTicks = false) {
  canvas.SelectPen(Pen{PenStyle::solid, 1, kBlack});
  canvas.SelectBrush(Brush{kWhite});
  canvas.SelectFont(FontSpec{"Arial", 14, 400, 0});
  canvas.SetBackgroundMode(BackgroundMode::transparent);
  if (roundTicks) {
    DrawRoundTicks(canvas, area, from, to, true);
    DrawRoundTicks(canvas, area, ordinateFrom, ordinateTo, false);
  }
  for (int i = 0; i <= 4 && !roundTicks; ++i) {
    const int x = area.left + (area.right - area.left) * i / 4;
    const int y = area.bottom - (area.bottom - area.top) * i / 4;
    canvas.MoveTo(x, area.bottom);
    canvas.LineTo(x, area.bottom + 5);
    canvas.TextOut(x - 18, area.bottom + 8, Label(from + (to - from) * i / 4));
    canvas.MoveTo(area.left - 5, y);
    canvas.LineTo(area.left, y);
    canvas.TextOut(area.left - 52, y - 7, Label(ordinateFrom + (ordinateTo - ordinateFrom) * i / 4));
  }
  canvas.TextOut((area.left + area.right) / 2 - 55, area.bottom + 28, picture.abscissaTitle);
  canvas.TextOut(area.left, area.top - 24, distanceAxis ? picture.ordinateTitle : picture.valueTitle);
}

}  // namespace

// The wide right margin holds the colour bar and its labels. A canvas of 600 x 400 gives left 70,
// top 35, right 510 and bottom 345.
FieldArea FieldMapArea(int width, int height) { return {70, 35, width - 90, height - 55}; }

void FieldView(const FieldPicture& picture, double& from, double& to) {
  if (picture.viewTo > picture.viewFrom) {
    from = picture.viewFrom;
    to = picture.viewTo;
    return;
  }
  const auto order = Ordered(picture);
  from = to = 0.0;
  if (order.empty()) return;
  const double peak = PeakOf(picture);
  double lit0 = order.back().first, lit1 = order.front().first;
  // Above the floor: by a plain comparison with the floor's value, and by
  // the level itself only within a hair of it, so that the view is the one
  // the levels give without a logarithm for every sample of every trace.
  const double range = picture.decibelRange, floorValue = peak * std::pow(10.0, -range / 10);
  const auto lit = [&](double v) {
    if (!(peak > 0)) return false;
    if (v > floorValue * (1 + 1e-9)) return true;
    return v >= floorValue * (1 - 1e-9) && DecibelHeight(v, peak, range) > 0;
  };
  for (const auto& row : picture.traces)
    for (std::size_t k = 0; k < row.size() && k < picture.abscissa.size(); ++k)
      if (std::isfinite(picture.abscissa[k]) && lit(row[k])) {
        lit0 = std::min(lit0, picture.abscissa[k]);
        lit1 = std::max(lit1, picture.abscissa[k]);
      }
  if (!(lit1 > lit0)) {
    lit0 = order.front().first;
    lit1 = order.back().first;
  }
  const double margin = (lit1 - lit0) / 4;
  from = std::max(order.front().first, lit0 - margin);
  to = std::min(order.back().first, lit1 + margin);
}

namespace {

void FillWhite(Canvas& canvas) {
  canvas.SelectPen(Pen{PenStyle::solid, 1, kWhite});
  canvas.SelectBrush(Brush{kWhite});
  canvas.Rectangle(0, 0, canvas.Width(), canvas.Height());
}

// The map of picture in area with its axes: abscissa across, distance up.
// The row (of the first `traces`, whose distances rise) a pixel row shows at
// `height` (0 at the bottom, 1 at the top) of the rows' view: the nearest,
// or -1 beyond the rows by more than half a row's step.
int RowInView(const FieldPicture& picture, int traces, double height) {
  const double value = picture.rowsFrom + (picture.rowsTo - picture.rowsFrom) * height;
  const std::vector<double>& at = picture.distances;
  const std::size_t last = static_cast<std::size_t>(traces - 1);
  if (last == 0) return 0;  // one row: no step to reach beyond, it fills the view
  const double before = (at[1] - at[0]) / 2, after = (at[last] - at[last - 1]) / 2;
  if (value < at[0] - before || value > at[last] + after) return -1;
  const auto next = std::lower_bound(at.begin(), at.begin() + traces, value);
  if (next == at.begin()) return 0;
  if (next == at.begin() + traces) return traces - 1;
  const std::size_t j = static_cast<std::size_t>(next - at.begin());
  return static_cast<int>(value - at[j - 1] <= at[j] - value ? j - 1 : j);
}

void DrawMapWithAxes(Canvas& canvas, const FieldArea& area, const FieldPicture& picture, const FieldMapStyle& style) {
  const int w = area.right - area.left, h = area.bottom - area.top;
  double from = 0, to = 0;
  FieldView(picture, from, to);
  const auto order = Ordered(picture);
  const int traces = static_cast<int>(std::min(picture.traces.size(), picture.distances.size()));
  const double range = picture.decibelRange, peak = PeakOf(picture);
  const bool rowView = picture.rowsTo > picture.rowsFrom;
  if (!order.empty() && traces > 0 && to > from) {
    // At a pixel ratio above 1 the map is sampled at that many device
    // pixels per pixel, and drawn as a fine block.
    const bool fine = style.pixelRatio > 1.0 && style.pixelRatio <= 8.0;
    const int columns = fine ? static_cast<int>(std::lround(w * style.pixelRatio)) : w;
    const int rows = fine ? static_cast<int>(std::lround(h * style.pixelRatio)) : h;
    // A column beyond the samples (a view wider than the window) has no
    // light: the floor, not the edge sample drawn out across it.
    constexpr std::size_t kNoSample = static_cast<std::size_t>(-1);
    std::vector<std::size_t> sampleOfColumn(static_cast<std::size_t>(columns));
    for (int x = 0; x < columns; ++x) {
      const double value = from + (to - from) * (x + 0.5) / columns;
      sampleOfColumn[static_cast<std::size_t>(x)] =
          value < order.front().first || value > order.back().first ? kNoSample : Nearest(order, value);
    }
    // Drawn off screen and copied as one block, so that a vector picture
    // holds the map as one image rather than a strip per row.
    Canvas map(columns, rows);
    std::vector<Rgb> colours(static_cast<std::size_t>(columns));
    int shown = -1;  // the trace whose colours the row holds: neighbouring rows often show the same
    for (int y = 0; y < rows; ++y) {
      // Distance up: the bottom row is the input, the top one the output.
      const int trace = rowView ? RowInView(picture, traces, (rows - 1 - y + 0.5) / rows)
                                : std::clamp(static_cast<int>((rows - 1 - y) * static_cast<long long>(traces) / rows),
                                             0, traces - 1);
      if (trace < 0) {
        // Beyond the rows there is no light.
        if (shown != -2) std::fill(colours.begin(), colours.end(), MapColour(style.colourMap, 0.0, range));
        shown = -2;
        map.SetPixelRow(0, y, colours.data(), columns);
        continue;
      }
      const std::vector<double>& row = picture.traces[static_cast<std::size_t>(trace)];
      for (int x = 0; x < columns && trace != shown; ++x) {
        const std::size_t k = sampleOfColumn[static_cast<std::size_t>(x)];
        colours[static_cast<std::size_t>(x)] =
            MapColour(style.colourMap, k < row.size() ? DecibelHeight(row[k], peak, range) : 0.0, range);
      }
      shown = trace;
      map.SetPixelRow(0, y, colours.data(), columns);
    }
    if (fine)
      canvas.DrawFineBlock(area.left, area.top, w, h, map);
    else
      canvas.BitBlt(area.left, area.top, w, h, map, 0, 0);
  }
  canvas.SelectPen(Pen{PenStyle::solid, 1, kBlack});
  canvas.SelectBrush(Brush{});
  const double far = rowView ? picture.rowsTo : traces > 0 ? picture.distances[static_cast<std::size_t>(traces - 1)] : 0.0;
  const double near = rowView ? picture.rowsFrom : traces > 0 ? picture.distances.front() : 0.0;
  Frame(canvas, area, picture, from, to, true, near, far, style.roundTicks);
}

// The colour bar from barLeft, as high as area: the floor at the bottom, the
// peak (0 dB) at the top. One block, as the map is.
void DrawDecibelBar(Canvas& canvas, const FieldArea& area, int barLeft, double range, const FieldMapStyle& style) {
  const int h = area.bottom - area.top, barRight = barLeft + 15;
  Canvas bar(barRight - barLeft, h);
  std::vector<Rgb> colours(static_cast<std::size_t>(barRight - barLeft));
  for (int y = 0; y < h; ++y) {
    std::fill(colours.begin(), colours.end(),
              MapColour(style.colourMap, range * (h - 1 - y) / std::max(h - 1, 1), range));
    bar.SetPixelRow(0, y, colours.data(), static_cast<int>(colours.size()));
  }
  canvas.BitBlt(barLeft, area.top, barRight - barLeft, h, bar, 0, 0);
  if (style.roundTicks) {
    const RoundTicks ticks = RoundTicksOf(-range, 0.0, std::max(2, h / 50));
    for (const double value : ticks.values) {
      // No tick mark: beside a negative label it would read as a minus.
      const int y = area.bottom - static_cast<int>((value + range) / range * h);
      canvas.TextOut(barRight + 4, y - 7, RoundTickLabel(value, ticks.step));
    }
  }
  for (int i = 0; i <= 4 && !style.roundTicks; ++i) {
    const int y = area.bottom - h * i / 4;
    canvas.TextOut(barRight + 4, y - 7, Label(-range + range * i / 4));
  }
  canvas.TextOut(barLeft, area.top - 24, "dB");
}

// The value's title above the map and the map's frame.
void DrawTitleAndBox(Canvas& canvas, const FieldArea& area, const FieldPicture& picture) {
  // Centred over the map; over a narrower map, clear of the axis title at its
  // left while it still fits above the map (a map narrower still keeps it centred).
  constexpr int kAxisTitleRoom = 80, kValueTitleRoom = 140;
  int x = (area.left + area.right) / 2 - 70;
  if (x < area.left + kAxisTitleRoom && area.left + kAxisTitleRoom + kValueTitleRoom <= area.right)
    x = area.left + kAxisTitleRoom;
  canvas.TextOut(x, area.top - 24, picture.valueTitle);
  canvas.MoveTo(area.left, area.top);
  canvas.LineTo(area.right, area.top);
  canvas.LineTo(area.right, area.bottom);
  canvas.LineTo(area.left, area.bottom);
  canvas.LineTo(area.left, area.top);
}

}  // namespace

void PaintFieldMap(Canvas& canvas, const FieldPicture& picture, const FieldMapStyle& style) {
  FillWhite(canvas);
  const FieldArea area = FieldMapArea(canvas.Width(), canvas.Height());
  if (area.right - area.left < 20 || area.bottom - area.top < 20) return;
  DrawMapWithAxes(canvas, area, picture, style);
  DrawDecibelBar(canvas, area, area.right + 15, picture.decibelRange, style);
  DrawTitleAndBox(canvas, area, picture);
}

FieldMapPair FieldMapPairAreas(int width, int height) {
  // 70 pixels for the left map's labels, 75 between the maps for the right
  // one's, 90 at the right for the colour bar and its labels.
  const int mapWidth = (width - 70 - 75 - 90) / 2;
  return {{70, 35, 70 + mapWidth, height - 55}, {70 + mapWidth + 75, 35, 70 + 2 * mapWidth + 75, height - 55}};
}

void PaintSpectrumAndPulseMaps(Canvas& canvas, const FieldPicture& spectrum, const FieldPicture& pulse,
                               const FieldMapStyle& style) {
  FillWhite(canvas);
  const FieldMapPair areas = FieldMapPairAreas(canvas.Width(), canvas.Height());
  if (areas.spectrum.right - areas.spectrum.left < 20 || areas.spectrum.bottom - areas.spectrum.top < 20) return;
  DrawMapWithAxes(canvas, areas.spectrum, spectrum, style);
  DrawMapWithAxes(canvas, areas.pulse, pulse, style);
  // Both maps are in dB below their own peak, down to the same floor: one bar.
  DrawDecibelBar(canvas, areas.pulse, areas.pulse.right + 15, spectrum.decibelRange, style);
  DrawTitleAndBox(canvas, areas.spectrum, spectrum);
  DrawTitleAndBox(canvas, areas.pulse, pulse);
}

void PaintFieldOutput(Canvas& canvas, const FieldPicture& picture, bool decibel, bool roundTicks) {
  const int width = canvas.Width(), height = canvas.Height();
  canvas.SelectPen(Pen{PenStyle::solid, 1, kWhite});
  canvas.SelectBrush(Brush{kWhite});
  canvas.Rectangle(0, 0, width, height);
  const FieldArea area{70, 35, width - 30, height - 55};
  if (area.right - area.left < 20 || area.bottom - area.top < 20) return;
  double from = 0, to = 0;
  FieldView(picture, from, to);
  const auto order = Ordered(picture);
  const double range = picture.decibelRange, peak = PeakOf(picture);
  double outputPeak = 0.0;
  if (!picture.traces.empty())
    for (const auto& [value, k] : order)
      if (k < picture.traces.back().size()) outputPeak = std::max(outputPeak, picture.traces.back()[k]);
  const double top = decibel ? 0.0 : outputPeak, bottom = decibel ? -range : 0.0;
  canvas.SelectPen(Pen{PenStyle::solid, 1, kBlack});
  canvas.Rectangle(area.left, area.top, area.right + 1, area.bottom + 1);
  Frame(canvas, area, picture, from, to, false, bottom, top, roundTicks);
  if (order.empty() || picture.traces.empty() || !(to > from) || !(peak > 0)) return;
  const std::vector<double>& row = picture.traces.back();
  std::vector<CanvasPoint> points;
  for (const auto& [value, k] : order) {
    if (value < from || value > to || k >= row.size()) continue;
    const double fraction = decibel ? DecibelHeight(row[k], peak, range) / range
                                    : (outputPeak > 0 ? row[k] / outputPeak : 0.0);
    points.push_back({area.left + static_cast<int>((value - from) / (to - from) * (area.right - area.left)),
                      area.bottom - static_cast<int>(std::clamp(fraction, 0.0, 1.0) * (area.bottom - area.top))});
  }
  canvas.SelectPen(Pen{PenStyle::solid, 2, kRed});
  canvas.Polyline(points.data(), static_cast<int>(points.size()));
}

void PaintFieldOutputs(Canvas& canvas, const std::vector<const FieldPicture*>& pictures,
                       const std::vector<std::string>& names, bool decibel, bool roundTicks) {
  const int width = canvas.Width(), height = canvas.Height();
  canvas.SelectPen(Pen{PenStyle::solid, 1, kWhite});
  canvas.SelectBrush(Brush{kWhite});
  canvas.Rectangle(0, 0, width, height);
  const FieldArea area{70, 35, width - 30, height - 55};
  if (area.right - area.left < 20 || area.bottom - area.top < 20 || pictures.empty()) return;
  // The view over all outputs; the levels below the highest peak of all of
  // them, so that a weaker run lies lower, as it is.
  double from = 0, to = 0, peak = 0, outputPeak = 0;
  for (std::size_t p = 0; p < pictures.size(); ++p) {
    double a = 0, b = 0;
    FieldView(*pictures[p], a, b);
    if (!(b > a)) continue;
    from = to > from ? std::min(from, a) : a;
    to = std::max(to, b);
    peak = std::max(peak, PeakOf(*pictures[p]));
    if (!pictures[p]->traces.empty())
      for (std::size_t k = 0; k < pictures[p]->traces.back().size() && k < pictures[p]->abscissa.size(); ++k)
        if (std::isfinite(pictures[p]->abscissa[k])) outputPeak = std::max(outputPeak, pictures[p]->traces.back()[k]);
  }
  const double range = pictures.front()->decibelRange;
  const double top = decibel ? 0.0 : outputPeak, bottom = decibel ? -range : 0.0;
  canvas.SelectPen(Pen{PenStyle::solid, 1, kBlack});
  canvas.Rectangle(area.left, area.top, area.right + 1, area.bottom + 1);
  Frame(canvas, area, *pictures.front(), from, to, false, bottom, top, roundTicks);
  if (!(to > from) || !(peak > 0)) return;
  // Colours told apart in print and by colour-blind readers (Okabe and Ito).
  constexpr Rgb kLineColours[] = {{213, 94, 0}, {0, 114, 178}, {0, 158, 115}, {204, 121, 167},
                                  {230, 159, 0}, {86, 180, 233}, {0, 0, 0}};
  constexpr std::size_t kColours = sizeof kLineColours / sizeof kLineColours[0];
  for (std::size_t p = 0; p < pictures.size(); ++p) {
    const FieldPicture& picture = *pictures[p];
    if (picture.traces.empty()) continue;
    const std::vector<double>& row = picture.traces.back();
    std::vector<CanvasPoint> points;
    for (const auto& [value, k] : Ordered(picture)) {
      if (value < from || value > to || k >= row.size()) continue;
      const double fraction = decibel ? DecibelHeight(row[k], peak, range) / range
                                      : (outputPeak > 0 ? row[k] / outputPeak : 0.0);
      points.push_back({area.left + static_cast<int>((value - from) / (to - from) * (area.right - area.left)),
                        area.bottom - static_cast<int>(std::clamp(fraction, 0.0, 1.0) * (area.bottom - area.top))});
    }
    canvas.SelectPen(Pen{PenStyle::solid, 2, kLineColours[p % kColours]});
    canvas.Polyline(points.data(), static_cast<int>(points.size()));
  }
  // The legend, top right inside the plot: a stroke of each colour and the name.
  std::size_t longest = 0;
  for (const std::string& name : names) longest = std::max(longest, name.size());
  const int boxWidth = 40 + 8 * static_cast<int>(longest), lineHeight = 18;
  const int left = std::max(area.left + 4, area.right - 8 - boxWidth), topEdge = area.top + 8;
  canvas.SelectPen(Pen{PenStyle::solid, 1, kBlack});
  canvas.SelectBrush(Brush{kWhite});
  canvas.Rectangle(left, topEdge, area.right - 8, topEdge + 6 + lineHeight * static_cast<int>(names.size()));
  canvas.SelectFont(FontSpec{"Arial", 14, 400, 0});
  canvas.SetBackgroundMode(BackgroundMode::transparent);
  for (std::size_t p = 0; p < names.size(); ++p) {
    const int y = topEdge + 4 + lineHeight * static_cast<int>(p);
    canvas.SelectPen(Pen{PenStyle::solid, 2, kLineColours[p % kColours]});
    canvas.MoveTo(left + 6, y + 8);
    canvas.LineTo(left + 30, y + 8);
    canvas.TextOut(left + 36, y, names[p]);
  }
}
