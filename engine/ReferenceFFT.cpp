/*
 * Both directions share one routine and differ only in the sign of the angle and the final
 * scaling. The input is read completely into work, transformed there in place, and only then
 * written to out, which is why in and out may be the same array.
 */
#include "engine/ReferenceFFT.h"

#include <cmath>
#include <utility>

namespace {

// sign = +1 forward, -1 inverse.
void Transform(const Complex* in, Complex* out, unsigned count, double* work, double sign) {
  const unsigned half = count / 2;
  // Load with half swap: slot i + N/2 <- in[i], slot i <- in[i + N/2].
  for (unsigned i = 0; i < half; ++i) {
    const Complex low = in[i];
    const Complex high = in[i + half];
    work[2 * (i + half)] = low.re;
    work[2 * (i + half) + 1] = low.im;
    work[2 * i] = high.re;
    work[2 * i + 1] = high.im;
  }

  // Data counted in doubles from 1, as the classic formulation has it.
  double* data = work - 1;
  const unsigned n = 2 * count;

  // Bit reversal by swaps.
  unsigned j = 1;
  // j runs through the bit-reversed positions by adding one from the top bit down. For count = 4
  // it takes 1, 5, 3, 7 while i takes 1, 3, 5, 7; swapping only when j > i exchanges each pair
  // once, here samples 1 and 2.
  for (unsigned i = 1; i < n; i += 2) {
    if (j > i) {
      std::swap(data[j], data[i]);
      std::swap(data[j + 1], data[i + 1]);
    }
    unsigned m = count;
    while (m >= 2 && j > m) {
      j -= m;
      m >>= 1;
    }
    j += m;
  }

  // Butterflies.
  unsigned span = 2;
  while (n > span) {
    const unsigned step = 2 * span;
    const double theta = sign * 6.28318530717959 / span;
    const double wtemp = std::sin(theta / 2);
    // Equals cos(theta) - 1, formed from the half angle so that small angles lose no digits to
    // cancellation.
    const double wpr = -2.0 * wtemp * wtemp;
    const double wpi = std::sin(theta);
    double wr = 1.0;
    double wi = 0.0;
    for (unsigned m = 1; m < span; m += 2) {
      // span counts doubles, so the partners i and k lie span / 2 complex values apart, and every
      // pair in this loop uses the same twiddle.
      for (unsigned i = m; i <= n; i += step) {
        const unsigned k = i + span;
        const double tr = wr * data[k] - wi * data[k + 1];
        const double ti = wi * data[k] + wr * data[k + 1];
        data[k] = data[i] - tr;
        data[k + 1] = data[i + 1] - ti;
        data[i] = data[i] + tr;
        data[i + 1] = data[i + 1] + ti;
      }
      // The line for wi needs the value wr had before its update.
      const double oldWr = wr;
      wr = wr * wpr - wi * wpi + wr;
      wi = wi * wpr + oldWr * wpi + wi;
    }
    span = step;
  }

  // Store with half swap; the inverse divides by N, formed as 2N * 0.5.
  const double divisor = static_cast<double>(n) * 0.5;
  for (unsigned s = 0; s < half; ++s) {
    Complex low(work[2 * s], work[2 * s + 1]);
    Complex high(work[2 * (s + half)], work[2 * (s + half) + 1]);
    if (sign < 0) {
      low = Complex(low.re / divisor, low.im / divisor);
      high = Complex(high.re / divisor, high.im / divisor);
    }
    out[half + s] = low;
    out[s] = high;
  }
}

}  // namespace

void ReferenceForwardFFT(const Complex* in, Complex* out, unsigned count, double* work) {
  Transform(in, out, count, work, 1.0);
}

void ReferenceInverseFFT(const Complex* in, Complex* out, unsigned count, double* work) {
  Transform(in, out, count, work, -1.0);
}
