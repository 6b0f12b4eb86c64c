#pragma once
// Stepper: what a run asks of every integrator of the pulse equation, written as
//   dS/dz = L S + N(S)
// on the spectrum S: L linear and diagonal in frequency (dispersion, loss,
// gain), N the nonlinear right-hand side (Kerr, self-steepening, Raman, a
// saturable gain). The program's split step (CPropagator), the fixed-step
// RK4IP (Rk4ipPropagator) and the general model's embedded pairs
// (InteractionPicture: ERK4(3)-IP and Dormand-Prince 5(4)) sit behind it, so
// a run's loop over distance is the same for all of them.
//
// A step is tried and then kept: an embedded pair returns the relative local
// error of the tried step and keeps it only when Accept() follows, so a
// rejected step is tried again shorter. A fixed-step method has no error to
// give: its TryStep takes the step it was made for (h must be that step),
// returns 0, and Accept() has nothing left to do.
class Stepper {
 public:
  virtual ~Stepper() = default;
  virtual double TryStep(double h) = 0;
  virtual void Accept() = 0;
};
