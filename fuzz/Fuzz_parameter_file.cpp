// libFuzzer target: ReadParameterFile on arbitrary text, held to the
// reference reader and to the round trip (ParameterFileOracle.h).
#include <cstdio>
#include <cstdlib>

#include "fuzz/ParameterFileOracle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string failure = CheckParameterFileInput(data, size);
  if (!failure.empty()) {
    std::fprintf(stderr, "parameter file: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
