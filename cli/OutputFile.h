#pragma once
// Output files that are either complete or absent, and outputs that are no
// files at all. Names are bytes, passed to the system as given.
//
// What a name stands for decides how it is written:
// - standard output or standard error of this process (-o /dev/stdout, a
//   /proc/self/fd link): written to that stream;
// - an existing device, FIFO or socket: opened and written straight to; it
//   is never replaced (replacing /dev/null would break the machine);
// - a symbolic link: followed; the link stays and the file it names is
//   replaced, in that file's own folder;
// - a regular file, or nothing yet: the content goes to a temporary file
//   beside it (created exclusively), which replaces it only after a
//   complete, flushed and closed write. On any failure the temporary file is
//   removed and an existing file stays as it was. An existing file the user
//   may not write is refused (as the shell's redirection and cp refuse it).
//   Temporary files of this pattern that an earlier, killed run left for the
//   same name are removed on the next write (only the user's own, older than
//   this run).
// SIGINT and SIGTERM (cli/StopOnSignal.h) stop a write under way, and the
// wait for a FIFO's reader: the write fails with "stopped by SIGTERM" and the
// old file stays.
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

// Whether path could be written (its folder takes a new file, path is no
// folder, a device or FIFO is writable), so that a long run is not spent for
// an output that cannot be written. Returns the error text, or nullopt.
std::optional<std::string> CheckWritable(const std::string& path);

// Writes path through write, which returns false when it could not produce
// the whole content. Returns the error text, or nullopt on success.
std::optional<std::string> WriteOutputFile(const std::string& path, const std::function<bool(std::ostream&)>& write);

// The same through standard output, stopped by a signal as a file's write is.
std::optional<std::string> WriteStandardOutput(const std::function<bool(std::ostream&)>& write);

// Either of the two: "-" is standard output.
std::optional<std::string> WriteOutput(const std::string& path, const std::function<bool(std::ostream&)>& write);

// The exit status of a failed write: 128 + the signal when SIGINT or SIGTERM
// stopped it (130, 143), else 2.
int WriteFailureStatus();
