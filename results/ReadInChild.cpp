/*
 * Reads a results file in a forked child, so that a crash, an endless loop or runaway memory use
 * ends the child and becomes a message here. The child writes its answer to an anonymous memory
 * file: a kind byte, the data or a message, then an end mark. Sender and Receiver offer the same
 * methods, and VisitResultsData walks a ResultsData with either, which keeps both sides in one
 * order. The parent waits for the child to end, judges its status, and only then reads the answer.
 */
#include "results/ReadInChild.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <cstdint>
#include <type_traits>

#include "results/ResultsDataFields.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC defines a macro under AddressSanitizer and Clang answers through __has_feature; both lead to
// this one name.
#define ZOVA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZOVA_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

constexpr std::uint32_t kEndMark = 0x5a4f5641;  // "ZOVA": the child got to the end
// The first byte of an answer, telling whether a ResultsData or only a message follows.
enum : std::uint8_t { kData = 0, kMessage = 1 };

// ---- the child's side: straight to the file, no second copy of the run ----

// Writes what VisitResultsData lists, in its order.
class Sender {
 public:
  explicit Sender(int fd) : m_fd(fd) {}
  // Turns false at the first failed write and stays so. Later writes are then skipped, so RunChild
  // needs to look at it only once, at the end.
  bool ok = true;
  void Raw(const void* bytes, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    while (ok && size > 0) {
      const ssize_t n = ::write(m_fd, p, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = false;
        return;
      }
      // A write may take fewer bytes than asked; the next round sends the rest.
      p += n;
      size -= static_cast<std::size_t>(n);
    }
  }
  template <typename T>
  void Value(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    Raw(&value, sizeof value);
  }
  // Sent as one byte, so the enumerators must fit in 0 to 255. The second argument, the last valid
  // enumerator, matters only to Receiver.
  template <typename E>
  void Choice(const E& value, E) {
    Value(static_cast<std::uint8_t>(value));
  }
  // A 64-bit count, then the elements as they lie in memory: three doubles take 8 + 24 = 32 bytes.
  template <typename T>
  void Array(const std::vector<T>& values) {
    static_assert(std::is_trivially_copyable_v<T>);
    Value<std::uint64_t>(values.size());
    Raw(values.data(), values.size() * sizeof(T));
  }
  void Text(const std::string& text) {
    Value<std::uint64_t>(text.size());
    Raw(text.data(), text.size());
  }
  template <typename T, typename Each>
  void List(std::vector<T>& items, Each each) {
    Value<std::uint64_t>(items.size());
    for (T& item : items) each(item);
  }
  template <typename T, typename Each>
  void Optional(std::optional<T>& value, Each each) {
    Value<std::uint8_t>(value ? 1 : 0);
    if (value) each(*value);
  }

 private:
  int m_fd;
};

void Send(Sender& out, ResultsData& data) {
  out.Value<std::uint8_t>(kData);
  VisitResultsData(data, out);
}

// ---- the parent's side: every size checked against what is left ----------

// Reads what VisitResultsData lists, in its order; a size larger than the
// bytes left, or an enumeration out of its range, is no whole answer.
class Receiver {
 public:
  Receiver(int fd, std::uint64_t size) : m_fd(fd), m_left(size) {}
  bool ok = true;
  std::uint64_t Left() const { return m_left; }
  void Raw(void* bytes, std::size_t size) {
    // Too large a size is refused before anything is read, so m_left cannot wrap below zero.
    if (!ok || size > m_left) {
      ok = false;
      return;
    }
    auto* p = static_cast<unsigned char*>(bytes);
    while (size > 0) {
      const ssize_t n = ::read(m_fd, p, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = false;
        return;
      }
      p += n;
      size -= static_cast<std::size_t>(n);
      m_left -= static_cast<std::uint64_t>(n);
    }
  }
  // Gives zeros once anything has failed, so a caller never works with a half-read value.
  template <typename T>
  T Take() {
    static_assert(std::is_trivially_copyable_v<T>);
    T value{};
    Raw(&value, sizeof value);
    return ok ? value : T{};
  }
  template <typename T>
  void Value(T& value) {
    // A bool must hold only 0 or 1, so it is taken as a byte and checked instead of being copied
    // over the variable.
    if constexpr (std::is_same_v<T, bool>) {
      const auto byte = Take<std::uint8_t>();
      if (byte > 1) ok = false;
      value = byte == 1;
    } else {
      value = Take<T>();
    }
  }
  // last is the largest valid enumerator; a byte above it fails the answer and leaves value as
  // E{}.
  template <typename E>
  void Choice(E& value, E last) {
    const auto byte = Take<std::uint8_t>();
    if (byte > static_cast<std::uint8_t>(last)) ok = false;
    value = ok ? static_cast<E>(byte) : E{};
  }
  template <typename T>
  void Array(std::vector<T>& values) {
    const auto count = Take<std::uint64_t>();
    // Dividing avoids an overflow: 2^61 doubles times 8 would wrap to 0 and pass. It also means
    // resize never asks for more than the answer really holds.
    if (!ok || count > m_left / sizeof(T)) {
      ok = false;
      return;
    }
    values.resize(static_cast<std::size_t>(count));
    Raw(values.data(), values.size() * sizeof(T));
  }
  void Text(std::string& text) {
    const auto count = Take<std::uint64_t>();
    if (!ok || count > m_left) {
      ok = false;
      return;
    }
    text.resize(static_cast<std::size_t>(count));
    Raw(text.data(), text.size());
  }
  // Every element takes at least one byte, so a count beyond the bytes left is no list.
  template <typename T, typename Each>
  void List(std::vector<T>& items, Each each) {
    const auto count = Take<std::uint64_t>();
    if (!ok || count > m_left) {
      ok = false;
      return;
    }
    items.clear();
    // Elements are added as they arrive, since one may take far more memory than its bytes here;
    // the first failure ends the loop.
    for (std::uint64_t k = 0; k < count && ok; ++k) each(items.emplace_back());
  }
  template <typename T, typename Each>
  void Optional(std::optional<T>& value, Each each) {
    bool present = false;
    Value(present);
    value.reset();
    if (!ok || !present) return;
    each(value.emplace());
  }

