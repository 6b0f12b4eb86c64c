#include "cli/SavedRun.h"

#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <sstream>

#include "cli/CoherenceOutput.h"
#include "cli/ConsoleReporter.h"
#include "cli/ExitCodes.h"
#include "cli/OutputFile.h"
#include "cli/StopOnSignal.h"
#include "engine/ArrayAllocator.h"
#include "engine/SimulationResults.h"
#include "model/ModelRun.h"
#include "results/ReadInChild.h"
#include "engine/RunTraces.h"
#include "results/ResultsToModelRun.h"
#include "parameters/DataExport.h"
#include "parameters/ParameterFile.h"

namespace {

std::optional<std::string> WriteTable(const std::string& path, const ResultsStore& store) {
  return WriteOutput(path, [&](std::ostream& out) { return WriteExport(out, store); });
}

// An ensemble's coherence as its run drew it, from the file's
// /diagnostics coherence_g12 and mean_spectral_intensity.
std::optional<std::string> WriteSavedCoherence(const std::string& file, const ResultsData& data,
                                               const ModelResults& run, int width, int height) {
  const ResultsSeries* g12 = data.Series("coherence_g12");
  const ResultsSeries* mean = data.Series("mean_spectral_intensity");
  const std::size_t n = run.model.omega.size();
  if (g12 == nullptr || mean == nullptr || g12->values.size() != n || mean->values.size() != n)
    return "--plot coherence=" + file + ": the results file holds no coherence (/diagnostics coherence_g12 and "
           "mean_spectral_intensity, written by an ensemble's run); nothing drawn";
  Coherence coherence;
  coherence.g12 = g12->values;
  coherence.meanSpectrum = mean->values;
  return WriteCoherencePicture(file, run.model.omega, run.model.carrier, coherence, width, height);
}

}  // namespace

int DrawSavedRun(const RunOptions& options) {
  const std::string& file = options.results.from;
  const std::string quoted = "--from \"" + file + "\": ";
  ResultsData data;
  ResultsLimits limits;
  limits.largestBytes = std::min<std::uint64_t>(limits.largestBytes, DefaultArrayBudget());
  // "-": standard input, when it is a file (zova-run --from - < run.h5):
  // the HDF5 library seeks in what it reads, which a pipe cannot do.
  std::string readFrom = file;
  if (file == "-") {
    struct stat input {};
    if (fstat(STDIN_FILENO, &input) != 0 || !S_ISREG(input.st_mode)) {
      PrintError("--from -: standard input is no file (a pipe or a terminal); a results file is read from a file "
                 "(--from - < run.h5, or its name); nothing drawn");
      return kExitBadInput;
    }
    readFrom = "/dev/stdin";
  }
  // Every copy a value has on its way to the pictures: the child's fields
  // and intensities (48 bytes), the same again in the memory file that
  // carries them over and in this process, and the store's intensities (16).
  limits.bytesPerValue = 3 * 48 + 16;
  // In a child process: libhdf5 itself can crash on a crafted file.
  if (const auto error = ReadResultsFileInChild(readFrom, data, limits)) {
    PrintError("--from " + *error + "; nothing drawn");
    return kExitBadInput;
  }
  // A parameter file's run scales its time axis by T0, as its windows did; a
  // run file's is drawn as zova-run RUN.toml draws it: in ps, or by T0 when
  // it ran on the program's own engine.
  double pulseWidth = data.engineT0 > 0 ? data.engineT0 : 1.0;
  if (data.layout == ResultsLayout::parameterFile) {
    SolverValues values;
    std::istringstream text(data.parameterFileText);
    if (!ReadParameterFile(text, values).Complete()) {
      PrintError(quoted + "not a results file of either kind: it has no /axes/wavelength (a run file's) and its "
                          "/parameters parameter_file does not hold the 23 values (a parameter file's); nothing drawn");
      return kExitBadInput;
    }
    if (!options.fieldPictures.empty()) {
      PrintError(quoted + "--plot " + options.fieldPictures.front().file +
                 ": the pictures over wavelength and delay are drawn from a run file's results file; this is a "
                 "parameter file's (time in the unit of T0, no wavelengths); nothing drawn");
      return kExitBadInput;
    }
    // Nothing of such a file is drawn over wavelength, nor by a gate.
    for (const auto& [given, option] : {std::pair{options.fieldView.perWavelengthGiven, "--spectral-density"},
                                        {options.fieldView.gateGiven, "--spectrogram-gate"}})
      if (given) {
        PrintError(quoted + option + " goes with a run file's results file; this is a parameter file's (no "
                                     "wavelengths, no spectrograms); nothing drawn");
        return kExitBadInput;
      }
    pulseWidth = values.m_width;
  }
  ResultsStore store;
  if (!StoreOfTraces(data.traces, store)) {
    PrintError(quoted + "no memory for " + std::to_string(data.traces.TraceCount()) + " traces of " +
               std::to_string(data.traces.samples));
    return kExitRunFailed;
  }
  ModelResults run;
  if (!options.fieldPictures.empty())
    if (const auto error = TakeModelResults(data, run)) {
      PrintError(quoted + *error);
      return kExitRunFailed;
    }
  std::vector<std::string> pictures;
  for (const PlotRequest& p : options.plots) pictures.push_back(p.file);
  for (const FieldPictureRequest& p : options.fieldPictures) pictures.push_back(p.file);
  for (const std::string& picture : pictures)
    if (const auto error = CheckWritable(picture)) {
      PrintError(*error + " (--plot)");
      return kExitBadInput;
    }
  // From here SIGINT and SIGTERM stop the writes (exit 130, 143); the old files stay.
  const StopOnSignal stopOnSignal;
  if (options.WritesTable())
    if (const auto error = WriteTable(options.TableToStandardOutput() ? "-" : options.output, store)) {
      PrintError(*error);
      return WriteFailureStatus();
    }
  // The spectra per unit wavelength and the spectrograms' gate: the command
  // line's, else those the run wrote its file with.
  FieldPictureView view = options.fieldView;
  ResolveFieldView(view, SavedPerWavelength(data), SavedSpectrogramGate(data));
  for (const FieldPictureRequest& picture : options.fieldPictures) {
    if (picture.kind == FieldPictureKind::coherence) {
      if (const auto error = WriteSavedCoherence(picture.file, data, run, options.pictureWidth, options.pictureHeight)) {
        PrintError(*error);
        return WriteFailureStatus();
      }
      continue;
    }
    if (picture.kind == FieldPictureKind::spectrogram && !options.quiet)
      if (const auto note = NearestTraceNote("--plot " + picture.file, run.distances, picture.distance))
        PrintNote(*note);
    if (const auto warning = ViewOutsideLightWarning(picture, TracesOfModelRun(run), view)) PrintWarning(*warning);
    if (const auto error = WriteFieldPicture(picture, run, view, options.pictureWidth, options.pictureHeight,
                                             options.pictureSizeGiven)) {
      PrintError(*error);
      return WriteFailureStatus();
    }
  }
  for (const PlotRequest& picture : options.plots)
    if (const auto error = WritePlotPicture(picture, store, pulseWidth, options.pictureWidth, options.pictureHeight)) {
      PrintError(*error);
      return WriteFailureStatus();
    }
  return kExitSuccess;
}
