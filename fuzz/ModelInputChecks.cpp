/*
 * Hands arbitrary text to the model's readers and tests what they answer. A refusal counts as a
 * pass as long as its message holds up in CheckMessage. An accepted input is tested for ranges,
 * widths and order, and the first broken rule comes back as text. CheckTableInput gives one text
 * to the number table reader under two shapes and then to the shot spectrum reader, so a single
 * input reaches all three readings.
 */
#include "fuzz/ModelInputChecks.h"

#include <cmath>
#include <cstring>
#include <sstream>

#include "model/NumberTableReader.h"
#include "model/RunFile.h"
#include "model/ShotSpectrumFile.h"

namespace {

// A message quotes a few words of its input and names of at most 256
// characters, escaped: it stays short and holds no byte a terminal would obey.
std::string CheckMessage(const std::string& error) {
  if (error.size() > 2048) return "an error of " + std::to_string(error.size()) + " bytes: " + error.substr(0, 200);
  // The cast matters where char is signed: a byte of 0x80 or more would be negative there and
  // count as a control byte. Tab and line feed do count as control bytes.
  for (const char c : error)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "an error with a control byte: " + error;
  return {};
}

}  // namespace

std::string CheckRunFileInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const RunFileResult result = ReadRunText(text, "fuzz.toml", "/nonexistent-zova-fuzz-folder");
  if (!result.description) {
    if (result.error.rfind("fuzz.toml", 0) != 0) return "an error that does not name the file: " + result.error;
    return CheckMessage(result.error);
  }
  const RunDescription& run = *result.description;
  // 16 & 15 is 0 and passes, 24 & 23 is 16 and fails. The lower bound is needed too, since 0 would
  // pass the mask.
  if (run.samples < 16 || (run.samples & (run.samples - 1)) != 0) return "samples not a power of two from 16";
  // Negated comparisons make NaN fail here and below. Infinity is greater than 0, hence the second
  // test.
  if (!(run.window > 0) || !std::isfinite(run.window)) return "window not positive";
  if (!(run.fibre.length > 0) || !std::isfinite(run.fibre.length)) return "length not positive";
  if (run.pulse.shape != PulseShape::file && !(run.pulse.t0 > 0)) return "pulse width not positive";
  if (!(run.pulse.peakPower >= 0)) return "peak power negative";
  if (!(run.pulse.wavelength > 0)) return "wavelength not positive";
  if (run.output.traces < 2) return "fewer than two traces";
  // Tolerance binds only the adaptive integrators, the step count only the others.
  if (IsAdaptive(run.method.integrator) && !(run.method.tolerance > 0 && run.method.tolerance <= 0.1))
    return "tolerance out of range";
  if (!IsAdaptive(run.method.integrator) && run.method.steps < 1) return "no steps";
  for (const double beta : run.fibre.betas)
    if (!std::isfinite(beta)) return "a beta not finite";
  return {};
}

namespace {

std::string CheckNumberTable(const std::string& text, const TableShape& shape) {
  std::istringstream in(text);
  NumberTable table;
  if (const auto error = ReadNumberTable(in, "fuzz.txt", shape, table)) return CheckMessage(*error);
  if (static_cast<int>(table.rows.size()) < shape.minRows) return "fewer rows than asked";
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const auto& row = table.rows[r];
    if (static_cast<int>(row.size()) < shape.minColumns || static_cast<int>(row.size()) > shape.maxColumns)
      return "a row of the wrong width";
    // Each width may lie within the shape's range and still differ from the first row's.
    if (row.size() != table.rows.front().size()) return "rows of different widths";
    for (const double v : row)
      if (!std::isfinite(v)) return "a number not finite";
    // Equal neighbours fail as well: 1, 2, 2 is caught at r = 2.
    if (r > 0 && !(row[0] > table.rows[r - 1][0])) return "first column not rising";
  }
  return {};
}

std::string CheckShotSpectrum(const std::string& text) {
  std::istringstream in(text);
  ShotSpectrum shot;
  if (const auto error = ReadShotSpectrum(in, "fuzz.txt", shot)) return CheckMessage(*error);
  if (shot.omega.size() != shot.spectrum.size() || shot.omega.size() < 2) return "rows and samples disagree";
  std::ostringstream out;
  WriteShotSpectrum(out, shot);
  std::istringstream again(out.str());
  ShotSpectrum reread;
  // Unlike in the first reading, a refusal here is a failure, because the text is the writer's
  // own.
  if (const auto error = ReadShotSpectrum(again, "written.txt", reread)) return "its own writing unreadable: " + *error;
  // The spectrum is compared as bytes, which tells -0.0 from 0.0 where == would not.
  if (reread.omega != shot.omega || reread.carrier != shot.carrier || reread.seed != shot.seed ||
      reread.shot != shot.shot || reread.shots != shot.shots ||
      std::memcmp(reread.spectrum.data(), shot.spectrum.data(), shot.spectrum.size() * sizeof(Complex)) != 0)
    return "not the same bits after writing and reading";
  return {};
}

}  // namespace

std::string CheckTableInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const TableShape& shape : {TableShape{2, 2, 4, true}, TableShape{2, 3, 2, true}})
    if (std::string failure = CheckNumberTable(text, shape); !failure.empty()) return failure;
  return CheckShotSpectrum(text);
}
