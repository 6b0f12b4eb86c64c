#include "cli/OutputFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <iostream>
#include <ostream>
#include <random>
#include <streambuf>
#include <vector>

#include "cli/ExitCodes.h"
#include "cli/StopOnSignal.h"
#include "cli/TerminalText.h"

namespace {

// When this process started, near enough: a temporary file of ours older
// than this was left by an earlier run.
const std::time_t g_runStart = std::time(nullptr);

std::string CannotWrite(const std::string& path, const std::string& reason) {
  return "cannot write " + QuotedText(path) + ": " + reason;
}

std::string Reason(int error) { return std::strerror(error); }

// A call cut short by SIGINT or SIGTERM, which asked to stop.
bool StopAsked(int error) { return error == EINTR && StopOnSignal::Asked(); }

// The text of a failed write: errno, a stop, or content that could not be made.
std::string WriteFailure(int error) {
  if (StopAsked(error)) return std::string("stopped by ") + StopOnSignal::SignalName();
  return error > 0 ? Reason(error) : "the content could not be produced";
}

// A stream buffer over a file descriptor; a refused write makes the stream
// bad and keeps its errno.
class DescriptorStreamBuf : public std::streambuf {
 public:
  explicit DescriptorStreamBuf(int fd) : m_fd(fd), m_buffer(1 << 16) {
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
  }
  int Error() const { return m_error; }

 protected:
  int_type overflow(int_type c) override {
    if (!Flush()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return Flush() ? 0 : -1; }

 private:
  bool Flush() {
    const char* data = pbase();
    size_t pending = static_cast<size_t>(pptr() - pbase());
    while (pending > 0) {
      // A signal that asked to stop ends a long write between blocks, and
      // one that cut a blocked write short ends it there.
      if (StopOnSignal::Asked()) {
        m_error = EINTR;
        return false;
      }
      const ssize_t written = ::write(m_fd, data, pending);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        m_error = written < 0 ? errno : EIO;
        return false;
      }
      data += written;
      pending -= static_cast<size_t>(written);
    }
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    return true;
  }
  int m_fd;
  std::vector<char> m_buffer;
  int m_error = 0;
};

// Runs write over fd; 0 on success, else an errno (EIO when the content
// could not be produced without a system error).
int WriteThrough(int fd, const std::function<bool(std::ostream&)>& write) {
  DescriptorStreamBuf buffer(fd);
  std::ostream out(&buffer);
  const bool produced = write(out);
  out.flush();
  if (buffer.Error() != 0) return buffer.Error();
  if (StopOnSignal::Asked()) return EINTR;
  return produced && out.good() ? 0 : -1;
}

// Opens a device or FIFO for writing. A FIFO opens only once it has a
// reader: it is tried without blocking until then, so that a stop asked for
// meanwhile ends the wait. -1 with errno set (EINTR: stopped).
int OpenStream(const std::string& path, const struct stat& status) {
  const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC;
  if (!S_ISFIFO(status.st_mode)) {
    for (;;) {
      const int fd = open(path.c_str(), flags);
      if (fd >= 0 || errno != EINTR || StopOnSignal::Asked()) return fd;
    }
  }
  for (;;) {
    const int fd = open(path.c_str(), flags | O_NONBLOCK);
    if (fd >= 0) {
      const int mode = fcntl(fd, F_GETFL);
      if (mode >= 0 && fcntl(fd, F_SETFL, mode & ~O_NONBLOCK) == 0) return fd;
      const int error = errno;
      close(fd);
      errno = error;
      return -1;
    }
    if (errno != ENXIO && errno != EINTR) return -1;
    if (StopOnSignal::Asked()) {
      errno = EINTR;
      return -1;
    }
    const struct timespec pause {0, 20'000'000};
    nanosleep(&pause, nullptr);
  }
}

std::string Folder(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a chain of symbolic links ends at (which need not exist yet);
// path itself when it is no link. nullopt for a loop or a broken chain.
std::optional<std::string> FollowLinks(std::string path) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    std::vector<char> target(static_cast<size_t>(status.st_size > 0 ? status.st_size : 255) + 2);
    const ssize_t length = readlink(path.c_str(), target.data(), target.size() - 1);
    if (length < 0) return std::nullopt;
    const std::string named(target.data(), static_cast<size_t>(length));
    path = !named.empty() && named[0] == '/' ? named : Folder(path) + "/" + named;
  }
  return std::nullopt;
}

// Standard output or error when path names the same open file.
int StandardStreamOf(const struct stat& target) {
  for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
    struct stat stream {};
    if (fstat(fd, &stream) == 0 && stream.st_dev == target.st_dev && stream.st_ino == target.st_ino) return fd;
  }
  return -1;
}

enum class Kind { absent, regular, folder, stream, other };

struct Target {
  Kind kind = Kind::absent;
  struct stat status {};
  int stream = -1;  // for Kind::stream
};

Target Classify(const std::string& path) {
  Target target;
  if (stat(path.c_str(), &target.status) != 0) return target;
  if (S_ISDIR(target.status.st_mode)) {
    target.kind = Kind::folder;
  } else if ((target.stream = StandardStreamOf(target.status)) >= 0) {
    target.kind = Kind::stream;
  } else {
    target.kind = S_ISREG(target.status.st_mode) ? Kind::regular : Kind::other;
  }
  return target;
}

