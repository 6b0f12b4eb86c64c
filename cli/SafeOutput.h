#pragma once
// Output files that are either complete or absent. The content goes to a
// temporary file beside the target (created exclusively), which replaces the
// target only after a complete, flushed and closed write; on any failure the
// temporary file is removed and an existing target stays as it was.
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

class QIODevice;

// Whether a file could be written at path (its folder exists and takes a new
// file, and path is no folder): tried by creating and removing a temporary
// file, so a long run is not spent for an output that cannot be written.
std::optional<std::string> CheckWritable(const std::string& path);

// Writes path through write, which returns false when it could not produce
// the whole content. Returns the error text, or nullopt on success.
std::optional<std::string> WriteSafely(const std::string& path, const std::function<bool(QIODevice&)>& write);
std::optional<std::string> WriteSafely(const std::string& path, const std::function<bool(std::ostream&)>& write);
