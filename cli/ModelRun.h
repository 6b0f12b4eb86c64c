#pragma once
// zova-run with a run file (RUN.toml) of the general model, and
// `zova-run --combine` for the shots of an ensemble run apart. The parameter
// file path (PARAMS.zov) stays with RunHeadless.
#include <QStringList>

// True when the command line asks for a run file or for --combine.
bool IsModelCommand(const QStringList& arguments);

// Runs it; returns the exit status (cli/ExitCodes.h; 6 when the results were
// written but the field became infinite or NaN).
int RunModelCommand(const QStringList& arguments);
