#pragma once
// How a worker thread reaches the user-interface thread.
//
// QueuedRunReceiver: Post() returns at once and queues the message into the
// Qt event loop of the UI thread; the handler runs there, one message at a
// time, in the order posted. Detach() (UI thread) drops every message not yet
// handled and all later ones, so a window that goes away before its run ends
// is never called. Hold the receiver in a shared_ptr that the worker shares,
// so the object outlives both.
//
// UiThreadMessageSink: ShowMessage() from a worker shows the box on the UI
// thread and waits until it is dismissed (a blocking queued call); from the
// UI thread itself it shows the box directly. Boxes have no owner window.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/MessageSink.h"
#include "engine/RunProtocol.h"

class QueuedRunReceiver : public RunReceiver {
 public:
  using Handler = std::function<void(unsigned message, std::intptr_t wParam, std::intptr_t lParam)>;
  // Create on the UI thread, after the QApplication.
  explicit QueuedRunReceiver(Handler handler);
  void Post(unsigned message, std::intptr_t wParam, std::intptr_t lParam) override;
  void Detach();

 private:
  struct State {
    Handler handler;  // read and cleared on the UI thread only
  };
  std::shared_ptr<State> m_state;
};

class UiThreadMessageSink : public MessageSink {
 public:
  void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override;
};
