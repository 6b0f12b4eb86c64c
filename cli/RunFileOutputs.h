#pragma once
// The outputs of a run file's run, chosen from the command line and the run
// file's [output] before the run, and attached to it as observers of its end:
// each is written, in order, once the run has ended well, from the traces in
// the run file's units and the plot windows' store. A run that is stopped
// reaches none of them, so no old file is replaced by a part.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/FieldPictureOutput.h"
#include "cli/OutputOverInput.h"
#include "cli/PlotPictures.h"
#include "cli/ResultsOptions.h"
#include "model/Ensemble.h"
#include "model/RunDescription.h"
#include "run/TracesOfRun.h"
#include "run/RunFileResults.h"
#include "run/RunFileResultsStream.h"
#include "engine/SimulationResults.h"

struct RunFileOutputChoice {
  std::string tablePath;  // the results table, or the results file (.h5, .mat); "-": standard output
  bool outputGiven = false;  // -o, not the run file's [output] table
  std::vector<PlotRequest> plots;
  std::vector<FieldPictureRequest> fieldPictures;
  FieldPictureView view;  // resolved with the run's own choices
  std::string spectrumOut;  // --spectrum-out
  int shot = -1;            // --shot, kept in the shot's spectrum
  int pictureWidth = 0, pictureHeight = 0;
  bool pictureSizeGiven = false;
  bool quiet = false;
  // --format, resolved against tablePath (ResolveResultsOptions); without
  // it the name chooses: .h5 the results file, .mat its MATLAB form.
  ResultsOptions format;
  bool ResultsFile() const;
  ResultsFormat ResultsFileFormat() const;
};

// Completes choice (which holds the command line's) with the run file's
// pictures, and a table on standard output where nothing else is asked
// for; ensemble: the run's shots are run side by side (their coherence is
// an output of its own). The error text of a picture the run file names wrongly.
std::optional<std::string> ChooseRunFileOutputs(const RunDescription& run, const std::string& runPath,
                                                bool ensemble, RunFileOutputChoice& choice);
// The files the choice writes, with their roles, for the checks before the run.
std::vector<RunFileName> RunFileOutputNames(const RunDescription& run, bool ensemble,
                                            const RunFileOutputChoice& choice);

// Whether choice's results file is written as the run goes, trace by trace,
// so that the run keeps no traces x samples in memory: a run of the general
// model (not of the program's own engine; an ensemble's shot 0 as one shot)
// that asks for a results file and nothing that needs every trace (no
// table, no picture); a shot's spectrum, the error estimate and an
// ensemble's coherence take the output trace, which the run keeps.
bool StreamsResultsFile(const RunFileOutputChoice& choice, bool engineRoute);
// The stream of choice's results file for run, its scratch files beside the target.
std::unique_ptr<RunFileResultsStream> StartResultsStream(const RunFileOutputChoice& choice, const RunDescription& run);

// What a run that has ended hands its outputs.
struct FinishedRun {
  const RunDescription& run;
  const RunTraces& traces;
  const ResultsStore& store;
  const ModelRunRecord& record;
  double engineWidth = 1.0;  // T0 (ps) of the program's own engine, for its plot pictures
  std::string runPath;       // the run file, "-" read from standard input
  bool fromStandardInput = false;
  std::string version;
  std::string runText;       // the run file's text as run (with --set's values), which a results file keeps
  // Set: the results file's traces as the run stored them (StartResultsStream);
  // traces then holds the output trace only.
  RunFileResultsStream* stream = nullptr;
};

// One output: 0 when written, else the exit status of the command (the
// output has printed why).
using RunFileOutput = std::function<int(const FinishedRun&)>;

// The observers the choice asks for, in the order they are written: the
// shot's spectrum, the pictures over wavelength and delay, the results file,
// the text table (or, on a terminal, the run's summary), the plot pictures.
// They borrow choice, which must outlive them.
std::vector<RunFileOutput> AttachRunFileOutputs(const RunFileOutputChoice& choice);

// What an ensemble that has ended well hands its own outputs, before the
// traces' outputs: the coherence of its shots.
struct FinishedEnsemble {
  const std::vector<double>& omega;  // rad/ps from the carrier
  double carrier = 0.0;
  const Coherence& coherence;
  int shots = 0;
};
using EnsembleOutput = std::function<int(const FinishedEnsemble&)>;

// The run file's [output] coherence table and coherence picture (at the
// choice's picture size). They borrow run and choice.
std::vector<EnsembleOutput> AttachEnsembleOutputs(const RunDescription& run, const RunFileOutputChoice& choice);
