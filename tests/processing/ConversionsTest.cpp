// The conversions every output shares, against the physics they stand for.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "processing/Decibels.h"
#include "processing/Energy.h"
#include "processing/Wavelength.h"

namespace {

struct Sample {
  double re, im;
};

TEST(Wavelength, IsTwoPiCOverTheAbsoluteFrequencyAndNoneAtOrBelowZero) {
  const double carrier = CarrierFrequency(1550);
  EXPECT_NEAR(carrier, 1215.259, 1e-3);  // rad/ps
  struct Case {
    double omega;     // rad/ps from the carrier
    double expected;  // nm; NaN: none
  };
  const double none = std::nan("");
  for (const Case& c : {Case{0, 1550}, Case{carrier, 775}, Case{-carrier / 2, 3100}, Case{-carrier, none},
                        Case{-2 * carrier, none}}) {
    const double wavelength = WavelengthNm(carrier, c.omega);
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(wavelength)) << c.omega;
      EXPECT_FALSE(HasWavelength(wavelength)) << c.omega;
    } else {
      EXPECT_NEAR(wavelength, c.expected, 1e-9 * c.expected) << c.omega;
      EXPECT_TRUE(HasWavelength(wavelength)) << c.omega;
    }
  }
}

TEST(Decibels, HalfThePeakIsThreeDecibelsDown) {
  EXPECT_EQ(DecibelsBelowPeak(2, 2), 0.0);
  EXPECT_NEAR(DecibelsBelowPeak(1, 2), -3.0103, 1e-4);
  EXPECT_DOUBLE_EQ(DecibelsBelowPeak(1e-4, 1), -40.0);
  EXPECT_EQ(DecibelsBelowPeak(0, 1), -INFINITY);
}

TEST(Energy, APhotonAtOneMicronAndASechPulse) {
  // h c / lambda at 1 um: 1.98645e-19 J = 1.98645e-7 pJ.
  const double planck = 6.62607015e-34, c = 299792458.0;
  EXPECT_NEAR(PhotonEnergy(CarrierFrequency(1000)) * 1e-12, planck * c / 1e-6, 1e-6 * planck * c / 1e-6);
  // P0 sech^2(T/T0) holds 2 P0 T0: 100 W, 0.1 ps -> 20 pJ.
  const int n = 4096;
  const double window = 10, dT = window / n, p0 = 100, t0 = 0.1;
  std::vector<Sample> field(n);
  for (int k = 0; k < n; ++k) field[k] = {std::sqrt(p0) / std::cosh((k - n / 2) * dT / t0), 0.0};
  EXPECT_NEAR(FieldEnergy(field.data(), field.size(), dT), 2 * p0 * t0, 1e-9);
  // Parseval: a spectrum of one sample, dT |S|^2 / N.
  EXPECT_DOUBLE_EQ(SpectralSampleEnergy(4.0, 0.5, 8), 0.25);
}

}  // namespace
