#pragma once
// A results file in MATLAB's v7.3 form, which MATLAB's load and GNU Octave's
// load read as variables: an HDF5 file behind a 512-byte header block, each
// variable an object of the root with its MATLAB_class, structs as groups
// (their field names in MATLAB_fields), arrays stored first index fastest,
// complex numbers as the compound {real, imag}, text as UTF-16 code units.
//
// The variables hold what the HDF5 results file holds, each unit beside its
// value as NAME_unit (text):
//   sample_count, trace_count (int64), program, format (text)
//   field.time, field.spectrum     M x N (trace x sample), complex or double;
//                                  field.content, field.dimensions
//   axes.time, axes.frequency      N x 1; axes.distance M x 1 (m);
//                                  axes.wavelength (nm) and carrier_wavelength
//                                  for a run in physical units
//   parameters.NAME                each value of the run (int64, double or
//                                  text), method, steps, version, parameter_file
//   diagnostics.energy             M x 1, and the error estimate, when made;
//                                  a run file's further series and values
//                                  (photon_number, the drifts, ...)
//   inputs.KEY, inputs.KEY_path    a run file's: the text of each table it names
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <hdf5.h>

#include "results/ResultsFile.h"

inline constexpr std::size_t kMatlabHeaderBytes = 512;

// The header block: MATLAB's text (with the date of SOURCE_DATE_EPOCH when it
// is set, else no date, so one run gives one file), version 0x0200, "IM".
std::vector<unsigned char> MatlabHeader();

// Writes the variables of view into file, made with a 512-byte user block.
std::optional<std::string> WriteMatlabContent(hid_t file, const ResultsView& view);

// A valid MATLAB name for name: letters, digits and '_', a letter first, at
// most 63 characters.
std::string MatlabName(const std::string& name);
