// The golden run: small runs with every term of the equation on (beta2,
// beta3, loss, Kerr, T_R, s, chirp), one per pulse shape and one of Kerr
// steps, whose traces are held to their exact bits. Any reordering of the
// steps' arithmetic changes some bit here, where the physics tests (which
// compare with tolerances) would still pass.
//
// The bits are in tests/engine/data/golden-run.txt, made by this test with
//   ZOVA_WRITE_GOLDEN=tests/engine/data/golden-run.txt build/bin/engine_tests --gtest_filter='GoldenRun.*'
// run from the source folder. Make them anew only for a change that is meant
// to change the results, and say so in its commit.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/RunProtocol.h"
#include "engine/RunSimulation.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/RunRequests.h"

namespace {

constexpr const char* kGoldenFile = ZOVA_SOURCE_DIR "/tests/engine/data/golden-run.txt";

struct GoldenCase {
  const char* label;
  const char* shape;
  bool generalized;  // T_R and s on; otherwise every step is a Kerr step
};
constexpr GoldenCase kCases[] = {
    {"secant", "Secant", true},
    {"gaussian", "Gaussian", true},
    {"super-gaussian", "Super-Guassian m=3", true},
    {"secant-kerr", "Secant", false},
};

SimulationRequest GoldenRequest(const GoldenCase& c) {
  return RequestOf({.samples = 64,
                    .steps = 20,
                    .traces = 3,
                    .distance = 0.5,
                    .timeScale = 8,
                    .chirp = 0.5,
                    .alpha = 0.05,
                    .beta3 = 0.1,
                    .gamma = 2,
                    .ramanTime = c.generalized ? 0.03 : 0.0,
                    .steepening = c.generalized ? 0.02 : 0.0,
                    .shape = c.shape});
}

// One line per trace and domain: the label, then every value's 64 bits in hex.
void AppendRow(std::string& out, const std::string& label, const double* row, int count) {
  out += label;
  for (int k = 0; k < count; ++k) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &row[k], sizeof bits);
    char word[20];
    std::snprintf(word, sizeof word, " %016" PRIx64, bits);
    out += word;
  }
  out += '\n';
}

std::string GoldenText() {
  std::string text;
  for (const GoldenCase& c : kCases) {
    RecordingReceiver receiver;
    RecordingSink sink;
    SimulationRequest request = GoldenRequest(c);
    request.receiver = &receiver;
    request.messages = &sink;
    ResultsStore store;
    EXPECT_EQ(RunSimulation(request, store), 0) << c.label;
    if (receiver.Outcome() != kRunSucceeded) return {};
    AppendRow(text, std::string(c.label) + " distances", store.traceDistances, store.traceCount);
    for (int r = 0; r < store.traceCount; ++r) {
      AppendRow(text, std::string(c.label) + " time " + std::to_string(r), store.timeTraces[r], store.sampleCount);
      AppendRow(text, std::string(c.label) + " spectrum " + std::to_string(r), store.spectrumTraces[r],
                store.sampleCount);
    }
  }
  return text;
}

TEST(GoldenRun, EveryTermOnGivesTheStoredBits) {
  const std::string text = GoldenText();
  ASSERT_FALSE(text.empty());
  if (const char* target = std::getenv("ZOVA_WRITE_GOLDEN")) {
    std::ofstream(target, std::ios::binary) << text;
    GTEST_SKIP() << "golden bits written to " << target;
  }
  std::ifstream in(kGoldenFile, std::ios::binary);
  ASSERT_TRUE(in) << "cannot read " << kGoldenFile;
  std::ostringstream stored;
  stored << in.rdbuf();
  // Line by line, so that a failure names the first trace that moved.
  std::istringstream expectedLines(stored.str()), gotLines(text);
  std::string expected, got;
  int line = 0;
  while (std::getline(expectedLines, expected)) {
    ++line;
    ASSERT_TRUE(std::getline(gotLines, got)) << "the run gave fewer lines than the " << line << " stored";
    ASSERT_EQ(got.substr(0, got.find(" 0")), expected.substr(0, expected.find(" 0"))) << "line " << line;
    EXPECT_EQ(got, expected) << "line " << line << " (" << expected.substr(0, 24) << "...) differs in its bits";
  }
  EXPECT_FALSE(std::getline(gotLines, got)) << "the run gave more lines than stored";
  EXPECT_EQ(text, stored.str()) << "byte for byte";
}

}  // namespace
