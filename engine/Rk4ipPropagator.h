#pragma once
// Fourth-order Runge-Kutta in the interaction picture (RK4IP, Hult 2007) for
// the same equation as CPropagator:
//   dA/dz = L A + N(A),
//   L = dispersion and loss, diagonal in frequency: i (b2/2 w^2 + b3/6 w^3) - a/2
//   N(A) = i g [ |A|^2 A + i s (|A|^2 A)_T - T_R A (|A|^2)_T ]
// The field is kept as its spectrum S = ForwardFFT(A), on which L acts by
// multiplication; a step of h is
//   S_I = E S,  k1 = E N~(S),  k2 = N~(S_I + k1/2),  k3 = N~(S_I + k2/2),
//   k4 = N~(E (S_I + k3)),  S(z+h) = E (S_I + k1/6 + k2/3 + k3/3) + k4/6
// with E = exp(L h/2) and N~(S) = h ForwardFFT(N(InverseFFT(S))). Dispersion
// and loss are exact; the error of a run falls as h^4.
//
// N needs the derivative D = A_T, taken spectrally (multiply by -i w; the
// forward transform carries exp(+i w T)); then (|A|^2 A)_T = 2|A|^2 D + A^2 D*
// and (|A|^2)_T = 2 Re(A* D). Without s and T_R the derivative is skipped: an
// evaluation costs two transforms, three with them, so a step eight or twelve.
//
// Same contract as CPropagator: one object per run and thread, every array
// taken at construction, steps and reads allocate and check nothing, the same
// two failure messages. The reads have no half-step convention to undo.
#include <optional>

#include "engine/ArrayAllocator.h"
#include "engine/Complex.h"
#include "engine/FFTPlan.h"
#include "engine/Stepper.h"
#include "engine/PropagatorArrays.h"

class MessageSink;
class WorkerPool;

class Rk4ipPropagator final : public Stepper {
 public:
  // As CPropagator's constructor: field and omega of count values (not kept),
  // spectralScale dT, stepSize h.
  Rk4ipPropagator(const Complex* field, const double* omega, double spectralScale, double stepSize, int count,
                  MessageSink* messages = nullptr, ArrayAllocator* allocator = nullptr);
  ~Rk4ipPropagator() override;
  Rk4ipPropagator(const Rk4ipPropagator&) = delete;
  Rk4ipPropagator& operator=(const Rk4ipPropagator&) = delete;

  bool IsReady() const { return m_ready; }

  // Loss and dispersion both enter the linear factor: set them before the
  // first step (SetDispersion computes the factor from both).
  void SetLoss(double alpha);
  void SetDispersion(double beta2, double beta3);
  void SetNonlinearity(double gamma) { m_gamma = gamma; }
  void SetRamanTime(double ramanTime) { m_ramanTime = ramanTime; }
  void SetSelfSteepening(double s) { m_selfSteepening = s; }

  // Shares the per-sample loops and the transforms among the pool's threads
  // (nullptr: this thread alone); the bits are the same either way.
  void UseWorkerPool(WorkerPool* pool) { m_pool = pool; }

  // One step of the size the propagator was made for (the stages are
  // Rk4ipStages.h's, the evaluations carrying h); the error is not estimated.
  double TryStep(double) override;
  void Accept() override {}
  void Step() { TryStep(m_stepSize); }

  // The current field, and its spectrum scaled by dT (as CPropagator's).
  void GetField(Complex* out);
  void GetSpectrum(Complex* out);

 private:
  void FillLinearFactor();
  // out = h * ForwardFFT(N(InverseFFT(in))), then `then` on out as it is
  // stored; in and out may be the same array.
  void Nonlinear(const Complex* in, Complex* out, const FFTPlan::OutputPass& then);

  bool m_ready = false;
  Complex* m_spectrum = nullptr;     // the state S
  Complex* m_interaction = nullptr;  // S_I
  Complex* m_sum = nullptr;          // S_I + k1/6 + k2/3 + k3/3
  Complex* m_stage = nullptr;        // argument, then value, of each evaluation
  Complex* m_field = nullptr;        // scratch in the time domain
  Complex* m_derivative = nullptr;   // scratch: A_T
  Complex* m_halfStep = nullptr;     // E = exp(L h/2) per spectral index
  double* m_omega = nullptr;
  double* m_workBuffer = nullptr;
  double m_spectralScale = 0.0;
  double m_stepSize = 0.0;
  double m_alpha = 0.0;
  double m_beta2 = 0.0;
  double m_beta3 = 0.0;
  double m_gamma = 0.0;
  double m_ramanTime = 0.0;
  double m_selfSteepening = 0.0;
  unsigned m_count = 0;
  PropagatorArrays m_arrays;  // owns every array above
  std::optional<FFTPlan> m_plan;  // made once the arrays are in hand
  WorkerPool* m_pool = nullptr;
};
