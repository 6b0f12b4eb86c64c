/*
 * Paints the views of a model document and turns pixels back into data for the read-out, zoom and
 * pan. PaintModelView chooses the picture for the state's kind and hands it to the render
 * painters; PointOfView finds the map under a pixel, takes its visible range from ViewOfMap and
 * derives abscissa, trace and level. ZoomToDrag and Pan build on these and change the state's zoom
 * ranges, which show at the next paint. The document's pictures are shared and altered in place
 * (view ranges, and during a paint titles and trace order), so calls on one document must not
 * overlap.
 */
#include "modelwindow/ModelView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "model/RunDescription.h"
#include "modelwindow/ModelSpectrogram.h"
#include "render/PaintCoherence.h"
#include "render/PictureFile.h"
#include "render/PictureScale.h"
#include "run/NearestTrace.h"

namespace {

FieldMapStyle StyleOf(const ModelViewState& state, double pixelRatio) {
  return PictureMapStyle(state.colourMap, state.roundTicks, pixelRatio);
}

// The trace shown put last for the duration of a paint (the output painter
// draws the last trace; the levels stay below the peak of all of them).
class ShownLast {
 public:
  ShownLast(FieldPicture& picture, int trace) : m_picture(picture), m_trace(trace) { Swap(); }
  // Restores the order however the scope is left. A swap is its own inverse, so this holds as long
  // as the traces are not added to or removed in between.
  ~ShownLast() { Swap(); }
  ShownLast(const ShownLast&) = delete;
  ShownLast& operator=(const ShownLast&) = delete;

 private:
  void Swap() {
    // With no traces, size() - 1 wraps to the largest value, and the test below returns before it
    // serves as an index. A trace of -1 turns into a huge index in the same way and is left alone,
    // as is a trace that is already last.
    const std::size_t last = m_picture.traces.size() - 1, t = static_cast<std::size_t>(m_trace);
    if (m_picture.traces.empty() || t >= last) return;
    std::swap(m_picture.traces[t], m_picture.traces[last]);
    // Distances move along only when there is one for each trace, so that both lists stay in step.
    if (m_picture.distances.size() == m_picture.traces.size())
      std::swap(m_picture.distances[t], m_picture.distances[last]);
  }
  FieldPicture& m_picture;
  int m_trace;
};

// Wraps a plain list of values as a picture with a single trace over distance, drawn on a linear
// scale, so that the output painter can be used for it.
void PaintSeries(Canvas& canvas, const ModelDocument& document, const std::vector<double>& values,
                 const std::string& title, bool roundTicks) {
  FieldPicture series;
  series.abscissa = document.pulse.distances;
  series.traces = {values};
  series.distances = {0.0};
  // front() and back() need at least one distance; without any, the view range keeps its defaults.
  if (!series.abscissa.empty()) {
    series.viewFrom = series.abscissa.front();
    series.viewTo = series.abscissa.back();
  }
  series.abscissaTitle = "Distance (m)";
  series.valueTitle = title;
  PaintFieldOutput(canvas, series, false, roundTicks);
}

// The abscissa title is the one mark of physical units here. If its text changes where the
// document is made, the per-wavelength spectra, the nm and ps units and the THz read-out are all
// switched off.
bool Physical(const ModelDocument& document) { return document.spectrum.abscissaTitle == "Wavelength (nm)"; }

// The spectra the spectrum map shows: per unit wavelength when asked (and
// there are wavelengths), as zova-run's --spectral-density wavelength.
FieldPicture& SpectrumMapOf(ModelDocument& document, const ModelViewState& state) {
  // A request for wavelength density is ignored when the abscissa is not a wavelength.
  if (!state.perWavelength || !Physical(document)) return document.spectrum;
  return const_cast<FieldPicture&>(SpectrumPerWavelength(document));
}

// The view of map 0 (spectrum) or 1 (pulse): the zoom, or where the light is.
void ViewOfMap(ModelDocument& document, const ModelViewState& state, int map, double& from, double& to) {
  // The spectrogram (map 2) shares the zoom of the spectrum map, so zooming one zooms the other.
  from = map != 1 ? state.spectrumFrom : state.pulseFrom;
  to = map != 1 ? state.spectrumTo : state.pulseTo;
  // Equal limits stand for no zoom, and only then is the range worked out from the light.
  if (to > from) return;
  // Has to return before litViews, which is indexed with 0 or 1 from here on.
  if (map == 2) {
    std::string error;
    FieldView(SpectrogramMap(document, state, error), from, to);
    return;
  }
  ModelDocument::LitView& lit = document.litViews[map];
  const bool perWavelength = map == 0 && state.perWavelength && Physical(document);
  // The lit range depends on the decibel range and, for the spectrum, on the density; it is kept
  // until one of them changes.
  if (lit.range != state.decibelRange || lit.perWavelength != perWavelength) {
    FieldPicture& picture = map == 0 ? SpectrumMapOf(document, state) : document.pulse;
    // Clears the zoom an earlier paint may have left in the picture, so that FieldView looks for
    // the light instead. The next paint sets the view again.
    picture.viewFrom = picture.viewTo = 0.0;
    picture.decibelRange = state.decibelRange;
    FieldView(picture, lit.from, lit.to);
    lit.range = state.decibelRange;
    lit.perWavelength = perWavelength;
  }
  from = lit.from;
  to = lit.to;
}

void SetView(FieldPicture& picture, double from, double to, double range) {
  picture.viewFrom = from;
  picture.viewTo = to;
  picture.decibelRange = range;
}

}  // namespace

