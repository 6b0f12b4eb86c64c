#include "fuzz/ExportRoundTrip.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>
#include <sstream>
#include <streambuf>
#include <vector>

#include "engine/ArrayAllocator.h"
#include "engine/SimulationResults.h"
#include "fuzz/ExportReader.h"
#include "fuzz/SixDigits.h"
#include "parameters/DataExport.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Values where six-digit rounding, the notation switch at 1e-4 and 1e+06,
// the ends of the double range and the special values meet.
const std::array<double, 32> kAwkward{
    0.0, -0.0, 1.0, -1.0, kInf, -kInf, std::numeric_limits<double>::quiet_NaN(),
    -std::numeric_limits<double>::quiet_NaN(), DBL_MAX, -DBL_MAX, DBL_MIN,
    std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
    999999.5, 999999.4999, 9.999995e-5, 9.9999949e-5, 0.0001, 1e-5, 123456.5, 1234567.0,
    1.570796326795, 3.14159265359, 2.5e6, 0.5, 5e-324 * 3, 1e308 * 1.7976, 999999.0, 1e-300,
    0.1, 100000.0, 1e21};

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  uint8_t Byte() { return m_position < m_size ? m_data[m_position++] : 0; }
  double Raw() {
    uint8_t bits[8] = {};
    for (uint8_t& b : bits) b = Byte();
    double v;
    std::memcpy(&v, bits, sizeof v);
    return v;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_position = 0;
};

// Takes the first `capacity` bytes and then fails, as a full disk would.
class PrefixBuffer : public std::streambuf {
 public:
  explicit PrefixBuffer(size_t capacity) : m_capacity(capacity) {}
  std::string text;

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (text.size() >= m_capacity) return traits_type::eof();
    text.push_back(traits_type::to_char_type(c));
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize count) override {
    const size_t room = m_capacity - text.size();
    const size_t taken = std::min(room, static_cast<size_t>(count));
    text.append(s, taken);
    return static_cast<std::streamsize>(taken);
  }

 private:
  size_t m_capacity;
};

std::string Where(const char* block, int row, int column) {
  return std::string(block) + " row " + std::to_string(row) + " column " + std::to_string(column);
}

// The block as read against the arrays it was written from.
std::string CompareBlock(const char* name, const ExportBlock& block, const std::vector<const double*>& rows, int n) {
  if (block.rows != static_cast<int>(rows.size()) || block.columns != n)
    return std::string(name) + ": shape " + std::to_string(block.rows) + "x" + std::to_string(block.columns);
  for (int r = 0; r < block.rows; ++r) {
    for (int c = 0; c < n; ++c) {
      const size_t k = static_cast<size_t>(r) * static_cast<size_t>(n) + static_cast<size_t>(c);
      const double original = rows[static_cast<size_t>(r)][c];
      if (block.texts[k] != SixDigitText(original))
        return Where(name, r, c) + ": written \"" + std::string(block.texts[k]) + "\", %g gives \"" +
               SixDigitText(original) + "\"";
      if (!SameToSixDigits(original, block.values[k]))
        return Where(name, r, c) + ": read back " + SixDigitText(block.values[k]) + " for " + SixDigitText(original);
    }
  }
  return {};
}

// Takes away array `pick` (0 time axis, 1 frequency axis, 2 and 3 the
// tables, then the time rows and the spectral rows), writes, and puts it back.
std::string KnockedOut(ResultsStore& store, int pick) {
  const int m = store.traceCount;
  std::ostringstream out;
  bool written = false;
  const auto without = [&](auto& member) {
    auto held = member;
    member = nullptr;
    written = WriteExport(out, store);
    member = held;
  };
  if (pick == 0) without(store.timeAxis);
  else if (pick == 1) without(store.frequencyAxis);
  else if (pick == 2) without(store.timeTraces);
  else if (pick == 3) without(store.spectrumTraces);
  else if (pick < 4 + m) without(store.timeTraces[pick - 4]);
  else without(store.spectrumTraces[pick - 4 - m]);
  if (written) return "a store without array " + std::to_string(pick) + " was written";
  if (!out.str().empty()) return "a refused store left " + std::to_string(out.str().size()) + " bytes";
  return {};
}

