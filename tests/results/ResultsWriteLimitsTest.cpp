// The writer when the system refuses it something, each case in a child
// process under a limit: a refused thread leaves the work to fewer threads
// (the same file comes out), and memory that runs out is a message, never an
// abort or a crash.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/Complex.h"
#include "results/ResultsFile.h"

namespace {

// 64 traces of made-up numbers: enough rows for every thread.
struct Fields {
  explicit Fields(int samples = 512)
      : time(64 * static_cast<std::size_t>(samples)), spectrum(time.size()), axis(static_cast<std::size_t>(samples)),
        distances(64) {
    for (std::size_t k = 0; k < time.size(); ++k) {
      time[k] = Complex{static_cast<double>(k % 517) * 0.25, -static_cast<double>(k % 61)};
      spectrum[k] = Complex{1.0 / static_cast<double>(k + 1), static_cast<double>(k % 7)};
    }
    for (std::size_t k = 0; k < axis.size(); ++k) axis[k] = static_cast<double>(k);
    for (std::size_t r = 0; r < distances.size(); ++r) distances[r] = 0.5 * static_cast<double>(r);
    view.traces = RunTraces::OfBlocks(samples, 64, axis.data(), axis.data(), distances.data(), time.data(),
                                      spectrum.data());
    view.method = "split-step";
    view.version = "test";
  }
  std::vector<Complex> time, spectrum;
  std::vector<double> axis, distances;
  ResultsView view;
};

// Runs child in a forked process; its exit status (6: it threw), or 128 +
// the signal that ended it.
template <typename Child>
int InChild(Child child) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // Whatever happens, the child ends here and runs no further test.
    int code = 6;
    try {
      code = child();
    } catch (...) {
    }
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

constexpr int kSame = 0, kDifferent = 1, kNotRefused = 3, kMessage = 4;

}  // namespace

TEST(ResultsWriteLimits, ARefusedThreadMeansFewerThreadsAndTheSameFile) {
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one processor: the writer starts no thread";
  const Fields fields;
  const ResultsImage expected = MakeResultsImage(fields.view);
  ASSERT_EQ(expected.error, "");
  const int status = InChild([&] {
    // The limit counts the user's processes; root is exempt, so the child
    // first becomes a user that has none.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 5;
    const rlimit one{1, 1};
    if (setrlimit(RLIMIT_NPROC, &one) != 0) return 5;
    try {
      std::thread probe([] {});
      probe.join();
      return kNotRefused;
    } catch (const std::system_error&) {
    }
    const ResultsImage image = MakeResultsImage(fields.view);
    if (!image.error.empty()) return kMessage;
    return image.bytes == expected.bytes ? kSame : kDifferent;
  });
  if (status == kNotRefused) GTEST_SKIP() << "the system did not refuse a thread under RLIMIT_NPROC 1";
  EXPECT_EQ(status, kSame) << "0 the same file, 1 another, 4 a message, 5 no limit set, 128+ a signal";
}

#ifndef __SANITIZE_ADDRESS__
// Address space a little above what the child holds: somewhere in the write
// (the scratch buffers, the library's own, a thread's stack) memory runs out,
// inside libhdf5 too, which then crashes; with room enough the file is made.
TEST(ResultsWriteLimits, MemoryThatRunsOutIsAMessage) {
  // Rows of 128 KiB: the write's buffers do not fit in what the heap has free.
  const Fields fields(8192);
  for (const long margin : {0L, 1L << 18, 1L << 20, 4L << 20, 16L << 20, 256L << 20}) {
    SCOPED_TRACE(margin);
    const int status = InChild([&] {
      long pages = 0;
      if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
        std::fclose(statm);
      }
      if (pages <= 0) return 5;
      const rlim_t limit = static_cast<rlim_t>(pages * sysconf(_SC_PAGESIZE) + margin);
      const rlimit space{limit, limit};
      if (setrlimit(RLIMIT_AS, &space) != 0) return 5;
      const ResultsImage image = MakeResultsImage(fields.view);
      if (!image.error.empty()) return image.bytes.empty() ? kMessage : kDifferent;
      return image.bytes.empty() ? kDifferent : kSame;
    });
    EXPECT_TRUE(status == kSame || status == kMessage)
        << status << ": 0 written, 4 a message, 1 an empty file or bytes with a message, 128+ a signal";
  }
}
#endif