 private:
  int m_fd;
  std::uint64_t m_left;
};

// The run as received holds the shapes every later step indexes by.
bool Consistent(const ResultsData& d, const ResultsLimits& limits) {
  const RunTraces& t = d.traces;
  // The limits are checked first, so n and m are bounded before they are multiplied.
  if (t.samples < 0 || t.samples > limits.largestSamples || t.distances.size() > static_cast<std::size_t>(limits.largestTraces))
    return false;
  const auto n = static_cast<std::size_t>(t.samples), m = t.distances.size();
  const std::size_t cells = n * m;
  // The complex blocks come both or not at all: once fieldBlock has values, it and spectrumBlock
  // must each hold one per cell.
  const bool fields = !t.fieldBlock.empty();
  // A run file's layout has its wavelengths and complex fields, and the pictures over wavelength index both.
  if (d.layout == ResultsLayout::runFile && (d.wavelength.size() != n || !fields)) return false;
  // The values must all be present: 3 rows of 4 columns need 12, and rows of 0 with 5 columns need
  // 5. The division keeps rows * columns from wrapping to a small number that would match.
  for (const ResultsDataset& set : d.datasets)
    if (set.streamed != nullptr || set.columns == 0 || (set.rows != 0 && set.columns > SIZE_MAX / set.rows) ||
        set.values.size() != (set.rows == 0 ? set.columns : set.rows * set.columns))
      return false;
  return t.time.size() == n && t.omega.size() == n && (d.wavelength.empty() || d.wavelength.size() == n) &&
         t.timeIntensityBlock.size() == cells && t.spectrumIntensityBlock.size() == cells &&
         t.fieldBlock.size() == (fields ? cells : 0) && t.spectrumBlock.size() == (fields ? cells : 0) &&
         (d.energy.empty() || d.energy.size() == m);
}

// Fills data, or sets message; false when what came is not a whole answer.
bool Receive(Receiver& in, ResultsData& data, std::optional<std::string>& message, const ResultsLimits& limits) {
  const auto kind = in.Take<std::uint8_t>();
  if (kind == kMessage) {
    std::string text;
    in.Text(text);
    // A message counts only with the end mark behind it and nothing after that.
    const bool whole = in.ok && in.Take<std::uint32_t>() == kEndMark && in.ok && in.Left() == 0;
    if (whole) message = std::move(text);
    return whole;
  }
  if (kind != kData) return false;
  // Filled aside, so data keeps what it had unless the whole answer passes every check.
  ResultsData got;
  VisitResultsData(got, in);
  if (!in.ok || in.Take<std::uint32_t>() != kEndMark || !in.ok || in.Left() != 0) return false;
  if (!Consistent(got, limits)) return false;
  got.traces.RowsFromBlocks();
  data = std::move(got);
  return true;
}

#ifndef ZOVA_ADDRESS_SANITIZER
// The address space the parent holds now, which the child starts with.
std::uint64_t AddressSpaceInUse() {
  unsigned long long pages = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%llu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}
#endif

