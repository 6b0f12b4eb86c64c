// A few thousand random user actions on the solver window and its plot
// windows, three fixed seeds; after each action the invariants hold and
// every message the program showed is one of its own kinds.
#include <QApplication>
#include <QTest>

#include "Monkey.h"
#include "MonkeyInvariants.h"
#include "engine/SimulationResults.h"
#include "platform/Documents.h"
#include "platform/FileDialog.h"
#include "plot/CPlotterDlg.h"
#include "plot/OpenPlotWindow.h"
#include "solver/ModalDialog.h"
#include "tests/desktop/SolverWindowFixture.h"

namespace {

constexpr int kActions = 2500;
constexpr int kActionsPerWindow = 40;
// The program's captions, and the data exchange's own for a field that does not pass.
const std::set<std::string> kCaptions = {"Error", "Fatal Error", "Warning", "Note", "Sorry", "Windows API Error",
                                         "Invalid Entry"};

class MonkeyTest : public SolverWindowTest, public ::testing::WithParamInterface<std::uint32_t> {
 protected:
  void SetUp() override {
    SolverWindowTest::SetUp();
  }
  void TearDown() override {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible() && widget != &Window()) widget->close();
    Monkey::Settle();
    SolverWindowTest::TearDown();
    m_results.SimulationResults.Release();
  }
};

std::string MessageFaults(const std::vector<RecordedMessage>& messages) {
  std::string faults;
  for (const RecordedMessage& message : messages)
    if (message.text.empty() || !kCaptions.count(message.caption))
      faults += "a message box \"" + message.text + "\" captioned \"" + message.caption + "\"\n";
  return faults;
}

TEST_P(MonkeyTest, InvariantsHoldAfterEveryAction) {
  CSolverDlg& solver = Open();
  solver.SetPlotOpener(&OpenPlotWindow);
  // Short runs from the start: 128 samples, 40 steps, 5 traces.
  solver.Values().m_numSamples = 128;
  solver.Values().m_numSteps = 40;
  solver.Values().m_numTraces = 5;
  solver.show();

  Monkey monkey(solver, GetParam(), m_folder);
  FileDialogOverride files([&](const FileDialogRequest& request) { return monkey.AnswerFileDialog(request.save); });
  ModalDialogOverride dialogs([&](QDialog& dialog) { monkey.RunDialog(dialog); });
  std::vector<std::string> documents;
  DocumentOpenerOverride opener(
      [&](const std::string& path, DocumentKind, const DocumentFailure&) { documents.push_back(path); });

  auto actAndCheck = [&](auto act) {
    act();
    std::string faults = CheckSolverWindow(solver, m_results.SimulationResults) + MessageFaults(Messages());
    for (const CPlotterDlg* window : monkey.PlotWindows()) faults += CheckPlotWindow(*window);
    m_recorder.Clear();
    return faults;
  };
  for (int action = 1; action <= kActions; ++action) {
    const std::string faults = actAndCheck([&] { monkey.Act(); });
    ASSERT_TRUE(faults.empty()) << "seed " << GetParam() << ", action " << action << ":\n"
                                << faults << "after:\n"
                                << monkey.History();
    ASSERT_FALSE(solver.HasEnded()) << monkey.History();
  }
  monkey.FinishRun();
  EXPECT_TRUE(CheckSolverWindow(solver, m_results.SimulationResults).empty());
  EXPECT_GE(monkey.runsStarted, 20);

  // Which kinds the random actions opened depends on how far their runs got
  // on this machine; so at the end one run opens every kind, and the monkey
  // works each of those windows in turn.
  std::size_t kinds = 0;
  const std::string faults = actAndCheck([&] { kinds = monkey.OpenEveryKind(); });
  ASSERT_TRUE(faults.empty()) << "opening every kind:\n" << faults << monkey.History();
  ASSERT_EQ(kinds, 8u) << "kinds of plot window opened by one run with every box ticked";
  for (int action = 1; action <= kActionsPerWindow * 8; ++action) {
    const std::string more = actAndCheck([&] { monkey.ActInPlotWindow((action - 1) / kActionsPerWindow); });
    ASSERT_TRUE(more.empty()) << "seed " << GetParam() << ", plot action " << action << ":\n"
                              << more << "after:\n"
                              << monkey.History();
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyTest, ::testing::Values(1u, 20260101u, 4242424242u));

}  // namespace
