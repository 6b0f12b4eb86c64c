// Every input kept in the fuzz corpus through the fuzzers' checks, built by
// the ordinary compiler: the findings stay fixed in every build, with or
// without clang.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "fuzz/ExportRoundTrip.h"
#include "fuzz/ModelInputChecks.h"
#include "fuzz/ParameterFileOracle.h"
#include "fuzz/ResultsFileCheck.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Inputs(std::initializer_list<fs::path> folders) {
  std::vector<fs::path> files;
  for (const fs::path& folder : folders)
    for (const auto& entry : fs::directory_iterator(fs::path(ZOVA_SOURCE_DIR) / folder))
      if (entry.is_regular_file()) files.push_back(entry.path());
  return files;
}

std::vector<uint8_t> Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Replay(const std::vector<fs::path>& files, std::string (*check)(const uint8_t*, size_t)) {
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    const std::vector<uint8_t> bytes = Bytes(file);
    EXPECT_EQ(check(bytes.data(), bytes.size()), "") << file.filename();
  }
}

TEST(FuzzCorpus, ParameterFileInputsPassTheReferenceReader) {
  // The examples are the fuzzer's seeds as well.
  Replay(Inputs({"fuzz/corpus/parameter_file", "examples"}), CheckParameterFileInput);
}

TEST(FuzzCorpus, RunFileInputsPassTheReadersChecks) {
  Replay(Inputs({"fuzz/corpus/run_file", "examples"}), CheckRunFileInput);
}

TEST(FuzzCorpus, TableInputsPassTheReadersChecks) { Replay(Inputs({"fuzz/corpus/tables"}), CheckTableInput); }

TEST(FuzzCorpus, ExportInputsSurviveTheRoundTrip) { Replay(Inputs({"fuzz/corpus/export_round_trip"}), CheckExportRoundTrip); }

}  // namespace

TEST(FuzzCorpus, ResultsFileInputsAreReadOrNamed) {
  Replay(Inputs({"fuzz/corpus/results_file"}), CheckResultsFileInput);
}
