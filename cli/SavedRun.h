#pragma once
// zova-run --from FILE.h5: a saved run's pictures and table, drawn again
// without running it, from the results file of either kind of run.
#include "cli/RunOptions.h"

// Reads options.results.from (in a child process, under limits), then writes
// the pictures of options and the text table where options send it. A
// parameter file's results file is drawn as its run drew it (time scaled by
// its T0); a run file's in its physical units, as zova-run RUN.toml draws it,
// also over wavelength and delay. Returns the exit status.
int DrawSavedRun(const RunOptions& options);
