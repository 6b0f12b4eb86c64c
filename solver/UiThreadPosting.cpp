#include "solver/UiThreadPosting.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include "platform/MessageBox.h"

QueuedRunReceiver::QueuedRunReceiver(Handler handler) : m_state(std::make_shared<State>()) {
  m_state->handler = std::move(handler);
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

void QueuedRunReceiver::Detach() { m_state->handler = nullptr; }

void UiThreadMessageSink::ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  if (QThread::currentThread() == app->thread()) {
    ShowMessageBox(nullptr, text, caption, icon);
    return;
  }
  QMetaObject::invokeMethod(
      app, [&text, &caption, icon] { ShowMessageBox(nullptr, text, caption, icon); },
      Qt::BlockingQueuedConnection);
}