bool HasView(const ModelDocument& document, ModelViewKind kind) {
  if (kind == ModelViewKind::energy) return !document.energy.empty();
  if (kind == ModelViewKind::photonNumber) return !document.photonNumber.empty();
  if (kind == ModelViewKind::spectrogram) return HasSpectrogram(document);
  if (kind == ModelViewKind::coherence) return document.coherence.has_value();
  // The other kinds need no more than one trace.
  return document.TraceCount() > 0;
}

int ShownTrace(const ModelDocument& document, const ModelViewState& state) {
  const int last = document.TraceCount() - 1;
  // With 5 traces, both -1 and 7 give trace 4, the output. With no traces the result is -1, so
  // callers must check before they index with it.
  return state.trace < 0 || state.trace > last ? last : state.trace;
}

void PaintModelView(Canvas& canvas, ModelDocument& document, const ModelViewState& state, double pixelRatio) {
  // Brings both shared pictures up to the state before any case draws them. The per-wavelength
  // spectrum is a picture of its own, so the cases that use it set its view themselves.
  SetView(document.spectrum, state.spectrumFrom, state.spectrumTo, state.decibelRange);
  SetView(document.pulse, state.pulseFrom, state.pulseTo, state.decibelRange);
  const FieldMapStyle style = StyleOf(state, pixelRatio);
  const bool physical = Physical(document);
  switch (state.kind) {
    case ModelViewKind::maps:
    case ModelViewKind::spectrumMap: {
      FieldPicture& spectrum = SpectrumMapOf(document, state);
      SetView(spectrum, state.spectrumFrom, state.spectrumTo, state.decibelRange);
      if (state.kind == ModelViewKind::maps)
        PaintSpectrumAndPulseMaps(canvas, spectrum, document.pulse, style);
      else
        PaintFieldMap(canvas, spectrum, style);
      return;
    }
    case ModelViewKind::pulseMap:
      PaintFieldMap(canvas, document.pulse, style);
      return;
    case ModelViewKind::spectrum:
    case ModelViewKind::pulse: {
      const bool spectral = state.kind == ModelViewKind::spectrum;
      const bool perWavelength = spectral && physical && state.perWavelength;
      FieldPicture& picture = perWavelength ? const_cast<FieldPicture&>(SpectrumPerWavelength(document))
                                            : spectral ? document.spectrum : document.pulse;
      if (perWavelength) SetView(picture, state.spectrumFrom, state.spectrumTo, state.decibelRange);
      // The axis title is replaced only for this paint and put back afterwards, because the
      // picture belongs to the document and other views use it too.
      const std::string title = picture.valueTitle;
      picture.valueTitle =
          perWavelength ? (state.decibel ? "Spectral density per nm (dB)" : "Spectral density (W ps/nm)")
          : spectral    ? (state.decibel ? "Spectral density (dB)"
                                         : physical ? "Spectral density (W ps^2)" : "Spectral density")
                        : (state.decibel ? "Intensity (dB)" : physical ? "Power (W)" : "Power");
      {
        // The inner block ends the swap straight after the paint, so the traces are back in order
        // of distance before anything else reads them.
        const ShownLast shown(picture, ShownTrace(document, state));
        PaintFieldOutput(canvas, picture, state.decibel, state.roundTicks);
      }
      picture.valueTitle = title;
      return;
    }
    case ModelViewKind::spectrogram: {
      std::string error;
      // No SetView is needed: the map is made with the state's zoom and range already in it.
      PaintFieldMap(canvas, SpectrogramMap(document, state, error), style);
      if (!error.empty()) {
        // Why the map is empty, inside it.
        const FieldArea area = FieldMapArea(canvas.Width(), canvas.Height());
        canvas.SelectFont(FontSpec{"Arial", 14, 400, 0});
        canvas.SetBackgroundMode(BackgroundMode::transparent);
        canvas.TextOut(area.left + 10, area.top + 10, "No spectrogram: " + error);
      }
      return;
    }
    case ModelViewKind::coherence:
      if (document.coherence) PaintCoherence(canvas, *document.coherence);
      return;
    case ModelViewKind::energy:
      PaintSeries(canvas, document, document.energy, "Energy (" + document.energyUnit + ")", state.roundTicks);
      return;
    case ModelViewKind::photonNumber:
      PaintSeries(canvas, document, document.photonNumber, "Photon number", state.roundTicks);
      return;
    case ModelViewKind::compareSpectra:
    case ModelViewKind::comparePulses: {
      const bool spectral = state.kind == ModelViewKind::compareSpectra;
      const bool perWavelength = spectral && physical && state.perWavelength;
      // Picks the same sort of picture from each document, so that like is compared with like.
      const auto pictureOf = [&](const ModelDocument& d) -> const FieldPicture& {
        return perWavelength ? SpectrumPerWavelength(d) : spectral ? d.spectrum : d.pulse;
      };
      if (perWavelength)
        SetView(const_cast<FieldPicture&>(SpectrumPerWavelength(document)), state.spectrumFrom, state.spectrumTo,
                state.decibelRange);
      // This document comes first; its abscissa title is the one the others must match.
      std::vector<const FieldPicture*> pictures{&pictureOf(document)};
      std::vector<std::string> names{document.name};
      // Only files over the same abscissa (wavelength or frequency) compare.
      for (const ModelDocument* other : state.compared) {
        const FieldPicture& picture = pictureOf(*other);
        // This document is skipped if it is in the compared list, since it has its place already.
        if (other == &document || picture.abscissaTitle != pictures.front()->abscissaTitle) continue;
        pictures.push_back(&picture);
        names.push_back(other->name);
      }
      auto& own = const_cast<FieldPicture&>(pictureOf(document));
      const std::string title = own.valueTitle;
      own.valueTitle = perWavelength ? (state.decibel ? "Spectral density per nm (dB)" : "Spectral density per nm")
                       : spectral    ? (state.decibel ? "Spectral density (dB)" : "Spectral density")
                                     : (state.decibel ? "Intensity (dB)" : "Power");
      PaintFieldOutputs(canvas, pictures, names, state.decibel, state.roundTicks);
      own.valueTitle = title;
      return;
    }
  }
}

