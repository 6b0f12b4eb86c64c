// The parameter-file route's worker: the store goes to the run and comes
// back with its end, and the thread is always joined, also when the run is
// stopped or the worker goes out of scope.
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>

#include "engine/RunProtocol.h"
#include "run/ParameterFileRun.h"
#include "tests/support/RunRequests.h"

namespace {

// A fundamental soliton in steps of 0.01 m.
SimulationRequest SmallRun(int samples, int steps, int traces) {
  return RequestOf({.samples = samples, .steps = steps, .traces = traces, .distance = 0.01 * steps, .gamma = 1});
}

// The owner side: keeps what comes back, and lets the test wait for it.
class Owner final : public RunOwner {
 public:
  void Post(unsigned message, std::intptr_t wParam, std::intptr_t) override {
    std::lock_guard<std::mutex> lock(mutex);
    if (message == WM_RUN_PROGRESS) ++progress;
    if (message == WM_RUN_FINISHED) ++postedFinished;
    (void)wParam;
  }
  void Finished(int code, std::unique_ptr<ResultsStore> back) override {
    std::lock_guard<std::mutex> lock(mutex);
    outcome = code;
    store = std::move(back);
    finished.notify_all();
  }
  std::mutex mutex;
  std::condition_variable finished;
  int progress = 0;
  int postedFinished = 0;
  int outcome = -1;
  std::unique_ptr<ResultsStore> store;
};

TEST(ParameterFileWorker, TheStoreGoesToTheRunAndComesBackWithItsEnd) {
  auto owner = std::make_shared<Owner>();
  auto store = std::make_unique<ResultsStore>();
  ResultsStore* lent = store.get();
  ParameterFileWorker worker;
  SimulationRequest request = SmallRun(64, 20, 5);
  ASSERT_TRUE(worker.Start(request, owner, store));
  EXPECT_EQ(store, nullptr) << "the caller no longer holds the store";
  {
    std::unique_lock<std::mutex> lock(owner->mutex);
    owner->finished.wait(lock, [&] { return owner->outcome != -1; });
  }
  worker.Stop();  // joins the thread that has handed its store back
  EXPECT_EQ(ParameterFileWorker::ThreadsAlive(), 0);
  EXPECT_EQ(owner->outcome, kRunSucceeded);
  EXPECT_EQ(owner->progress, 5);
  EXPECT_EQ(owner->postedFinished, 0) << "the end comes through Finished, once";
  ASSERT_EQ(owner->store.get(), lent);
  EXPECT_EQ(owner->store->traceCount, 5);
  EXPECT_EQ(owner->store->Inconsistency(), "");
}

TEST(ParameterFileWorker, StopEndsALongRunWithinAPassAndJoinsIt) {
  auto owner = std::make_shared<Owner>();
  auto store = std::make_unique<ResultsStore>();
  {
    ParameterFileWorker worker;
    // Far more steps than the test could wait for.
    ASSERT_TRUE(worker.Start(SmallRun(256, 50000000, 2), owner, store));
    worker.Stop();
    EXPECT_EQ(ParameterFileWorker::ThreadsAlive(), 0);
  }
  EXPECT_EQ(owner->outcome, kRunStopped);
  ASSERT_NE(owner->store, nullptr);
  EXPECT_EQ(owner->store->Inconsistency(), "");
  // A worker going out of scope stops its run the same way.
  auto again = std::make_shared<Owner>();
  store = std::make_unique<ResultsStore>();
  { ParameterFileWorker worker; ASSERT_TRUE(worker.Start(SmallRun(256, 50000000, 2), again, store)); }
  EXPECT_EQ(again->outcome, kRunStopped);
  EXPECT_EQ(ParameterFileWorker::ThreadsAlive(), 0);
}

}  // namespace
