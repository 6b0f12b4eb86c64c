// The coherence picture: |g12| at its height over the lit wavelengths only.
#include <gtest/gtest.h>

#include <cmath>

#include "render/PaintCoherence.h"

namespace {

TEST(PaintCoherence, DrawsG12AtItsHeightWhereTheSpectrumIsLit) {
  // 400 samples from 1200 to 1000 nm (rising frequency), a Gaussian spectrum
  // about 1100 nm, |g12| = 0.5 throughout.
  CoherencePicture picture;
  for (int k = 0; k < 400; ++k) {
    const double lambda = 1200 - 0.5 * k;
    picture.wavelength.push_back(lambda);
    picture.meanSpectrum.push_back(std::exp(-std::pow((lambda - 1100) / 20, 2)));
    picture.g12.push_back(0.5);
  }
  Canvas canvas(585, 465);
  PaintCoherence(canvas, picture);
  // Plot area 60 .. 525 across, 30 .. 410 down: g12 = 0.5 lies at y = 220.
  const auto blueAt = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      if (canvas.GetPixel(x, y + dy) == Rgb{0, 0, 255}) return true;
    return false;
  };
  EXPECT_TRUE(blueAt(292, 220));  // the middle: the spectrum's peak
  // Beyond 40 dB down (|lambda - 1100| > 61 nm) no |g12| is drawn; the axis
  // spans the wavelengths that hold the light, about 1100 +- 40 nm.
  int bluePixels = 0;
  for (int x = 61; x < 525; ++x) bluePixels += blueAt(x, 220) ? 1 : 0;
  EXPECT_GT(bluePixels, 300);
  EXPECT_FALSE(blueAt(292, 100));

  // No light: the frame only, no line.
  Canvas dark(585, 465);
  PaintCoherence(dark, CoherencePicture{picture.wavelength, picture.g12, std::vector<double>(400, 0.0)});
  int blue = 0;
  for (int x = 0; x < 585; ++x)
    for (int y = 0; y < 465; ++y) blue += dark.GetPixel(x, y) == Rgb{0, 0, 255} ? 1 : 0;
  EXPECT_EQ(blue, 0);
}

}  // namespace
