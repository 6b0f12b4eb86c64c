#pragma once
// The results file of a run file's run: the layout of the parameter file's
// results file, in the model's physical units (ps, rad/ps from the carrier,
// m), with the wavelength of every frequency sample and the carrier, from
// the general model's integrators and from the program's own engine alike.
#include <optional>
#include <string>
#include <vector>

#include "cli/RunDiagnostics.h"
#include "cli/RunFields.h"
#include "model/RunDescription.h"
#include "results/ResultsFile.h"

// "adaptive ERK4(3)-IP", "rk4ip" or "split-step": /parameters method, and the
// error estimate's line.
const char* IntegratorName(Integrator integrator);

// The wavelength (nm) of a sample w from the carrier w0: 2 pi c / (w0 + w),
// NaN where w0 + w <= 0 (no wavelength belongs to it).
double SampleWavelength(double carrier, double omega);

// What the results file keeps of a run beside its traces, so that the file
// alone repeats and judges it: the error estimate (where one was made), the
// dispersion and gamma at the carrier, and every table the run file names.
struct ModelRunRecord {
  std::optional<ResultsErrorEstimate> errorEstimate;
  std::vector<ResultsParameter> estimateValues;  // its dB figures, for /diagnostics
  CarrierDispersion dispersion;
  std::vector<ResultsInputText> inputs;
};

// The text of each table the run file names, as /inputs keeps it (read
// before the run, so that it is the table the run used); the error text of
// a table that cannot be read again.
// Every table a run file names, in one list for the results file's /inputs
// and for the guard against an output over an input: the dataset's name in
// /inputs, the key as messages name it, and the path the run read.
struct RunTableFile {
  const char* dataset;
  const char* key;
  std::string path;
};
std::vector<RunTableFile> RunTableFiles(const RunDescription& run);

std::optional<std::string> ReadRunInputs(const RunDescription& run, std::vector<ResultsInputText>& inputs);

// Writes the HDF5 file of the traces to path ("-": standard output, not a
// terminal); runText is the run file's text, kept so the run can be repeated.
std::optional<std::string> WriteModelResultsFile(const std::string& path, const RunDescription& run,
                                                 const RunFields& traces, const std::string& runText,
                                                 const std::string& version, const ModelRunRecord& record);
