#pragma once
// A console reporter that also keeps, for the summary a benchmark program
// prints after its table, each benchmark's time by name and arguments
// ("run", {16384, 8}). With --benchmark_repetitions the fastest repetition
// stands for the benchmark ("min", the figure least disturbed by other load
// on a shared machine; the program registers it with Fastest); without, the
// one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

inline double Fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

class FastestTimes : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool fastest = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      if ((!fastest && !single) || run.error_occurred || run.run_name.args.empty()) continue;
      m_times[run.run_name.function_name][Arguments(run.run_name.args)] = run.GetAdjustedRealTime();
    }
  }

  // The time of one iteration in the benchmark's unit; 0 when it did not run.
  double At(const std::string& name, const std::vector<long>& args) const {
    const auto runs = m_times.find(name);
    if (runs == m_times.end()) return 0.0;
    const auto time = runs->second.find(args);
    return time == runs->second.end() ? 0.0 : time->second;
  }
  // Every argument list the benchmark ran with, in increasing order.
  std::vector<std::vector<long>> ArgumentsOf(const std::string& name) const {
    std::vector<std::vector<long>> all;
    const auto runs = m_times.find(name);
    if (runs != m_times.end()) {
      for (const auto& entry : runs->second) all.push_back(entry.first);
    }
    return all;
  }

 private:
  // "16384/8" as {16384, 8}.
  static std::vector<long> Arguments(const std::string& text) {
    std::vector<long> args;
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t slash = text.find('/', at);
      args.push_back(std::stol(text.substr(at, slash - at)));
      if (slash == std::string::npos) break;
      at = slash + 1;
    }
    return args;
  }

  std::map<std::string, std::map<std::vector<long>, double>> m_times;
};
