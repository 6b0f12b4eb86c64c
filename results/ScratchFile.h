#pragma once
// A file the HDF5 library writes to by name (it wants a real path, so no
// O_TMPFILE) that no one else uses: made under a hidden random name, which
// is removed as soon as the library has opened it, so nothing is left behind
// even if the process dies. Its bytes are then read back through the
// descriptor kept here.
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
  // The name to open it by.
  const std::string& Path() const { return m_path; }
  // Removes its name (the file lives on through the descriptor).
  void Unlink();
  bool WriteAt(const void* bytes, std::size_t size, long long offset);
  // Reads size bytes at offset; false when fewer are there.
  bool ReadAt(void* bytes, std::size_t size, long long offset) const;
  // Hands the whole file to sink in pieces; false when reading failed, sink
  // refused or stop said so.
  bool CopyTo(const std::function<bool(const unsigned char*, std::size_t)>& sink,
              const std::function<bool()>& stop = {}) const;

 private:
  int m_fd = -1;
  std::string m_path;
};
