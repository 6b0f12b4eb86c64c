#pragma once
// The stages of fourth-order Runge-Kutta in the interaction picture (RK4IP,
// Hult 2007), written once for the engine's fixed-step RK4IP and the general
// model's ERK4(3)-IP. With E = exp(L h/2), S the state and K1 ... K4 the
// evaluations of the nonlinear part at the stages' arguments:
//   open:   S_I = E S,  k1 = E K1,  sum = S_I + c/6 k1,  argument = S_I + c/2 k1
//   second: sum += c/3 K2,  argument = S_I + c/2 K2
//   third:  sum += c/3 K3,  argument = E (S_I + c K3)
//   close:  S' = E sum + c/6 K4
// where c is the scale of the evaluations: 1 where they carry the step
// already (the engine's h F N F^-1), h where they do not (the model's N).
// The coefficients are formed as c/6, c/2, c/3 and c, so both keep their
// own rounding: 1/6 for the one, h/6 for the other.
//
// Each stage is a body on a range of spectral indices that reads and writes
// only those indices, so it can ride on the stores of the transform that
// completes its K (FFTPlan::OutputPass) or run as a pass of its own; the
// integrator's step says which, in order, in one place.
#include <cstddef>

#include "engine/Complex.h"

class Rk4ipStages {
 public:
  struct Arrays {
    const Complex* half = nullptr;  // E per spectral index
    const Complex* state = nullptr;  // S
    Complex* interaction = nullptr;  // S_I
    Complex* sum = nullptr;          // S_I + c/6 k1 + c/3 K2 + c/3 K3
    Complex* argument = nullptr;     // where the next K is evaluated
  };
  Rk4ipStages(const Arrays& arrays, double scale)
      : m_(arrays), m_sixth(scale / 6), m_half(scale / 2), m_third(scale / 3), m_whole(scale) {}

  // K1 = N(S) at [begin, end); K1 may be the argument array.
  void Open(const Complex* k1, std::size_t begin, std::size_t end) const {
    for (std::size_t k = begin; k < end; ++k) {
      m_.interaction[k] = Times(m_.half[k], m_.state[k]);
      const Complex pictured = Times(m_.half[k], k1[k]);
      m_.sum[k] = Plus(m_.interaction[k], m_sixth, pictured);
      m_.argument[k] = Plus(m_.interaction[k], m_half, pictured);
    }
  }
  // K2 at [begin, end), which may be the argument array.
  void Second(const Complex* k2, std::size_t begin, std::size_t end) const {
    for (std::size_t k = begin; k < end; ++k) {
      m_.sum[k] = Plus(m_.sum[k], m_third, k2[k]);
      m_.argument[k] = Plus(m_.interaction[k], m_half, k2[k]);
    }
  }
  void Third(const Complex* k3, std::size_t begin, std::size_t end) const {
    for (std::size_t k = begin; k < end; ++k) {
      m_.sum[k] = Plus(m_.sum[k], m_third, k3[k]);
      m_.argument[k] = Times(m_.half[k], Plus(m_.interaction[k], m_whole, k3[k]));
    }
  }
  // The fourth-order solution into next (which may be the state or K4's array).
  void Close(const Complex* k4, Complex* next, std::size_t begin, std::size_t end) const {
    for (std::size_t k = begin; k < end; ++k) next[k] = Plus(Times(m_.half[k], m_.sum[k]), m_sixth, k4[k]);
  }

  // a b and a + x b, each operation written out (the engine's Complex
  // arithmetic rounds the same way).
  static Complex Times(const Complex& a, const Complex& b) {
    return Complex(a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re);
  }
  static Complex Plus(const Complex& a, double x, const Complex& b) {
    return Complex(a.re + x * b.re, a.im + x * b.im);
  }

 private:
  Arrays m_;
  double m_sixth, m_half, m_third, m_whole;
};
