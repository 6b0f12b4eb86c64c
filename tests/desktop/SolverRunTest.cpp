/*
 * Drives the solver window from typed values through a run to the plots it opens, and checks what
 * the window shows at each stage. OnRunProgram reads the fields, applies the range checks and,
 * when they pass, hands a request to a worker; WaitForRun then waits until the window has taken
 * the results back. The fixture collects messages and plots in lists, so a test that loops over
 * cases has to clear them itself. Counts are set straight in Values(), which must happen before
 * OnRunProgram.
 */
#include <cstring>

#include "SolverWindowFixture.h"
#include "engine/FieldTraces.h"
#include "engine/RunSimulation.h"
#include "engine/SimulationResults.h"
#include "parameters/RunChecks.h"

namespace {

// One failing check: what is typed (or, for the counts, set), the message,
// and the value of the window afterwards.
struct CheckCase {
  const char* name;
  // Takes the fixture as SolverWindowTest&, so the lambdas can use its public members, such as
  // Type, but not protected ones, which a derived test can't reach through a base reference.
  std::function<void(SolverWindowTest&, CSolverDlg&)> arrange;
  const char* text;
  const char* caption;
  MessageIcon icon;
  // A predicate rather than one expected number, because some checks put a replacement in the
  // refused value and others leave it as it was given.
  std::function<bool(const SolverValues&)> valuesAfter;
};

}  // namespace

// Adds nothing to the fixture; it gives the check tests a suite name of their own, so they can be
// filtered apart from the SolverWindowTest ones.
class RunChecksFromWindow : public SolverWindowTest {};

// Each case opens the window anew, so a value left behind by one case, such as alpha at -0.1,
// can't trip the checks of the next. The replacement need not be the start value: a bad time scale
// becomes 20 although the window starts with 10, and a single step becomes 50 although it starts
// with 1000.
TEST_F(RunChecksFromWindow, EachFailingCheckShowsItsMessageReplacesItsValueAndStartsNoRun) {
  const char* kGain = "This code does not currently include gain.\n\rNice attempt to include it though.";
  const CheckCase cases[] = {
      {"negative alpha, with other bad values",
       [](SolverWindowTest& t, CSolverDlg&) {
         // Both values are bad, yet one message is expected: the alpha check comes first and ends
         // the checking. That m_distance is still -1 afterwards shows that the distance check,
         // which would have put 1.570796326795 there, was not reached.
         t.Type(res::kControlAlpha, "-0.1");
         t.Type(res::kControlDistance, "-1");
       },
       kGain, "Note", MessageIcon::exclamation,
       [](const SolverValues& v) { return v.m_alpha == -0.1 && v.m_distance == -1; }},
      {"negative distance", [](SolverWindowTest& t, CSolverDlg&) { t.Type(res::kControlDistance, "-1"); },
       "Distances must be > 0", "Error", MessageIcon::error,
       [](const SolverValues& v) { return v.m_distance == 1.570796326795; }},
      {"negative power", [](SolverWindowTest& t, CSolverDlg&) { t.Type(res::kControlPeakPower, "-1"); },
       "Power must be positive", "Error", MessageIcon::error,
       [](const SolverValues& v) { return v.m_peakPower == 1; }},
      {"negative time scale", [](SolverWindowTest& t, CSolverDlg&) { t.Type(res::kControlTimeScale, "-1"); },
       "The time scale must be positive", "Error", MessageIcon::error,
       [](const SolverValues& v) { return v.m_timeScale == 20; }},
      {"zero time scale", [](SolverWindowTest& t, CSolverDlg&) { t.Type(res::kControlTimeScale, "0"); },
       "The time scale must be positive", "Error", MessageIcon::error,
       [](const SolverValues& v) { return v.m_timeScale == 20; }},
      {"negative width", [](SolverWindowTest& t, CSolverDlg&) { t.Type(res::kControlWidth, "-1"); },
       "The pulse width must be positive", "Error", MessageIcon::error,
       [](const SolverValues& v) { return v.m_width == 1; }},
      {"zero width", [](SolverWindowTest& t, CSolverDlg&) { t.Type(res::kControlWidth, "0"); },
       "The pulse width must be positive", "Error", MessageIcon::error,
       [](const SolverValues& v) { return v.m_width == 1; }},
      {"15 samples", [](SolverWindowTest&, CSolverDlg& d) { d.Values().m_numSamples = 15; },
       "The number of samples must be > 16", "Error", MessageIcon::error,
       [](const SolverValues& v) { return v.m_numSamples == 1024; }},
      {"1 step", [](SolverWindowTest&, CSolverDlg& d) { d.Values().m_numSteps = 1; },
       "The number of steps to take must be > 2", "Error", MessageIcon::error,
       [](const SolverValues& v) { return v.m_numSteps == 50; }},
      {"2 steps for 3 traces",
       [](SolverWindowTest&, CSolverDlg& d) {
         // 2 steps get past the step check that stops 1, so it is the comparison of 2 steps with 3
         // traces that refuses the run. It leaves both counts as set.
         d.Values().m_numSteps = 2;
         d.Values().m_numTraces = 3;
       },
       "You have attempted to view more traces than you will have data for", "Error", MessageIcon::error,
       [](const SolverValues& v) { return v.m_numSteps == 2 && v.m_numTraces == 3; }},
      {"1 trace", [](SolverWindowTest&, CSolverDlg& d) { d.Values().m_numTraces = 1; },
       "The number of traces must be > 2", "Error", MessageIcon::error,
       [](const SolverValues& v) { return v.m_numTraces == 1000; }},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    CSolverDlg& dlg = Open();
    m_recorder.Clear();
    c.arrange(*this, dlg);
    dlg.OnRunProgram();
    // Has to be an ASSERT, because the lines below index the first message and must not run on an
    // empty list.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, c.text);
    EXPECT_EQ(Messages()[0].caption, c.caption);
    EXPECT_EQ(Messages()[0].icon, c.icon);
    EXPECT_TRUE(Messages()[0].hadOwner) << "owned by the solver window";
    EXPECT_TRUE(c.valuesAfter(dlg.Values()));
    EXPECT_FALSE(dlg.IsRunning());
    EXPECT_TRUE(Enabled(res::kControlRunProgram));
  }
}

