/*
 * Turns one shot's spectrum into text and back. The reader takes the header lines in one fixed
 * order, then the rows, and each step returns its error text at once, so a refused input can leave
 * the shot partly filled. The path version checks the file's kind and size first, then hands its
 * stream to the stream version. Both line loops go through one bounded line reader, which keeps
 * memory small whatever the input is.
 */
#include "model/ShotSpectrumFile.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/QuotedInput.h"

namespace {

// 4194304 samples, the row count that kLargestShotFileBytes allows for; it also bounds what the
// reader reserves from a header's claim.
constexpr int kLargestSampleCount = 1 << 22;

std::string Number17(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// Reads "# WORD value" header lines and the rows with strtod, so that the
// reading does not depend on the stream's locale.
bool ParseReal(const std::string& word, double& value) {
  // strtod must consume the whole word, so "1.5x" is refused, as are "nan" and "inf". errno is
  // cleared first because strtod sets it on a range error but never resets it.
  if (word.empty()) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtod(word.c_str(), &end);
  return end == word.c_str() + word.size() && errno != ERANGE && std::isfinite(value);
}

// getline with a bound: false at the end of the text or for a line longer
// than kLargestShotLine (then tooLong is set and the rest is not read).
bool ReadBoundedLine(std::istream& in, std::string& line, bool& tooLong) {
  char buffer[kLargestShotLine + 1];
  tooLong = false;
  in.getline(buffer, sizeof buffer);
  const std::streamsize got = in.gcount();
  if (in.fail()) {
    // getline also fails at the plain end of the text, but then eof is set. A full buffer of 256
    // characters without eof is what marks a long line.
    tooLong = !in.eof() && !in.bad() && got == static_cast<std::streamsize>(kLargestShotLine);
    line.clear();
    return false;
  }
  // The line end was taken too, unless the text ended without one.
  line.assign(buffer, static_cast<std::size_t>(in.eof() ? got : got - 1));
  return true;
}

}  // namespace

// The sample count is taken from spectrum, not from the samples field; omega must hold at least as
// many values.
void WriteShotSpectrum(std::ostream& out, const ShotSpectrum& shot) {
  out << "# zova shot spectrum 1\n";
  out << "# samples " << shot.spectrum.size() << "\n";
  out << "# carrier " << Number17(shot.carrier) << "\n";
  out << "# shot " << shot.shot << " seed " << shot.seed;
  // A count of 0 means unknown and is left out, since the reader refuses "shots 0".
  if (shot.shots > 0) out << " shots " << shot.shots;
  out << "\n";
  for (std::size_t k = 0; k < shot.spectrum.size(); ++k)
    out << Number17(shot.omega[k]) << ' ' << Number17(shot.spectrum[k].re) << ' ' << Number17(shot.spectrum[k].im)
        << '\n';
}

std::optional<std::string> ReadShotSpectrum(std::istream& in, const std::string& name, ShotSpectrum& shot,
                                            bool headerOnly) {
  shot = ShotSpectrum{};
  std::string line;
  int lineNumber = 0;
  bool tooLong = false;
  const auto fail = [&](const std::string& what) { return name + ":" + std::to_string(lineNumber) + ": " + what; };
  const std::string longLine = "a line longer than " + std::to_string(kLargestShotLine) + " characters";
  // Reads the next line, checks its key and leaves the remainder in line, leading space included:
  // "# samples 1024" leaves " 1024". The number goes up before the read, so an error names the
  // line that was missing.
  const auto header = [&](const std::string& word) -> std::optional<std::string> {
    ++lineNumber;
    if (!ReadBoundedLine(in, line, tooLong))
      return tooLong ? longLine : "ends before its header line \"# " + word + " ...\"";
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
    // The range is checked before the cast to an integer below; the floor test refuses a count
    // such as 3.5.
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
    // The bound of 1000000000 keeps the later cast to int in range.
    if (!(words >> shotNumber >> seedWord >> seed) || seedWord != "seed" || shotNumber < 0 || shotNumber > 1000000000)
      return fail("expected \"# shot K seed S\"");
    shot.shot = static_cast<int>(shotNumber);
    shot.seed = seed;
    // The ensemble's size, which files of earlier versions do not give.
    std::string shotsWord;
    if (words >> shotsWord) {
      long long shots = 0;
      std::string extra;
      if (shotsWord != "shots" || !(words >> shots) || shots < 1 || shots > 1000000000 || (words >> extra))
        return fail("expected \"# shot K seed S shots M\"");
      // Shots count from 0, so in an ensemble of 4 shot 3 passes and shot 4 is refused.
      if (shotNumber >= shots)
        return fail("shot " + std::to_string(shotNumber) + " of an ensemble of " + std::to_string(shots) + " shots");
      shot.shots = static_cast<int>(shots);
    }
  }
  const std::size_t count = static_cast<std::size_t>(samples);
  shot.samples = count;
  // Leaves before anything is reserved; samples is set, but the rows stay unchecked.
  if (headerOnly) return std::nullopt;
  shot.omega.reserve(count);
  shot.spectrum.reserve(count);
  while (ReadBoundedLine(in, line, tooLong)) {
    ++lineNumber;
    std::istringstream words(line);
    std::string w, re, im, extra;
    if (!(words >> w >> re >> im) || (words >> extra)) return fail("expected three numbers: omega, re, im");
    double values[3];
    if (!ParseReal(w, values[0]) || !ParseReal(re, values[1]) || !ParseReal(im, values[2]))
      return fail("expected three finite numbers: omega, re, im");
    // Tested before the row is stored, so the vectors never outgrow the count reserved.
    if (shot.omega.size() == count) return fail("more rows than the " + std::to_string(count) + " samples");
    // Equal neighbours are refused too.
    if (!shot.omega.empty() && !(values[0] > shot.omega.back())) return fail("omega must rise from row to row");
    shot.omega.push_back(values[0]);
    shot.spectrum.emplace_back(values[1], values[2]);
  }
  // The loop ends on a long line, a read error or the end of the text; only the last leaves the
  // row count to judge.
  if (tooLong) {
    ++lineNumber;  // the line that was too long
    return fail(longLine);
  }
  if (in.bad()) return name + ": cannot be read";
  if (shot.omega.size() != count)
    return name + ": expected " + std::to_string(count) + " rows, found " + std::to_string(shot.omega.size());
  return std::nullopt;
}

std::optional<std::string> ReadShotSpectrumFile(const std::string& path, ShotSpectrum& shot, bool headerOnly) {
  // A device or a pipe could be read for ever; a shot's spectrum is a file.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    if (!std::filesystem::exists(path, error)) return path + ": cannot be opened";
    return path + ": is not a regular file";
  }
  // A written row takes at most 75 bytes (three numbers of 24 characters, two spaces, a line end),
  // within the 80 allowed. When the size cannot be had, file_size gives the largest value, so that
  // is refused here too.
  if (std::filesystem::file_size(path, error) > kLargestShotFileBytes)
    return path + ": is larger than " + std::to_string(kLargestShotFileBytes >> 20) +
           " MiB, too large for the spectrum of a shot";
  std::ifstream in(path, std::ios::binary);
  if (!in) return path + ": cannot be opened";
  return ReadShotSpectrum(in, path, shot, headerOnly);
}
