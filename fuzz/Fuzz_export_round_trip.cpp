// libFuzzer target: a store from arbitrary bytes through WriteExport and the
// export reader (ExportRoundTrip.h).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/ExportRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string failure = CheckExportRoundTrip(data, size);
  if (!failure.empty()) {
    std::fprintf(stderr, "export round trip: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
