#include "model/ShotSpectrumFile.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "common/QuotedInput.h"

namespace {

constexpr int kLargestSampleCount = 1 << 22;

std::string Number17(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// Reads "# WORD value" header lines and the rows with strtod, so that the
// reading does not depend on the stream's locale.
bool ParseReal(const std::string& word, double& value) {
  if (word.empty()) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtod(word.c_str(), &end);
  return end == word.c_str() + word.size() && errno != ERANGE && std::isfinite(value);
}

}  // namespace

void WriteShotSpectrum(std::ostream& out, const ShotSpectrum& shot) {
  out << "# zova shot spectrum 1\n";
  out << "# samples " << shot.spectrum.size() << "\n";
  out << "# carrier " << Number17(shot.carrier) << "\n";
  out << "# shot " << shot.shot << " seed " << shot.seed << "\n";
  for (std::size_t k = 0; k < shot.spectrum.size(); ++k)
    out << Number17(shot.omega[k]) << ' ' << Number17(shot.spectrum[k].re) << ' ' << Number17(shot.spectrum[k].im)
        << '\n';
}

std::optional<std::string> ReadShotSpectrum(std::istream& in, const std::string& name, ShotSpectrum& shot) {
  shot = ShotSpectrum{};
  std::string line;
  int lineNumber = 0;
  const auto fail = [&](const std::string& what) { return name + ":" + std::to_string(lineNumber) + ": " + what; };
  const auto header = [&](const std::string& word) -> std::optional<std::string> {
    ++lineNumber;
    if (!std::getline(in, line)) return "ends before its header line \"# " + word + " ...\"";
    std::istringstream words(line);
    std::string hash, key;
    words >> hash >> key;
    if (hash != "#" || key != word) return "expected \"# " + word + " ...\", found " + QuotedInput(line);
    std::string rest;
    std::getline(words, rest);
    line = rest;
    return std::nullopt;
  };
  if (auto e = header("zova"); e) return fail(*e);
  if (line != " shot spectrum 1") return fail("not a zova shot spectrum of version 1");
  if (auto e = header("samples"); e) return fail(*e);
  double samples = 0;
  {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (!ParseReal(word, samples) || samples < 2 || samples > kLargestSampleCount || samples != std::floor(samples))
      return fail("expected a sample count from 2 to 2^22");
  }
  if (auto e = header("carrier"); e) return fail(*e);
  {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (!ParseReal(word, shot.carrier) || shot.carrier <= 0) return fail("expected the carrier in rad/ps, above 0");
  }
  if (auto e = header("shot"); e) return fail(*e);
  {
    std::istringstream words(line);
    std::string seedWord;
    long long shotNumber = -1;
    unsigned long long seed = 0;
    if (!(words >> shotNumber >> seedWord >> seed) || seedWord != "seed" || shotNumber < 0 || shotNumber > 1000000000)
      return fail("expected \"# shot K seed S\"");
    shot.shot = static_cast<int>(shotNumber);
    shot.seed = seed;
  }
  const std::size_t count = static_cast<std::size_t>(samples);
  shot.omega.reserve(count);
  shot.spectrum.reserve(count);
  while (std::getline(in, line)) {
    ++lineNumber;
    std::istringstream words(line);
    std::string w, re, im, extra;
    if (!(words >> w >> re >> im) || (words >> extra)) return fail("expected three numbers: omega, re, im");
    double values[3];
    if (!ParseReal(w, values[0]) || !ParseReal(re, values[1]) || !ParseReal(im, values[2]))
      return fail("expected three finite numbers: omega, re, im");
    if (shot.omega.size() == count) return fail("more rows than the " + std::to_string(count) + " samples");
    if (!shot.omega.empty() && !(values[0] > shot.omega.back())) return fail("omega must rise from row to row");
    shot.omega.push_back(values[0]);
    shot.spectrum.emplace_back(values[1], values[2]);
  }
  if (shot.omega.size() != count)
    return name + ": expected " + std::to_string(count) + " rows, found " + std::to_string(shot.omega.size());
  return std::nullopt;
}
