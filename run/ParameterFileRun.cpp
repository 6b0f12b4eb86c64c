#include "run/ParameterFileRun.h"

#include <new>
#include <system_error>
#include <utility>

#include "engine/RunSimulation.h"

namespace {

// Counted for the owner's checks that every thread has been joined.
std::atomic<int> g_threadsAlive{0};

// Passes the progress on and keeps the outcome, which goes back with the store.
class HandOver final : public RunReceiver {
 public:
  explicit HandOver(RunOwner& owner) : m_owner(owner) {}
  void Post(unsigned message, std::intptr_t wParam, std::intptr_t lParam) override {
    if (message == WM_RUN_FINISHED) m_outcome = static_cast<int>(wParam);
    else m_owner.Post(message, wParam, lParam);
  }
  int Outcome() const { return m_outcome; }

 private:
  RunOwner& m_owner;
  int m_outcome = kRunPropagatorNotReady;
};

}  // namespace

int RunParameterFile(const SimulationRequest& request, ResultsStore& store) {
  return RunSimulation(request, store);
}

bool ParameterFileWorker::Start(const SimulationRequest& request, std::shared_ptr<RunOwner> owner,
                                std::unique_ptr<ResultsStore>& store) {
  if (m_thread.joinable()) m_thread.join();
  m_stop = false;
  ResultsStore* lent = store.get();
  ++g_threadsAlive;
  try {
    m_thread = std::thread([request = SimulationRequest(request), owner = std::move(owner), lent, stop = &m_stop]() mutable {
      std::unique_ptr<ResultsStore> own(lent);
      HandOver handOver(*owner);
      request.receiver = &handOver;
      request.stop = stop;
      int outcome = kRunPropagatorNotReady;
      // An exception must not leave the thread (that would end the program);
      // the owner hears of it as a failed run.
      try {
        RunParameterFile(request, *own);
        outcome = handOver.Outcome();
      } catch (const std::bad_alloc&) {
        outcome = kRunOutOfMemory;
      } catch (...) {
        outcome = kRunPropagatorNotReady;
      }
      owner->Finished(outcome, std::move(own));
      --g_threadsAlive;
    });
  } catch (const std::system_error&) {
    --g_threadsAlive;
    return false;
  }
  (void)store.release();  // the thread owns it now
  return true;
}

void ParameterFileWorker::Stop() {
  if (!m_thread.joinable()) return;
  m_stop = true;
  m_thread.join();
}

int ParameterFileWorker::ThreadsAlive() { return g_threadsAlive.load(); }
