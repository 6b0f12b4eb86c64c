#pragma once
// What zova-run's command line asks of the results file: -o FILE.h5 or
// --format hdf5, -o FILE.mat or --format matlab, and --from FILE.h5.
#include <optional>
#include <string>
#include <vector>

struct ResultsOptions {
  bool formatGiven = false;  // --format
  bool hdf5 = false;         // the results go out as a results file (HDF5, or MATLAB's form of it)
  bool matlab = false;       // ... in MATLAB's v7.3 form
  std::string from;          // --from FILE.h5: draw a saved run instead of running
};

// The words as given, whatever parsed them: format and from (nullopt when
// absent), output as -o's value, runOnly the options given that change a
// run ("--set", ..., "a parameter file"), which --from has nothing to give.
struct ResultsWords {
  std::optional<std::string> format, from;
  std::string output;
  std::vector<std::string> runOnly;
};
std::optional<std::string> ResolveResultsOptions(const ResultsWords& words, ResultsOptions& options);
