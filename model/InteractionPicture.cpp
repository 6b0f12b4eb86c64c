#include "model/InteractionPicture.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/Rk4ipStages.h"
#include "model/InteractionPictureLoops.h"

namespace {

constexpr auto Times = Rk4ipStages::Times;
constexpr auto Plus = Rk4ipStages::Plus;

// |A|^2 into power.
ZOVA_VECTOR_LOOP void PowerOf(const Complex* field, double* power, std::size_t begin, std::size_t end) {
  for (std::size_t i = begin; i < end; ++i) power[i] = field[i].re * field[i].re + field[i].im * field[i].im;
}

// A ((1 - f) |A|^2 + f convolved) into product, kerr = 1 - f.
ZOVA_VECTOR_LOOP void Weigh(const Complex* field, const double* convolved, Complex* product, double kerr, double f,
                            std::size_t begin, std::size_t end) {
  for (std::size_t i = begin; i < end; ++i) {
    const double power = field[i].re * field[i].re + field[i].im * field[i].im;
    const double effective = kerr * power + f * convolved[i];
    product[i] = Complex(field[i].re * effective, field[i].im * effective);
  }
}

// The same in place: A becomes its product (a loop of its own, as the
// vectoriser would not take the one above with product the field).
ZOVA_VECTOR_LOOP void WeighInPlace(Complex* field, const double* convolved, double kerr, double f, std::size_t begin,
                                   std::size_t end) {
  for (std::size_t i = begin; i < end; ++i) {
    const double power = field[i].re * field[i].re + field[i].im * field[i].im;
    const double effective = kerr * power + f * convolved[i];
    field[i] = Complex(field[i].re * effective, field[i].im * effective);
  }
}

// out *= factor, sample by sample.
ZOVA_VECTOR_LOOP void MultiplyBy(Complex* out, const Complex* factor, std::size_t begin, std::size_t end) {
  for (std::size_t k = begin; k < end; ++k) out[k] = Times(out[k], factor[k]);
}

// The stages of Rk4ipStages.h, their loops compiled here as the ones above.
ZOVA_VECTOR_LOOP void OpenStage(const Rk4ipStages& stages, const Complex* k1, std::size_t begin, std::size_t end) {
  stages.Open(k1, begin, end);
}
ZOVA_VECTOR_LOOP void SecondStage(const Rk4ipStages& stages, const Complex* k2, std::size_t begin, std::size_t end) {
  stages.Second(k2, begin, end);
}
ZOVA_VECTOR_LOOP void ThirdStage(const Rk4ipStages& stages, const Complex* k3, std::size_t begin, std::size_t end) {
  stages.Third(k3, begin, end);
}
ZOVA_VECTOR_LOOP void CloseStage(const Rk4ipStages& stages, const Complex* k4, Complex* next, std::size_t begin,
                                 std::size_t end) {
  stages.Close(k4, next, begin, end);
}

}  // namespace

InteractionPicture::InteractionPicture(const FibreModel& model, const std::vector<Complex>& field, WorkerPool* pool,
                                       EmbeddedPair pair, bool isSpectrum)
    : m_model(model), m_count(static_cast<std::size_t>(model.count)), m_pool(pool), m_pair(pair) {
  const std::size_t n = m_count;
  SelfSortingFFT::Made plan = SelfSortingFFT::Make(static_cast<unsigned>(n), nullptr);
  if (!plan) throw std::bad_alloc();
  m_plan.emplace(std::move(*plan.plan));
  if (model.ramanFraction > 0) m_convolution.emplace(n, model.ramanTransform);
  if (!model.areaScale.empty()) m_scaled.resize(n);
  m_work.resize(m_plan->ScratchDoubles());
  for (auto* array : {&m_state, &m_stateNonlinear, &m_candidate, &m_candidateNonlinear, &m_stage, &m_field,
                      &m_product, &m_slope})
    array->resize(n);
  if (pair == EmbeddedPair::erk43) {
    for (CachedFactor& cached : m_factors) cached.factor.resize(n);
    for (auto* array : {&m_interaction, &m_sum, &m_k}) array->resize(n);
  } else {
    for (StageFactors& cached : m_stageFactors)
      for (int c = 0; c < 5; ++c) {
        cached.forward[c].resize(n);
        cached.backward[c].resize(n);
      }
    for (std::vector<Complex>& stage : m_stages) stage.resize(n);
    m_difference.resize(n);
  }
  const std::size_t blocks = (n + kNormBlock - 1) / kNormBlock;
  m_partialDifference.resize(blocks);
  m_partialNorm.resize(blocks);
  if (!model.saturableGain.empty()) m_partialEnergy.resize(blocks);
  if (isSpectrum) {
    std::copy(field.begin(), field.end(), m_state.begin());
  } else {
    m_plan->Forward(field.data(), m_state.data(), m_work.data(), m_pool);
    ++m_transforms;
  }
  Nonlinear(m_state.data(), m_stateNonlinear.data());
}

