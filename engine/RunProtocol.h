#pragma once
// The two messages a run posts to whoever started it, and the outcome codes.
#include <cstdint>

constexpr unsigned WM_USER = 0x0400;
constexpr unsigned WM_RUN_FINISHED = WM_USER + 100;  // 1124, wParam = outcome code
constexpr unsigned WM_RUN_PROGRESS = WM_USER + 101;  // 1125, after each recorded trace

// Outcome codes carried by WM_RUN_FINISHED.
constexpr int kRunSucceeded = 0;
constexpr int kRunOutOfMemory = 1;
constexpr int kRunShapeFromFile = 5;
constexpr int kRunPropagatorNotReady = 2;  // any value other than 0, 1 and 5

// Receives the run's posted messages. Post must not wait for the receiver:
// the desktop window queues the message into its event loop, a recorder in a
// test stores it, the headless runner prints progress.
class RunReceiver {
 public:
  virtual ~RunReceiver() = default;
  virtual void Post(unsigned message, std::intptr_t wParam, std::intptr_t lParam) = 0;
};
