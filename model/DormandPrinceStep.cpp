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

namespace {

inline Complex Times(const Complex& a, const Complex& b) {
  return Complex(a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re);
}
inline Complex Plus(const Complex& a, double x, const Complex& b) { return Complex(a.re + x * b.re, a.im + x * b.im); }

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

double InteractionPicture::TryDormandPrince(double h) {
  const std::size_t n = m_count;
  const StageFactors& factors = DormandPrinceFactors(h);
  const Complex* const k1 = m_stateNonlinear.data();
  const Complex* const state = m_state.data();
  Complex* stages[5];
  for (int s = 0; s < 5; ++s) stages[s] = m_stages[s].data();
  Complex* const stage = m_stage.data();
  // Stage s + 2 (s = 0 ... 4): N of exp(L c h) (S + h sum a k); the loop that
  // forms a stage first takes the previous one into the picture.
  for (int s = 0; s < 5; ++s) {
    const Complex* const into = factors.forward[s].data();
    const Complex* const back = s > 0 ? factors.backward[s - 1].data() : nullptr;
    Complex* const previous = s > 0 ? stages[s - 1] : nullptr;
    double ha[5];
    for (int j = 0; j <= s; ++j) ha[j] = h * kA[s][j];
    ForEachBlock(m_pool, n, [&, s](std::size_t begin, std::size_t end) {
      for (std::size_t k = begin; k < end; ++k) {
        if (previous != nullptr) previous[k] = Times(back[k], previous[k]);
        Complex u = Plus(state[k], ha[0], k1[k]);
        for (int j = 1; j <= s; ++j) u = Plus(u, ha[j], stages[j - 1][k]);
        stage[k] = Times(into[k], u);
      }
    });
    Nonlinear(stage, stages[s]);
  }
  const Complex* const whole = factors.forward[4].data();
  const Complex* const back = factors.backward[4].data();
  Complex* const candidate = m_candidate.data();
  Complex* const difference = m_difference.data();
  double hb[6];
  for (int j = 0; j < 6; ++j) hb[j] = h * kB[j];
  ForEachBlock(m_pool, n, [&](std::size_t begin, std::size_t end) {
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
  });
  Nonlinear(m_candidate.data(), m_candidateNonlinear.data());  // N(S'), exp(L h) k7
  ForEachIndex(m_pool, n, [&](std::size_t k) {
    const Complex d = Plus(m_difference[k], kE[6], m_candidateNonlinear[k]);
    m_difference[k] = Complex(h * d.re, h * d.im);
  });
  return RelativeNorm(m_difference.data(), nullptr, m_candidate.data());
}
