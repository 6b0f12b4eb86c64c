#pragma once
// A file the HDF5 library writes to by name that no one else sees: made in a
// folder, its name removed as soon as the library has opened it, so nothing
// is left behind even if the process dies. Its bytes are then read back
// through the descriptor kept here.
#include <cstddef>
#include <functional>
#include <string>

class ScratchFile {
 public:
  // In folder, else in $TMPDIR, else in /tmp. Valid() tells whether any took it.
  explicit ScratchFile(const std::string& folder);
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  bool Valid() const { return m_fd >= 0; }
  const std::string& Path() const { return m_path; }
  // Removes the name (the file lives on through the descriptor).
  void Unlink();
  bool WriteAt(const void* bytes, std::size_t size, long long offset);
  // Hands the whole file to sink in pieces; false when reading failed or sink refused.
  bool CopyTo(const std::function<bool(const unsigned char*, std::size_t)>& sink) const;

 private:
  int m_fd = -1;
  std::string m_path;
};
