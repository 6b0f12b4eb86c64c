#pragma once
// The intensity of sampled fields and spectra, |A|^2 = re^2 + im^2, as the
// general model's pictures and results files form it.
#include <cstddef>
#include <vector>

// One row's intensities (Sample has re and im); n: the samples taken.
template <class Sample>
std::vector<double> Intensities(const Sample* row, std::size_t n) {
  std::vector<double> values(n);
  for (std::size_t k = 0; k < n; ++k) values[k] = row[k].re * row[k].re + row[k].im * row[k].im;
  return values;
}
