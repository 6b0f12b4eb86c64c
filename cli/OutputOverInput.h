#pragma once
// One guard for every route of zova-run, before anything runs: an output may
// not be the same file as any input of the run (the parameter file, the run
// file and every table it names, the shot files, the --from file), else the
// run would replace what it was made from; and two outputs may not be one
// file, else only the last would be left.
#include <optional>
#include <string>
#include <vector>

// A file of the run and what it is, as messages name it: "-o",
// "the run file", "the dispersion table".
struct RunFileName {
  std::string path;
  std::string role;
};

// Files are the same by device and inode (so also through links, hard links
// and other spellings); names that do not exist yet compare by their
// absolute, normalised spelling. "-" (a standard stream) is no file here,
// and an output that is a device or FIFO is written through, never
// replaced, so it may be an input too. Returns the error text naming both.
std::optional<std::string> CheckOutputsAgainstInputs(const std::vector<RunFileName>& inputs,
                                                     const std::vector<RunFileName>& outputs);