void DefaultPictureSize(ModelViewKind kind, int& width, int& height) {
  width = kind == ModelViewKind::maps ? kMapPairWidth : kPlotWindowWidth;
  height = kind == ModelViewKind::maps ? kMapPairHeight : kPlotWindowHeight;
}

QByteArray ModelViewPicture(ModelDocument& document, const ModelViewState& state, int width, int height,
                            PictureFormat format) {
  // The scale handed to the callback serves as the pixel ratio, so the map style follows the
  // picture's scale as it follows the screen's in the window.
  return ScaledPictureFile([&](Canvas& canvas, double scale) { PaintModelView(canvas, document, state, scale); },
                           Rgb{255, 255, 255}, width, height, format);
}

namespace {

bool Inside(const FieldArea& area, int x, int y) {
  // Right and bottom edges are excluded, so an accepted pixel gives a column from 0 to width - 1
  // and a row from 0 to height - 1, as PointOfView's arithmetic expects.
  return x >= area.left && x < area.right && y >= area.top && y < area.bottom;
}

// The map areas of a view and the picture each shows.
int MapAt(const ModelViewState& state, int width, int height, int x, int y, FieldArea& area) {
  // The result is 0 for the spectrum, 1 for the pulse, 2 for the spectrogram and -1 for no map;
  // area may be used only when it is not negative. The comma in the returns sets area first and
  // then yields the index.
  if (state.kind == ModelViewKind::maps) {
    const FieldMapPair pair = FieldMapPairAreas(width, height);
    if (Inside(pair.spectrum, x, y)) return area = pair.spectrum, 0;
    if (Inside(pair.pulse, x, y)) return area = pair.pulse, 1;
    return -1;
  }
  // Line plots have no map area, so they give no read-out and cannot be zoomed by dragging.
  if (state.kind != ModelViewKind::spectrumMap && state.kind != ModelViewKind::pulseMap &&
      state.kind != ModelViewKind::spectrogram)
    return -1;
  area = FieldMapArea(width, height);
  if (!Inside(area, x, y)) return -1;
  return state.kind == ModelViewKind::spectrumMap ? 0 : state.kind == ModelViewKind::pulseMap ? 1 : 2;
}

}  // namespace

