#pragma once
// zova-run: one simulation from the command line. Returns the exit status
// (cli/ExitCodes.h). Needs a QCoreApplication (or a QGuiApplication when
// pictures are asked for) to exist.
#include "cli/RunOptions.h"

int RunHeadless(const RunOptions& options);
