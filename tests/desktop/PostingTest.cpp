#include "solver/UiThreadPosting.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <thread>

#include "platform/MessageBox.h"

namespace {
void ProcessEventsUntil(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}
}  // namespace

TEST(QueuedRunReceiver, WorkerMessagesArriveOnTheUiThreadInTheOrderPosted) {
  std::vector<std::intptr_t> seen;
  bool onUiThread = true;
  const auto uiThread = std::this_thread::get_id();
  auto receiver = std::make_shared<QueuedRunReceiver>([&](unsigned message, std::intptr_t w, std::intptr_t) {
    onUiThread = onUiThread && std::this_thread::get_id() == uiThread;
    seen.push_back(message == WM_RUN_FINISHED ? -1 : w);
  });
  std::thread worker([receiver] {
    for (int i = 0; i < 500; ++i) receiver->Post(WM_RUN_PROGRESS, i, 0);
    receiver->Post(WM_RUN_FINISHED, 0, 0);
  });
  worker.join();
  EXPECT_TRUE(seen.empty()) << "Post does not call the handler itself";
  ProcessEventsUntil([&] { return seen.size() == 501; });
  ASSERT_EQ(seen.size(), 501u);
  for (int i = 0; i < 500; ++i) EXPECT_EQ(seen[i], i);
  EXPECT_EQ(seen.back(), -1);
  EXPECT_TRUE(onUiThread);
}

TEST(QueuedRunReceiver, DetachedReceiverDropsWhatIsStillQueued) {
  int calls = 0;
  QueuedRunReceiver receiver([&](unsigned, std::intptr_t, std::intptr_t) { ++calls; });
  receiver.Post(WM_RUN_PROGRESS, 0, 0);
  receiver.Detach();
  receiver.Post(WM_RUN_PROGRESS, 0, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 0);
}

TEST(UiThreadMessageSink, WorkerWaitsUntilTheUiThreadHasShownTheBox) {
  MessageRecorder recorder;
  UiThreadMessageSink sink;
  std::atomic<bool> returned = false;
  std::thread worker([&] {
    sink.ShowMessage("Propagator not ready", "Error", MessageIcon::error);
    returned = true;
  });
  ProcessEventsUntil([&] { return returned.load(); });
  worker.join();
  ASSERT_EQ(recorder.Messages().size(), 1u);
  EXPECT_EQ(recorder.Messages()[0].text, "Propagator not ready");
  EXPECT_FALSE(recorder.Messages()[0].hadOwner);
  sink.ShowMessage("from the UI thread", "Note", MessageIcon::information);  // no deadlock
  EXPECT_EQ(recorder.Messages().size(), 2u);
}
