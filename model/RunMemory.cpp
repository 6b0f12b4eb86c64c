#include "model/RunMemory.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/ArrayAllocator.h"
#include "engine/Complex.h"

namespace {

constexpr double kUnlimited = std::numeric_limits<double>::infinity();

// A "Key:   N kB" line of a /proc file, in bytes; infinity when absent.
double ProcKilobytes(const char* file, const std::string& key) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, key.size(), key) != 0 || line.size() <= key.size() || line[key.size()] != ':') continue;
    std::istringstream words(line.substr(key.size() + 1));
    double kilobytes = 0;
    if (words >> kilobytes) return kilobytes * 1024;
  }
  return kUnlimited;
}

// A number in a cgroup file ("max" or absent: no limit).
double CgroupNumber(const std::string& path) {
  std::ifstream in(path);
  std::string word;
  if (!(in >> word) || word == "max") return kUnlimited;
  char* end = nullptr;
  const double value = std::strtod(word.c_str(), &end);
  return end != word.c_str() && *end == '\0' ? value : kUnlimited;
}

// The room under memory.max of this process's cgroup (v2) and each of its
// parents: the tightest of max - current.
double CgroupRoom() {
  std::ifstream in("/proc/self/cgroup");
  std::string line, path;
  while (std::getline(in, line))
    if (line.rfind("0::", 0) == 0) path = line.substr(3);
  if (path.empty()) return kUnlimited;
  double room = kUnlimited;
  for (;;) {
    const std::string folder = "/sys/fs/cgroup" + (path == "/" ? std::string() : path);
    const double max = CgroupNumber(folder + "/memory.max");
    if (max < kUnlimited) {
      const double current = CgroupNumber(folder + "/memory.current");
      room = std::min(room, std::max(0.0, max - (current < kUnlimited ? current : 0.0)));
    }
    if (path == "/" || path.empty()) break;
    const auto slash = path.find_last_of('/');
    path = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
  }
  return room;
}

std::string Size(double bytes) {
  char text[32];
  if (bytes >= 1e9) {
    std::snprintf(text, sizeof text, "%.3g GB", bytes / 1e9);
  } else {
    std::snprintf(text, sizeof text, "%.3g MB", bytes / 1e6);
  }
  return text;
}

}  // namespace

MemoryLimit CurrentMemoryLimit() {
  MemoryLimit limit;
  limit.bytes = static_cast<double>(DefaultArrayBudget());
  limit.what = "the memory budget (half the physical memory)";
  const auto tighter = [&](double bytes, const char* what) {
    if (bytes < limit.bytes) {
      limit.bytes = bytes;
      limit.what = what;
    }
  };
  tighter(ProcKilobytes("/proc/meminfo", "MemAvailable"), "the available memory (MemAvailable)");
  tighter(CgroupRoom(), "the room under the cgroup's memory.max");
  rlimit space{};
  if (getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY) {
    const double mapped = ProcKilobytes("/proc/self/status", "VmSize");
    const double room = static_cast<double>(space.rlim_cur) - (mapped < kUnlimited ? mapped : 0.0);
    tighter(std::max(0.0, room), "the address space left under its limit (ulimit -v)");
  }
  return limit;
}

double ShotWorkingBytes(const RunDescription& run) {
  // Counted from the arrays, each N samples: the model's operators and axes
  // (about 6 Complex, with what building the Raman response takes beside
  // them), the integrator's (the transform's scratch and plan, the state and
  // its candidate with their nonlinear terms, four cached factors, eleven
  // stages and products: about 20), the input pulse and the output trace's
  // field and spectrum (3); rounded up for the allocator's own.
  // Dormand-Prince 5(4) keeps five stages, its error and two sets of ten
  // stage factors in place of four factors and three stages: 19 more.
  constexpr double kComplexPerSample = 30, kMoreForDormandPrince = 19;
  const double perSample =
      kComplexPerSample + (run.method.integrator == Integrator::adaptive5 ? kMoreForDormandPrince : 0);
  return perSample * sizeof(Complex) * run.samples;
}

MemoryPlanResult PlanRunMemory(const RunDescription& run, unsigned wantedInFlight, double keptBytes,
                               const MemoryLimit& limit) {
  // Threads' stacks and heap arenas are not counted: a thread the system
  // refuses means fewer threads, and glibc takes the main heap when it cannot
  // reserve an arena, so they never end a run.
  const double perShot = ShotWorkingBytes(run);
  const auto need = [&](unsigned shots) { return keptBytes + perShot * shots; };
  MemoryPlanResult result;
  for (unsigned shots = std::max(1u, wantedInFlight); shots >= 1; --shots)
    if (need(shots) <= limit.bytes) {
      result.plan = MemoryPlan{shots, need(shots)};
      return result;
    }
  const bool ensemble = run.noise.shots > 1;
  result.refusal = "the run needs about " + Size(need(1)) + " (" + Size(perShot) + " for " +
                   (ensemble ? "each shot in flight" : "the run") + " of " + std::to_string(run.samples) +
                   " samples, " + Size(keptBytes) + " for the traces" + (ensemble ? ", the shots' spectra" : "") +
                   " and the outputs), more than the " + Size(limit.bytes) + " it may have: " + limit.what +
                   "; fewer samples or traces" + (ensemble ? " (one shot at a time already)" : "");
  return result;
}
