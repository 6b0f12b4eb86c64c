#pragma once
// A run of the general fibre model as plain values, in the units the model
// computes in: time in ps, angular frequency in rad/ps (relative to the
// carrier), distance in m, power in W, energy in W ps (pJ). The run file
// (RunFile.h) fills it from a file whose keys carry their own units.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/PhysicalConstants.h"
#include "processing/Wavelength.h"
#include "model/Spectrogram.h"

// A table of rows of numbers as read from a file, columns as named by the
// key that gave it (see RunFile.h). Rows are in the file's order.
struct NumberTable {
  std::string path;
  std::vector<std::vector<double>> rows;
};

enum class PulseShape { sech, gaussian, superGaussian, file, spectrum };

// A measured spectrum with its spectral phase (a FROG or SPIDER export): rows
// of the abscissa, the spectral intensity and, optionally, the phase in rad
// (further columns, such as the real and imaginary parts, are not read).
struct SpectrumDescription {
  NumberTable table;
  bool overWavelength = true;   // first column: wavelength in nm; else the frequency in THz
  bool perWavelength = false;   // intensity per unit wavelength (else per unit frequency)
};

struct PulseDescription {
  PulseShape shape = PulseShape::sech;
  int order = 3;            // super-Gaussian: |A|^2 ~ exp(-(T/T0)^(2 order))
  double t0 = 0.0;          // ps, the width parameter T0
  double peakPower = 0.0;   // W
  double chirp = 0.0;       // C, the field is A(T) (1 + i C)-chirped as the program's own
  double wavelength = 0.0;  // nm, the carrier
  NumberTable file;         // shape file: time in ps, then |A| in sqrt(W) or re and im
  SpectrumDescription spectrum;  // shape spectrum
  // shape spectrum: the energy in pJ that scales the file's field (when
  // energy_nj is given; else peakPower is the peak of the file's pulse).
  std::optional<double> energy;
  // The spectral phase added to any shape after it is made and scaled,
  // phi(w) = gdd w^2/2 + tod w^3/6 + fod w^4/24 on the spectrum (ps^2, ps^3, ps^4).
  double gdd = 0.0, tod = 0.0, fod = 0.0;
};

enum class DispersionSource { betas, dTable, indexTable };

struct FibreDescription {
  double length = 0.0;  // m
  DispersionSource dispersion = DispersionSource::betas;
  std::vector<double> betas;  // beta2, beta3, ... in ps^k/m
  NumberTable dispersionTable;  // wavelength nm, D ps/(nm km) or effective index
  double loss = 0.0;            // alpha, 1/m (power), when no table is given
  std::optional<NumberTable> lossTable;  // wavelength nm, dB/km
  // Gain g0 of the power, 1/m: flat, or a table of wavelength nm and 1/m
  // (zero outside it). With a saturation energy (pJ) the gain is
  // g0 / (1 + E/E_sat), E the pulse's energy at each point of the fibre.
  double gain = 0.0;
  std::optional<NumberTable> gainTable;
  double saturationEnergy = 0.0;  // pJ; 0: no saturation
  // gamma in 1/(W m), or n2 with an effective area: gamma(w) = n2 w0 / (c Aeff(w)).
  double gamma = 0.0;
  bool gammaFromArea = false;
  double n2 = 0.0;                       // m^2/W
  double effectiveArea = 0.0;            // um^2, when no table is given
  std::optional<NumberTable> areaTable;  // wavelength nm, um^2
};

enum class RamanModel { none, linear, blowWood, linAgrawal, hollenbeckCantrell };

// How a convolved response enters the grid: its transform H(w) in closed
// form at the grid's frequencies (the convolution of the band-limited
// intensity with the response wrapped onto the periodic window), or the
// response sampled at the grid's times and scaled to a discrete integral of 1.
enum class RamanDiscretisation { analytic, sampled };

struct RamanDescription {
  RamanModel model = RamanModel::none;
  RamanDiscretisation discretisation = RamanDiscretisation::analytic;
  double fraction = 0.0;  // f_R
  double tau1 = 0.0122;   // ps (Blow-Wood)
  double tau2 = 0.032;    // ps
  double ramanTime = 0.0;  // T_R in ps, the linear model
};

