#pragma once
// The test program's own fclose, in front of the C library's: while a
// CloseFailure exists, every stream is still closed but the close reports
// EIO, as a network file system does when it cannot write out what it kept.
// The standard file streams close their files through fclose.

class CloseFailure {
 public:
  CloseFailure();
  ~CloseFailure();
  CloseFailure(const CloseFailure&) = delete;
  CloseFailure& operator=(const CloseFailure&) = delete;
  // Closes that were made to fail.
  static int Failed();
};
