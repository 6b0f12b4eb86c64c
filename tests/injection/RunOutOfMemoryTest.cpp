// Running out of memory in a run started from the solver window: the engine's
// arrays come from the nothrow operator new, which this test program refuses
// on purpose (FailingHeap.h). Each failure shows the window's message, and
// what the store holds afterwards is described by its counts and released
// exactly by the next run.
#include <thread>

#include "FailingHeap.h"
#include "engine/RunProtocol.h"
#include "engine/CPropagator.h"
#include "engine/FieldTraces.h"
#include "engine/SimulationResults.h"
#include "tests/desktop/SolverWindowFixture.h"

namespace {

using failing_heap::Form;

constexpr const char* kHeapFull = "Unable to allocate Memory\n\rThe heap is full\n\rPlease restart your computer";
constexpr int kSamples = 64;
constexpr int kTraces = 4;
constexpr int kWorkArrays = 2;
// The store's arrays: two axes, the distances, two tables of kTraces rows.
constexpr int kStoreArrays = 3 + 2 * (1 + kTraces);
// The complex fields the window keeps beside the store when they fit: one
// block per domain, taken once the run has its propagator.
constexpr int kFieldArrays = 2;

// The arrays the store holds, counted from its pointers and bookkeeping.
int ArraysHeld(const ResultsStore& store) {
  int held = 0;
  for (const void* array : {static_cast<const void*>(store.frequencyAxis), static_cast<const void*>(store.timeAxis),
                            static_cast<const void*>(store.traceDistances), static_cast<const void*>(store.timeTraces),
                            static_cast<const void*>(store.spectrumTraces)})
    held += array != nullptr;
  return held + store.timeRowsHeld + store.spectrumRowsHeld;
}

// The counts describe arrays that exist.
void ExpectCountsDescribeArrays(const ResultsStore& store) { EXPECT_EQ(store.Inconsistency(), ""); }

class RunOutOfMemory : public SolverWindowTest {
 protected:
  void SetUp() override {
    SolverWindowTest::SetUp();
    CSolverDlg& window = Open();
    window.Values().m_numSamples = kSamples;
    window.Values().m_numSteps = 8;
    window.Values().m_numTraces = kTraces;
  }
  void TearDown() override {
    failing_heap::Disarm();
    SolverWindowTest::TearDown();
    m_results.SimulationResults.Release();
  }
  // Runs to the end of the worker: a run posts its end before its
  // propagator goes out of scope.
  void Run() {
    Window().OnRunProgram();
    ASSERT_TRUE(Window().IsRunning());
    WaitForRun();
    while (CSolverDlg::WorkersAlive() > 0) std::this_thread::yield();
  }
  void ExpectOnlyRunProgramEnabled() {
    EXPECT_TRUE(Enabled(res::kControlRunProgram));
    EXPECT_FALSE(Enabled(res::kControlPlot));
    EXPECT_FALSE(SaveDataEnabled());
  }
  void ExpectOneMessage(const char* text, const char* caption, bool owned) {
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, text);
    EXPECT_EQ(Messages()[0].caption, caption);
    EXPECT_EQ(Messages()[0].icon, MessageIcon::error);
    EXPECT_EQ(Messages()[0].hadOwner, owned);
  }
};

TEST_F(RunOutOfMemory, AWorkArrayRefusedLeavesTheLastResultsAsTheyWere) {
  Run();
  ASSERT_TRUE(Messages().empty());
  const ResultsStore& store = m_results.SimulationResults;
  const double* timeAxis = store.timeAxis;
  const double* output = store.timeTraces[kTraces - 1];
  for (int refused = 1; refused <= kWorkArrays; ++refused) {
    SCOPED_TRACE(refused);
    m_recorder.Clear();
    m_plots.clear();
    {
      failing_heap::Refusal refusal(Form::nothrow, refused);
      Run();
      EXPECT_EQ(failing_heap::Refused(), 1);
    }
    ExpectOneMessage(kHeapFull, "Fatal Error", true);
    ExpectOnlyRunProgramEnabled();
    EXPECT_TRUE(m_plots.empty());
    EXPECT_EQ(store.sampleCount, kSamples);
    EXPECT_EQ(store.traceCount, kTraces);
    EXPECT_EQ(store.timeAxis, timeAxis);
    EXPECT_EQ(store.timeTraces[kTraces - 1], output);
  }
}

