/*
 * Settles what a finished run has to write and turns each wanted output into a callback that
 * writes it. ChooseRunFileOutputs comes first: it adds the run file's pictures to the choice and
 * falls back to a table on standard output, and the other functions read the completed choice. The
 * Attach functions return closures that take the finished run or ensemble and give an exit status,
 * 0 on success. These closures refer to the choice and the run description instead of copying
 * them, so both must outlive the closures unchanged.
 */
#include "cli/RunFileOutputs.h"

#include <iostream>
#include <unistd.h>

#include "cli/CoherenceOutput.h"
#include "cli/ConsoleReporter.h"
#include "cli/ExitCodes.h"
#include "cli/ModelResultsFile.h"
#include "cli/OutputFile.h"
#include "cli/ResultsOutput.h"
#include "cli/RunSummary.h"
#include "cli/StopOnSignal.h"
#include "model/ShotSpectrumFile.h"
#include "results/ResultsFile.h"
#include "parameters/DataExport.h"

// A given format decides alone and the file name is then not looked at. format.matlab is not
// enough by itself: without format.hdf5 the answer is false and the output is the table.
bool RunFileOutputChoice::ResultsFile() const {
  return format.formatGiven ? format.hdf5 : IsResultsFileName(tablePath) || IsMatlabFileName(tablePath);
}

// Only meaningful when ResultsFile() is true. Whatever is not MATLAB comes out as hdf5 here, even
// the table path "-".
ResultsFormat RunFileOutputChoice::ResultsFileFormat() const {
  return (format.formatGiven ? format.matlab : IsMatlabFileName(tablePath)) ? ResultsFormat::matlab
                                                                             : ResultsFormat::hdf5;
}

namespace {

// The run as its results file describes it: the spectra per wavelength and the spectrograms as the view says.
RunDescription WrittenRun(const RunFileOutputChoice& choice, const RunDescription& run) {
  // Works on a copy, so the run the caller holds keeps its own output settings. The streamed and
  // the in-memory results files both take their description from here, which keeps the two alike.
  RunDescription written = run;
  written.output.perWavelength = choice.view.perWavelength;
  written.output.spectrogramGate = choice.view.gate;
  return written;
}

}  // namespace

// A picture of either kind rules streaming out, because pictures are drawn from done.traces and
// done.store after the run. Ask only after ChooseRunFileOutputs, which may still add pictures.
bool StreamsResultsFile(const RunFileOutputChoice& choice, bool engineRoute) {
  return choice.ResultsFile() && !engineRoute && choice.plots.empty() && choice.fieldPictures.empty();
}

// The description has to be complete at this point: the stream's View, called at the end, is given
// the run's text and record but no description.
std::unique_ptr<RunFileResultsStream> StartResultsStream(const RunFileOutputChoice& choice, const RunDescription& run) {
  return std::make_unique<RunFileResultsStream>(WrittenRun(choice, run), ResultsScratchFolder(choice.tablePath));
}

// Returns the error text, or nullopt when all is well. It appends to the choice, so a second call
// with the same choice would list the run file's pictures twice; after an error the choice may be
// partly filled.
std::optional<std::string> ChooseRunFileOutputs(const RunDescription& run, const std::string& runPath,
                                                bool ensemble, RunFileOutputChoice& choice) {
  for (const std::string& text : run.output.pictures) {
    if (IsFieldPictureRequest(text)) {
      FieldPictureRequest request;
      if (const auto error = ParseFieldPictureRequest(text, request)) return runPath + ": [output] pictures: " + *error;
      choice.fieldPictures.push_back(request);
      continue;
    }
    PlotRequest request;
    if (const auto error = ParsePlotRequest(text, request)) return runPath + ": [output] pictures: " + *error;
    choice.plots.push_back(request);
  }
  // Runs after the parsing loop so that the view's range and colours reach the run file's plots as
  // well as those already in the choice.
  for (PlotRequest& request : choice.plots) {
    request.decibelRange = choice.view.decibelRange;
    request.colourMap = PlotColourMap(choice.view);
  }
  for (const FieldPictureRequest& picture : choice.fieldPictures)
    if (picture.kind == FieldPictureKind::coherence && !ensemble)
      return runPath + ": --plot coherence=" + picture.file +
             ": the coherence is an ensemble's ([noise] shots above 1, without --shot); this run is one shot";
  // The table goes to standard output only when nothing else is asked for. Coherence outputs count
  // only for an ensemble: a single shot whose run file names just a coherence table would
  // otherwise write nothing, so it gets "-".
  if (choice.tablePath.empty() && choice.plots.empty() && choice.fieldPictures.empty() && choice.spectrumOut.empty() &&
      ((run.output.coherence.empty() && run.output.coherencePicture.empty()) || !ensemble))
    choice.tablePath.assign(1, '-');  // not = "-": gcc 12 -O3 warns on that (-Wrestrict), wrongly
  return std::nullopt;
}

