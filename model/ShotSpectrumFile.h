#pragma once
// The output spectrum of one shot of an ensemble, as a job of a cluster's
// job array writes it, for `zova-run --combine` to gather the coherence from.
// Plain text, every number with 17 significant digits so that it reads back
// to the same bits:
//   # zova shot spectrum 1
//   # samples N
//   # carrier W0          (rad/ps)
//   # shot K seed S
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
  std::vector<double> omega;
  std::vector<Complex> spectrum;
};

void WriteShotSpectrum(std::ostream& out, const ShotSpectrum& shot);
// Reads text named `name` in messages; returns the error text or nullopt.
std::optional<std::string> ReadShotSpectrum(std::istream& in, const std::string& name, ShotSpectrum& shot);
