// libFuzzer target: the model's run file reader on
// arbitrary text, held to the checks of ModelInputChecks.h.
#include <cstdio>
#include <cstdlib>

#include "fuzz/ModelInputChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string failure = CheckRunFileInput(data, size);
  if (!failure.empty()) {
    std::fprintf(stderr, "run_file: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
