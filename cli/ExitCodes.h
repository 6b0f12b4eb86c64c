#pragma once
// The exit status of zova-run, for scripts and job schedulers.
inline constexpr int kExitSuccess = 0;
// Bad command line, unreadable parameter file, unwritable output (also a
// write that fails after the run).
inline constexpr int kExitBadInput = 2;
inline constexpr int kExitCheckFailed = 3;  // a value the run refuses (the checks of "Run Program", gamma's range)
inline constexpr int kExitRunFailed = 4;    // the run itself failed
inline constexpr int kExitToleranceExceeded = 5;  // --tolerance: the error estimate exceeds it (results written)
inline constexpr int kExitNotFinite = 6;          // results written, but the field became infinite or NaN
