// libFuzzer target: the results-file reader on arbitrary bytes (files a user
// was sent), held to ResultsFileCheck.h.
#include <cstdio>
#include <cstdlib>

#include "fuzz/ResultsFileCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string failure = CheckResultsFileInput(data, size);
  if (!failure.empty()) {
    std::fprintf(stderr, "results file: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
