#pragma once
// How a worker thread reaches the user-interface thread.
//
// QueuedRunReceiver: Post() returns at once and queues the message into the
// Qt event loop of the UI thread; the handler runs there, one message at a
// time, in the order posted. Finished() queues the run's end the same way:
// the store comes back to takeBack, then WM_RUN_FINISHED reaches the handler.
// Detach() (UI thread) drops every message not yet handled and all later
// ones (a store still on its way is released), so a window that goes away
// before its run's messages arrive is never called. Hold the receiver in a
// shared_ptr that the worker shares, so the object outlives both.
//
// UiThreadMessageSink: ShowMessage() from a worker shows the box on the UI
// thread and waits until it is dismissed; from the UI thread itself it shows
// the box directly. Boxes have no owner window. Cancel() (UI thread, before
// it waits for the worker) lets a waiting worker go on and later ones return
// at once, so that joining a worker can never wait on a box it asked for.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/MessageSink.h"
#include "run/ParameterFileRun.h"

class QueuedRunReceiver : public RunOwner {
 public:
  using Handler = std::function<void(unsigned message, std::intptr_t wParam, std::intptr_t lParam)>;
  using StoreHandler = std::function<void(std::unique_ptr<ResultsStore> store)>;
  // Create on the UI thread, after the QApplication.
  explicit QueuedRunReceiver(Handler handler, StoreHandler takeBack = {});
  void Post(unsigned message, std::intptr_t wParam, std::intptr_t lParam) override;
  void Finished(int outcome, std::unique_ptr<ResultsStore> store) override;
  void Detach();

 private:
  struct State {
    Handler handler;  // read and cleared on the UI thread only
    StoreHandler takeBack;
  };
  std::shared_ptr<State> m_state;
};

class UiThreadMessageSink : public MessageSink {
 public:
  UiThreadMessageSink();
  void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override;
  void Cancel();

 private:
  struct State;
  std::shared_ptr<State> m_state;
};
