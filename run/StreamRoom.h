#pragma once
// The disk a results file written as the run goes needs before the run
// starts: its traces are stored one by one in a scratch file beside the
// target, then assembled into the file, so a run whose traces cannot fit
// there would end, hours later, with "No space left on device".
#include <cstdint>
#include <optional>
#include <string>

#include "model/RunDescription.h"

// The bytes the streamed traces take before compression: the field and the
// spectrum of every trace, as complex doubles (a field's mantissas compress
// little, so this is near what the disk must hold at the least).
double StreamedTraceBytes(const RunDescription& run);

// The bytes free to this process in folder (empty: $TMPDIR, else /tmp, as
// the scratch file falls back); nothing when the folder cannot be asked.
std::optional<std::uint64_t> FreeBytesIn(const std::string& folder);

// A refusal when the streamed traces exceed freeBytes in folder (named in
// the text); nothing when they fit.
std::optional<std::string> CheckStreamRoom(const RunDescription& run, const std::string& folder,
                                           std::uint64_t freeBytes);
