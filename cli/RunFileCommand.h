#pragma once
// zova-run with a run file (RUN.toml) of the general model, and
// `zova-run --combine` for the shots of an ensemble run apart. The parameter
// file path (PARAMS.zov) stays with RunHeadless.
#include <string>

// True when the command line (argv of main) names a run file or asks for
// --combine.
bool IsModelCommand(int argc, char** argv);

// Runs it, with an application of its own (pictures are painted off screen)
// that carries version (--version, the results file); returns the exit
// status (cli/ExitCodes.h; 5 when the error estimate exceeds --tolerance, 6
// when the results were written but the field became infinite or NaN).
int RunModelCommand(int argc, char** argv, const std::string& version);
