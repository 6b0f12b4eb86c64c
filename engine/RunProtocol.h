#pragma once
// The two messages a run posts to whoever started it, the outcome codes, and
// the texts that go with them: the window shows them in message boxes, the
// headless runner prints them.
#include <cstdint>

constexpr unsigned WM_USER = 0x0400;
constexpr unsigned WM_RUN_FINISHED = WM_USER + 100;  // 1124, wParam = outcome code
constexpr unsigned WM_RUN_PROGRESS = WM_USER + 101;  // 1125, after each recorded trace

// Outcome codes carried by WM_RUN_FINISHED.
constexpr int kRunSucceeded = 0;
constexpr int kRunOutOfMemory = 1;
constexpr int kRunShapeFromFile = 5;
constexpr int kRunPropagatorNotReady = 2;  // any value other than 0, 1 and 5
constexpr int kRunStopped = 3;             // the stop flag ended the run between two passes

// The message of an outcome that has one (codes 1 and 5), shown by whoever
// started the run once WM_RUN_FINISHED arrives.
struct OutcomeMessage {
  const char* text;
  const char* caption;
};
inline constexpr OutcomeMessage kOutOfMemoryMessage{
    "Unable to allocate Memory\n\rThe heap is full\n\rPlease restart your computer", "Fatal Error"};
inline constexpr OutcomeMessage kShapeFromFileMessage{
    "Importing a profile from file is Currently not supported.\n\rSorry", "Sorry"};
// nullptr for the codes that come without a message.
inline constexpr const OutcomeMessage* MessageOfOutcome(int code) {
  return code == kRunOutOfMemory ? &kOutOfMemoryMessage : code == kRunShapeFromFile ? &kShapeFromFileMessage : nullptr;
}

// The propagators' own two failures, shown through the run's MessageSink
// before the run reports kRunPropagatorNotReady; caption "Fatal Error".
inline constexpr const char* kPropagatorAllocationFailedText =
    "Unable to allocate the nessesary memory. Close some applications or increase your virtual memory.";
inline constexpr const char* kPropagatorNotPowerOfTwoText = "This code only works for fields with 2^n elements!";
inline constexpr const char* kPropagatorFailureCaption = "Fatal Error";

// Receives the run's posted messages. Post must not wait for the receiver:
// the desktop window queues the message into its event loop, a recorder in a
// test stores it, the headless runner prints progress.
class RunReceiver {
 public:
  virtual ~RunReceiver() = default;
  virtual void Post(unsigned message, std::intptr_t wParam, std::intptr_t lParam) = 0;
};