int InteractionPicture::TransformsPerEvaluation() const {
  return 2 + (m_model.ramanFraction > 0 ? 1 : 0) + (m_model.linearRaman.empty() ? 0 : 3);
}

// Each per-sample loop runs inside the transform before it, on each range of
// samples as soon as the transform has stored it (FFTPlan::OutputPass): the
// same operations on every sample, with fewer passes over memory. The
// caller's stage runs last, inside the last transform.
void InteractionPicture::Nonlinear(const Complex* in, Complex* out, const OutputPass* then) {
  const bool convolved = m_model.ramanFraction > 0;
  const bool linearRaman = !m_model.linearRaman.empty();
  // The bodies read and write through local pointers, one case a loop: the
  // compiler then keeps them in registers instead of reloading the members
  // after every store, and the loops carry no branch.
  Complex* const field = m_field.data();
  Complex* const product = m_product.data();
  // Where nothing reads A after the Kerr product is made from it, the
  // product takes A's place: one array of N fewer in the caches.
  const bool productInField = convolved && !linearRaman;
  Complex* const slope = m_slope.data();
  double* const values = convolved ? m_convolution->Input() : nullptr;
  auto intensity = [=](std::size_t begin, std::size_t end) {
    if (convolved) {
      PowerOf(field, values, begin, end);
    } else {
      for (std::size_t i = begin; i < end; ++i) {
        const double power = field[i].re * field[i].re + field[i].im * field[i].im;
        product[i] = Complex(field[i].re * power, field[i].im * power);
      }
    }
    if (linearRaman)
      for (std::size_t i = begin; i < end; ++i)
        slope[i] = Complex(field[i].re * field[i].re + field[i].im * field[i].im, 0.0);
  };
  if (m_model.areaScale.empty()) {
    Transform(false, in, m_field.data(), intensity);
  } else {
    // B = F^-1[s A]: the field the Kerr overlap of a frequency-dependent area sees.
    const double* s = m_model.areaScale.data();
    ForEachIndex(m_pool, m_count, [&](std::size_t k) { m_scaled[k] = Complex(in[k].re * s[k], in[k].im * s[k]); });
    Transform(false, m_scaled.data(), m_field.data(), intensity);
  }
  const double gainScale = SaturatedGainScale(in);

  if (convolved) {
    // h_R * |A|^2 by transforms (see FibreModel.h for why circular is right),
    // real ones: two of N/2, counted as one of N. |A|^2 is formed again here
    // (the same operations, so the same value) rather than kept in an array
    // of its own: the input's array now holds the convolution.
    const double f = m_model.ramanFraction, kerr = 1 - f;
    auto weigh = [=](std::size_t begin, std::size_t end) {
      if (productInField) {
        WeighInPlace(field, values, kerr, f, begin, end);
      } else {
        Weigh(field, values, product, kerr, f, begin, end);
      }
    };
    m_convolution->Convolve(m_pool, weigh);
    ++m_transforms;
  }
  const Complex* const factor = m_model.nonlinear.data();
  const double* const gain = m_model.saturableGain.empty() ? nullptr : m_model.saturableGain.data();
  auto scale = [=](std::size_t begin, std::size_t end) {
    MultiplyBy(out, factor, begin, end);
    if (gain != nullptr)
      for (std::size_t k = begin; k < end; ++k) out[k] = Plus(out[k], gainScale * gain[k], in[k]);
    if (then != nullptr && !linearRaman) (*then)(begin, end);
  };
  Transform(true, productInField ? field : product, out, scale);

  if (linearRaman) {
    // - i gamma0 T_R s F[B d|B|^2/dT], the derivative taken spectrally (-i w).
    const double* const omega = m_model.omega.data();
    auto differentiate = [=](std::size_t begin, std::size_t end) {
      for (std::size_t k = begin; k < end; ++k) {
        const double w = omega[k];
        slope[k] = Complex(slope[k].im * w, -slope[k].re * w);
      }
    };
    Transform(true, m_slope.data(), m_slope.data(), differentiate);
    auto multiply = [=](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i)
        product[i] = Complex(field[i].re * slope[i].re, field[i].im * slope[i].re);
    };
    Transform(false, m_slope.data(), m_slope.data(), multiply);
    const Complex* const raman = m_model.linearRaman.data();
    auto subtract = [=](std::size_t begin, std::size_t end) {
      for (std::size_t k = begin; k < end; ++k) {
        const Complex term = Times(product[k], raman[k]);
        out[k] = Complex(out[k].re - term.re, out[k].im - term.im);
      }
      if (then != nullptr) (*then)(begin, end);
    };
    Transform(true, m_product.data(), m_product.data(), subtract);
  }
}