// The check replaces the value but not the text in the field, so the two differ after a refused
// run. UpdateData(true) copies the field over the value, so the refused -1 comes back unless the
// user edits the field.
TEST_F(RunChecksFromWindow, ReplacedRealIsNotShownAndTheNextExchangeTakesTheTypedValueBack) {
  CSolverDlg& dlg = Open();
  Type(res::kControlDistance, "-1");
  dlg.OnRunProgram();
  EXPECT_EQ(dlg.Values().m_distance, 1.570796326795);
  EXPECT_EQ(Text(res::kControlDistance), "-1");
  ASSERT_TRUE(dlg.UpdateData(true));
  EXPECT_EQ(dlg.Values().m_distance, -1);
}

TEST_F(SolverWindowTest, RunFromTheWindowFillsTheBarTraceByTraceAndThenPlots) {
  CSolverDlg& dlg = Open();
  QProgressBar* bar = Control<QProgressBar>(res::kControlProgress);
  int steps = 0;
  // Counts the reported values above zero, so a reset of the bar to 0 isn't taken for a trace. The
  // signal comes only when the value changes, so 50 counts on a bar that ends at 50 mean one move
  // per trace.
  QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) { steps += value > 0 ? 1 : 0; });
  Type(res::kControlWidth, "2");
  dlg.OnRunProgram();
  ASSERT_TRUE(dlg.IsRunning());
  EXPECT_FALSE(Enabled(res::kControlRunProgram));
  EXPECT_FALSE(Enabled(res::kControlPlot));
  EXPECT_FALSE(SaveDataEnabled());
  EXPECT_EQ(bar->minimum(), 0);
  // The bar's range is the number of traces, 50 at the start, not the 1000 steps of the
  // propagation.
  EXPECT_EQ(bar->maximum(), 50);

  // The request is the one FillRequest makes of the values as typed
  // (RunChecksTest holds what that is), posting to the window.
  const SimulationRequest& r = dlg.Request();
  EXPECT_NE(r.receiver, nullptr);
  EXPECT_EQ(r.pulseWidth, 2);
  // Beside the store, the run keeps its complex fields for Save Data's HDF5 type.
  SimulationRequest expected = FillRequest(dlg.Values(), r.receiver, r.messages);
  // FillRequest isn't given the fields, so their pointer has to be added before the comparison.
  // The receiver and the message sink come from the request itself and so can't make the two
  // differ.
  expected.fields = &m_results.SimulationFields;
  EXPECT_TRUE(r == expected);

  // Everything but Run Program, Plot and Save Data stays usable.
  EXPECT_TRUE(Edit(res::kControlGamma)->isEnabled());
  for (int command : {res::kCommandOpenParameterFile, res::kCommandSaveParameters, res::kCommandAdvancedOptions})
    EXPECT_TRUE(dlg.Form().Menu()->IsEnabled(command)) << command;

  WaitForRun();
  EXPECT_EQ(steps, 50);
  EXPECT_EQ(bar->value(), 50);
  EXPECT_TRUE(Enabled(res::kControlRunProgram));
  EXPECT_TRUE(Enabled(res::kControlPlot));
  EXPECT_TRUE(SaveDataEnabled());
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(m_results.SimulationResults.traceCount, 50);
  EXPECT_EQ(m_results.SimulationResults.sampleCount, 1024);

  // The run's end opened the ticked plot: one time-domain waterfall.
  ASSERT_EQ(m_plots.size(), 1u);
  // The waterfall over time is the one box ticked when the window opens, hence a single plot; its
  // t0 is the width typed above, 2.
  EXPECT_EQ(m_plots[0].kind, plotWaterfall);
  EXPECT_EQ(m_plots[0].domain, domainTime);
  EXPECT_EQ(m_plots[0].results, &m_results.SimulationResults);
  EXPECT_EQ(m_plots[0].t0, 2);
  EXPECT_EQ(m_plots[0].owner, &dlg);
}

