#pragma once
// Fourth-order Runge-Kutta in the interaction picture for the general
// equation of FibreModel.h, with the embedded third-order solution of Balac
// and Mahe (ERK4(3)-IP, Comput. Phys. Commun. 184, 1211 (2013)) for the local
// error. With E = exp(L h/2) and S the field's spectrum at z:
//   S_I = E S,  k1 = E N(S),  k2 = N(S_I + h/2 k1),  k3 = N(S_I + h/2 k2),
//   k4 = N(E (S_I + h k3)),
//   b = E (S_I + h/6 (k1 + 2 k2 + 2 k3)),  S4 = b + h/6 k4,
//   k5 = N(S4),  S3 = b + h/30 (2 k4 + 3 k5),
// so S4 - S3 = h/10 (k4 - k5). k5 is N at z + h: it is the next step's N(S)
// ("first same as last"), and a step costs four evaluations of N.
//
// The state is the unscaled forward transform S of the field A (A is its
// inverse transform). This integrator is not held to the bits of the
// program's split step: |A|^2 is re^2 + im^2 and the operators are precomputed.
//
// Given a worker pool, the transforms and the per-sample loops are shared
// among its threads; the error norm's sums are taken over blocks fixed by N
// alone and added in block order, so a step gives the same bits at any
// thread count.
//
// A saturable gain g0(w)/(1 + E/E_sat), E the energy of the field, is part
// of N: N is evaluated at the field of each stage, so its energy is that
// stage's and the method keeps its order (in L it would be frozen over a
// step, a first-order splitting of the saturation).
//
// The other pair, Dormand-Prince 5(4) in the interaction picture
// (DormandPrinceStep.cpp), takes six evaluations of N a step for a local
// error of order h^6, and pays at tight tolerances.
#include <cstdint>
#include <optional>

#include "engine/Stepper.h"
#include "engine/SelfSortingFFT.h"
#include "engine/WorkerPool.h"
#include "model/FibreModel.h"
#include "model/RealConvolution.h"

// The embedded pair a step takes: its orders, and so the exponent of its
// step control, 1/(lower order + 1).
enum class EmbeddedPair { erk43, dormandPrince54 };

class InteractionPicture final : public Stepper {
 public:
  // field: the input pulse, N values; or, with isSpectrum, the state to go
  // on from (Spectrum() of an integrator on the same grid: a later fibre of a
  // chain continues exactly). pool: shared by the steps (may be null: one
  // thread); it must outlive the integrator.
  InteractionPicture(const FibreModel& model, const std::vector<Complex>& field, WorkerPool* pool = nullptr,
                     EmbeddedPair pair = EmbeddedPair::erk43, bool isSpectrum = false);
  InteractionPicture(const InteractionPicture&) = delete;
  InteractionPicture& operator=(const InteractionPicture&) = delete;

  // Tries a step of h from the current state and returns the relative local
  // error ||S4 - S3|| / ||S4|| (of the pair's two solutions); the step is
  // kept only when Accept() follows.
  double TryStep(double h) override { return m_pair == EmbeddedPair::erk43 ? TryErk43(h) : TryDormandPrince(h); }
  // Makes the tried step the state.
  void Accept() override;

  const std::vector<Complex>& Spectrum() const { return m_state; }
  // The field in the time domain (N values).
  void Field(std::vector<Complex>& out);

  // Transforms taken so far (of N samples; the Raman convolution's two real
  // ones of N/2 count as one).
  std::uint64_t Transforms() const { return m_transforms; }
  // The transforms of one evaluation of N (its steps take four evaluations,
  // six with Dormand-Prince).
  int TransformsPerEvaluation() const;

 private:
  // The error norm sums blocks of this many samples, each in index order,
  // and adds the blocks' sums in block order: the rounding then depends on
  // N alone, not on how many threads took the blocks.
  static constexpr std::size_t kNormBlock = 1024;
  // The relative norm sqrt(sum |d - minus|^2 / sum |s|^2) so taken (minus
  // null: sum |d|^2), the error of both embedded pairs.
  double RelativeNorm(const Complex* d, const Complex* minus, const Complex* s);
  double TryErk43(double h);
  double TryDormandPrince(double h);
  using OutputPass = SelfSortingFFT::OutputPass;
  // out = N(in), in and out distinct arrays of N values; then, if given, on
  // each range of out as soon as N is complete there (inside the last
  // transform's stores): the next stage of the step. It may write in at the
  // indices of its range.
  void Nonlinear(const Complex* in, Complex* out, const OutputPass* then = nullptr);
  template <typename Stage>
  void Evaluate(const Complex* in, Complex* out, Stage& stage) {
    const OutputPass pass(stage);
    Nonlinear(in, out, &pass);
  }
  // in to out, forward or inverse, then body(begin, end) on each range of out
  // as soon as the transform has stored it.
  template <typename Body>
  void Transform(bool forward, const Complex* in, Complex* out, Body& body) {
    const SelfSortingFFT::OutputPass pass(body);
    if (forward) {
      m_plan->Forward(in, out, m_work.data(), m_pool, &pass);
    } else {
      m_plan->Inverse(in, out, m_work.data(), m_pool, &pass);
    }
    ++m_transforms;
  }
  // exp(L h/2) per frequency, from a small cache: the adaptive steps keep to
  // a ladder of sizes, so most steps find their factor made (the cosine and
  // sine of N phases cost as much as several transforms).
  const Complex* HalfStepFactor(double h);
  // exp(+-L c h) at the Dormand-Prince stages' c = 1/5, 3/10, 4/5, 8/9, 1,
  // made and cached as HalfStepFactor's.
  struct StageFactors {
    double h = 0.0;
    std::uint64_t used = 0;
    std::vector<Complex> forward[5], backward[5];
  };
  const StageFactors& DormandPrinceFactors(double h);
  // The factor 1/(1 + E/E_sat) of a saturable gain at the spectrum in.
  double SaturatedGainScale(const Complex* in);

  const FibreModel& m_model;
  std::size_t m_count;
  WorkerPool* m_pool;
  EmbeddedPair m_pair;
  // The self-sorting transform: its own bits, not the split step's.
  std::optional<SelfSortingFFT> m_plan;  // made first; a grid of N samples, N a power of two
  std::vector<double> m_work;  // the transforms' scratch
  std::vector<Complex> m_state, m_stateNonlinear;  // S and N(S)
  std::vector<Complex> m_candidate, m_candidateNonlinear;  // S4 and N(S4) of the tried step
  struct CachedFactor {
    double h = 0.0;
    std::uint64_t used = 0;
    std::vector<Complex> factor;
  };
  CachedFactor m_factors[4];
  std::uint64_t m_factorUses = 0;
  std::vector<Complex> m_interaction, m_sum, m_stage, m_k;
  std::vector<Complex> m_field, m_product, m_slope;
  std::vector<double> m_partialDifference, m_partialNorm;  // per block of the error norm
  std::vector<double> m_partialEnergy;  // per block of a saturable gain's energy
  std::optional<RealConvolution> m_convolution;  // with a convolved Raman response
  std::vector<Complex> m_scaled;  // s A, with an effective-area table
  StageFactors m_stageFactors[2];  // Dormand-Prince: the step's size and a landing's
  std::vector<Complex> m_stages[5];   // its k2 ... k6 in the picture of the step's start
  std::vector<Complex> m_difference;  // exp(L h) sum (b - b*) k over k1 ... k6
  std::uint64_t m_transforms = 0;
};
