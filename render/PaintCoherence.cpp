/*
 * Draws the coherence |g12| and the mean spectrum in decibels against wavelength, in one frame
 * with an ordinate axis on each side. CoherencePictureOf turns a frequency grid into wavelengths;
 * PaintCoherence then finds the wavelength view from the running sum of the light, draws the frame
 * and its labels, and lays both curves over it. The samples stay in the order of the frequency
 * grid, and the painter walks them backwards, which takes rising frequencies for granted.
 */
#include "render/PaintCoherence.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "processing/Decibels.h"
#include "processing/Wavelength.h"

namespace {

// The bottom of the right axis and the limit below which |g12| is not drawn. The tick labels step
// by a fixed 10 dB over four intervals, so they end at 0 only while this is -40.
constexpr double kFloorDb = -40;
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kGrey{150, 150, 150};

std::string Label(double value, const char* format) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

void PaintCoherence(Canvas& canvas, const CoherencePicture& picture) {
  const int width = canvas.Width(), height = canvas.Height();
  canvas.SelectPen(Pen{PenStyle::solid, 1, Rgb{255, 255, 255}});
  canvas.SelectBrush(Brush{Rgb{255, 255, 255}});
  canvas.Rectangle(0, 0, width, height);
  const int left = 60, right = width - 60, top = 30, bottom = height - 55;
  if (right - left < 20 || bottom - top < 20) return;

  // The wavelengths that hold all but 10^-4 of the light at either end (a
  // few stray samples far out would squeeze the spectrum into a corner).
  const std::size_t n = std::min({picture.wavelength.size(), picture.g12.size(), picture.meanSpectrum.size()});
  // Samples without a wavelength count in neither sum. A total of 0 skips the search below and
  // leaves the view empty.
  double peak = 0, total = 0;
  for (std::size_t k = 0; k < n; ++k) {
    if (!HasWavelength(picture.wavelength[k])) continue;
    peak = std::max(peak, picture.meanSpectrum[k]);
    total += picture.meanSpectrum[k];
  }
  double shortest = 0, longest = 0, below = 0;
  // Samples in order of wavelength: the frequency axis runs the other way.
  for (std::size_t k = n; k-- > 0 && total > 0;) {
    if (!HasWavelength(picture.wavelength[k])) continue;
    const double before = below;
    below += picture.meanSpectrum[k];
    // Each end is the sample at which the running sum crosses its threshold. With 0.5, 4000, 5999,
    // 0.5 (total 10000, thresholds 1 and 9999) the sums are 0.5, 4000.5, 9999.5, 10000, so the
    // view runs from the second sample to the third.
    if (before <= 1e-4 * total && below > 1e-4 * total) shortest = picture.wavelength[k];
    if (before < (1 - 1e-4) * total && below >= (1 - 1e-4) * total) longest = picture.wavelength[k];
  }

  canvas.SelectPen(Pen{PenStyle::solid, 1, kBlack});
  canvas.SelectBrush(Brush{Rgb{255, 255, 255}});
  canvas.Rectangle(left, top, right + 1, bottom + 1);
  canvas.SelectFont(FontSpec{"Arial", 14, 400, 0});
  canvas.SetBackgroundMode(BackgroundMode::transparent);
  // False without light, or when one sample crosses both thresholds; the return further down then
  // keeps x from dividing by zero.
  const bool lit = longest > shortest;
  for (int i = 0; i <= 4; ++i) {
    const int y = bottom - (bottom - top) * i / 4;
    const int x = left + (right - left) * i / 4;
    canvas.MoveTo(left, y);
    canvas.LineTo(left + 5, y);
    canvas.MoveTo(right, y);
    canvas.LineTo(right - 5, y);
    canvas.TextOut(left - 34, y - 7, Label(i / 4.0, "%.2f"));
    canvas.TextOut(right + 8, y - 7, Label(kFloorDb + 10 * i, "%.0f"));
    canvas.MoveTo(x, bottom);
    canvas.LineTo(x, bottom - 5);
    if (lit) canvas.TextOut(x - 18, bottom + 6, Label(shortest + (longest - shortest) * i / 4, "%.0f"));
  }
  canvas.TextOut((left + right) / 2 - 55, bottom + 26, "Wavelength (nm)");
  canvas.TextOut(left, top - 22, "|g12|");
  canvas.TextOut(right - 90, top - 22, "Spectrum (dB)");
  if (!lit) return;

  // Samples in order of wavelength (the frequency axis runs the other way).
  const auto x = [&](double lambda) {
    return left + static_cast<int>((lambda - shortest) / (longest - shortest) * (right - left));
  };
  const auto y = [&](double fraction) {
    return bottom - static_cast<int>(std::clamp(fraction, 0.0, 1.0) * (bottom - top));
  };
  // The spectrum throughout; |g12| where the spectrum lies within 40 dB of
  // its peak (elsewhere it is the noise's and means nothing), in runs.
  std::vector<CanvasPoint> spectrum;
  std::vector<std::vector<CanvasPoint>> coherence(1);
  for (std::size_t k = n; k-- > 0;) {
    const double lambda = picture.wavelength[k];
    if (!HasWavelength(lambda) || lambda < shortest || lambda > longest) continue;
    // The tiny lower bound keeps a zero sample out of the logarithm; y clamps its level to the
    // bottom edge.
    const double db = DecibelsBelowPeak(std::max(picture.meanSpectrum[k], 1e-300), peak);
    // Maps the floor to 0 and the peak to 1: -10 dB gives 30 / 40 = 0.75.
    spectrum.push_back({x(lambda), y((db - kFloorDb) / -kFloorDb)});
    if (db >= kFloorDb) {
      coherence.back().push_back({x(lambda), y(picture.g12[k])});
    } else if (!coherence.back().empty()) {
      coherence.emplace_back();
    }
  }
  canvas.SelectPen(Pen{PenStyle::solid, 1, kGrey});
  canvas.Polyline(spectrum.data(), static_cast<int>(spectrum.size()));
  canvas.SelectPen(Pen{PenStyle::solid, 2, kBlue});
  for (const auto& run : coherence) canvas.Polyline(run.data(), static_cast<int>(run.size()));
}

CoherencePicture CoherencePictureOf(const double* omega, std::size_t n, double carrier,
                                    const std::vector<double>& g12, const std::vector<double>& meanSpectrum) {
  CoherencePicture picture;
  // Samples without a wavelength are kept too, so that index k means the same sample in all three
  // vectors.
  for (std::size_t k = 0; k < n; ++k) picture.wavelength.push_back(WavelengthNm(carrier, omega[k]));
  picture.g12 = g12;
  picture.meanSpectrum = meanSpectrum;
  return picture;
}
