#pragma once
// The results file: one run, lossless, in HDF5, for Python, MATLAB or Julia.
//
//   /field/time, /field/spectrum   M x N (trace, sample), chunked by trace,
//                                  shuffled, deflated and checksummed
//                                  (Fletcher32), with /axes/distance and
//                                  /axes/time (or /axes/frequency) attached as
//                                  their dimension scales. Complex fields are a
//                                  compound {r, i} of two doubles: h5py reads
//                                  it as complex128, MATLAB as a struct with
//                                  .r and .i, and one element stays one sample.
//                                  A file that holds intensities only (the
//                                  fields did not fit the memory) has doubles
//                                  here and says so in /field's "content".
//   /axes/time, /axes/frequency    N doubles; /axes/distance M doubles (metres)
//   /axes/wavelength               N doubles (nm), for a run in physical units:
//                                  2 pi c / (w0 + w) of each sample, NaN where
//                                  that frequency is not positive; the carrier
//                                  wavelength is its "carrier_wavelength"
//   /parameters                    one attribute per value of the run with its
//                                  unit in "<name>_unit"; method, steps,
//                                  version, and the parameter file's text
//   /diagnostics/energy            M doubles: sum |A|^2 dT of each trace
//   /diagnostics (attributes)      the error estimate, where one was made
//   further groups                 datasets a run asked for (ResultsDataset):
//                                  /spectrogram (model/Spectrogram.h) and
//                                  /spectral_density/per_wavelength; written
//                                  and read back (ResultsData::datasets) as
//                                  they come, so a new one needs no change here
//   /diagnostics/photon_number     M doubles, a run file's: sum |S|^2 dw / (2 pi hbar (w0 + w))
//   /inputs/<key>                  a run file's: the text of each table it names
//
// The root carries "sample_count" and "trace_count", the shapes every dataset
// is checked against when the file is read. No object records a time: the
// same run gives the same bytes.
//
// The same content can be written in MATLAB's v7.3 form instead
// (results/MatlabFile.h), which MATLAB and GNU Octave load as variables.
//
// Two layouts share this form. A parameter file's run keeps the program's
// units (time in the unit of T0) and its 23 values in /parameters
// parameter_file. A run file's run is in physical units: /axes/time in "ps",
// /axes/frequency in "rad/ps from the carrier", always complex fields,
// /axes/wavelength with the carrier's wavelength, /parameters
// carrier_frequency (rad/ps) and the run file's text in parameter_file; a run
// file's run on the program's own engine adds its T0 as engine_t0 (ps). The
// wavelength axis tells the layouts apart, and a file that has it is held to
// all of the second.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Complex.h"
#include "engine/RunTraces.h"

class StreamedTable;

// One value of /parameters. Integers and reals keep their type; a shape is text.
struct ResultsParameter {
  enum class Kind { integer, real, text };
  std::string name;
  std::string unit;
  Kind kind = Kind::real;
  long long integer = 0;
  double real = 0.0;
  std::string text;
};

// A further dataset a run asked for (a spectrogram, the spectra per unit
// wavelength), of doubles: a vector, or rows x columns stored row by row.
// Datasets of one group follow each other in ResultsView::datasets.
struct ResultsDataset {
  std::string group;     // below the root, e.g. "spectrogram"; not one of the file's own groups
  std::string name;
  std::size_t rows = 0;  // 0: a vector of `columns` values
  std::size_t columns = 0;
  std::vector<double> values;
  // A table's rows as a run stored them (results/StreamedTable.h), in place of values.
  const StreamedTable* streamed = nullptr;
  std::vector<std::pair<std::string, std::string>> texts;  // attributes: "unit", "content" ...
  std::vector<std::pair<std::string, double>> reals;
};

// A run file's record beside its fields, so that the file alone repeats and
// judges its run: series of /diagnostics (the photon number of each trace,
// the zero-dispersion wavelengths), more values of /diagnostics (the error
// estimate's dB figures, the drifts), and /inputs, one scalar text dataset
// per table the run file names, with its "path", as it was read.
struct ResultsSeries {
  std::string name;
  std::string unit;
  std::vector<double> values;
};

struct ResultsInputText {
  std::string name;  // the run file's key, e.g. "dispersion_file"
  std::string path;  // as the run file names it
  std::string text;  // the file's bytes
};

struct ResultsErrorEstimate {
  double time = 0.0;       // relative to the output's peak
  double frequency = 0.0;
  int order = 1;
};

// What is written: the traces (engine/RunTraces.h), whose rows point into
// the caller's arrays, not copies (a run of 2048 x 1000 holds 65 MB of
// fields), or only their grid and distances with the fields as the run
// stored them while it went on (results/StreamedTable.h); and the record of
// the run beside them.
struct ResultsView {
  RunTraces traces;
  // Or the complex fields as the run stored them while it went on: no trace
  // of them is held in memory.
  const StreamedTable* streamedTime = nullptr;
  const StreamedTable* streamedSpectrum = nullptr;
  std::string intensityReason;  // why only intensities were kept
  std::vector<ResultsParameter> parameters;
  std::string method;             // "split-step" or "rk4ip"
  int steps = 0;
  std::string version;
  std::string parameterFileText;  // the 23 values, enough to repeat the run
  std::vector<double> energy;     // per trace
  std::optional<ResultsErrorEstimate> errorEstimate;
  // A run in physical units (the run file's model) names its own units
  // (traces.units) and adds the wavelength axis; the parameter file's runs keep T0's.
  std::string energyUnit = "W x unit of T0";
  std::string spectrumUnit;            // /field/spectrum's "unit" and "density_unit", when given
  std::string spectralDensityUnit;
  std::vector<double> wavelength;      // N, nm; written when not empty
  double carrierWavelength = 0.0;      // nm
  std::vector<ResultsDataset> datasets;  // written after everything else, in their order

