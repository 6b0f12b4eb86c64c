/*
 * Runs a piece of work in a forked child and brings its outcome back as one string through a pipe,
 * so the parent outlives a crash in the child. The first byte of the reply tells success from
 * failure, and the exit status is consulted only when neither byte came. The parent waits on the
 * pipe and asks the stop callback in turn, and however that loop ends it reaps the child.
 */
#include "results/ContainedWrite.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

std::optional<std::string> Guarded(const std::function<std::optional<std::string>()>& build) {
  try {
    return build();
  } catch (const std::bad_alloc&) {
    return std::string("out of memory while writing it");
  }
}

void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

std::optional<std::string> RunContained(const std::function<std::optional<std::string>()>& build,
                                        const std::function<bool()>& stop) {
  int channel[2];
  if (::pipe2(channel, O_CLOEXEC) != 0) return Guarded(build);
  // Text still buffered would be copied into the child and could come out twice.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(channel[0]);
    ::close(channel[1]);
    return Guarded(build);
  }
  if (child == 0) {
    ::close(channel[0]);
    const auto error = Guarded(build);
    // "1" and the message, or "0": a child that ends without either crashed.
    WriteAll(channel[1], error ? "1" + *error : std::string("0"));
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string reply;
  char buffer[4096];
  bool stopped = false;
  for (;;) {
    pollfd wait{channel[0], POLLIN, 0};
    // The 100 ms timeout lets stop be asked even while the child sends nothing.
    const int ready = ::poll(&wait, 1, 100);
    if (stop && stop()) {
      ::kill(child, SIGKILL);
      stopped = true;
      break;
    }
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // Past about 64 KB the reply is still read but dropped, so the child never blocks on a full
    // pipe.
    if (reply.size() < (std::size_t{1} << 16)) reply.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(channel[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (stopped) return std::string("stopped");
  if (!reply.empty() && reply[0] == '0') return std::nullopt;
  if (!reply.empty() && reply[0] == '1') return reply.substr(1);
  if (WIFSIGNALED(status))
    return "the HDF5 library failed while writing it (its process ended by signal " +
           std::to_string(WTERMSIG(status)) + "; out of memory?)";
  return std::string("the HDF5 library failed while writing it");
}
