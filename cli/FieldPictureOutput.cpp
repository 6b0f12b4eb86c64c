/*
 * Turns the picture options of the command line into a request and a view, and paints pictures
 * from a run's traces. The Parse functions return an error text, or nullopt once they have stored
 * what they read. ResolveFieldView has to follow the parsing and precede the drawing, since it
 * fills in the run's choices where no option was given. WriteFieldPicture makes linear intensities
 * of the complex traces and hands a paint callback to WritePaintedPicture; a spectrogram goes
 * through MakeSpectrogram instead. The notes and warnings are returned as text for the caller and
 * stop nothing themselves.
 */
#include "cli/FieldPictureOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cli/ModelResultsFile.h"
#include "cli/PictureOutput.h"
#include "cli/PlotPictures.h"
#include "common/QuotedInput.h"
#include "processing/Wavelength.h"
#include "parameters/RealFormat.h"
#include "processing/SpectralDensity.h"
#include "render/FieldPictures.h"
#include "render/PictureScale.h"
#include "render/SpectrogramPicture.h"

namespace {

struct KindName {
  const char* name;
  FieldPictureKind kind;
};
constexpr KindName kKinds[] = {{"spectrum-map", FieldPictureKind::spectrumMap},
                               {"pulse-map", FieldPictureKind::pulseMap},
                               {"output-spectrum", FieldPictureKind::outputSpectrum},
                               {"output-pulse", FieldPictureKind::outputPulse},
                               {"spectrum-and-pulse-maps", FieldPictureKind::spectrumAndPulseMaps},
                               {"coherence", FieldPictureKind::coherence}};

// The picture of the spectra (over wavelength) or of the fields (over delay).
FieldPicture PictureOf(const RunTraces& traces, const FieldPictureView& view, bool spectral, bool map) {
  // A negative sample count is taken as none; cast directly it would become a huge size.
  const std::size_t n = static_cast<std::size_t>(std::max(traces.samples, 0));
  // Appends one row of |A|^2 per trace to out. The reference from emplace_back is used within its
  // own turn of the loop, since the next one may move the rows.
  const auto intensities = [&](const std::vector<const Complex*>& rows, std::vector<std::vector<double>>& out) {
    for (const Complex* row : rows) {
      std::vector<double>& values = out.emplace_back(n);
      for (std::size_t k = 0; k < n; ++k) values[k] = row[k].re * row[k].re + row[k].im * row[k].im;
    }
  };
  FieldPicture picture;
  picture.distances = traces.distances;
  picture.decibelRange = view.decibelRange;
  if (spectral) {
    // Sample k of the abscissa belongs to sample k of every row, so the wavelengths stay in the
    // order of omega and are not sorted here.
    for (std::size_t k = 0; k < n; ++k) picture.abscissa.push_back(WavelengthNm(traces.carrier, traces.omega[k]));
    intensities(traces.spectra, picture.traces);
    // Weighs the linear values, using the abscissa filled just above. With c / lambda^2 a sample
    // at 500 nm gains a factor of 4 (6 dB) over one at 1000 nm, so the peak, and the floor below
    // it, can move to another wavelength.
    if (view.perWavelength)
      for (std::vector<double>& row : picture.traces)
        for (std::size_t k = 0; k < n; ++k) row[k] *= PerWavelengthFactor(picture.abscissa[k]);
    picture.viewFrom = view.lambdaFrom;
    picture.viewTo = view.lambdaTo;
    picture.abscissaTitle = "Wavelength (nm)";
    picture.valueTitle = view.perWavelength ? "Spectral density per nm (dB)" : "Spectral density (dB)";
  } else {
    picture.abscissa = traces.time;
    intensities(traces.fields, picture.traces);
    picture.viewFrom = view.delayFrom;
    picture.viewTo = view.delayTo;
    picture.abscissaTitle = "Delay (ps)";
    // The stored numbers are |A|^2 in both cases; map changes the title alone.
    picture.valueTitle = map ? "Intensity (dB)" : "Power (W)";
  }
  return picture;
}

// The values are given by position: two of the doubles swapped would still compile and show the
// wrong range.
FieldViewRanges RangesOf(const FieldPictureView& view) {
  return {view.decibelRange, view.lambdaFrom, view.lambdaTo, view.delayFrom, view.delayTo, view.perWavelength};
}

// The maps' colours and ticks: the ones asked for, else the kind's own
// (pair: the side-by-side figure's inferno and round ticks).
FieldMapStyle StyleOf(const FieldPictureView& view, bool pair, double scale) {
  // An explicit --ticks quarters is stored as false, which is a set value and so wins over the
  // pair's round ticks; only an unset optional falls back to pair.
  return PictureMapStyle(view.colourMap.value_or(pair ? ColourMap::inferno : ColourMap::whiteRed),
                         view.roundTicks.value_or(pair), scale);
}

}  // namespace

