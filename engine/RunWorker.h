#pragma once
// A run on a thread of its own, which its starter always joins, and the hand
// over of the store the run writes.
//
// Start moves the owner's store into the run: from then on only the run can
// reach it. The run's progress goes to the owner's Post as it comes; its end
// comes back through the owner's Finished, with the outcome and the store, in
// place of a posted WM_RUN_FINISHED. Stop asks the run to end before its next
// pass and joins the thread; the destructor stops. A worker is used from one
// thread, its owner's.
#include <atomic>
#include <memory>
#include <thread>

#include "engine/RunProtocol.h"
#include "engine/SimulationRequest.h"
#include "engine/SimulationResults.h"

// The side of a run that owns its store.
class RunOwner : public RunReceiver {
 public:
  // The run's WM_RUN_FINISHED and the store it wrote, called on the worker
  // thread as its last act; like Post it must not wait for the owner.
  virtual void Finished(int outcome, std::unique_ptr<ResultsStore> store) = 0;
};

class RunWorker {
 public:
  RunWorker() = default;
  ~RunWorker() { Stop(); }
  RunWorker(const RunWorker&) = delete;
  RunWorker& operator=(const RunWorker&) = delete;

  // Runs request (its receiver and stop flag are the worker's own) on a new
  // thread, joining the thread of the last run first. store goes to the run;
  // when no thread can be had it stays with the caller and false is returned.
  bool Start(const SimulationRequest& request, std::shared_ptr<RunOwner> owner, std::unique_ptr<ResultsStore>& store);
  // Asks the run to end before its next pass and waits for its thread; at
  // once when there is none. The store still comes back through Finished.
  void Stop();

  // Threads of any worker that have not returned yet.
  static int ThreadsAlive();

 private:
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};
