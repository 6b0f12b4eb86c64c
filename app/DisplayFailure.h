#pragma once
// Without a display Qt's application object cannot start: Qt prints several
// lines (one suggests reinstalling the program) and aborts. While a
// DisplayFailureGuard exists, that ends instead in one line on standard
// error that names DISPLAY and the other platforms, and exit status 1. Qt's
// platform messages held meanwhile are passed on when the guard ends with
// the application object started.
class DisplayFailureGuard {
 public:
  explicit DisplayFailureGuard(const char* program);
  ~DisplayFailureGuard();
  DisplayFailureGuard(const DisplayFailureGuard&) = delete;
  DisplayFailureGuard& operator=(const DisplayFailureGuard&) = delete;
};
