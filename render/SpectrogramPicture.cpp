/*
 * Turns a spectrogram's flat value array, one row per delay, into a FieldPicture. Column
 * wavelengths and optional per-wavelength factors come first, then the peak over the whole array,
 * then the chosen rows are copied with the factors applied. Wavelength limits are only passed on,
 * so each copied row keeps all its columns.
 */
#include "render/SpectrogramPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "processing/SpectralDensity.h"
#include "processing/Wavelength.h"

namespace {

std::string Real(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

// The rows to draw: those within the delay view, or those where the light
// is above the floor, widened by a quarter on each side.
std::vector<std::size_t> RowsInView(const SpectrogramValues& s, const FieldViewRanges& view, double peak) {
  const std::size_t columns = s.omega.size();
  std::vector<std::size_t> rows;
  if (s.delay.empty()) return rows;
  if (view.delayTo > view.delayFrom) {
    for (std::size_t j = 0; j < s.delay.size(); ++j)
      if (s.delay[j] >= view.delayFrom && s.delay[j] <= view.delayTo) rows.push_back(j);
    return rows;
  }
  // Levels are power ratios: a decibelRange of 40 puts the floor at 10^-4 of the peak.
  const double floor = peak * std::pow(10.0, -view.decibelRange / 10);
  // Starting with first beyond last marks "no row found"; if that survives the scan, as with
  // all-zero values, every row is kept.
  std::size_t first = s.delay.size(), last = 0;
  for (std::size_t j = 0; j < s.delay.size(); ++j)
    for (std::size_t m = 0; m < columns; ++m)
      if (s.values[j * columns + m] > floor) {
        first = std::min(first, j);
        last = std::max(last, j);
        break;
      }
  if (first > last) {
    first = 0;
    last = s.delay.size() - 1;
  }
  // Rows 40 to 80 give a margin of 11, so 29 to 91 are drawn; the + 1 widens even a single lit
  // row.
  const std::size_t margin = (last - first) / 4 + 1;
  // Compared before subtracting because the indices are unsigned and would wrap below zero.
  first = first > margin ? first - margin : 0;
  last = std::min(s.delay.size() - 1, last + margin);
  for (std::size_t j = first; j <= last; ++j) rows.push_back(j);
  return rows;
}

}  // namespace

FieldPicture SpectrogramFieldPicture(const SpectrogramValues& s, const FieldViewRanges& view) {
  const std::size_t columns = s.omega.size();
  FieldPicture picture;
  std::vector<double> factor(columns, 1.0);
  for (std::size_t m = 0; m < columns; ++m) {
    picture.abscissa.push_back(WavelengthNm(s.carrier, s.omega[m]));
    if (view.perWavelength) factor[m] = PerWavelengthFactor(picture.abscissa.back());
  }
  // Covers rows outside the delay view too, so changing that view leaves the levels' reference
  // unchanged. Columns without a finite factor are skipped here but still copied below.
  double peak = 0.0;
  for (std::size_t j = 0; j < s.delay.size(); ++j)
    for (std::size_t m = 0; m < columns; ++m)
      if (std::isfinite(factor[m])) peak = std::max(peak, s.values[j * columns + m] * factor[m]);
  // The rows where the light is, found in the spectrogram as computed.
  const double computedPeak = s.values.empty() ? 0.0 : *std::max_element(s.values.begin(), s.values.end());
  // Needs the peak without factors, since RowsInView compares unscaled values with its floor.
  for (const std::size_t j : RowsInView(s, view, computedPeak)) {
    picture.distances.push_back(s.delay[j]);
    std::vector<double>& row = picture.traces.emplace_back(columns);
    for (std::size_t m = 0; m < columns; ++m) row[m] = s.values[j * columns + m] * factor[m];
  }
  picture.peak = peak;
  picture.decibelRange = view.decibelRange;
  picture.viewFrom = view.lambdaFrom;
  picture.viewTo = view.lambdaTo;
  // The delays asked for, as the axis reads, whichever rows the spectrogram has there.
  if (view.delayTo > view.delayFrom) {
    picture.rowsFrom = view.delayFrom;
    picture.rowsTo = view.delayTo;
  }
  picture.abscissaTitle = "Wavelength (nm)";
  picture.ordinateTitle = "Delay (ps)";
  picture.valueTitle = "Spectrogram at " + Real(s.distance) + " m" + (view.perWavelength ? ", per nm" : "");
  return picture;
}