// A new file beside path, created exclusively, with the mode a new file gets
// (or mode, for a file that replaces one); -1 with errno set on failure.
int CreateTemporary(const std::string& path, std::string& name, mode_t mode) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  const std::string folder = Folder(path);
  const std::string base = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%012llx.tmp", static_cast<unsigned long long>(random() & 0xffffffffffffULL));
    name = folder + "/." + base + suffix;
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Temporary files of this program's own pattern for path's name, left in its
// folder by a run that was killed (SIGKILL, a power cut) before it could
// remove them: removed when they are older than this run and ours.
void RemoveStaleTemporaries(const std::string& path) {
  const std::string folder = Folder(path);
  const std::string prefix = "." + path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1) + ".";
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.size() != prefix.size() + 16 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - 4, 4, ".tmp") != 0)
      continue;
    bool hex = true;  // 12 lowercase hexadecimal digits, as CreateTemporary writes them
    for (std::size_t i = prefix.size(); i < prefix.size() + 12; ++i)
      hex = hex && ((name[i] >= '0' && name[i] <= '9') || (name[i] >= 'a' && name[i] <= 'f'));
    struct stat status {};
    const std::string full = folder + "/" + name;
    if (hex && lstat(full.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == geteuid() &&
        status.st_mtime < g_runStart)
      unlink(full.c_str());
  }
  closedir(listing);
}

std::optional<std::string> ReplaceRegularFile(const std::string& shown, const std::string& path, const Target& target,
                                              const std::function<bool(std::ostream&)>* write) {
  const mode_t mode = target.kind == Kind::regular ? (target.status.st_mode & 07777) : 0666;
  if (write != nullptr) RemoveStaleTemporaries(path);
  std::string temporary;
  const int fd = CreateTemporary(path, temporary, mode);
  if (fd < 0) return CannotWrite(shown, Reason(errno));
  int error = 0;
  if (write == nullptr) {
    // Only a probe: the folder takes a new file.
  } else if ((error = WriteThrough(fd, *write)) == 0) {
    // An existing file's mode is kept (open applied the umask to it).
    if (target.kind == Kind::regular && fchmod(fd, mode) != 0) error = errno;
    if (error == 0 && fsync(fd) != 0) error = errno;
  }
  if (close(fd) != 0 && error == 0) error = errno;
  if (write == nullptr || error != 0) {
    unlink(temporary.c_str());
    if (error == 0) return std::nullopt;
    if (StopAsked(error)) return CannotWrite(shown, WriteFailure(error) + "; the file is as it was");
    return CannotWrite(shown, WriteFailure(error));
  }
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    const int renameError = errno;
    unlink(temporary.c_str());
    return CannotWrite(shown, Reason(renameError));
  }
  return std::nullopt;
}

// Writes (or only probes, write null) what path stands for.
std::optional<std::string> Output(const std::string& path, const std::function<bool(std::ostream&)>* write) {
  const Target target = Classify(path);
  switch (target.kind) {
    case Kind::folder:
      return CannotWrite(path, "it is a folder");
    case Kind::stream: {
      if (write == nullptr) return std::nullopt;
      const int error = WriteThrough(target.stream, *write);
      if (error == 0) return std::nullopt;
      return CannotWrite(path, WriteFailure(error));
    }
    case Kind::other: {
      // A FIFO opens for writing only once it has a reader: the probe asks
      // for permission alone.
      if (write == nullptr) {
        if (access(path.c_str(), W_OK) == 0) return std::nullopt;
        return CannotWrite(path, Reason(errno));
      }
      const int fd = OpenStream(path, target.status);
      if (fd < 0) return CannotWrite(path, WriteFailure(errno));
      int error = WriteThrough(fd, *write);
      if (close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
      if (error == 0) return std::nullopt;
      return CannotWrite(path, WriteFailure(error));
    }
    case Kind::absent:
    case Kind::regular:
      break;
  }
  const std::optional<std::string> named = FollowLinks(path);
  if (!named) return CannotWrite(path, "its symbolic links form a loop or cannot be read");
  // A file the user may not write is not replaced behind its back, as the
  // shell's redirection and cp refuse it (the folder's permission alone
  // would let the rename through).
  // would let the rename through). Other refusals (a read-only mount) are
  // named by the write itself.
  if (target.kind == Kind::regular && faccessat(AT_FDCWD, named->c_str(), W_OK, AT_EACCESS) != 0 &&
      (errno == EACCES || errno == EPERM))
    return CannotWrite(path, "it is write-protected (" + Reason(errno) + ")");
  return ReplaceRegularFile(path, *named, target, write);
}

}  // namespace

std::optional<std::string> CheckWritable(const std::string& path) { return Output(path, nullptr); }

std::optional<std::string> WriteOutputFile(const std::string& path, const std::function<bool(std::ostream&)>& write) {
  return Output(path, &write);
}

std::optional<std::string> WriteStandardOutput(const std::function<bool(std::ostream&)>& write) {
  std::cout.flush();
  std::fflush(stdout);
  const int error = WriteThrough(STDOUT_FILENO, write);
  if (error == 0) return std::nullopt;
  return "cannot write to standard output: " + WriteFailure(error);
}

int WriteFailureStatus() { return StopOnSignal::Signal() != 0 ? StopOnSignal::ExitStatus() : kExitBadInput; }

std::optional<std::string> WriteOutput(const std::string& path, const std::function<bool(std::ostream&)>& write) {
  return path == "-" ? WriteStandardOutput(write) : WriteOutputFile(path, write);
}