std::optional<ModelViewPoint> PointOfView(ModelDocument& document, const ModelViewState& state, int width,
                                          int height, int x, int y) {
  FieldArea area;
  const int map = MapAt(state, width, height, x, y, area);
  if (map < 0) return std::nullopt;
  std::string error;
  const FieldPicture& picture = map == 0   ? SpectrumMapOf(document, state)
                                : map == 1 ? document.pulse
                                           : SpectrogramMap(document, state, error);
  double from = 0, to = 0;
  // Takes the zoom, or the lit range when there is none, so that the pixel is read against the
  // range on display.
  ViewOfMap(document, state, map, from, to);
  // The smaller count keeps a trace index valid in both lists. The empty map of a failed
  // spectrogram ends here too.
  const int traces = static_cast<int>(std::min(picture.traces.size(), picture.distances.size()));
  if (!(to > from) || traces == 0) return std::nullopt;
  ModelViewPoint point;
  point.map = map;
  // Adding 0.5 takes the pixel's centre: in an area 100 pixels wide showing 800 to 900, the first
  // column reads 800.5 and the last 899.5.
  point.abscissa = from + (to - from) * (x - area.left + 0.5) / (area.right - area.left);
  // Rows are counted from the top while distance grows upwards, hence rows - 1 - row below.
  const int rows = area.bottom - area.top, row = y - area.top;
  bool beyond = false;  // past the traces of a run that goes on (or was stopped)
  if (picture.rowsTo > picture.rowsFrom) {
    // The rows span a distance of their own: the trace nearest the pixel's.
    const double z = picture.rowsFrom + (picture.rowsTo - picture.rowsFrom) * (rows - 1 - row + 0.5) / rows;
    point.trace = NearestTrace(picture.distances, z);
    const double last = picture.distances[static_cast<std::size_t>(traces - 1)];
    // A point counts as beyond once it is more than half the last spacing past the last trace.
    // With traces at 0, 0.1 and 0.2 m that is above 0.25 m. A single trace has no spacing, so
    // nothing is beyond it.
    const double step = traces > 1 ? last - picture.distances[static_cast<std::size_t>(traces - 2)] : 0.0;
    beyond = traces > 1 && z > last + step / 2;
    // Beyond the traces the pixel's own distance is reported, while the trace index remains the
    // nearest one.
    point.distance = beyond ? z : picture.distances[static_cast<std::size_t>(point.trace)];
  } else {
    // Shares the rows out evenly: with 4 traces over 200 rows, the bottom row gives 0 * 4 / 200 =
    // 0 and the top row 199 * 4 / 200 = 3. The product is taken in long long so that it cannot
    // overflow an int.
    point.trace = std::clamp(static_cast<int>((rows - 1 - row) * static_cast<long long>(traces) / rows), 0, traces - 1);
    point.distance = picture.distances[static_cast<std::size_t>(point.trace)];
  }
  // The sample nearest the abscissa, and its level below the map's peak.
  const double peak = map == 0 ? (&picture == &document.spectrum ? document.spectrumPeak
                                                                 : document.spectrumPerWavelengthPeak)
                     : map == 1 ? document.pulsePeak
                                : picture.peak;
  // A plain scan, which needs no ordering of the abscissa; of two equally near samples the first
  // is kept.
  std::size_t nearest = 0;
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t k = 0; k < picture.abscissa.size(); ++k) {
    const double d = std::abs(picture.abscissa[k] - point.abscissa);
    if (d < best) best = d, nearest = k;
  }
  const auto& values = picture.traces[static_cast<std::size_t>(point.trace)];
  // A trace shorter than the abscissa counts as dark where it has no value.
  const double value = nearest < values.size() ? values[nearest] : 0.0;
  // A value of a hundredth of the peak gives -20 dB. Minus infinity marks no light, which also
  // keeps the logarithm away from zero; ReadoutText tests for it.
  point.decibel = !beyond && peak > 0 && value > 0 ? 10 * std::log10(value / peak)
                                                   : -std::numeric_limits<double>::infinity();
  // The spectrogram's rows are delays of one trace: a point on it is at the trace shown.
  if (map == 2) point.trace = ShownTrace(document, state);
  return point;
}

