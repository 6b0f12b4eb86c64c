#pragma once
// The run file: a TOML file that names every value of a run and carries its
// unit in the key (fwhm_fs, length_m, betas_psk_per_km ...). Every key is
// listed, with its unit and range, in the manual's run file section.
//
// The reader is strict: an unknown key or section, a missing key, a value of
// the wrong type and a value out of range are each an error that names the
// file, the line, the key and what was expected; nothing is guessed. Tables
// named by the file (dispersion, loss, effective area, the pulse) are read
// relative to the run file's folder.
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/RunDescription.h"

struct RunFileResult {
  std::optional<RunDescription> description;  // set when the file was read
  std::string error;                          // otherwise: what is wrong, and where
};

// Every section and the keys it takes.
const std::map<std::string, std::vector<std::string>>& RunFileKeys();

// Reads the file at path.
RunFileResult ReadRunFile(const std::string& path);
// The text of the file at path (at most 1 MiB), or the error text; and the
// folder its tables are named from.
std::optional<std::string> ReadRunFileText(const std::string& path, std::string& text);
std::string RunFileFolder(const std::string& path);

// A table a run file names: its key ("dispersion_file", ...), the section
// the key sits in and the path it was read from.
struct NamedTable {
  std::string key;      // as the run file names it: "dispersion_file", "file" of [pulse]
  std::string section;  // "pulse", "fibre", "fibre 2" (the second of a chain)
  std::string path;
  std::string dataset;  // its name in the results file: "pulse_file", "dispersion_file_2" ...
};
// Every table the run reads, in the order of the sections: the inputs that
// no output may replace and that the results file keeps.
std::vector<NamedTable> TablesOfRun(const RunDescription& run);
// Reads text as the file `name`; tables are looked up relative to folder.
RunFileResult ReadRunText(const std::string& text, const std::string& name, const std::string& folder);