// Pairs each file to be written with the setting that named it. Call it after
// ChooseRunFileOutputs, or the run file's pictures are missing. "-" is left out because it is no
// file, and the coherence names because a single shot does not write them.
std::vector<RunFileName> RunFileOutputNames(const RunDescription& run, bool ensemble,
                                            const RunFileOutputChoice& choice) {
  std::vector<RunFileName> outputs;
  if (!choice.tablePath.empty() && choice.tablePath != "-")
    outputs.push_back({choice.tablePath, choice.outputGiven ? "-o" : "[output] table"});
  for (const PlotRequest& p : choice.plots) outputs.push_back({p.file, "a picture"});
  for (const FieldPictureRequest& p : choice.fieldPictures) outputs.push_back({p.file, "a picture"});
  if (ensemble && !run.output.coherence.empty()) outputs.push_back({run.output.coherence, "[output] coherence"});
  if (ensemble && !run.output.coherencePicture.empty())
    outputs.push_back({run.output.coherencePicture, "[output] coherence_picture"});
  if (!choice.spectrumOut.empty()) outputs.push_back({choice.spectrumOut, "--spectrum-out"});
  return outputs;
}

namespace {

// --spectrum-out: the output trace's spectrum, for --combine.
int WriteShotSpectrumOutput(const RunFileOutputChoice& choice, const FinishedRun& done) {
  const RunTraces& traces = done.traces;
  // A run without traces writes no file and still counts as success. This return must stay ahead
  // of back() below, which is undefined on an empty container.
  if (traces.TraceCount() == 0) return 0;
  ShotSpectrum shot;
  shot.carrier = traces.carrier;
  shot.shot = choice.shot;
  shot.seed = done.run.noise.seed;
  shot.shots = done.run.noise.shots;
  shot.omega = traces.omega;
  shot.spectrum.assign(traces.spectra.back(), traces.spectra.back() + traces.samples);
  if (const auto error = WriteOutput(choice.spectrumOut, [&](std::ostream& out) {
        WriteShotSpectrum(out, shot);
        return static_cast<bool>(out);
      })) {
    PrintError(*error);
    return kExitBadInput;
  }
  return 0;
}

int WriteFieldPictureOutput(const RunFileOutputChoice& choice, const FieldPictureRequest& picture,
                            const FinishedRun& done) {
  if (picture.kind == FieldPictureKind::coherence) {
    const RunTraces& traces = done.traces;
    const std::vector<double>& omega = traces.omega;
    // The picture needs one g12 value per frequency. An ensemble that made no coherence leaves g12
    // empty, so 0 against, say, 4096 frequencies stops here, before any file is touched, as a
    // failed run and not a failed write.
    if (done.record.coherence.g12.size() != omega.size()) {
      PrintError("--plot coherence=" + picture.file + ": the ensemble made no coherence to draw");
      return kExitRunFailed;
    }
    if (const auto error = WriteCoherencePicture(picture.file, omega, traces.carrier, done.record.coherence,
                                                 choice.pictureWidth, choice.pictureHeight)) {
      PrintError(*error);
      return WriteFailureStatus();
    }
    return 0;
  }
  // The quiet setting drops this note but not the view warning that follows.
  if (picture.kind == FieldPictureKind::spectrogram && !choice.quiet)
    if (const auto note = NearestTraceNote("--plot " + picture.file, done.traces.distances, picture.distance))
      PrintNote(*note);
  if (const auto warning = ViewOutsideLightWarning(picture, done.traces, choice.view)) PrintWarning(*warning);
  if (const auto error = WriteFieldPicture(picture, done.traces, choice.view, choice.pictureWidth,
                                           choice.pictureHeight, choice.pictureSizeGiven)) {
    PrintError(*error);
    return WriteFailureStatus();
  }
  return 0;
}

// The results file keeps the run file's text, so that the file alone repeats the run.
int WriteResultsFileOutput(const RunFileOutputChoice& choice, const FinishedRun& done) {
  // The text as it was run (with --set's values), not the file read again.
  const std::string& text = done.runText;
  const RunDescription written = WrittenRun(choice, done.run);
  // For a streamed run the recorded distances are asked of the stream, otherwise of the traces in
  // memory.
  const std::vector<double>& distances = done.stream != nullptr ? done.stream->Distances() : done.traces.distances;
  if (!choice.quiet)
    for (const double z : done.run.output.spectrogramAt)
      if (const auto note = NearestTraceNote("[output] spectrogram_at_m", distances, z)) PrintNote(*note);
  std::optional<std::string> error;
  // The streamed run got its description at the start, so "written" serves only the in-memory
  // branch. A fault from View gets the path put in front here, since WriteResultsTo is then not
  // reached.
  if (done.stream != nullptr) {
    ResultsView view;
    if (const auto fault = done.stream->View(done.traces.steps, done.traces.rejected, text, done.version,
                                             done.record, view))
      error = "cannot write \"" + choice.tablePath + "\": " + *fault;
    else
      error = WriteResultsTo(choice.tablePath, view, choice.ResultsFileFormat());
  } else {
    error = WriteModelResultsFile(choice.tablePath, choice.ResultsFileFormat(), written, done.traces, text,
                                  done.version, done.record);
  }
  if (error) {
    PrintError(*error);
    return WriteFailureStatus();
  }
  return 0;
}

// A terminal without -o gets the run's summary and a hint, not the table.
int WriteTableOutput(const RunFileOutputChoice& choice, const FinishedRun& done) {
  // All four conditions must hold, so the summary appears only when "-" was the fallback. "-o -",
  // a table named in the run file, or standard output sent to a pipe each give the full table.
  if (choice.tablePath == "-" && !choice.outputGiven && done.run.output.table.empty() && isatty(STDOUT_FILENO)) {
    std::cout << RunFileSummaryText(done.store, done.traces.carrier) << '\n';
    std::cout.flush();
    PrintNote(kTableHint);
  } else if (const auto error =
                 WriteOutput(choice.tablePath, [&](std::ostream& out) { return WriteExport(out, done.store); })) {
    PrintError(*error);
    return WriteFailureStatus();
  }
  return 0;
}

int WritePlotPictureOutput(const RunFileOutputChoice& choice, const PlotRequest& picture, const FinishedRun& done) {
  if (const auto error =
          WritePlotPicture(picture, done.store, done.engineWidth, choice.pictureWidth, choice.pictureHeight)) {
    PrintError(*error);
    return WriteFailureStatus();
  }
  return 0;
}

}  // namespace