std::string ReadoutText(const ModelDocument& document, const ModelViewPoint& point) {
  const bool physical = Physical(document);
  // Maps 0 and 2 both have a spectral abscissa; only the pulse map runs over time.
  const char* unit = point.map != 1 ? (physical ? " nm" : " /T0") : (physical ? " ps" : " T0");
  // The spectrogram's rows are delays, the maps' distances.
  const char* rows = point.map == 2 ? " ps" : " m";
  char text[200];
  // used is the length so far: each later part is written at that offset and limited to the room
  // left. For 1000 nm the frequency part reads 299.79 THz, as nm per ps divided by nm gives THz.
  int used = std::snprintf(text, sizeof text, "%.5g%s", point.abscissa, unit);
  // A wavelength also as its optical frequency, c / lambda.
  if (physical && point.map != 1 && point.abscissa > 0)
    used += std::snprintf(text + used, sizeof text - static_cast<std::size_t>(used), " (%.5g THz)",
                          kSpeedOfLightNmPerPs / point.abscissa);
  // A level of minus infinity from PointOfView is worded as no light instead of being printed as a
  // number.
  if (std::isfinite(point.decibel))
    std::snprintf(text + used, sizeof text - static_cast<std::size_t>(used), ", %.4g%s, %.1f dB", point.distance, rows,
                  point.decibel);
  else
    std::snprintf(text + used, sizeof text - static_cast<std::size_t>(used), ", %.4g%s, no light", point.distance, rows);
  return text;
}

bool ZoomToDrag(ModelDocument& document, ModelViewState& state, int width, int height, int x0, int x1, int y) {
  // A drag of less than 4 pixels leaves the zoom as it is.
  if (std::abs(x1 - x0) < 4) return false;
  // The left end decides which map is zoomed, whichever way the drag went, so it must lie inside a
  // map.
  const auto a = PointOfView(document, state, width, height, std::min(x0, x1), y);
  FieldArea area;
  const int map = MapAt(state, width, height, std::min(x0, x1), y, area);
  if (!a || map < 0) return false;
  // A drag that runs past the right edge stops at the last pixel inside: with area.right at 460,
  // an end at 500 becomes 459. This also keeps a drag begun on one map of the pair from reaching
  // the other.
  const int right = std::min(std::max(x0, x1), area.right - 1);
  // Both ends are read before the state is written, because PointOfView depends on the current
  // zoom.
  const auto b = PointOfView(document, state, width, height, right, y);
  if (!b || b->map != a->map || !(b->abscissa > a->abscissa)) return false;
  (a->map != 1 ? state.spectrumFrom : state.pulseFrom) = a->abscissa;
  (a->map != 1 ? state.spectrumTo : state.pulseTo) = b->abscissa;
  return true;
}

void Pan(ModelDocument& document, ModelViewState& state, int map, double fraction) {
  double& from = map != 1 ? state.spectrumFrom : state.pulseFrom;
  double& to = map != 1 ? state.spectrumTo : state.pulseTo;
  double a = 0, b = 0;
  // Starts from the visible range, so panning a map without a zoom turns its lit range into a
  // fixed zoom.
  ViewOfMap(document, state, map, a, b);
  // Without a usable range the state stays as it is.
  if (!(b > a)) return;
  // The width of the view is kept: 800 to 900 with a fraction of 0.1 becomes 810 to 910. The shift
  // is not limited to the data's range.
  const double shift = (b - a) * fraction;
  from = a + shift;
  to = b + shift;
}

void ResetZoom(ModelViewState& state) {
  // Equal limits mean no zoom, so each map goes back to where its light is, the spectrogram
  // through the spectrum's range.
  state.spectrumFrom = state.spectrumTo = state.pulseFrom = state.pulseTo = 0.0;
}
