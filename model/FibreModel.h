#pragma once
// The general equation on its grid:
//   dA/dz = L A + N(A),   in the frequency domain
//   L(w) = i beta(w) - alpha(w)/2 (+ g(w)/2, a gain that does not saturate),
//          beta(w) = sum_k beta_k w^k / k! (or from a table)
//   N(A)(w) = i gamma0 (1 + tau_shock w) s(w) F[ B ((1 - f_R) |B|^2 + f_R h_R * |B|^2) ]
//             (- i gamma0 T_R s(w) F[B d|B|^2/dT] for the linear Raman model)
//             (+ g(w)/2 / (1 + E/E_sat) A(w), a saturable gain, E = dT sum |A|^2)
//   B = F^-1[s(w) A(w)], s = (Aeff(w0)/Aeff(w))^(1/4) (1 without an area table)
// w is the angular frequency relative to the carrier w0 (the physical one is
// w0 + w), F the centred forward transform (it carries exp(+i w T), so a time
// derivative is a factor -i w). Time in ps, w in rad/ps, z in m, |A|^2 in W.
//
// The Raman convolution h_R * |A|^2 is taken by transforms on the grid
// itself, as F^-1[H(w) F[|A|^2]]. By default H is the response's transform in
// closed form at the grid's frequencies (RamanTransform): that is the exact
// convolution of the band-limited intensity with the response wrapped onto
// the periodic window, so its moments (T_R) do not depend on dT. The other
// choice samples h_R at lags 0 .. half the window (zero at the negative lags,
// it is causal) and scales it to a discrete integral of 1; its first moment
// then carries an error of order dT^2 (1.5 % at 5 fs for blow-wood).
// Either convolution is circular, as the grid is: the dispersion step
// already carries light that leaves one edge of the window in at the other,
// and the convolution joins the edges in just the same way, so it adds no
// wrap-around of its own. Light near the seam is a fault of the window in
// either case; the run warns when a trace has any there
// (TraceLightChecks). h_R decays within about 1 ps, so a window of a few ps
// holds it whole.
#include <optional>
#include <string>
#include <vector>

#include "engine/Complex.h"
#include "model/RunDescription.h"

struct FibreModel {
  int count = 0;             // N
  double dT = 0.0;           // ps
  double carrier = 0.0;      // w0, rad/ps
  std::vector<double> time;        // ps, index N/2 at 0
  std::vector<double> omega;       // rad/ps relative to the carrier, index N/2 at 0
  std::vector<double> wavelength;  // nm at each frequency sample; NaN where w0 + w <= 0
  std::vector<Complex> linear;     // L(w) per metre
  std::vector<Complex> nonlinear;  // i gamma0 (1 + tau_shock w) s(w), per W per metre
  std::vector<Complex> linearRaman;  // i gamma0 T_R s(w), for the linear model (else empty)
  // s(w) = (Aeff(w0)/Aeff(w))^(1/4) of an effective-area table; empty (s = 1)
  // for a constant area. The nonlinear step acts on B = F^-1[s A(w)].
  std::vector<double> areaScale;
  double ramanFraction = 0.0;        // f_R of the convolved response (0: none)
  std::vector<Complex> ramanTransform;  // H(w) per frequency sample (N values; see above)
  std::vector<std::string> warnings;    // tables extended beyond their range, and the like
  // The frequencies (rad/ps from the carrier) a table covers, for each table
  // the grid reaches beyond, with its warning; w0 + w <= 0 lies beyond all.
  struct TableReach {
    std::size_t warning;
    double lowest, highest;
  };
  std::vector<TableReach> tableReaches;
  // What the checks after the run found, as fractions of a trace's energy
  // at the worst trace: near the edges of the time window and of the
  // frequency window (their outer sixteenths), at w0 + w <= 0, and beyond
  // the frequencies of the tables (the largest over the tables; 0 without
  // tables). The results file keeps them beside the warnings they gave.
  struct EdgeChecks {
    bool made = false;  // the integrators of the general model make them; the program's own engine does not
    double timeEdge = 0, frequencyEdge = 0, atOrBelowZeroFrequency = 0, beyondTables = 0;
  };
  EdgeChecks edgeChecks;
  // A saturable gain: g0(w)/2 of the field per metre, which the nonlinear
  // part multiplies by 1/(1 + E/E_sat) with E the energy of the field it is
  // given (an unsaturated gain is part of linear instead). Empty: none.
  std::vector<double> saturableGain;
  double saturationEnergy = 0.0;  // E_sat in pJ (W ps)
};

