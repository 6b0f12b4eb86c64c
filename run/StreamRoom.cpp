/*
 * Estimates the disk space of a run's traces and compares it with what the file system reports
 * free. The caller passes the free bytes in, so the check itself does not query the disk.
 */
#include "run/StreamRoom.h"

#include <sys/statvfs.h>

#include <cstdio>
#include <cstdlib>

#include "engine/Complex.h"

double StreamedTraceBytes(const RunDescription& run) {
  // The cast comes first so that the product is formed in double and cannot overflow an int.
  return static_cast<double>(run.output.traces) * run.samples * (2.0 * sizeof(Complex));
}

namespace {

std::string ScratchFolderOf(const std::string& folder) {
  if (!folder.empty()) return folder;
  const char* tmp = std::getenv("TMPDIR");
  // A TMPDIR that is set but empty counts as unset.
  return tmp != nullptr && *tmp != '\0' ? std::string(tmp) : std::string("/tmp");
}

}  // namespace

std::optional<std::uint64_t> FreeBytesIn(const std::string& folder) {
  struct statvfs room {};
  if (statvfs(ScratchFolderOf(folder).c_str(), &room) != 0) return std::nullopt;
  // f_bavail counts the blocks open to unprivileged users, in units of f_frsize.
  return static_cast<std::uint64_t>(room.f_bavail) * static_cast<std::uint64_t>(room.f_frsize);
}

std::optional<std::string> CheckStreamRoom(const RunDescription& run, const std::string& folder,
                                           std::uint64_t freeBytes) {
  const double bytes = StreamedTraceBytes(run);
  if (bytes <= static_cast<double>(freeBytes)) return std::nullopt;
  char text[400];
  std::snprintf(text, sizeof text,
                "%d traces of %d samples take %.3g GB before compression, more than the %.3g GB free in \"%s\" "
                "for the results file: fewer traces or samples, or a folder with more room",
                run.output.traces, run.samples, bytes / 1e9, static_cast<double>(freeBytes) / 1e9,
                ScratchFolderOf(folder).c_str());
  return std::string(text);
}
