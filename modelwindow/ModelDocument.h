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
#include "model/Spectrogram.h"
#include "render/FieldPictures.h"
#include "render/PaintCoherence.h"

struct ModelResults;

class RunFileEditor;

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
    bool perWavelength = false;  // the spectrum map's: of the spectra per unit wavelength
  };
  LitView litViews[2];
  // The spectra per unit wavelength (made when first shown; a run file's
  // run only): |A~|^2 c / lambda^2 in pJ/nm, whose integral over lambda is the energy.
  mutable std::shared_ptr<FieldPicture> spectrumPerWavelength;
  mutable double spectrumPerWavelengthPeak = 0.0;
  // Per trace, when the file holds them (/diagnostics/energy, .../photon_number).
  std::vector<double> energy, photonNumber;
  std::string energyUnit;  // "pJ", or "W T0" for a parameter file's run
  // A run file's run with its complex fields: the fields over time of every
  // trace and the grid (their spectra let go), for the spectrograms, with
  // the gate the run wrote its file with. Empty for a file without them.
  std::shared_ptr<const ModelResults> fields;
  SpectrogramGate gate;
  bool savedPerWavelength = false;  // the run's [output] spectral_density = "wavelength"
  // The spectrogram last made (ModelSpectrogram.h), by trace and gate.
  struct SpectrogramMade {
    int trace = -1;
    SpectrogramGate gate;
    std::shared_ptr<const Spectrogram> spectrogram;
    std::string error;
    // Its map at the view it was last drawn for.
    bool mapped = false;
    double range = 0.0, from = 0.0, to = 0.0;
    bool perWavelength = false;
    FieldPicture map;
  };
  mutable SpectrogramMade spectrogramMade;
  // An ensemble's: |g12| over the mean spectrum at the output (its
  // /diagnostics coherence_g12 and mean_spectral_intensity).
  std::optional<CoherencePicture> coherence;
  int TraceCount() const { return static_cast<int>(pulse.distances.size()); }
  // A run file opened in the window's form (modelwindow/RunFileEditor.h):
  // its text as saved and as edited; null for a results file.
  std::shared_ptr<RunFileEditor> runFile;
  // The run the form describes now: the run file reader's reading of the
  // edited text (what Run runs); empty while the reader refuses it (the
  // message is runFile->Error()) and for a results file.
  std::optional<RunDescription> description() const;
};

// The spectra per unit wavelength of a run file's run, or the spectra as
// they are (per unit frequency) for a parameter file's, which has no wavelengths.
const FieldPicture& SpectrumPerWavelength(const ModelDocument& document);

// Reads path into document: a results file, or a run file into the form.
// The error text names the file and gives the reader's own reason; document
// is left as it was then.
std::optional<std::string> OpenModelDocument(const std::string& path, ModelDocument& document);

// What a file's name asks the model window to do.
enum class ModelFileRole { results, runFile, parameterFile, other };
ModelFileRole RoleOfFile(const std::string& path);
