#pragma once
// Writing through libhdf5 in a child process. The library does not check
// all of its allocations: when memory runs out inside it (a limit on the
// address space, a full machine) it crashes rather than failing a call. A
// forked child shares the program's memory (copied only where it writes), so
// the fields need no copy; a crash there ends the child and comes back as a
// message, and the program lives to keep the old file and say so.
#include <functional>
#include <optional>
#include <string>

// Runs build in a child and returns its message (nullopt: done). When no
// child can be made, build runs here. stop, polled while the child works,
// ends it ("stopped").
std::optional<std::string> RunContained(const std::function<std::optional<std::string>()>& build,
                                        const std::function<bool()>& stop = {});