  int SampleCount() const { return traces.samples; }
  int TraceCount() const { return traces.TraceCount(); }
  bool HasComplexFields() const {
    return traces.HasFields() || (streamedTime != nullptr && streamedSpectrum != nullptr);
  }
  // Row r of a field held in memory (null for streamed fields).
  const Complex* TimeRow(int r) const { return traces.HasFields() ? traces.fields[static_cast<std::size_t>(r)] : nullptr; }
  const Complex* SpectrumRow(int r) const {
    return traces.HasFields() ? traces.spectra[static_cast<std::size_t>(r)] : nullptr;
  }

  std::vector<ResultsSeries> diagnosticSeries;     // /diagnostics/<name>; "energy" is the one above
  std::vector<ResultsParameter> diagnosticValues;  // attributes of /diagnostics
  std::vector<ResultsInputText> inputs;            // /inputs/<name>
};

enum class ResultsFormat { hdf5, matlab };

// Receives the finished file in pieces, in order; false stops the copy.
using ResultsSink = std::function<bool(const unsigned char* bytes, std::size_t size)>;

// Writes view as a results file into a scratch file in folder (else $TMPDIR,
// else /tmp; it has no name, or loses it at once), then hands the finished
// file to sink, so that the caller can put it in place whole. The library
// runs in a child process (results/ContainedWrite.h): out of memory, even
// inside it, is a message. stop, polled during the write and the copy, ends
// it with the message "stopped". Returns what went wrong, or nullopt.
std::optional<std::string> WriteResults(const ResultsView& view, ResultsFormat format, const std::string& folder,
                                        const ResultsSink& sink, const std::function<bool()>& stop = {});

// The memory a write takes beyond the view's own arrays, for a run of
// sampleCount samples with complex fields.
std::size_t ResultsWriteBytes(int sampleCount);

// The file of view as bytes in memory, or the text of what went wrong.
struct ResultsImage {
  std::vector<unsigned char> bytes;
  std::string error;  // empty on success
};
ResultsImage MakeResultsImage(const ResultsView& view, ResultsFormat format = ResultsFormat::hdf5);

enum class ResultsLayout { parameterFile, runFile };

// What a results file holds, read back and checked: its traces
// (engine/RunTraces.h, holding their blocks: the fields where the file has
// them, and always the intensities |A|^2 as the run formed them, the
// program's engine as |A| |A|, the general model's integrators as
// re^2 + im^2; the carrier in rad/ps for a run file's layout) and the
// record of the run beside them.
struct ResultsData {
  ResultsLayout layout = ResultsLayout::parameterFile;
  RunTraces traces;
  std::string content;  // /field's "content" attribute
  std::vector<ResultsParameter> parameters;
  std::string method;
  int steps = 0;
  std::string version;
  std::string parameterFileText;
  std::vector<double> energy;
  std::optional<ResultsErrorEstimate> errorEstimate;
  std::vector<double> wavelength;   // /axes/wavelength (nm), empty when the file has none
  double carrierWavelength = 0.0;   // nm, its "carrier_wavelength"
  // A run file's run on the program's own engine: its T0 in ps (/parameters
  // engine_t0), by which its plot windows' time is scaled; 0 for the general
  // model's integrators.
  double engineT0 = 0.0;
  std::vector<ResultsSeries> diagnosticSeries;
  std::vector<ResultsParameter> diagnosticValues;
  std::vector<ResultsInputText> inputs;
  // The further datasets a run asked for, as written (ResultsView::datasets),
  // read back group by group and name by name in the order of their names.
  std::vector<ResultsDataset> datasets;

  const ResultsParameter* Parameter(const std::string& name) const;
  const ResultsSeries* Series(const std::string& name) const;
  const ResultsParameter* DiagnosticValue(const std::string& name) const;
};

// The limits a file must keep before anything of its size is read: a file a
// user was sent may claim any shape.
struct ResultsLimits {
  std::int64_t largestSamples = 1 << 22;
  std::int64_t largestTraces = 1 << 22;
  std::uint64_t largestBytes = std::uint64_t{4} << 30;  // what reading it may take
  // What each value of a field (one sample of one trace) takes while it is
  // read, every copy counted: here the fields and the intensities (48
  // bytes); a caller that copies them again says so.
  std::uint64_t bytesPerValue = 48;
};

// Reads a results file from its bytes. On failure data is unchanged and the
// return names what is wrong (the dataset, its type or shape, or the count it
// disagrees with).
std::optional<std::string> ReadResultsImage(const unsigned char* bytes, std::size_t size, ResultsData& data,
                                            const ResultsLimits& limits = {});
// The same from a file on disk.
std::optional<std::string> ReadResultsFile(const std::string& path, ResultsData& data,
                                           const ResultsLimits& limits = {});

// Whether a file name asks for a results file (".h5" or ".hdf5", any case).
bool IsResultsFileName(const std::string& path);
// Whether it asks for MATLAB's form of one (".mat", any case).
bool IsMatlabFileName(const std::string& path);