// Hands out plain blocks, fails the allocation numbered failAt (counted from
// Arm), and knows every block it has out, so that a release of anything else
// is caught.
class TrackingAllocator : public ArrayAllocator {
 public:
  ~TrackingAllocator() override {
    for (void* block : blocks) std::free(block);
  }
  void Arm(int failAt) {
    m_failAt = failAt;
    m_count = 0;
  }
  void* Allocate(std::size_t bytes) noexcept override {
    if (m_count++ == m_failAt) return nullptr;
    void* block = std::malloc(bytes);
    if (block != nullptr) blocks.insert(block);
    return block;
  }
  void Release(void* block) noexcept override {
    if (blocks.erase(block) == 0) strayRelease = true;
    std::free(block);
  }
  std::set<void*> blocks;
  bool strayRelease = false;

 private:
  int m_failAt = -1;
  int m_count = 0;
};

// Every array the store's bookkeeping says it holds.
std::set<void*> HeldBy(const ResultsStore& store) {
  std::set<void*> held;
  for (void* a : {static_cast<void*>(store.frequencyAxis), static_cast<void*>(store.timeAxis),
                  static_cast<void*>(store.traceDistances), static_cast<void*>(store.timeTraces),
                  static_cast<void*>(store.spectrumTraces)})
    if (a != nullptr) held.insert(a);
  for (int r = 0; r < store.timeRowsHeld; ++r) held.insert(store.timeTraces[r]);
  for (int r = 0; r < store.spectrumRowsHeld; ++r) held.insert(store.spectrumTraces[r]);
  return held;
}

// The counts describe what the store holds, and what it holds is exactly
// what is out of the allocator: nothing of an earlier filling survives.
std::string CheckHeld(const char* when, const ResultsStore& store, const TrackingAllocator& arrays) {
  const std::string at = std::string(when) + ": ";
  if (arrays.strayRelease) return at + "a block was released that was not out";
  if (const std::string inconsistency = store.Inconsistency(); !inconsistency.empty()) return at + inconsistency;
  if (HeldBy(store) != arrays.blocks)
    return at + std::to_string(arrays.blocks.size()) + " blocks out, the store holds " +
           std::to_string(HeldBy(store).size());
  return {};
}

// The store replaced as runs replace it: filled for an earlier run of
// n0 x m0, replaced for n x m with allocation number failAt failing (none
// when past the 5 + 2m the replacement makes), then replaced for n0 x m0
// again and released. A run records traces of its samples, so a store of no
// samples holds no traces either (the store's own consistency rule).
std::string CheckReplacement(int n0, int m0, int n, int m, int failAt) {
  if (n0 == 0) m0 = 0;
  if (n == 0) m = 0;
  TrackingAllocator arrays;  // outlives the store, as the contract asks
  ResultsStore store;
  if (!store.Replace(n0, m0, &arrays)) return "the first filling failed";
  std::string failure = CheckHeld("first filling", store, arrays);
  if (!failure.empty()) return failure;

  arrays.Arm(failAt);
  const bool complete = store.Replace(n, m, &arrays);
  const bool shouldFail = failAt < 5 + 2 * m;
  if (complete == shouldFail)
    return "replacement " + std::to_string(n) + "x" + std::to_string(m) + " failing at " + std::to_string(failAt) +
           (complete ? " reported complete" : " reported failed");
  if (complete && (store.sampleCount != n || store.traceCount != m)) return "a complete replacement has other counts";
  if (!complete && (store.sampleCount != 0 && store.sampleCount != n)) return "a cut-down store of another N";
  failure = CheckHeld(complete ? "replacement" : "failed replacement", store, arrays);
  if (!failure.empty()) return failure;

  arrays.Arm(-1);
  if (!store.Replace(n0, m0, &arrays)) return "the next filling failed";
  failure = CheckHeld("next filling", store, arrays);
  if (!failure.empty()) return failure;
  store.Release();
  if (store.sampleCount != 0 || store.traceCount != 0) return "a released store keeps counts";
  return CheckHeld("release", store, arrays);
}

