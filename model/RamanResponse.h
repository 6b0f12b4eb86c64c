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
#include <vector>

#include "model/RunDescription.h"

// h_R(t), normalised; 0 for t < 0 and for the models without a response.
double RamanResponse(const RamanDescription& raman, double t);

// h_R sampled at t = k dT, k = 0 .. count - 1, and scaled so that the
// discrete integral (the trapezoid rule, sample 0 weighted by 1/2) is 1:
// the convolution with a slowly varying intensity then gives that intensity
// back, as the continuous one does. Entry 0 carries its weight 1/2.
std::vector<double> SampledRamanResponse(const RamanDescription& raman, double dT, int count);

// T_R = f_R times the first moment of h_R, in ps: the linear response time
// that a slowly varying pulse sees (the model's own T_R for the linear model).
double RamanResponseTime(const RamanDescription& raman);