// Sets the limits before read runs, then sends the answer and leaves through the exit status: 0
// sent, 4 a write failed, 5 an exception. ReadInChild turns these numbers into messages, so both
// must change together.
[[noreturn]] void RunChild(int fd, const std::function<std::optional<std::string>(ResultsData&)>& read,
                           std::uint64_t addressSpace, int seconds) {
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  // A loop that spins is stopped by the processor time as well as the clock.
  const rlimit cpu{static_cast<rlim_t>(seconds) + 1, static_cast<rlim_t>(seconds) + 2};
  // Passing the soft limit brings SIGXCPU, the hard one SIGKILL: for 10 seconds they lie at 11 and
  // 12.
  setrlimit(RLIMIT_CPU, &cpu);
  // Zero means no limit. Soft and hard are equal, so the soft one cannot be raised later.
  if (addressSpace > 0) {
    const rlimit space{addressSpace, addressSpace};
    setrlimit(RLIMIT_AS, &space);
  }
  int status = 3;
  try {
    ResultsData data;
    Sender out(fd);
    if (const auto message = read(data)) {
      out.Value<std::uint8_t>(kMessage);
      out.Text(*message);
    } else {
      Send(out, data);
    }
    out.Value(kEndMark);
    status = out.ok ? 0 : 4;
  } catch (...) {
    status = 5;  // no memory, as a rule
  }
  // Leaves without running the exit handlers or flushing the streams copied from the parent.
  _exit(status);
}

std::string Damaged(const std::string& name, const std::string& why) {
  return "\"" + name + "\": damaged, or not a results file this program can read (" + why + ")";
}

}  // namespace

// Returns nullopt with data filled, or a message with data untouched.
std::optional<std::string> ReadInChild(const std::string& name,
                                       const std::function<std::optional<std::string>(ResultsData&)>& read,
                                       ResultsData& data, const ResultsLimits& limits, const ChildLimits& child) {
  // A memory file, unlike a pipe, takes the whole answer while nobody reads, so the parent can
  // simply wait for the child to end.
  const int fd = memfd_create("zova-results", MFD_CLOEXEC);
  if (fd < 0) return "\"" + name + "\": cannot make room to read it (" + std::strerror(errno) + ")";
  std::uint64_t addressSpace = 0;
#ifndef ZOVA_ADDRESS_SANITIZER
  // The sanitizer reserves terabytes of shadow: no limit of address space fits it.
  const std::uint64_t extra =
      child.extraAddressSpace > 0 ? child.extraAddressSpace : 3 * limits.largestBytes + (std::uint64_t{512} << 20);
  // The limit counts all the child has mapped, including what it inherits, so the parent's present
  // size is added. With largestBytes of 1 GiB the default extra is 3.5 GiB.
  addressSpace = AddressSpaceInUse() + extra;
#endif
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t pid = fork();
  if (pid < 0) {
    ::close(fd);
    return "\"" + name + "\": cannot start reading it (" + std::strerror(errno) + ")";
  }
  // RunChild does not return, so all that follows runs in the parent alone.
  if (pid == 0) RunChild(fd, read, addressSpace, child.seconds);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(child.seconds);
  int status = 0;
  bool timedOut = false;
  // The wait doubles from 0.5 ms up to 20 ms: a small file returns quickly, and a long read costs
  // little polling.
  auto pause = std::chrono::microseconds(500);
  for (;;) {
    // Asked before the deadline is looked at, so a child that has already ended is never counted
    // as late.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) {
      ::close(fd);
      return "\"" + name + "\": lost the reading of it";
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      timedOut = true;
      kill(pid, SIGKILL);
      // A killed child must still be reaped, or it would stay as a zombie.
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(20000));
  }
  std::optional<std::string> result;
  // Tested first, because after the kill the status would otherwise read as a failure of the
  // library.
  if (timedOut) {
    result = Damaged(name, "reading it did not end within " + std::to_string(child.seconds) + " s");
  } else if (WIFSIGNALED(status) || !WIFEXITED(status)) {
    result = Damaged(name, "the HDF5 library failed on it");
  } else if (WEXITSTATUS(status) == 5) {
    result = Damaged(name, "reading it took more memory than it may");
  } else if (WEXITSTATUS(status) == 4) {
    result = "\"" + name + "\": read, but it could not be handed back (a file-size limit or no memory)";
  } else if (WEXITSTATUS(status) != 0) {
    result = Damaged(name, "the HDF5 library failed on it");
  } else {
    struct stat written {};
    // If the size cannot be had, 0 makes the first read fail, and the answer counts as incomplete.
    Receiver in(fd, fstat(fd, &written) == 0 ? static_cast<std::uint64_t>(written.st_size) : 0);
    std::optional<std::string> message;
    // Parent and child share one file offset, which the child's writes left at the end, so it goes
    // back to the start before reading.
    if (lseek(fd, 0, SEEK_SET) != 0 || !Receive(in, data, message, limits))
      result = Damaged(name, "its reading came back incomplete");
    else
      result = std::move(message);
  }
  ::close(fd);
  return result;
}

// The lambda runs in the child and fills the child's own ResultsData; data is filled later, from
// the answer. The same limits bound the reading and the check of what comes back.
std::optional<std::string> ReadResultsFileInChild(const std::string& path, ResultsData& data,
                                                  const ResultsLimits& limits, const ChildLimits& child) {
  return ReadInChild(
      path, [&](ResultsData& into) { return ReadResultsFile(path, into, limits); }, data, limits, child);
}
