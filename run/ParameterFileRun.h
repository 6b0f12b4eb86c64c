#pragma once
// The parameter-file route: a run of the solver window's values (a parameter
// file's, or the fields of the window) on the program's own engine. zova-run
// and the solver window reach the engine's run here and nowhere else:
// zova-run on its own thread (RunParameterFile), the window on one worker
// thread per run (ParameterFileWorker), which posts to it and hands its store
// back.
#include <atomic>
#include <memory>
#include <thread>

#include "engine/RunProtocol.h"
#include "engine/SimulationRequest.h"
#include "engine/SimulationResults.h"

// Runs request into store on the calling thread: progress and the outcome go
// to request.receiver as posted messages, the propagator's failures to
// request.messages. Returns 0 after a successful run and 1 otherwise.
int RunParameterFile(const SimulationRequest& request, ResultsStore& store);

// The side of a worker's run that owns its store.
class RunOwner : public RunReceiver {
 public:
  // The run's WM_RUN_FINISHED and the store it wrote, called on the worker
  // thread as its last act; like Post it must not wait for the owner.
  virtual void Finished(int outcome, std::unique_ptr<ResultsStore> store) = 0;
};

// A run on a thread of its own, which its starter always joins, and the hand
// over of the store the run writes.
//
// Start moves the owner's store into the run: from then on only the run can
// reach it. The run's progress goes to the owner's Post as it comes; its end
// comes back through the owner's Finished, with the outcome and the store, in
// place of a posted WM_RUN_FINISHED. Stop asks the run to end before its next
// pass and joins the thread; the destructor stops. A worker is used from one
// thread, its owner's.
class ParameterFileWorker {
 public:
  ParameterFileWorker() = default;
  ~ParameterFileWorker() { Stop(); }
  ParameterFileWorker(const ParameterFileWorker&) = delete;
  ParameterFileWorker& operator=(const ParameterFileWorker&) = delete;

  // Runs request (its receiver and stop flag are the worker's own) on a new
  // thread, joining the thread of the last run first. store goes to the run;
  // when no thread can be had it stays with the caller and false is returned.
  bool Start(const SimulationRequest& request, std::shared_ptr<RunOwner> owner, std::unique_ptr<ResultsStore>& store);
  // Asks the run to end before its next pass and waits for its thread; at
  // once when there is none. The store still comes back through Finished.
  void Stop();

  // Threads of any worker that have not returned yet: at most one while the
  // program's one window runs (a run starts only after the last one ended).
  static int ThreadsAlive();

 private:
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};
