/*
 * Checks how a simulation's worker thread reaches the UI thread through Qt's event queue. Run
 * messages and the finished store are queued by the worker and handled only when the UI thread
 * processes its events, in the order posted. Message boxes go the same way, but there the worker
 * blocks until the box was shown or the sink is cancelled. The tests play the UI thread
 * themselves, so nothing arrives until they pump events, and whether they pump before or after
 * joining the worker matters.
 */
#include "solver/UiThreadPosting.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/ArrayAllocator.h"
#include "engine/SimulationResults.h"

#include "platform/MessageBox.h"

namespace {
// Pumps events in slices of up to 10 ms until done() holds. After 10 seconds it returns without
// reporting anything, so callers check the outcome themselves.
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
    // The end is recorded as -1 because the progress values run from 0 to 499 and its own w is 0,
    // like the first of them.
    seen.push_back(message == WM_RUN_FINISHED ? -1 : w);
  });
  std::thread worker([receiver] {
    for (int i = 0; i < 500; ++i) receiver->Post(WM_RUN_PROGRESS, i, 0);
    receiver->Post(WM_RUN_FINISHED, 0, 0);
  });
  // Joining first means all 501 messages are queued before the UI thread handles one.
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
  // Detach falls between two posts, so this covers both a message already queued and one posted
  // later.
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
  // Events must be pumped before the join: the worker stays inside ShowMessage until this thread
  // has handled the box.
  ProcessEventsUntil([&] { return returned.load(); });
  worker.join();
  ASSERT_EQ(recorder.Messages().size(), 1u);
  EXPECT_EQ(recorder.Messages()[0].text, "Propagator not ready");
  EXPECT_FALSE(recorder.Messages()[0].hadOwner);
  // Called on the UI thread, the sink has to show the box directly, as waiting for its own queue
  // would block forever.
  sink.ShowMessage("from the UI thread", "Note", MessageIcon::information);  // no deadlock
  EXPECT_EQ(recorder.Messages().size(), 2u);
}

TEST(QueuedRunReceiver, TheStoreComesBackBeforeTheEndAndADetachedOneIsReleased) {
  std::vector<std::string> seen;
  std::unique_ptr<ResultsStore> kept;
  auto receiver = std::make_shared<QueuedRunReceiver>(
      [&](unsigned message, std::intptr_t w, std::intptr_t) {
        seen.push_back(message == WM_RUN_FINISHED ? "finished " + std::to_string(w) : "progress");
      },
      [&](std::unique_ptr<ResultsStore> store) {
        seen.push_back("store");
        kept = std::move(store);
      });
  auto store = std::make_unique<ResultsStore>();
  ASSERT_TRUE(store->Replace(16, 2, nullptr));
  std::thread worker([&] {
    receiver->Post(WM_RUN_PROGRESS, 0, 0);
    // One call yields two entries: the store first, then the end with kRunSucceeded, seen as
    // "finished 0". A handler of the end can therefore already use the store.
    receiver->Finished(kRunSucceeded, std::move(store));
  });
  worker.join();
  ProcessEventsUntil([&] { return seen.size() == 3; });
  EXPECT_EQ(seen, (std::vector<std::string>{"progress", "store", "finished 0"}));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->traceCount, 2);

  // Detached: nothing is called, and the store on its way is released with
  // the queued call.
  const std::size_t heldBefore = DefaultArrayBytesHeld();
  auto late = std::make_unique<ResultsStore>();
  ASSERT_TRUE(late->Replace(16, 2, nullptr));
  // The store is now owned by the queued call alone, so the bytes held fall back to heldBefore
  // only if dropping that call destroys it.
  receiver->Finished(kRunSucceeded, std::move(late));
  receiver->Detach();
  QCoreApplication::processEvents();
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(DefaultArrayBytesHeld(), heldBefore) << "the late store is released";
}

TEST(UiThreadMessageSink, CancelLetsAWaitingWorkerGoWithoutTheBox) {
  MessageRecorder recorder;
  UiThreadMessageSink sink;
  std::atomic<bool> returned = false;
  std::thread worker([&] {
    sink.ShowMessage("never shown", "Fatal Error", MessageIcon::error);
    returned = true;
  });
  // The UI thread does not handle the request; Cancel alone releases the worker.
  sink.Cancel();
  // No events have been processed so far, so this join returns only because of Cancel, whether it
  // came before or after the worker's request.
  worker.join();
  EXPECT_TRUE(returned);
  QCoreApplication::processEvents();
  EXPECT_TRUE(recorder.Messages().empty()) << "a cancelled box is not shown";
  sink.ShowMessage("from the UI thread", "Note", MessageIcon::information);
  EXPECT_EQ(recorder.Messages().size(), 1u) << "the UI thread's own boxes still show";
}
