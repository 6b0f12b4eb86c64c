#include "platform/FileBytes.h"

#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// An existing name that is no regular file and no folder, after links.
bool IsSpecialFile(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status)) return false;
  return !std::filesystem::is_regular_file(status) && !std::filesystem::is_directory(status);
}

// Straight to a device or FIFO. A FIFO without a reader is refused at once
// rather than holding the window until one comes.
std::string WriteThrough(const std::string& path, const QByteArray& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENXIO ? "no program reads from it" : std::strerror(errno);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  const char* next = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, next, static_cast<size_t>(left));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      const std::string error = written < 0 ? std::strerror(errno) : "nothing could be written";
      ::close(fd);
      return error;
    }
    next += written;
    left -= written;
  }
  return ::close(fd) == 0 ? std::string() : std::strerror(errno);
}

}  // namespace

std::string WriteFileBytes(const std::string& path, const QByteArray& bytes) {
  if (IsSpecialFile(path)) return WriteThrough(path, bytes);
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    return file.errorString().toStdString();
  return {};
}
