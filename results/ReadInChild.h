#pragma once
// Reading a results file a user was sent in a child process. libhdf5 has
// memory faults on crafted files that no check before it can rule out; a
// fault there ends the child, not the program, and is reported as a damaged
// file. The child sends the run back through an anonymous memory file in a
// length-prefixed form that the parent checks before it trusts a size.
#include <functional>
#include <optional>
#include <string>

#include "results/ResultsFile.h"

struct ChildLimits {
  int seconds = 120;                   // wall clock; then the child is killed
  std::uint64_t extraAddressSpace = 0;  // on top of the parent's; 0: from the read limits
};

// ReadResultsFile in a child. Its own messages come back unchanged; a child
// that crashes, runs out of memory or time gets a message naming the file.
std::optional<std::string> ReadResultsFileInChild(const std::string& path, ResultsData& data,
                                                  const ResultsLimits& limits = {}, const ChildLimits& child = {});

// The machinery under it, for any reading: read runs in the child; what it
// fills in, or its message, is returned to the caller. A failure of the
// child itself is told as "\"<name>\": " + what happened.
std::optional<std::string> ReadInChild(const std::string& name,
                                       const std::function<std::optional<std::string>(ResultsData&)>& read,
                                       ResultsData& data, const ResultsLimits& limits, const ChildLimits& child);