// Builds the model of a run; returns the error text when the description
// cannot be put on its grid (a pulse table outside the window, ...).
std::optional<std::string> BuildFibreModel(const RunDescription& run, FibreModel& model);
// Only the grid of the model (count, dT, carrier, time, omega, wavelength),
// as BuildFibreModel lays it; the rest of model is cleared.
void LayGrid(const RunDescription& run, FibreModel& model);

// A pulse table ([pulse] shape = "file") whose times reach beyond the time
// window, or a measured spectrum (shape = "spectrum") with more than 1e-6 of
// its energy beyond the grid's frequencies or none on them: the text of the
// fault, known before any grid is built (a bad table, which the caller
// reports as such).
std::optional<std::string> PulseTableBeyondWindow(const RunDescription& run);

// The checks of a run's light, trace by trace as the run makes them (a run
// that keeps no traces checks every one). Note then ends each table's
// warning with the largest fraction of a trace's energy that lay beyond the
// table, and where; and warns, once for the run, when a trace had more than
// kEdgeFraction of its energy in the outer sixteenths of the time window
// (advice: a wider window), of the frequency window (more samples: a finer
// dT), or both, and when one had more than kUnphysicalFraction at
// w0 + w <= 0; each names the worst trace.
inline constexpr double kEdgeFraction = 1e-4;
inline constexpr double kUnphysicalFraction = 1e-7;
class TraceLightChecks {
 public:
  explicit TraceLightChecks(const FibreModel& model);
  // One trace at distance z (m); an empty field or spectrum is skipped.
  void Take(const FibreModel& model, const std::vector<Complex>& field, const std::vector<Complex>& spectrum, double z);
  // The warnings and model.edgeChecks of the traces taken.
  void Note(FibreModel& model) const;

  // The largest value of a measure over the traces, and the distance of its trace.
  struct Worst {
    double value = 0, at = 0;
    void Take(double v, double z) {
      if (v > value) {
        value = v;
        at = z;
      }
    }
  };

 private:
  std::vector<Worst> m_beyondTables;  // per table reach
  Worst m_time, m_frequency, m_unphysical;
};

// The fraction of a field's (or a spectrum's) energy within the outer
// sixteenth of its window at either edge (a window that holds the pulse, or
// a grid that resolves it, has next to none there).
double NearEdgeFraction(const std::vector<Complex>& field);

// The input pulse on the model's grid (N values): the shape, scaled by its
// peak power (or energy), then the spectral phase gdd w^2/2 + tod w^3/6 +
// fod w^4/24 applied to its spectrum F[A] (which keeps the energy; a positive
// GDD delays the higher frequencies, as a fibre's beta2 L > 0 does).
std::vector<Complex> InputPulse(const RunDescription& run, const FibreModel& model);

// The energy of a field on the grid, dT sum |A|^2 (pJ when A is in sqrt(W)).
double FieldEnergy(const FibreModel& model, const std::vector<Complex>& field);

// The seed of one shot of an ensemble: a mix of the run's seed and the shot's
// number, so that shots are independent and each reproducible by itself.
std::uint64_t ShotSeed(std::uint64_t seed, int shot);

// Adds one photon per mode: at each frequency sample with w0 + w > 0 a field
// of energy hbar (w0 + w) (the energy of one photon; a sample of the grid is
// one mode) with a uniformly random phase from a generator seeded by seed.
void AddShotNoise(const FibreModel& model, std::uint64_t seed, std::vector<Complex>& field);

// The photon number of each frequency sample of a field's forward transform
// S (unscaled): dT |S_k|^2 / (N hbar (w0 + w_k)); 0 where w0 + w <= 0.
std::vector<double> PhotonsPerMode(const FibreModel& model, const std::vector<Complex>& spectrum);
