// Dormand-Prince 5(4) in the interaction picture (J. R. Dormand and
// P. J. Prince, J. Comput. Appl. Math. 6, 19 (1980)), with the picture taken
// at the step's start z: u(z + t) = exp(-L t) S(z + t) obeys
//   du/dt = exp(-L t) N(exp(L t) u),   u(0) = S,
// which the pair integrates from t = 0 to h. Stage i at t = c_i h:
//   u_i = S + h sum_j a_ij k_j,  k_i = exp(-L c_i h) N(exp(L c_i h) u_i),
// and the fifth-order solution S' = exp(L h) (S + h sum b_j k_j), the
// embedded fourth order's difference exp(L h) h sum (b_j - b*_j) k_j.
// The seventh stage is at t = h with u_7 = that solution, so
// N(exp(L h) u_7) = N(S'): the next step's first stage, whose picture starts
// at S' and needs no factor ("first same as last", six evaluations a step).
// Stored is N(S'), not k_7 = exp(-L h) N(S') of the step that ends there.
#include <algorithm>
#include <cmath>

#include "model/InteractionPicture.h"

#include "engine/Rk4ipStages.h"

namespace {

constexpr auto Times = Rk4ipStages::Times;
constexpr auto Plus = Rk4ipStages::Plus;

// The tableau; stages 2 ... 6 are at kNode[0 ... 4] h.
constexpr double kNode[5] = {1.0 / 5, 3.0 / 10, 4.0 / 5, 8.0 / 9, 1.0};
constexpr double kA[5][5] = {
    {1.0 / 5},
    {3.0 / 40, 9.0 / 40},
    {44.0 / 45, -56.0 / 15, 32.0 / 9},
    {19372.0 / 6561, -25360.0 / 2187, 64448.0 / 6561, -212.0 / 729},
    {9017.0 / 3168, -355.0 / 33, 46732.0 / 5247, 49.0 / 176, -5103.0 / 18656},
};
// Fifth order (b_2 = 0), and b - b* of the fourth order over the seven stages.
constexpr double kB[6] = {35.0 / 384, 0.0, 500.0 / 1113, 125.0 / 192, -2187.0 / 6784, 11.0 / 84};
constexpr double kE[7] = {71.0 / 57600,      0.0,         -71.0 / 16695, 71.0 / 1920,
                          -17253.0 / 339200, 22.0 / 525, -1.0 / 40};

}  // namespace

const InteractionPicture::StageFactors& InteractionPicture::DormandPrinceFactors(double h) {
  StageFactors* oldest = &m_stageFactors[0];
  for (StageFactors& cached : m_stageFactors) {
    if (cached.h == h && cached.used != 0) {
      cached.used = ++m_factorUses;
      return cached;
    }
    if (cached.used < oldest->used) oldest = &cached;
  }
  const Complex* linear = m_model.linear.data();
  StageFactors& made = *oldest;
  ForEachIndex(m_pool, m_count, [&](std::size_t k) {
    for (int c = 0; c < 5; ++c) {
      const double t = kNode[c] * h;
      const double phase = linear[k].im * t, cosine = std::cos(phase), sine = std::sin(phase);
      const double grow = linear[k].re == 0 ? 1.0 : std::exp(linear[k].re * t);
      const double shrink = linear[k].re == 0 ? 1.0 : std::exp(-linear[k].re * t);
      made.forward[c][k] = Complex(grow * cosine, grow * sine);
      made.backward[c][k] = Complex(shrink * cosine, -shrink * sine);
    }
  });
  made.h = h;
  made.used = ++m_factorUses;
  return made;
}

double InteractionPicture::RelativeNorm(const Complex* d, const Complex* minus, const Complex* s) {
  const std::size_t n = m_count;
  ForEachIndex(m_pool, m_partialNorm.size(), [&](std::size_t block) {
    double difference = 0, norm = 0;
    const std::size_t last = std::min(n, (block + 1) * kNormBlock);
    for (std::size_t k = block * kNormBlock; k < last; ++k) {
      const double dr = minus != nullptr ? d[k].re - minus[k].re : d[k].re;
      const double di = minus != nullptr ? d[k].im - minus[k].im : d[k].im;
      difference += dr * dr + di * di;
      norm += s[k].re * s[k].re + s[k].im * s[k].im;
    }
    m_partialDifference[block] = difference;
    m_partialNorm[block] = norm;
  });
  double difference = 0, norm = 0;
  for (std::size_t block = 0; block < m_partialNorm.size(); ++block) {
    difference += m_partialDifference[block];
    norm += m_partialNorm[block];
  }
  if (norm == 0) return difference == 0 ? 0.0 : INFINITY;
  return std::sqrt(difference / norm);
}

