#pragma once
// A results file opened for study, widget-free: its traces as the pictures
// over wavelength and delay take them, and its diagnostics over distance.
// The file is read in a child process (results/ReadInChild.h), so a crafted
// file ends the child, not the window.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/RunDescription.h"
#include "render/FieldPictures.h"

enum class ModelFileKind { runFile, parameterFile };

struct ModelDocument {
  std::string path;  // as opened
  std::string name;  // the file's name, the window's title
  ModelFileKind kind = ModelFileKind::runFile;
  // Every trace: the spectral density over wavelength (nm) for a run file's
  // run, over frequency (1/T0) for a parameter file's; the intensity over
  // delay (ps) or time (T0).
  FieldPicture spectrum, pulse;
  double spectrumPeak = 0.0, pulsePeak = 0.0;  // of all traces, for the read-out's levels
  // Where the light is in each map (render's FieldView) at the dB range it
  // was found for, so that a cursor move does not look for it again.
  struct LitView {
    double range = -1.0, from = 0.0, to = 0.0;
  };
  LitView litViews[2];
  // The spectra per unit wavelength (made when first shown; a run file's
  // run only): S(lambda) = S(omega) 2 pi c / lambda^2.
  mutable std::shared_ptr<FieldPicture> spectrumPerWavelength;
  // Per trace, when the file holds them (/diagnostics/energy, .../photon_number).
  std::vector<double> energy, photonNumber;
  std::string energyUnit;  // "pJ", or "W T0" for a parameter file's run
  // A run file's window: the run it describes and the file's text, kept in
  // the results file of a run made here; null for a results file's window.
  std::shared_ptr<const RunDescription> run;
  std::string runText;
  // An ensemble run here: the mean spectral density <|S|^2> of its shots'
  // outputs over wavelength (one trace); empty otherwise.
  FieldPicture meanSpectrum;
  int TraceCount() const { return static_cast<int>(pulse.distances.size()); }
};

// The spectra per unit wavelength of a run file's run, or the spectra as
// they are (per unit frequency) for a parameter file's, which has no wavelengths.
const FieldPicture& SpectrumPerWavelength(const ModelDocument& document);

// Reads path into document. The error text names the file and gives the
// reader's own reason; document is left as it was then.
std::optional<std::string> OpenModelDocument(const std::string& path, ModelDocument& document);

// What a file's name asks the model window to do.
enum class ModelFileRole { results, runFile, parameterFile, other };
ModelFileRole RoleOfFile(const std::string& path);
