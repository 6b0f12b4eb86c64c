// libFuzzer target: the model's table readers (number tables, shot spectra) on
// arbitrary text, held to the checks of ModelInputChecks.h.
#include <cstdio>
#include <cstdlib>

#include "fuzz/ModelInputChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string failure = CheckTableInput(data, size);
  if (!failure.empty()) {
    std::fprintf(stderr, "tables: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
