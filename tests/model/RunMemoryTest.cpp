// The memory of a run against what the process may have: the plan that runs
// fewer shots at once rather than refusing, the refusal that names the need
// and the limit, and a run that meets a refused allocation ending as a failed
// run rather than ending the process.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "model/RunMemory.h"
#include "tests/model/ModelTestSupport.h"

namespace {

TEST(RunMemory, RunsFewerShotsAtOnceBeforeItRefuses) {
  RunDescription run = FundamentalSoliton(0.1, 1, 1 << 16, 40.0);
  run.noise.shotNoise = true;
  run.noise.shots = 20;
  const double perShot = ShotWorkingBytes(run), kept = 1e6;
  const struct {
    double limit;       // bytes the process may have
    unsigned inFlight;  // 0: refused
  } cases[] = {
      {1e12, 8}, {kept + 8 * perShot, 8}, {kept + 3.5 * perShot, 3}, {kept + perShot, 1}, {kept + 0.9 * perShot, 0},
  };
  for (const auto& c : cases) {
    const MemoryPlanResult result = PlanRunMemory(run, 8, kept, MemoryLimit{c.limit, "the test's limit"});
    if (c.inFlight == 0) {
      ASSERT_FALSE(result.plan) << c.limit;
      EXPECT_NE(result.refusal.find("the run needs about "), std::string::npos) << result.refusal;
      EXPECT_NE(result.refusal.find("for each shot in flight of 65536 samples"), std::string::npos) << result.refusal;
      EXPECT_NE(result.refusal.find("it may have: the test's limit"), std::string::npos) << result.refusal;
      continue;
    }
    ASSERT_TRUE(result.plan) << c.limit << ": " << result.refusal;
    EXPECT_EQ(result.plan->shotsInFlight, c.inFlight) << c.limit;
    EXPECT_LE(result.plan->bytes, c.limit);
  }
  // The process's own limit is a positive number with its name.
  const MemoryLimit own = CurrentMemoryLimit();
  EXPECT_GT(own.bytes, 0);
  EXPECT_FALSE(own.what.empty());
}

// The address space this process has mapped now, in bytes.
double MappedBytes() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmSize:", 0) == 0) return std::atof(line.c_str() + 7) * 1024;
  return 0;
}

// In the child of the death test: 0 when the run ended "out of memory".
[[noreturn]] void RunUnderALimitAndExit() {
  const rlimit space{static_cast<rlim_t>(MappedBytes() + 48e6), RLIM_INFINITY};
  setrlimit(RLIMIT_AS, &space);
  const ModelResults result = RunModel(FundamentalSoliton(0.1, 1, 1 << 22, 400.0));
  std::_Exit(result.failure == "out of memory" ? 0 : 1);
}

// Under an address-space limit that leaves room for neither the model's
// operators nor the integrator, the run ends "out of memory" (it used to end
// the process with std::bad_alloc from the building of the model).
TEST(RunMemory, ARefusedAllocationEndsTheRunNotTheProcess) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "needs an address-space limit, which AddressSanitizer cannot run under";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunUnderALimitAndExit(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