struct NoiseDescription {
  bool shotNoise = false;  // one photon per mode with a random phase
  std::uint64_t seed = 1;
  int shots = 1;
};

// adaptive: ERK4(3)-IP; adaptive5: Dormand-Prince 5(4) in the interaction
// picture; both with adaptive steps. rk4ip and splitStep take fixed steps.
enum class Integrator { adaptive, rk4ip, splitStep, adaptive5 };
inline bool IsAdaptive(Integrator integrator) {
  return integrator == Integrator::adaptive || integrator == Integrator::adaptive5;
}

// The smallest tolerance the adaptive integrator takes. Each step rounds the
// state in every sample to about 1.1e-16 (double precision) once per
// operation, and a transform of N samples chains log2 N of them, so the error
// a step cannot avoid is of order 1e-15; below 1e-14 per step the tolerance
// asks for less than the rounding of the steps themselves, and a smaller one
// only multiplies the steps (and the rounding they add up to) without making
// the result truer.
inline constexpr double kSmallestTolerance = 1e-14;
inline constexpr const char* kSmallestToleranceWhy =
    "below 1e-14 a step's own rounding in double precision outweighs the error it is asked to keep";
// The tolerance at and below which a run file that names no integrator gets
// the Dormand-Prince pair: its steps grow as the fifth root of 1/tolerance
// where ERK4(3)-IP's grow as the fourth, so its six evaluations a step catch
// up with ERK4(3)-IP's four as the tolerance tightens. On the supercontinuum
// benchmark on one thread (bench_accuracy's pairs) Dormand-Prince takes 1.19
// times ERK4(3)-IP's time at 1e-11, about the same at 1e-12 (0.93 to 1.03 in
// two measurements) and 0.89 at 1e-13.
inline constexpr double kFifthOrderTolerance = 1e-12;
// The most steps a run may be asked for: the fixed steps' range, and the
// length over max_step_m.
inline constexpr double kLargestStepCount = 1e8;

struct MethodDescription {
  Integrator integrator = Integrator::adaptive;
  double tolerance = 1e-6;  // relative local error of the field per step
  double minStep = 0.0;     // m; 0: length * 1e-12
  double maxStep = 0.0;     // m; 0: the fibre length
  int steps = 0;            // fixed steps (rk4ip, split-step)
};

// The most spectrograms a results file holds.
inline constexpr std::size_t kMostSpectrograms = 20;

struct OutputDescription {
  int traces = 101;               // recorded distances, z = 0 and the end included
  std::string table;              // the results table (the program's export layout); empty: none
  std::vector<std::string> pictures;  // "KIND-DOMAIN=FILE.png", as zova-run's --plot
  std::string coherence;          // an ensemble's |g12| table; empty: none
  std::string coherencePicture;   // the same as a PNG picture over wavelength; empty: none
  // The spectrograms the results file holds (at the saved distances nearest
  // these, m), the gate of every spectrogram of the run, and whether the
  // spectra are also given per unit wavelength (pictures and results file).
  std::vector<double> spectrogramAt;  // at most kMostSpectrograms
  SpectrogramGate spectrogramGate;
  bool perWavelength = false;
};

struct RunDescription {
  std::string path;  // the run file, for messages and relative table paths
  PulseDescription pulse;
  // One fibre ([fibre]), or a chain of fibres ([[fibre]], two or more) run
  // one after another: then chain holds every section, chainNames their
  // names ("fibre 1", ... when none is given), and fibre is the first
  // section with the chain's whole length (the distance axis of the run).
  FibreDescription fibre;
  std::vector<FibreDescription> chain;
  std::vector<std::string> chainNames;
  RamanDescription raman;
  double shockTime = 0.0;  // ps, self-steepening (1/w0 "at the carrier"); 0: none
  bool shockAtCarrier = false;
  int samples = 0;       // N, a power of two
  double window = 0.0;   // ps, the whole time window
  NoiseDescription noise;
  MethodDescription method;
  OutputDescription output;
};

