#pragma once
// The output spectrum of one shot of an ensemble, as a job of a cluster's
// job array writes it, for `zova-run --combine` to gather the coherence from.
// Plain text, every number with 17 significant digits so that it reads back
// to the same bits:
//   # zova shot spectrum 1
//   # samples N
//   # carrier W0          (rad/ps)
//   # shot K seed S shots M  (M: the ensemble's shots; files without it read too)
//   omega re im           (N rows: rad/ps relative to the carrier, dT times the transform)
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Complex.h"

struct ShotSpectrum {
  double carrier = 0.0;
  int shot = 0;
  std::uint64_t seed = 0;
  int shots = 0;            // the ensemble's shots; 0 where the file does not say
  std::size_t samples = 0;  // as its header says
  std::vector<double> omega;
  std::vector<Complex> spectrum;
};

void WriteShotSpectrum(std::ostream& out, const ShotSpectrum& shot);
// Reads text named `name` in messages; returns the error text or nullopt.
// headerOnly: stops after the header (omega and spectrum stay empty).
std::optional<std::string> ReadShotSpectrum(std::istream& in, const std::string& name, ShotSpectrum& shot,
                                            bool headerOnly = false);

// The largest shot file: 2^22 rows of three numbers of 17 digits and the
// header. A longer line than any such row is refused as it is read, so
// neither a device nor a file without line ends is held in memory.
inline constexpr std::size_t kLargestShotLine = 256;
inline constexpr unsigned long long kLargestShotFileBytes = (1ull << 22) * 80 + 4096;
// The same from a file: a regular file of at most kLargestShotFileBytes.
std::optional<std::string> ReadShotSpectrumFile(const std::string& path, ShotSpectrum& shot, bool headerOnly = false);
