#pragma once
// The exit status of zova-run, for scripts and job schedulers.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitBadInput = 2;     // bad command line, unreadable parameter file, unwritable output
inline constexpr int kExitCheckFailed = 3;  // a value the run refuses (the checks of "Run Program", gamma's range)
inline constexpr int kExitRunFailed = 4;    // the run itself failed, or its results could not be written
inline constexpr int kExitToleranceExceeded = 5;  // --tolerance: the error estimate exceeds it (results written)