TEST_F(SolverWindowTest, ChangesDuringARunChangeOnlyTheWindowNotTheRun) {
  CSolverDlg& dlg = Open();
  dlg.Values().m_numSteps = 200;
  dlg.Values().m_numTraces = 10;
  dlg.Values().m_numSamples = 256;
  dlg.OnRunProgram();
  ASSERT_TRUE(dlg.IsRunning());
  // Taken as a copy, so that the rerun below starts from what the run was given and not from the
  // values edited meanwhile.
  const SimulationRequest started = dlg.Request();
  // The user edits a field and the counts while the worker runs.
  Type(res::kControlGamma, "0");
  Type(res::kControlBeta2, "5");
  ASSERT_TRUE(dlg.UpdateData(true));
  dlg.Values().m_numTraces = 3;
  WaitForRun();
  EXPECT_EQ(dlg.Values().m_gamma, 0);
  // The request keeps the start value 9 although 0 was typed and exchanged while the run was
  // going.
  EXPECT_EQ(dlg.Request().gamma, 9);

  // The results are those of the values at the start, bit for bit.
  ResultsStore reference;
  SimulationRequest again = started;
  // Without receiver and message sink the rerun has no window to post to, and it runs to its end
  // in this thread. The copied request still points at the window's SimulationFields, so the rerun
  // writes there too; only its ResultsStore is separate.
  again.receiver = nullptr;
  again.messages = nullptr;
  ASSERT_EQ(RunSimulation(again, reference), 0);
  ASSERT_EQ(m_results.SimulationResults.traceCount, 10);
  ASSERT_EQ(m_results.SimulationResults.sampleCount, 256);
  // Compares 256 doubles per trace as bytes, which is stricter than == on zeros: 0.0 and -0.0
  // would count as different.
  for (int r = 0; r < 10; ++r)
    EXPECT_EQ(std::memcmp(m_results.SimulationResults.timeTraces[r], reference.timeTraces[r], 256 * sizeof(double)), 0) << r;
}

