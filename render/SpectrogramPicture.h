#pragma once
// A spectrogram (model/Spectrogram.h) as a map over wavelength and delay, as
// both front ends draw it: the columns at their wavelengths, per unit
// frequency or per unit wavelength, levels below the spectrogram's peak, the
// rows of the delay view asked for, or else those where the light is above
// the floor widened by a quarter on each side.
#include <vector>

#include "render/FieldPictures.h"

// The spectrogram's arrays, borrowed: delays (ps), the frequencies of its
// columns (rad/ps from the carrier) and the values, one row per delay.
struct SpectrogramValues {
  const std::vector<double>& delay;
  const std::vector<double>& omega;
  const std::vector<double>& values;
  double carrier = 0.0;   // w0, rad/ps
  double distance = 0.0;  // m, of the trace it was made of, for the title
};

// The view of a picture over wavelength and delay: the floor, the wavelength
// and delay views (equal: where the light is), per unit wavelength or not.
struct FieldViewRanges {
  double decibelRange = 40.0;
  double lambdaFrom = 0.0, lambdaTo = 0.0;
  double delayFrom = 0.0, delayTo = 0.0;
  bool perWavelength = false;
};

FieldPicture SpectrogramFieldPicture(const SpectrogramValues& spectrogram, const FieldViewRanges& view);
