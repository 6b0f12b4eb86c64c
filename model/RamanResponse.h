#pragma once
// The delayed (Raman) part of silica's nonlinear response, h_R(t) for t >= 0
// with the integral of h_R over t equal to 1:
//   blow-wood            (tau1^2 + tau2^2)/(tau1 tau2^2) exp(-t/tau2) sin(t/tau1)
//                        (Blow and Wood 1989; tau1 12.2 fs, tau2 32 fs)
//   lin-agrawal          (1 - fb) h_blow-wood + fb (2 tau_b - t)/tau_b^2 exp(-t/tau_b),
//                        fb 0.21, tau_b 96 fs (Lin and Agrawal 2006)
//   hollenbeck-cantrell  sum over 13 vibrational modes of A_i exp(-gamma_i t)
//                        exp(-Gamma_i^2 t^2/4) sin(w_i t), the intermediate-
//                        broadening fit of Hollenbeck and Cantrell (2002), table 1
// The full response is R(t) = (1 - f_R) delta(t) + f_R h_R(t). Time in ps.
//
// Their transforms H(w) = int_0^inf h_R(t) exp(+i w t) dt (the sign of the
// grid's forward transform, in which d/dT is -i w), w in rad/ps, H(0) = 1:
//   blow-wood            (tau1^2 + tau2^2) / (tau1^2 (1 - i w tau2)^2 + tau2^2)
//   lin-agrawal          (1 - fb) H_blow-wood + fb (1 - 2 i w tau_b) / (1 - i w tau_b)^2
//   hollenbeck-cantrell  each mode by the Faddeeva function W (a Voigt profile):
//                        int_0^inf exp(-z t - Gamma^2 t^2/4) dt = (sqrt(pi)/Gamma) W(i z/Gamma)
//                        with z = gamma_i - i (w +- w_i), Im(i z/Gamma) = gamma_i/Gamma > 0.
#include <complex>
#include <vector>

#include "model/RunDescription.h"

// h_R(t), normalised; 0 for t < 0 and for the models without a response.
double RamanResponse(const RamanDescription& raman, double t);

// h_R sampled at t = k dT, k = 0 .. count - 1, and scaled so that the
// discrete integral (the trapezoid rule, sample 0 weighted by 1/2) is 1:
// the convolution with a slowly varying intensity then gives that intensity
// back, as the continuous one does. Entry 0 carries its weight 1/2.
std::vector<double> SampledRamanResponse(const RamanDescription& raman, double dT, int count);

// H(w) in closed form; 0 for the models without a response.
std::complex<double> RamanTransform(const RamanDescription& raman, double w);

// The Faddeeva function W(z) = exp(-z^2) erfc(-i z) for Im z > 0, by
// Weideman's rational series (SIAM J. Numer. Anal. 31, 1497 (1994)) and,
// for |z| >= 12, its asymptotic series; about 1e-13 either way.
std::complex<double> Faddeeva(std::complex<double> z);

// T_R = f_R times the first moment of h_R, in ps: the linear response time
// that a slowly varying pulse sees (the model's own T_R for the linear model).
double RamanResponseTime(const RamanDescription& raman);