// The step in order. The first stage's argument is a pass of its own (its
// k1 is the last step's N(S'), and the factors depend on h); every later
// argument, the solution with its error, and the error's last term ride on
// the stores of the last transform of the evaluation that completes the k
// they need. Only the error norm is a pass of its own, its sums taken over
// blocks fixed by N in index order, which the transforms' ranges are not.
//
// Why this is not ERK4(3)-IP's loop with another tableau: that pair takes
// its picture at the middle of the step, where the factors of its stages at
// c = 1/2 are the identity and are skipped, and it carries running sums
// (sum += h/3 K, argument E (S_I + h K3)); a tableau loop in the start's
// picture would multiply by exp(+-L c h) at every stage and form S + h sum a k
// afresh, which rounds otherwise: other bits for every run of "adaptive".
double InteractionPicture::TryDormandPrince(double h) {
  const std::size_t n = m_count;
  const StageFactors& factors = DormandPrinceFactors(h);
  const Complex* const k1 = m_stateNonlinear.data();
  const Complex* const state = m_state.data();
  Complex* stages[5];
  for (int s = 0; s < 5; ++s) stages[s] = m_stages[s].data();
  Complex* const stage = m_stage.data();
  double ha[5][5] = {};
  for (int s = 0; s < 5; ++s)
    for (int j = 0; j <= s; ++j) ha[s][j] = h * kA[s][j];
  // Stage s + 2's argument (s = 0 ... 4): exp(L c h) (S + h sum a k), the
  // previous stage taken into the picture first.
  auto argument = [&](int s, std::size_t begin, std::size_t end) {
    const Complex* const into = factors.forward[s].data();
    const Complex* const back = s > 0 ? factors.backward[s - 1].data() : nullptr;
    Complex* const previous = s > 0 ? stages[s - 1] : nullptr;
    const double* const a = ha[s];
    for (std::size_t k = begin; k < end; ++k) {
      if (previous != nullptr) previous[k] = Times(back[k], previous[k]);
      Complex u = Plus(state[k], a[0], k1[k]);
      for (int j = 1; j <= s; ++j) u = Plus(u, a[j], stages[j - 1][k]);
      stage[k] = Times(into[k], u);
    }
  };
  const Complex* const whole = factors.forward[4].data();
  const Complex* const back = factors.backward[4].data();
  Complex* const candidate = m_candidate.data();
  Complex* const difference = m_difference.data();
  double hb[6];
  for (int j = 0; j < 6; ++j) hb[j] = h * kB[j];
  // The fifth-order solution S' and exp(L h) sum (b - b*) k over k1 ... k6.
  auto solution = [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
      stages[4][k] = Times(back[k], stages[4][k]);  // k6
      Complex u = Plus(state[k], hb[0], k1[k]);
      Complex d = Complex(kE[0] * k1[k].re, kE[0] * k1[k].im);
      for (int j = 2; j < 6; ++j) {
        u = Plus(u, hb[j], stages[j - 1][k]);
        d = Plus(d, kE[j], stages[j - 1][k]);
      }
      candidate[k] = Times(whole[k], u);
      difference[k] = Times(whole[k], d);
    }
  };
  // The error's last term, from N(S') = exp(L h) k7, times h.
  const Complex* const last = m_candidateNonlinear.data();
  auto error = [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
      const Complex d = Plus(difference[k], kE[6], last[k]);
      difference[k] = Complex(h * d.re, h * d.im);
    }
  };

  ForEachBlock(m_pool, n, [&](std::size_t begin, std::size_t end) { argument(0, begin, end); });
  for (int s = 0; s < 4; ++s) {
    auto next = [&, s](std::size_t begin, std::size_t end) { argument(s + 1, begin, end); };
    Evaluate(stage, stages[s], next);  // k_(s+2), then stage s + 3's argument
  }
  Evaluate(stage, stages[4], solution);  // k6, then S' and its error
  Evaluate(candidate, m_candidateNonlinear.data(), error);  // N(S'): the error's k7 and the next step's k1
  return RelativeNorm(difference, nullptr, candidate);
}
