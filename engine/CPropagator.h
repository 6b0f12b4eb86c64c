#pragma once
// Split-step Fourier propagator of the generalized nonlinear Schroedinger
// equation
//   dA/dz = -(i/2) b2 A_TT + (1/6) b3 A_TTT - (a/2) A
//           + i g [ |A|^2 A + i s (|A|^2 A)_T - T_R A (|A|^2)_T ]
// Dispersion acts in the frequency domain, loss and the nonlinear terms in
// the time domain.
//
// A step is the linear part (dispersion over h) followed by a full nonlinear
// step over h (Kerr and loss; with StepGeneralized also self-steepening and
// Raman, their factor held fixed over the step). Construction stores the
// input pulse as it is: no leading half nonlinear step is applied, so the
// run is first order in h, not the symmetric second-order splitting.
//
// The reads GetField and GetSpectrum remove half a Kerr-and-loss step from
// the stored field, read it, and put the half step back (each half step takes
// |A| from the field as it then is, so with a > 0 the pair is not an exact
// inverse and a read leaves a small phase behind; with a = 0 the state comes
// back to rounding). Trace 0, read right after construction, is therefore the
// input with half a step removed, input * exp(-(h/2) (i g |A|^2 - a/2)):
// the input pulse exactly only when g = a = 0.
//
// One object serves one run on one thread. All arrays are taken at
// construction (through the given allocator); steps and reads allocate
// nothing and check nothing, so non-finite values simply propagate.
#include <optional>

#include "engine/ArrayAllocator.h"
#include "engine/Complex.h"
#include "engine/FFTPlan.h"
#include "engine/Stepper.h"
#include "engine/PropagatorArrays.h"

class MessageSink;
class WorkerPool;

class CPropagator final : public Stepper {
 public:
  // field: the input pulse (count values); omega: the frequency axis (count
  // values); spectralScale: dT, applied to spectra on output; stepSize: h.
  // Neither array is kept. On failure the sink is shown one message and
  // IsReady() is false. A null sink means DefaultMessageSink(), a null
  // allocator plain new (std::nothrow).
  CPropagator(const Complex* field, const double* omega, double spectralScale, double stepSize, int count,
              MessageSink* messages = nullptr, ArrayAllocator* allocator = nullptr);
  ~CPropagator() override;
  CPropagator(const CPropagator&) = delete;
  CPropagator& operator=(const CPropagator&) = delete;

  bool IsReady() const { return m_ready; }

  void SetLoss(double alpha) { m_alpha = alpha; }
  void SetNonlinearity(double gamma) { m_gamma = gamma; }
  void SetRamanTime(double ramanTime) { m_ramanTime = ramanTime; }
  void SetSelfSteepening(double s) { m_selfSteepening = s; }
  // Stores beta2 and beta3 and fills the dispersion operator of one step.
  void SetDispersion(double beta2, double beta3);

  // Shares the per-sample loops and the transforms among the pool's threads
  // (nullptr: this thread alone); the bits are the same either way. The pool
  // must outlive the steps and reads that use it.
  void UseWorkerPool(WorkerPool* pool) { m_pool = pool; }

  // Dispersion, loss and Kerr.
  void StepKerr();
  // Dispersion, loss, Kerr, self-steepening and Raman.
  void StepGeneralized();
  // One step of the size the propagator was made for: StepKerr without
  // self-steepening and Raman (the same physics, two transforms fewer),
  // StepGeneralized with them. No error is estimated.
  double TryStep(double) override;
  void Accept() override {}

  // The field as it stands between steps (count values), and its spectrum
  // scaled by dT; both read with half a nonlinear step removed (see above).
  void GetField(Complex* out);
  void GetSpectrum(Complex* out);

  // The dispersion factor of one step per spectral index (after SetDispersion).
  const Complex* DispersionOperator() const { return m_linearOperator; }

  // The failure texts live with the run protocol (RunProtocol.h).

 private:
  // Apply or remove half a Kerr-and-loss step (|A| from the current value).
  void HalfStepNonlinear();
  void UndoHalfStepNonlinear();
  // The centred transform pair on count samples (see FFTPlan.h).
  void ForwardFFT(const Complex* in, Complex* out, const FFTPlan::OutputPass* then = nullptr);
  void InverseFFT(const Complex* in, Complex* out, const FFTPlan::OutputPass* then = nullptr);
  // Dispersion over one step, then `then` on the field as it is stored.
  void LinearPart(const FFTPlan::OutputPass* then);
  // field[n] *= exp((i g |A|^2 - a/2) * distance) for every sample.
  void NonlinearPhaseAndLoss(double distance);

  bool m_ready = false;
  Complex* m_field = nullptr;
  Complex* m_derivative = nullptr;
  Complex* m_spectrum = nullptr;
  Complex* m_linearOperator = nullptr;
  double* m_workBuffer = nullptr;
  double* m_omega = nullptr;
  double m_spectralScale = 0.0;
  double m_stepSize = 0.0;
  double m_ramanTime = 0.0;
  double m_selfSteepening = 0.0;
  double m_alpha = 0.0;
  double m_gamma = 0.0;
  double m_beta2 = 0.0;
  double m_beta3 = 0.0;
  unsigned m_count = 0;
  PropagatorArrays m_arrays;  // owns every array above
  std::optional<FFTPlan> m_plan;  // made once the arrays are in hand
  WorkerPool* m_pool = nullptr;
};