// The order here is the order of the returned list: spectrum, field pictures, results file or
// table, plots. At most one of results file and table is attached.
std::vector<RunFileOutput> AttachRunFileOutputs(const RunFileOutputChoice& choice) {
  std::vector<RunFileOutput> outputs;
  if (!choice.spectrumOut.empty())
    outputs.push_back([&choice](const FinishedRun& done) { return WriteShotSpectrumOutput(choice, done); });
  // The loop variable is a reference, so the closure's picture is the element inside
  // choice.fieldPictures. A by-value loop variable would dangle, and so would the closures if the
  // vector grew or was cleared afterwards.
  for (const FieldPictureRequest& picture : choice.fieldPictures)
    outputs.push_back(
        [&choice, &picture](const FinishedRun& done) { return WriteFieldPictureOutput(choice, picture, done); });
  if (choice.ResultsFile())
    outputs.push_back([&choice](const FinishedRun& done) { return WriteResultsFileOutput(choice, done); });
  else if (!choice.tablePath.empty())
    outputs.push_back([&choice](const FinishedRun& done) { return WriteTableOutput(choice, done); });
  for (const PlotRequest& picture : choice.plots)
    outputs.push_back(
        [&choice, &picture](const FinishedRun& done) { return WritePlotPictureOutput(choice, picture, done); });
  return outputs;
}

// There is no check for an ensemble here: the run file's names alone decide, and the callbacks
// expect a FinishedEnsemble.
std::vector<EnsembleOutput> AttachEnsembleOutputs(const RunDescription& run, const RunFileOutputChoice& choice) {
  std::vector<EnsembleOutput> outputs;
  if (!run.output.coherence.empty())
    outputs.push_back([&run](const FinishedEnsemble& done) {
      if (const auto error = WriteOutput(run.output.coherence, [&](std::ostream& out) {
            return WriteCoherenceTable(out, done.omega, done.carrier, done.coherence, done.shots);
          })) {
        // When a signal stopped the program, its status goes out in place of the write error, and
        // no error is printed.
        if (const int status = StopOnSignal::Stopped()) return status;
        PrintError(*error);
        return WriteFailureStatus();
      }
      return 0;
    });
  if (!run.output.coherencePicture.empty())
    outputs.push_back([&run, &choice](const FinishedEnsemble& done) {
      if (const auto error = WriteCoherencePicture(run.output.coherencePicture, done.omega, done.carrier,
                                                   done.coherence, choice.pictureWidth, choice.pictureHeight)) {
        PrintError(*error);
        return WriteFailureStatus();
      }
      return 0;
    });
  return outputs;
}
