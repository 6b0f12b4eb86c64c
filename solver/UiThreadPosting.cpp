#include "solver/UiThreadPosting.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <condition_variable>
#include <mutex>

#include "platform/MessageBox.h"

QueuedRunReceiver::QueuedRunReceiver(Handler handler, StoreHandler takeBack) : m_state(std::make_shared<State>()) {
  m_state->handler = std::move(handler);
  m_state->takeBack = std::move(takeBack);
}

void QueuedRunReceiver::Post(unsigned message, std::intptr_t wParam, std::intptr_t lParam) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  // Queued calls from one thread to one object are delivered in the order
  // they were made. The state travels with the call, so a detached receiver
  // simply drops it.
  std::shared_ptr<State> state = m_state;
  QMetaObject::invokeMethod(
      app,
      [state, message, wParam, lParam] {
        if (state->handler) state->handler(message, wParam, lParam);
      },
      Qt::QueuedConnection);
}

void QueuedRunReceiver::Finished(int outcome, std::unique_ptr<ResultsStore> store) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  std::shared_ptr<State> state = m_state;
  // A queued call must be copyable; the store rides in a shared slot.
  auto slot = std::make_shared<std::unique_ptr<ResultsStore>>(std::move(store));
  QMetaObject::invokeMethod(
      app,
      [state, slot, outcome] {
        if (!state->handler) return;
        if (state->takeBack) state->takeBack(std::move(*slot));
        state->handler(WM_RUN_FINISHED, outcome, 0);
      },
      Qt::QueuedConnection);
}

void QueuedRunReceiver::Detach() {
  m_state->handler = nullptr;
  m_state->takeBack = nullptr;
}

struct UiThreadMessageSink::State {
  std::mutex mutex;
  std::condition_variable answered;
  bool cancelled = false;
};

UiThreadMessageSink::UiThreadMessageSink() : m_state(std::make_shared<State>()) {}

void UiThreadMessageSink::ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  if (QThread::currentThread() == app->thread()) {
    ShowMessageBox(nullptr, text, caption, icon);
    return;
  }
  // A blocking queued call that the UI thread can release without showing
  // the box: the worker waits for the box's end or for Cancel.
  std::shared_ptr<State> state = m_state;
  auto done = std::make_shared<bool>(false);
  {
    std::lock_guard<std::mutex> lock(state->mutex);
    if (state->cancelled) return;
  }
  QMetaObject::invokeMethod(
      app,
      [state, done, text, caption, icon] {
        bool cancelled;
        {
          std::lock_guard<std::mutex> lock(state->mutex);
          cancelled = state->cancelled;
        }
        if (!cancelled) ShowMessageBox(nullptr, text, caption, icon);
        std::lock_guard<std::mutex> lock(state->mutex);
        *done = true;
        state->answered.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock<std::mutex> lock(state->mutex);
  state->answered.wait(lock, [&] { return *done || state->cancelled; });
}

void UiThreadMessageSink::Cancel() {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  m_state->cancelled = true;
  m_state->answered.notify_all();
}
