/*
 * Forwards each fclose to the next definition in load order, then overrides the outcome while a
 * flag is set, which a CloseFailure sets on construction after zeroing the count.
 */
#include "FailingClose.h"

#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace {
std::atomic<bool> g_failing{false};
std::atomic<int> g_failed{0};

using CloseFunction = int (*)(FILE*);

CloseFunction LibraryClose() {
  // RTLD_NEXT skips this program's own fclose; calling fclose by name would recurse.
  static const CloseFunction next = reinterpret_cast<CloseFunction>(dlsym(RTLD_NEXT, "fclose"));
  return next;
}
}  // namespace

CloseFailure::CloseFailure() {
  g_failed = 0;
  g_failing = true;
}
CloseFailure::~CloseFailure() { g_failing = false; }
int CloseFailure::Failed() { return g_failed; }

extern "C" int fclose(FILE* stream) {
  const int result = LibraryClose()(stream);
  if (!g_failing) return result;
  ++g_failed;
  errno = EIO;
  return EOF;
}
