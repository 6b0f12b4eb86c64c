#include "run/KeptBytes.h"

#include <algorithm>

#include "engine/Complex.h"
#include "engine/WorkerPool.h"
#include "model/Ensemble.h"
#include "model/ModelRun.h"
#include "model/Spectrogram.h"
#include "results/ResultsFile.h"
#include "run/RunFileResultsStream.h"

double KeptBytes(const RunDescription& run, bool ensemble, bool resultsFile, bool pictures, int width, int height,
                 bool streamed, unsigned shotsInFlight) {
  const double samples = run.samples, traces = run.output.traces;
  const double spectrograms =
      static_cast<double>(run.output.spectrogramAt.size() * kLargestSpectrogramValues * sizeof(double));
  double ensembleBytes = 0.0;
  if (ensemble) {
    const unsigned inFlight = std::min(shotsInFlight != 0 ? shotsInFlight : UsableCores(),
                                       static_cast<unsigned>(std::max(run.noise.shots, 1)));
    // The running sum and the cross sum (complex), the power sum (real), and the spectra held.
    ensembleBytes = (EnsembleSpectraHeld(inFlight) + 2.5) * samples * sizeof(Complex);
  }
  if (streamed) {
    // The output trace (field and spectrum) and the store of it, the stream, the write.
    return samples * (2 * sizeof(Complex) + 2 * sizeof(double)) + RunFileResultsStream::KeptBytes(run) +
           static_cast<double>(ResultsWriteBytes(run.samples)) + spectrograms + ensembleBytes;
  }
  double kept = TraceBytes(run) + ensembleBytes;
  double outputs = 0;
  if (resultsFile) outputs = std::max(outputs, 4.0 * traces * samples * sizeof(Complex));
  if (pictures) outputs = std::max(outputs, traces * samples * 2 * sizeof(double) + 16.0 * width * height);
  // The results file's further datasets, at their largest: the spectra per
  // unit wavelength and the spectrograms.
  if (resultsFile) outputs += traces * samples * sizeof(double) + spectrograms;
  return kept + outputs;
}