TEST_F(SolverWindowTest, FailedRunsEnableOnlyRunProgram) {
  struct FailedRun {
    const char* name;
    std::function<void(SolverWindowTest&, CSolverDlg&)> arrange;
    const char* message;  // nullptr: the run's own message is not this window's
  };
  // Both cases get past the window's checks and fail in the worker, which is why IsRunning is
  // asserted before the wait. 17 samples clear the minimum that refuses 15, and the refusal then
  // comes from the propagator.
  const FailedRun runs[] = {
      {"17 samples", [](SolverWindowTest&, CSolverDlg& d) { d.Values().m_numSamples = 17; }, nullptr},
      {"From File",
       [](SolverWindowTest& t, CSolverDlg&) { t.Control<QListWidget>(res::kControlShapeList)->setCurrentRow(0); },
       "Importing a profile from file is Currently not supported.\n\rSorry"},
  };
  for (const FailedRun& run : runs) {
    SCOPED_TRACE(run.name);
    CSolverDlg& dlg = Open();
    m_recorder.Clear();
    m_plots.clear();
    run.arrange(*this, dlg);
    dlg.OnRunProgram();
    ASSERT_TRUE(dlg.IsRunning());
    WaitForRun();
    EXPECT_TRUE(Enabled(res::kControlRunProgram));
    EXPECT_FALSE(Enabled(res::kControlPlot));
    EXPECT_FALSE(SaveDataEnabled());
    EXPECT_TRUE(m_plots.empty());
    ASSERT_FALSE(Messages().empty());
    if (!run.message) {
      // The propagator's own refusal, shown from the worker without owner.
      for (const RecordedMessage& m : Messages()) EXPECT_FALSE(m.hadOwner) << m.text;
    } else {
      EXPECT_EQ(Messages().back().text, run.message);
      EXPECT_EQ(Messages().back().caption, "Sorry");
      EXPECT_EQ(Messages().back().icon, MessageIcon::error);
    }
  }
}

TEST_F(SolverWindowTest, PlotOpensEveryTickedKindInTheFixedOrderWithTheWidthAsTyped) {
  CSolverDlg& dlg = Open();
  // Walks the check boxes by number, so the eight ids from kControlIoTime to kControlAnimatedFreq
  // have to stay consecutive.
  for (int id = res::kControlIoTime; id <= res::kControlAnimatedFreq; ++id) Control<QCheckBox>(id)->setChecked(true);
  Type(res::kControlWidth, "0.5");
  dlg.OnPlot();
  const std::pair<PlotKind, PlotDomain> expected[] = {
      {plotInputOutput, domainTime},      {plotWaterfall, domainTime},      {plotSurface, domainTime},
      {plotAnimated, domainTime},         {plotInputOutput, domainFrequency}, {plotWaterfall, domainFrequency},
      {plotSurface, domainFrequency},     {plotAnimated, domainFrequency},
  };
  ASSERT_EQ(m_plots.size(), 8u);
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(m_plots[i].kind, expected[i].first) << i;
    EXPECT_EQ(m_plots[i].domain, expected[i].second) << i;
    EXPECT_EQ(m_plots[i].t0, 0.5);
  }

  m_plots.clear();
  // 2000 is above 1000, the largest gamma the field takes, so the exchange fails with its one
  // message and the command ends before the first plot.
  Type(res::kControlGamma, "2000");
  dlg.OnPlot();
  EXPECT_TRUE(m_plots.empty()) << "a field that does not pass stops the command";
  EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(SolverWindowTest, AFieldThatBlowsUpKeepsItsResultsAndWarnsOnce) {
  // Raman and self-steepening of 0.5 at 100 W in 20 steps: the field
  // overflows within the first fifth of the fibre.
  CSolverDlg& dlg = Open();
  dlg.Values().m_numSamples = 256;
  dlg.Values().m_numSteps = 20;
  dlg.Values().m_numTraces = 5;
  Type(res::kControlPeakPower, "100");
  Type(res::kControlRamanResponse, "0.5");
  Type(res::kControlSelfSteepening, "0.5");
  m_recorder.Clear();
  dlg.OnRunProgram();
  WaitForRun();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].caption, "Warning");
  // rfind from position 0 can match only at the very start, so this tests how the message begins
  // and leaves the rest free. 0.392699 is a quarter of the default distance: 1.570796326795 / 4 =
  // 0.39269908.
  EXPECT_EQ(Messages()[0].text.rfind("The field became infinite or NaN: the results from z = 0.392699 m on", 0), 0u)
      << Messages()[0].text;
  EXPECT_TRUE(Messages()[0].hadOwner);
  // Results, plots and their commands stay as after any run.
  EXPECT_EQ(m_results.SimulationResults.traceCount, 5);
  EXPECT_EQ(m_plots.size(), 1u);
  EXPECT_TRUE(Enabled(res::kControlPlot));
  EXPECT_TRUE(SaveDataEnabled());
}
