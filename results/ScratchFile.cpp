/*
 * Keeps one temporary file open by descriptor until destruction, whether or not its name still
 * exists. Reads and writes pass their own offset, so they neither use nor move the descriptor's
 * position. Check Valid before using them.
 */
#include "results/ScratchFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

// Returns -1 for an empty folder or a failed creation and leaves path unchanged, so the
// constructor can try the next place.
int MakeIn(const std::string& folder, std::string& path) {
  if (folder.empty()) return -1;
  std::string name = folder;
  if (name.back() != '/') name += '/';
  name += ".zova-results-XXXXXX";
  // mkostemp overwrites the six X in place, so it needs a writable, terminated copy.
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
  if (fd >= 0) path.assign(buffer.data());
  return fd;
}

}  // namespace

ScratchFile::ScratchFile(const std::string& folder) {
  const char* tmpdir = std::getenv("TMPDIR");
  for (const std::string& where : {folder, std::string(tmpdir != nullptr ? tmpdir : ""), std::string("/tmp")}) {
    m_fd = MakeIn(where, m_path);
    if (m_fd >= 0) return;
  }
}

ScratchFile::~ScratchFile() {
  Unlink();
  if (m_fd >= 0) ::close(m_fd);
}

void ScratchFile::Unlink() {
  // Only while the name is still this file's (a child may have removed it).
  struct stat status;
  // A link count of 0 means the name is already gone, and another file could have taken it since.
  if (!m_path.empty() && m_fd >= 0 && ::fstat(m_fd, &status) == 0 && status.st_nlink > 0) ::unlink(m_path.c_str());
}

bool ScratchFile::WriteAt(const void* bytes, std::size_t size, long long offset) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  while (size > 0) {
    const ssize_t n = ::pwrite(m_fd, p, size, static_cast<off_t>(offset));
    // A call interrupted by a signal is repeated. After a partial write the rest follows: if 60 of
    // 100 bytes went, 40 remain at offset + 60.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

bool ScratchFile::ReadAt(void* bytes, std::size_t size, long long offset) const {
  auto* p = static_cast<unsigned char*>(bytes);
  while (size > 0) {
    const ssize_t n = ::pread(m_fd, p, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    // 0 is the end of the file, a failure here even if part of the buffer was filled.
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

bool ScratchFile::CopyTo(const std::function<bool(const unsigned char*, std::size_t)>& sink,
                         const std::function<bool()>& stop) const {
  // Pieces of at most 1 MiB also bound how much is copied between two polls of stop.
  std::vector<unsigned char> buffer(std::size_t{1} << 20);
  off_t offset = 0;
  for (;;) {
    if (stop && stop()) return false;
    const ssize_t n = ::pread(m_fd, buffer.data(), buffer.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!sink(buffer.data(), static_cast<std::size_t>(n))) return false;
    offset += n;
  }
}