// A saturable gain's 1/(1 + E/E_sat), E = dT sum |A|^2 = (dT/N) sum |S|^2 of
// the spectrum S the evaluation is given (the field itself, whatever the
// Kerr term makes of it); summed in blocks fixed by N, as the error norm is.
// 0 without such a gain.
double InteractionPicture::SaturatedGainScale(const Complex* in) {
  if (m_model.saturableGain.empty()) return 0.0;
  const std::size_t n = m_count;
  ForEachIndex(m_pool, m_partialEnergy.size(), [&](std::size_t block) {
    double sum = 0;
    const std::size_t last = std::min(n, (block + 1) * kNormBlock);
    for (std::size_t k = block * kNormBlock; k < last; ++k) sum += in[k].re * in[k].re + in[k].im * in[k].im;
    m_partialEnergy[block] = sum;
  });
  double sum = 0;
  for (const double part : m_partialEnergy) sum += part;
  const double energy = sum * m_model.dT / static_cast<double>(n);
  return 1 / (1 + energy / m_model.saturationEnergy);
}

// Returns the factor from the cache or makes it in the least recently used slot. Sizes are
// compared exactly, which suffices because steps from the ladder repeat bit for bit. The pointer
// holds its values until the slot is reused by a later call.
const Complex* InteractionPicture::HalfStepFactor(double h) {
  CachedFactor* oldest = &m_factors[0];
  for (CachedFactor& cached : m_factors) {
    // A use count of 0 marks a slot never filled, so its initial h of 0 cannot pass for a match.
    if (cached.h == h && cached.used != 0) {
      cached.used = ++m_factorUses;
      return cached.factor.data();
    }
    // Unfilled slots have the lowest count and are therefore taken first.
    if (cached.used < oldest->used) oldest = &cached;
  }
  const Complex* linear = m_model.linear.data();
  Complex* factor = oldest->factor.data();
  ForEachIndex(m_pool, m_count, [&](std::size_t k) {
    const double decay = linear[k].re == 0 ? 1.0 : std::exp(linear[k].re * h / 2);
    const double phase = linear[k].im * h / 2;
    factor[k] = Complex(decay * std::cos(phase), decay * std::sin(phase));
  });
  oldest->h = h;
  oldest->used = ++m_factorUses;
  return factor;
}

// The step in order. The first stage is a pass of its own (its K1 is the
// last step's N(S4), and E depends on h); each later stage rides on the
// stores of the last transform of the evaluation that completes its K. The
// error norm stays a pass of its own: its sums are taken over blocks fixed
// by N, in index order, which the transforms' ranges are not.
double InteractionPicture::TryErk43(double h) {
  const Rk4ipStages stages({HalfStepFactor(h), m_state.data(), m_interaction.data(), m_sum.data(), m_stage.data()}, h);
  const Complex* const k = m_k.data();
  ForEachBlock(m_pool, m_count,
               [&](std::size_t begin, std::size_t end) { OpenStage(stages, m_stateNonlinear.data(), begin, end); });
  auto second = [&](std::size_t begin, std::size_t end) { SecondStage(stages, k, begin, end); };
  auto third = [&](std::size_t begin, std::size_t end) { ThirdStage(stages, k, begin, end); };
  auto close = [&](std::size_t begin, std::size_t end) { CloseStage(stages, k, m_candidate.data(), begin, end); };
  Evaluate(m_stage.data(), m_k.data(), second);  // K2
  Evaluate(m_stage.data(), m_k.data(), third);   // K3
  Evaluate(m_stage.data(), m_k.data(), close);   // K4: S4
  Nonlinear(m_candidate.data(), m_candidateNonlinear.data());  // K5 = N(S4), the next step's K1
  return std::fabs(h) / 10 * RelativeNorm(m_k.data(), m_candidateNonlinear.data(), m_candidate.data());
}

// Valid once after each TryStep; a second call would swap the previous state back. The spectrum
// and its N are swapped together, since the next step takes them as a pair.
void InteractionPicture::Accept() {
  m_state.swap(m_candidate);
  m_stateNonlinear.swap(m_candidateNonlinear);
}

// Leaves the state untouched, but uses the shared scratch and counts as one transform.
void InteractionPicture::Field(std::vector<Complex>& out) {
  out.resize(m_count);
  m_plan->Inverse(m_state.data(), out.data(), m_work.data(), m_pool);
  ++m_transforms;
}