// An unknown name leaves view.colourMap unset, even if an earlier option had set it, so the view
// is of use only when nullopt comes back.
std::optional<std::string> ParseColourMap(const std::string& text, FieldPictureView& view) {
  view.colourMap = ColourMapNamed(text);
  if (view.colourMap) return std::nullopt;
  return "--colour-map \"" + text + "\": expected one of " + ColourMapNames();
}

std::optional<std::string> ParseTicks(const std::string& text, FieldPictureView& view) {
  if (text == "round" || text == "quarters") {
    // Both styles set the optional, so quarters counts as asked for too when UnusedPictureStyle
    // looks at it.
    view.roundTicks = text == "round";
    return std::nullopt;
  }
  return "--ticks \"" + text + "\": expected round (at 1, 2 or 5 x 10^k) or quarters (at the quarters of the view)";
}

namespace {

constexpr const char* kSpectrogram = "spectrogram";

// rfind from position 0 can match at the very start alone, which makes it a prefix test. It also
// accepts "spectrogram" with no distance, so that ParseFieldPictureRequest can answer with the
// form it expects.
bool IsSpectrogramKind(const std::string& kind) { return kind.rfind(kSpectrogram, 0) == 0; }

// Six significant digits, for messages: 0.1234567 becomes "0.123457". The longest such text, sign
// and exponent included, fits well within 32 characters.
std::string Real(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

}  // namespace

std::optional<std::string> ParseSpectralDensity(const std::string& text, FieldPictureView& view) {
  if (text != "frequency" && text != "wavelength")
    return "--spectral-density \"" + text + "\": expected frequency or wavelength";
  view.perWavelength = text == "wavelength";
  // Set for "frequency" as well: without it ResolveFieldView would take that false for a missing
  // choice and put the run's in its place.
  view.perWavelengthGiven = true;
  return std::nullopt;
}

std::optional<std::string> ParseSpectrogramGate(const std::string& text, FieldPictureView& view) {
  view.gateGiven = true;
  if (text == "input") {
    view.gate = SpectrogramGate{};
    return std::nullopt;
  }
  const auto fwhm = ParseReal(text);
  if (!fwhm || !std::isfinite(*fwhm) || !(*fwhm > 0))
    return "--spectrogram-gate \"" + text + "\": expected input (the input pulse) or a Gaussian gate's FWHM in fs, e.g. 30";
  // The option is in fs and the traces' time in ps: 30 is stored as 0.03.
  view.gate = SpectrogramGate{SpectrogramGateKind::gaussian, *fwhm * 1e-3};
  return std::nullopt;
}

// Leaves the Given flags as they are, so a later call with another run's choices replaces these
// again, while those of the command line stay.
void ResolveFieldView(FieldPictureView& view, bool perWavelength, const SpectrogramGate& gate) {
  if (!view.perWavelengthGiven) view.perWavelength = perWavelength;
  if (!view.gateGiven) view.gate = gate;
}

std::optional<std::string> NearestTraceNote(const std::string& what, const std::vector<double>& distances, double z) {
  if (distances.empty() || z == kAtTheEnd) return std::nullopt;
  const double at = distances[static_cast<std::size_t>(NearestTrace(distances, z))];
  // The tolerance is relative to the last saved distance, so that rounding raises no note: for a
  // run of 0.5 m it is 5e-10 m. With traces at 0, 0.125 and 0.25 m, a request for 0.1 m is noted
  // as taken at 0.125 m.
  if (std::abs(at - z) <= 1e-9 * std::max(std::abs(distances.back()), 1e-300)) return std::nullopt;
  return what + ": no trace was saved at " + Real(z) + " m; taken at the nearest saved distance, " + Real(at) + " m";
}

bool IsFieldPictureRequest(const std::string& text) {
  // Without '=' find gives npos and the whole text is the kind, so "pulse-map" alone is recognised
  // here and refused for its missing file by ParseFieldPictureRequest.
  const std::string kind = text.substr(0, text.find('='));
  if (IsSpectrogramKind(kind)) return true;
  for (const KindName& k : kKinds)
    if (kind == k.name) return true;
  return false;
}

std::optional<std::string> ParseFieldPictureRequest(const std::string& text, FieldPictureRequest& request) {
  const std::size_t equals = text.find('=');
  const std::string kind = text.substr(0, equals);
  // A name that is not in the table leaves request.kind unchanged, so the text should have passed
  // IsFieldPictureRequest first.
  for (const KindName& k : kKinds)
    if (kind == k.name) request.kind = k.kind;
  if (IsSpectrogramKind(kind)) {
    request.kind = FieldPictureKind::spectrogram;
    const bool at = kind.size() > std::strlen(kSpectrogram) + 1 && kind[std::strlen(kSpectrogram)] == '@';
    const std::string where = at ? kind.substr(std::strlen(kSpectrogram) + 1) : std::string();
    // "end": the last saved distance, the output.
    const auto z = where == "end" ? std::optional<double>(kAtTheEnd) : at ? ParseReal(where) : std::nullopt;
    // kAtTheEnd is a marker, not a distance, so it is let through ahead of the tests that a typed
    // number has to pass.
    if (!z || (*z != kAtTheEnd && (!std::isfinite(*z) || *z < 0)))
      return "--plot " + QuotedInput(text) +
             ": expected spectrogram@Z=FILE with Z a distance in m, 0 or above, or end, e.g. spectrogram@0.15=sg.png";
    request.distance = *z;
  }
  // Split at the first '=', so a file name may hold more of them: "pulse-map=a=b.png" names
  // a=b.png.
  request.file = equals == std::string::npos ? std::string() : text.substr(equals + 1);
  if (request.file.empty()) return "--plot " + QuotedInput(text) + ": expected " + kind + "=FILE.png, .svg or .pdf";
  if (!PictureFormatOf(request.file))
    return "--plot " + QuotedInput(text) + ": pictures are written as PNG, SVG or PDF: name the file *.png, *.svg or *.pdf";
  return std::nullopt;
}

std::optional<std::string> ParseViewRange(const std::string& option, const std::string& text, double& from,
                                          double& to) {
  const std::size_t colon = text.find(':');
  const auto a = colon == std::string::npos ? std::nullopt : ParseReal(text.substr(0, colon));
  const auto b = colon == std::string::npos ? std::nullopt : ParseReal(text.substr(colon + 1));
  // Equal ends are refused too, since a view with equal ends means that no range was chosen. from
  // and to are written after this test, so a refused text leaves them as they were.
  if (!a || !b || !std::isfinite(*a) || !std::isfinite(*b) || !(*a < *b))
    return option + " " + QuotedInput(text) + ": expected A:B with A below B, e.g. " +
           (option == "--delay-range" ? "-0.5:5 (ps)" : "500:1200 (nm)");
  from = *a;
  to = *b;
  return std::nullopt;
}

namespace {

std::optional<std::string> WriteSpectrogramPicture(const FieldPictureRequest& request, const RunTraces& traces,
                                                   const FieldPictureView& view, int width, int height) {
  // The trace index is found among the distances and then used on the fields, so there has to be
  // one field per distance.
  if (traces.TraceCount() == 0 || traces.fields.size() != static_cast<std::size_t>(traces.TraceCount()))
    return request.file + ": the run kept no complex fields to make a spectrogram of";
  const int trace = NearestTrace(traces.distances, request.distance);
  Spectrogram s;
  // The first trace goes along with the chosen one whatever the distance, because a gate of the
  // input kind is made from the input pulse.
  if (const auto error = MakeSpectrogram(traces.fields[static_cast<std::size_t>(trace)], traces.fields.front(),
                                         view.gate, traces.samples, traces.dT, traces.time.data(), traces.omega.data(), s))
    return request.file + ": no spectrogram: " + *error;
  const FieldPicture picture = SpectrogramFieldPicture(
      {s.delay, s.omega, s.values, traces.carrier, traces.distances[static_cast<std::size_t>(trace)]}, RangesOf(view));
  // The style is built inside the callback because the scale is known only there.
  return WritePaintedPicture(request.file, width, height, Rgb{255, 255, 255}, [&](Canvas& canvas, double scale) {
    PaintFieldMap(canvas, picture, StyleOf(view, false, scale));
  });
}

}  // namespace

std::optional<std::string> WriteFieldPicture(const FieldPictureRequest& request, const RunTraces& traces,
                                             const FieldPictureView& view, int width, int height, bool sizeGiven) {
  if (request.kind == FieldPictureKind::spectrogram)
    return WriteSpectrogramPicture(request, traces, view, width, height);
  if (request.kind == FieldPictureKind::coherence)
    return "--plot coherence=" + request.file + ": the coherence is drawn from an ensemble's shots, not from traces";
  const bool pair = request.kind == FieldPictureKind::spectrumAndPulseMaps;
  // False for the pair as well, which asks PictureOf for each of its two halves by itself below.
  const bool spectral =
      request.kind == FieldPictureKind::spectrumMap || request.kind == FieldPictureKind::outputSpectrum;
  const bool map = request.kind != FieldPictureKind::outputSpectrum && request.kind != FieldPictureKind::outputPulse;
  // Only the side-by-side figure replaces the size passed in; the other kinds use width and height
  // as they come, whatever sizeGiven says.
  if (pair && !sizeGiven) {
    width = kMapPairWidth;
    height = kMapPairHeight;
  }
  const FieldPicture picture = PictureOf(traces, view, pair || spectral, map);
  const FieldPicture pulse = pair ? PictureOf(traces, view, false, true) : FieldPicture{};
  return WritePaintedPicture(request.file, width, height, Rgb{255, 255, 255}, [&](Canvas& canvas, double scale) {
    const FieldMapStyle style = StyleOf(view, pair, scale);
    if (pair)
      PaintSpectrumAndPulseMaps(canvas, picture, pulse, style);
    else if (map)
      PaintFieldMap(canvas, picture, style);
    else
      PaintFieldOutput(canvas, picture, spectral, style.roundTicks);
  });
}

std::optional<std::string> WriteFieldPicture(const FieldPictureRequest& request, const ModelResults& results,
                                             const FieldPictureView& view, int width, int height,
                                             bool sizeGiven) {
  // The traces are a temporary that lives until the inner call returns, and that call hands back
  // nothing but an error text.
  return WriteFieldPicture(request, TracesOfModelRun(results), view, width, height, sizeGiven);
}

std::optional<std::string> UnusedPictureStyle(const FieldPictureView& view, const std::vector<PlotRequest>& plots,
                                              const std::vector<FieldPictureRequest>& pictures) {
  // The coherence picture has colours and ticks of its own.
  if (std::any_of(pictures.begin(), pictures.end(),
                  [](const FieldPictureRequest& p) { return p.kind != FieldPictureKind::coherence; }))
    return std::nullopt;
  // Tested before the colour map, so when both options are idle the message names --ticks.
  if (view.roundTicks)
    return std::string("--ticks goes with the pictures over wavelength and delay (spectrum-map, pulse-map, ...); "
                       "none is asked for");
  // A surface in decibels takes the colour map but not the ticks, which is why it excuses
  // --colour-map alone.
  const bool decibelSurface = std::any_of(plots.begin(), plots.end(), [](const PlotRequest& plot) {
    return plot.kind == plotSurface && plot.decibel;
  });
  if (view.colourMap && !decibelSurface)
    return std::string("--colour-map goes with the maps in decibels (surface-time-db, surface-freq-db and the "
                       "pictures over wavelength and delay); none is asked for");
  return std::nullopt;
}

namespace {

// Where the light of rows lies on abscissa: the span of the samples above
// the floor, decibelRange below the rows' peak (weight: a factor per sample,
// the spectra per wavelength's). Empty (from > to) when there is no light.
struct LightSpan {
  // The starting values, 0 to -1, are the empty span. Meets has to test for it: against a view of
  // -5:5 the two comparisons alone would be true. Ends that touch count as meeting, as with light
  // from 700 to 900 and a view of 500:700.
  double from = 0.0, to = -1.0;
  bool Meets(double a, double b) const { return from <= to && from <= b && to >= a; }
};

// Each row and weight must hold at least as many samples as abscissa, whose size sets the loops.
LightSpan SpanOfLight(const std::vector<double>& abscissa, const std::vector<const Complex*>& rows,
                      const std::vector<double>& weight, double decibelRange) {
  const auto value = [&](const Complex* row, std::size_t k) {
    return (row[k].re * row[k].re + row[k].im * row[k].im) * weight[k];
  };
  // One peak for all rows together, so a faint trace counts only where it rises above the floor of
  // the brightest. Values that are not finite are left out, as an infinite peak would put the
  // floor above everything.
  double peak = 0.0;
  for (const Complex* row : rows)
    for (std::size_t k = 0; k < abscissa.size(); ++k)
      if (std::isfinite(abscissa[k]) && std::isfinite(value(row, k))) peak = std::max(peak, value(row, k));
  LightSpan span;
  if (!(peak > 0)) return span;
  // A range of 40 dB puts the floor at 1e-4 of the peak.
  const double floor = peak * std::pow(10.0, -decibelRange / 10);
  bool found = false;
  for (const Complex* row : rows)
    for (std::size_t k = 0; k < abscissa.size(); ++k) {
      const double v = value(row, k);
      if (!std::isfinite(abscissa[k]) || !std::isfinite(v) || !(v > floor)) continue;
      // The first sample found sets both ends; taking the minimum with the initial 0 would stretch
      // the span down to 0. Minimum and maximum make the result independent of the abscissa's
      // direction.
      span.from = found ? std::min(span.from, abscissa[k]) : abscissa[k];
      span.to = found ? std::max(span.to, abscissa[k]) : abscissa[k];
      found = true;
    }
  return span;
}

}  // namespace

std::optional<std::string> ViewOutsideLightWarning(const FieldPictureRequest& request, const RunTraces& traces,
                                                   const FieldPictureView& view) {
  const std::size_t n = static_cast<std::size_t>(std::max(traces.samples, 0));
  if (n == 0 || traces.TraceCount() == 0) return std::nullopt;
  const FieldPictureKind kind = request.kind;
  if (kind == FieldPictureKind::coherence) return std::nullopt;  // drawn over the light it has, with no view
  // Both flags hold for the pair and the spectrogram, which have a wavelength and a delay axis, so
  // one picture can be warned about twice.
  const bool wavelengths = kind != FieldPictureKind::pulseMap && kind != FieldPictureKind::outputPulse;
  const bool delays = kind == FieldPictureKind::pulseMap || kind == FieldPictureKind::outputPulse ||
                      kind == FieldPictureKind::spectrumAndPulseMaps || kind == FieldPictureKind::spectrogram;
  // The maps show every trace; the output's pictures the last; a
  // spectrogram the light of its trace.
  const auto rowsOf = [&](const std::vector<const Complex*>& all) -> std::vector<const Complex*> {
    if (all.empty()) return {};
    if (kind == FieldPictureKind::outputSpectrum || kind == FieldPictureKind::outputPulse) return {all.back()};
    if (kind == FieldPictureKind::spectrogram)
      return {all[static_cast<std::size_t>(NearestTrace(traces.distances, request.distance))]};
    return all;
  };
  std::vector<std::string> outside;
  // Equal ends mean that no range was asked for, and then there is nothing to compare.
  if (wavelengths && view.lambdaTo > view.lambdaFrom) {
    std::vector<double> lambda(n), weight(n, 1.0);
    // The same wavelengths and weights as in PictureOf, so that the floor is judged on the values
    // that are drawn.
    for (std::size_t k = 0; k < n; ++k) {
      lambda[k] = WavelengthNm(traces.carrier, traces.omega[k]);
      if (view.perWavelength) weight[k] = PerWavelengthFactor(lambda[k]);
    }
    const LightSpan span = SpanOfLight(lambda, rowsOf(traces.spectra), weight, view.decibelRange);
    // An empty span gives no warning: with no light at all, the view is not what leaves the
    // picture blank.
    if (span.from <= span.to && !span.Meets(view.lambdaFrom, view.lambdaTo))
      outside.push_back("its wavelength view " + Real(view.lambdaFrom) + ":" + Real(view.lambdaTo) +
                        " nm lies wholly outside the light (" + Real(span.from) + " to " + Real(span.to) + " nm)");
  }
  if (delays && view.delayTo > view.delayFrom && traces.fields.size() == static_cast<std::size_t>(traces.TraceCount())) {
    // The & belongs to time alone; weight is a vector of its own, all ones, because the intensity
    // over delay is drawn unweighted.
    const std::vector<double>& time = traces.time, weight(n, 1.0);
    const LightSpan span = SpanOfLight(time, rowsOf(traces.fields), weight, view.decibelRange);
    if (span.from <= span.to && !span.Meets(view.delayFrom, view.delayTo))
      outside.push_back("its delay view " + Real(view.delayFrom) + ":" + Real(view.delayTo) +
                        " ps lies wholly outside the light (" + Real(span.from) + " to " + Real(span.to) + " ps)");
  }
  if (outside.empty()) return std::nullopt;
  std::string text = "--plot " + request.file + ": ";
  for (std::size_t i = 0; i < outside.size(); ++i) text += (i > 0 ? "; " : "") + outside[i];
  return text + " at " + Real(view.decibelRange) + " dB below the peak: nothing to draw there; written all the same";
}
