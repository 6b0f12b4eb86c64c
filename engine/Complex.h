#pragma once
// One complex sample: two IEEE doubles, real part first, so that an array of
// Complex is the interleaved re, im, re, im ... layout the transforms use.
//
// The operations are exactly the few the engine needs, each written out so
// that the rounding of every result is fixed: the simulation's outputs are
// reproduced to the last bit, so no operation may be rearranged.
#include <cmath>

struct Complex {
  double re = 0.0;
  double im = 0.0;

  constexpr Complex() = default;
  constexpr Complex(double real, double imaginary) : re(real), im(imaginary) {}
};

// 0 + 1i, the one process-wide imaginary unit.
inline constexpr Complex kImaginaryUnit{0.0, 1.0};

inline Complex operator+(const Complex& a, const Complex& b) { return Complex(a.re + b.re, a.im + b.im); }

inline Complex operator-(const Complex& a, const Complex& b) { return Complex(a.re - b.re, a.im - b.im); }

// A real number is subtracted from the real part only.
inline Complex operator-(const Complex& a, double x) { return Complex(a.re - x, a.im); }

inline Complex operator*(const Complex& a, const Complex& b) {
  return Complex(a.re * b.re - a.im * b.im, a.im * b.re + a.re * b.im);
}

inline Complex operator*(const Complex& a, double x) { return Complex(x * a.re, x * a.im); }
inline Complex operator*(double x, const Complex& a) { return Complex(x * a.re, x * a.im); }

inline Complex Conjugate(const Complex& a) { return Complex(a.re, -a.im); }

// e^re * (cos im, sin im): one real exponential and one cosine/sine pair.
// exp(0) is exactly 1, so a purely imaginary argument gives (cos, sin).
inline Complex exp(const Complex& a) {
  const double magnitude = std::exp(a.re);
  return Complex(magnitude * std::cos(a.im), magnitude * std::sin(a.im));
}

// |a| by the hypotenuse function (no overflow for large parts).
inline double abs(const Complex& a) { return std::hypot(a.re, a.im); }
