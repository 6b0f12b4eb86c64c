#pragma once
// The picture of an ensemble's coherence: |g12| over wavelength (blue, left
// axis 0 to 1, where the spectrum lies within 40 dB of its peak) over the
// mean spectrum in dB (grey, right axis, 40 dB down to its peak), across the
// wavelengths that hold all but 10^-4 of the light at either end. Axes carry
// five labelled ticks each.
#include <cstddef>
#include <vector>

#include "platform/Canvas.h"

struct CoherencePicture {
  std::vector<double> wavelength;    // nm per frequency sample (NaN where none)
  std::vector<double> g12;           // |g12| per sample
  std::vector<double> meanSpectrum;  // mean spectral intensity per sample
};

// The picture of a coherence on the frequency samples omega (rad/ps from the
// carrier, n of them): each sample at its wavelength.
CoherencePicture CoherencePictureOf(const double* omega, std::size_t n, double carrier,
                                    const std::vector<double>& g12, const std::vector<double>& meanSpectrum);

// Paints on the whole canvas. A picture without light draws the frame only.
void PaintCoherence(Canvas& canvas, const CoherencePicture& picture);
