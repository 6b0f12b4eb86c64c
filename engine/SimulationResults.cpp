#include "engine/SimulationResults.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "engine/ArrayAllocator.h"

namespace {

// What a store held before a replacement, released piece by piece in the
// replacement's order and all at once if the replacement stops early.
struct HeldArrays {
  ArrayAllocator* allocator = nullptr;
  double* frequencyAxis = nullptr;
  double* timeAxis = nullptr;
  double* traceDistances = nullptr;
  double** timeTraces = nullptr;
  double** spectrumTraces = nullptr;
  int timeRows = 0;
  int spectrumRows = 0;

  void ReleaseFrequencyAxis() {
    ReleaseArray(allocator, frequencyAxis);
    frequencyAxis = nullptr;
  }
  void ReleaseTimeAxis() {
    ReleaseArray(allocator, timeAxis);
    timeAxis = nullptr;
  }
  void ReleaseDistances() {
    ReleaseArray(allocator, traceDistances);
    traceDistances = nullptr;
  }
  static void ReleaseTable(ArrayAllocator* from, double**& table, int& rows) {
    if (table != nullptr) {
      for (int r = 0; r < rows; ++r) ReleaseArray(from, table[r]);
    }
    ReleaseArray(from, table);
    table = nullptr;
    rows = 0;
  }
  void ReleaseTables() {
    ReleaseTable(allocator, timeTraces, timeRows);
    ReleaseTable(allocator, spectrumTraces, spectrumRows);
  }
  void ReleaseAll() {
    ReleaseFrequencyAxis();
    ReleaseTimeAxis();
    ReleaseDistances();
    ReleaseTables();
  }
};

HeldArrays TakeArrays(ResultsStore& store) {
  HeldArrays held;
  held.allocator = store.allocator;
  held.frequencyAxis = store.frequencyAxis;
  held.timeAxis = store.timeAxis;
  held.traceDistances = store.traceDistances;
  held.timeTraces = store.timeTraces;
  held.spectrumTraces = store.spectrumTraces;
  held.timeRows = store.timeRowsHeld;
  held.spectrumRows = store.spectrumRowsHeld;
  store.MarkEmpty();
  return held;
}

// A table of `rows` rows of `length` doubles; rowsMade counts each row once
// it exists, so a table cut short is still released exactly.
bool AllocateTable(ArrayAllocator* from, std::size_t rows, std::size_t length, double**& table, int& rowsMade) {
  table = AllocateArray<double*>(from, rows);
  if (table == nullptr) return false;
  for (std::size_t r = 0; r < rows; ++r) {
    table[r] = AllocateArray<double>(from, length);
    if (table[r] == nullptr) return false;
    ++rowsMade;
  }
  return true;
}

// Whether a store of `rows` rows of `length` doubles could ever come from the
// null allocator's budget: two axes, the distances, two tables and their
// rows. Without this a million traces would be allocated and zero-filled row
// by row up to the budget before the refusal.
bool WithinDefaultBudget(std::size_t rows, std::size_t length) {
  const std::size_t budget = DefaultArrayBudget() / sizeof(double);  // in doubles
  const std::size_t perRow = 2 * length + 3;  // a time and a spectrum row, a distance, two row pointers
  if (length > budget / 2) return false;
  if (rows != 0 && perRow > (budget - 2 * length) / rows) return false;
  return true;
}

}  // namespace

ResultsStore::~ResultsStore() { Release(); }

ResultsStore::ResultsStore(ResultsStore&& other) noexcept { *this = std::move(other); }

ResultsStore& ResultsStore::operator=(ResultsStore&& other) noexcept {
  if (this == &other) return *this;
  Release();
  sampleCount = other.sampleCount;
  traceCount = other.traceCount;
  timeAxis = other.timeAxis;
  frequencyAxis = other.frequencyAxis;
  traceDistances = other.traceDistances;
  timeTraces = other.timeTraces;
  spectrumTraces = other.spectrumTraces;
  timeRowsHeld = other.timeRowsHeld;
  spectrumRowsHeld = other.spectrumRowsHeld;
  allocator = other.allocator;
  other.MarkEmpty();
  return *this;
}

std::string ResultsStore::Inconsistency() const {
  if (sampleCount < 0 || traceCount < 0)
    return "negative counts " + std::to_string(sampleCount) + " and " + std::to_string(traceCount);
  if (sampleCount > 0 && (timeAxis == nullptr || frequencyAxis == nullptr))
    return std::to_string(sampleCount) + " samples counted without both axes";
  if (traceCount == 0) return {};
  if (sampleCount == 0) return std::to_string(traceCount) + " traces counted of no samples";
  if (traceDistances == nullptr || timeTraces == nullptr || spectrumTraces == nullptr)
    return std::to_string(traceCount) + " traces counted without their distances and tables";
  if (traceCount > timeRowsHeld || traceCount > spectrumRowsHeld)
    return std::to_string(traceCount) + " traces counted, fewer rows held";
  for (int r = 0; r < traceCount; ++r)
    if (timeTraces[r] == nullptr || spectrumTraces[r] == nullptr) return "counted row " + std::to_string(r) + " missing";
  return {};
}

void ResultsStore::MarkEmpty() {
  sampleCount = 0;
  traceCount = 0;
  timeAxis = nullptr;
  frequencyAxis = nullptr;
  traceDistances = nullptr;
  timeTraces = nullptr;
  spectrumTraces = nullptr;
  timeRowsHeld = 0;
  spectrumRowsHeld = 0;
  allocator = nullptr;
}

void ResultsStore::Release() {
  TakeArrays(*this).ReleaseAll();
}

bool ResultsStore::Replace(int samples, int traces, ArrayAllocator* arrays) {
  HeldArrays old = TakeArrays(*this);
  allocator = arrays;
  const std::size_t length = static_cast<std::size_t>(std::max(samples, 0));
  const std::size_t rows = static_cast<std::size_t>(std::max(traces, 0));

  bool complete = false;
  do {
    if (arrays == nullptr && !WithinDefaultBudget(rows, length)) break;  // nothing new: the old goes below
    old.ReleaseFrequencyAxis();
    if ((frequencyAxis = AllocateArray<double>(arrays, length)) == nullptr) break;
    old.ReleaseTimeAxis();
    if ((timeAxis = AllocateArray<double>(arrays, length)) == nullptr) break;
    old.ReleaseDistances();
    if ((traceDistances = AllocateArray<double>(arrays, rows)) == nullptr) break;
    old.ReleaseTables();
    if (!AllocateTable(arrays, rows, length, timeTraces, timeRowsHeld)) break;
    if (!AllocateTable(arrays, rows, length, spectrumTraces, spectrumRowsHeld)) break;
    complete = true;
  } while (false);

  if (complete) {
    sampleCount = static_cast<int>(length);
    traceCount = static_cast<int>(rows);
    return true;
  }
  old.ReleaseAll();
  const bool axesHeld = frequencyAxis != nullptr && timeAxis != nullptr;
  sampleCount = axesHeld ? static_cast<int>(length) : 0;
  traceCount = axesHeld && traceDistances != nullptr ? std::min(timeRowsHeld, spectrumRowsHeld) : 0;
  return false;
}