TEST_F(RunOutOfMemory, AStoreCutShortKeepsTrueCountsAndTheNextRunReleasesExactlyWhatExists) {
  const ResultsStore& store = m_results.SimulationResults;
  for (int refused = kWorkArrays + 1; refused <= kWorkArrays + kStoreArrays; ++refused) {
    SCOPED_TRACE(refused);
    Run();  // a complete store to be replaced
    m_recorder.Clear();
    m_plots.clear();

    // Every array of the failing run is watched: afterwards only what the
    // store holds may still be alive.
    failing_heap::RefuseNth(Form::nothrow, refused);
    Run();
    EXPECT_EQ(failing_heap::Refused(), 1);
    ExpectOneMessage(kHeapFull, "Fatal Error", true);
    ExpectOnlyRunProgramEnabled();
    EXPECT_TRUE(m_plots.empty());
    ExpectCountsDescribeArrays(store);
    EXPECT_LT(store.traceCount, kTraces);
    EXPECT_EQ(failing_heap::MatchedAlive(), ArraysHeld(store));

    // Still watched: the next run releases every one of them and the new
    // store is all that stays.
    m_recorder.Clear();
    Run();
    failing_heap::Disarm();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(store.sampleCount, kSamples);
    EXPECT_EQ(store.traceCount, kTraces);
    EXPECT_EQ(ArraysHeld(store), kStoreArrays);
    EXPECT_EQ(failing_heap::MatchedAlive(), kStoreArrays + kFieldArrays);
    EXPECT_TRUE(Enabled(res::kControlPlot));
    EXPECT_TRUE(SaveDataEnabled());
  }
}

TEST_F(RunOutOfMemory, APropagatorArrayRefusedShowsItsOwnMessageAndNoOther) {
  failing_heap::Count(Form::nothrow);
  Run();
  const long perRun = failing_heap::Matched();
  failing_heap::Disarm();
  ASSERT_GT(perRun, kWorkArrays + kStoreArrays + kFieldArrays) << "the propagator takes arrays of its own";

  for (long refused = kWorkArrays + kStoreArrays + 1; refused <= perRun - kFieldArrays; ++refused) {
    SCOPED_TRACE(refused);
    m_recorder.Clear();
    m_plots.clear();
    failing_heap::RefuseNth(Form::nothrow, refused);
    Run();
    EXPECT_EQ(failing_heap::Refused(), 1);
    // Shown from the worker, without owner; the end of the run adds nothing.
    ExpectOneMessage(kPropagatorAllocationFailedText, "Fatal Error", false);
    ExpectOnlyRunProgramEnabled();
    EXPECT_TRUE(m_plots.empty());
    ExpectCountsDescribeArrays(m_results.SimulationResults);
    // The propagator gave back what it had taken, the run its work arrays.
    EXPECT_EQ(failing_heap::MatchedAlive(), kStoreArrays);
    failing_heap::Disarm();
  }
}

}  // namespace

// The fields are a luxury: refused, the run succeeds all the same, keeps
// none, and the next run releases what the store holds and nothing else.
TEST_F(RunOutOfMemory, ComplexFieldsRefusedLeaveTheRunWhole) {
  failing_heap::Count(Form::nothrow);
  Run();
  const long perRun = failing_heap::Matched();
  failing_heap::Disarm();
  for (long refused = perRun - kFieldArrays + 1; refused <= perRun; ++refused) {
    SCOPED_TRACE(refused);
    m_recorder.Clear();
    m_plots.clear();
    failing_heap::RefuseNth(Form::nothrow, refused);
    Run();
    EXPECT_EQ(failing_heap::Refused(), 1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(SaveDataEnabled());
    EXPECT_FALSE(m_plots.empty());
    EXPECT_FALSE(m_results.SimulationFields.Holds(kSamples, kTraces));
    EXPECT_EQ(failing_heap::MatchedAlive(), kStoreArrays);
    failing_heap::Disarm();
  }
}