// A store made by the engine's own Replace, so that it releases itself.
struct FuzzStore {
  ResultsStore store;
  bool made = false;
  FuzzStore(int n, int m) { made = store.Replace(n, m, nullptr); }
};

}  // namespace

std::string CheckExportRoundTrip(const uint8_t* data, size_t size) {
  Bytes in(data, size);
  const int n = in.Byte() % 41;
  const int m = in.Byte() % 13;
  const uint8_t mode = in.Byte();
  const uint8_t knockOut = in.Byte();
  // Two statements: the order of the reads within one expression is the
  // compiler's choice, and the corpus must mean the same in every build.
  const size_t prefixLow = in.Byte();
  const size_t prefix = prefixLow | static_cast<size_t>(in.Byte()) << 8;
  const bool awkward = (mode & 4) != 0;

  if ((mode & 8) != 0) {
    std::string failure = CheckReplacement(knockOut % 41, static_cast<int>(prefix % 13), n, m,
                                           static_cast<int>(prefix >> 8) % 48);
    if (!failure.empty()) return failure;
  }

  FuzzStore made(n, m);
  if (!made.made) return "Replace failed for " + std::to_string(n) + "x" + std::to_string(m);
  ResultsStore& store = made.store;
  if (store.sampleCount != n || store.traceCount != m) return "Replace left other counts";
  const auto next = [&] { return awkward ? kAwkward[in.Byte() % kAwkward.size()] : in.Raw(); };
  for (int i = 0; i < n; ++i) store.timeAxis[i] = next();
  for (int i = 0; i < n; ++i) store.frequencyAxis[i] = next();
  for (int r = 0; r < m; ++r) store.traceDistances[r] = next();
  for (int r = 0; r < m; ++r)
    for (int i = 0; i < n; ++i) store.timeTraces[r][i] = next();
  for (int r = 0; r < m; ++r)
    for (int i = 0; i < n; ++i) store.spectrumTraces[r][i] = next();

  // A store that lacks an array its counts describe is refused, unwritten.
  if ((mode & 1) != 0 && (n > 0 || m > 0)) {
    const int pick = knockOut % (4 + 2 * m);
    std::string refused = KnockedOut(store, pick);
    if (!refused.empty()) return refused;
  }

  std::ostringstream out;
  if (!WriteExport(out, store)) return "WriteExport failed on a complete store";
  const std::string text = out.str();

  // A stream that takes only part of the text: the writer must say so.
  if ((mode & 2) != 0) {
    PrefixBuffer buffer(prefix);
    std::ostream limited(&buffer);
    const bool written = WriteExport(limited, store);
    if (buffer.text != text.substr(0, prefix)) return "a failing stream got other bytes than the text's prefix";
    if (prefix < text.size() && written)
      return "a stream that took " + std::to_string(prefix) + " of " + std::to_string(text.size()) +
             " bytes was reported written";
    if (prefix >= text.size() && !written) return "a stream with room enough was reported failed";
  }

  const ExportReadResult read = ReadExport(text);
  if (!read.ok) return "the reader refused the text: " + read.error;
  const ExportTable& table = read.table;
  if (table.sampleCount != n || table.traceCount != m)
    return "header counts " + std::to_string(table.sampleCount) + " and " + std::to_string(table.traceCount);
  std::vector<const double*> timeRows(store.timeTraces, store.timeTraces + m);
  std::vector<const double*> spectrumRows(store.spectrumTraces, store.spectrumTraces + m);
  for (const std::string& failure : {CompareBlock("time axis", table.timeAxis, {store.timeAxis}, n),
                                     CompareBlock("time traces", table.timeTraces, timeRows, n),
                                     CompareBlock("frequency axis", table.frequencyAxis, {store.frequencyAxis}, n),
                                     CompareBlock("spectra", table.spectrumTraces, spectrumRows, n)})
    if (!failure.empty()) return failure;
  return {};
}
