#pragma once
// The command line of zova-run for a parameter file: what it asks for, read
// from the bytes of argv. A new option is one entry in the table of
// cli/OptionTable.cpp (with its lines in the man page and the manual, which a
// test holds to it) and one reading step in RunOptions.cpp; its logic belongs
// in a file of its own.
#include <optional>
#include <string>
#include <vector>

#include "cli/FieldPictureOutput.h"
#include "cli/PlotPictures.h"
#include "cli/ResultsOptions.h"
#include "engine/StepMethod.h"

class ParsedCommandLine;

struct RunOptions {
  std::string parameterFile;  // empty: the start values
  std::string output;         // the -o value; "-": standard output
  bool outputGiven = false;
  std::vector<std::string> settings;  // NAME=VALUE of each --set, in order
  bool quiet = false;
  std::vector<PlotRequest> plots;
  // The pictures over wavelength and delay: drawn from a run file's results
  // file (--from), with their view (--db-range, --lambda-range, --delay-range).
  std::vector<FieldPictureRequest> fieldPictures;
  FieldPictureView fieldView;
  int pictureWidth = kPlotWindowWidth;
  int pictureHeight = kPlotWindowHeight;
  bool pictureSizeGiven = false;  // --size: else each picture's own size
  StepMethod method = StepMethod::splitStep;
  bool errorEstimate = false;
  double tolerance = 0.0;  // 0: none
  unsigned threads = 0;    // --threads K; 0: the run chooses (cli/ThreadsOption.h)
  ResultsOptions results;  // -o FILE.h5 / --format hdf5, --from

  // Where the table goes: nowhere (pictures only), standard output or a file.
  bool WritesTable() const { return outputGiven || (plots.empty() && fieldPictures.empty()); }
  bool TableToStandardOutput() const { return WritesTable() && (!outputGiven || output == "-"); }
};

// What the command line came to: options to run with, or an answer already
// given (help, version: printed to standard output), or an error text.
// --error-estimate and --tolerance X (which implies it), as both command
// lines read them: the error text of a second --tolerance or of an X that
// is not a positive number.
std::optional<std::string> ReadErrorEstimateOptions(const ParsedCommandLine& line, bool& errorEstimate,
                                                    double& tolerance);

struct CommandLineOutcome {
  std::optional<RunOptions> run;
  std::optional<std::string> error;
  bool answered = false;
};

// arguments: argv[1..] as the bytes the system gave.
CommandLineOutcome ReadRunOptions(const std::vector<std::string>& arguments, const std::string& version);
