/*
 * Writes an ensemble's coherence as a text table to a stream or as a picture to a path. The table
 * goes out row by row, while the picture is first made whole in memory and only then handed to
 * WriteOutput, so a drawing that fails never reaches the output.
 */
#include "cli/CoherenceOutput.h"

#include <atomic>
#include <cstdio>

#include "cli/OutputFile.h"
#include "cli/PictureOutput.h"
#include "cli/StopOnSignal.h"
#include "processing/Wavelength.h"
#include "render/PaintCoherence.h"
#include "render/PictureFile.h"
#include "render/PictureScale.h"

bool WriteCoherenceTable(std::ostream& out, const std::vector<double>& omega, double carrier,
                         const Coherence& coherence, int shots) {
  out << "# first-order coherence |g12| of " << shots << " shots\n";
  out << "# wavelength_nm omega_rad_per_ps g12 mean_spectral_intensity_W_ps2\n";
  char line[160];
  const std::atomic<bool>* stop = StopOnSignal::Flag();
  // g12 and meanSpectrum are read with the same index, so both need at least as many entries as
  // omega. The stop flag is read at rows 0, 4096, 8192 and so on, which keeps its cost per row
  // small.
  for (std::size_t k = 0; k < omega.size(); ++k) {
    // A signal ends a long table; the write then fails and nothing replaces the old file.
    if (k % 4096 == 0 && stop != nullptr && stop->load(std::memory_order_relaxed)) return false;
    const double wavelength = WavelengthNm(carrier, omega[k]);
    std::snprintf(line, sizeof line, "%.10g %.10g %.6g %.6g\n", wavelength, omega[k], coherence.g12[k],
                  coherence.meanSpectrum[k]);
    out << line;
  }
  // A failed stream stays failed, so this one test covers the header and every row.
  return static_cast<bool>(out);
}

std::optional<std::string> WriteCoherencePicture(const std::string& path, const std::vector<double>& omega,
                                                 double carrier, const Coherence& coherence, int width, int height) {
  const CoherencePicture picture =
      CoherencePictureOf(omega.data(), omega.size(), carrier, coherence.g12, coherence.meanSpectrum);
  const QByteArray bytes = ScaledPictureFile([&](Canvas& canvas, double) { PaintCoherence(canvas, picture); },
                                             Rgb{255, 255, 255}, width, height,
                                             PictureFormatOf(path).value_or(PictureFormat::png));
  if (bytes.isEmpty()) return path + ": the picture could not be made";
  // The picture may hold zero bytes, hence write with an explicit size.
  return WriteOutput(path, [&](std::ostream& out) {
    out.write(bytes.constData(), bytes.size());
    return static_cast<bool>(out);
  });
}

