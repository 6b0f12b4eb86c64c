// The solver window and zova-run accept and refuse the same texts for a
// value: typed into its field and read by the window's data exchange, or
// given as --set NAME=TEXT and taken through the runner's reading, round trip
// and range check. One table holds what both must do.
#include "cli/RunValues.h"
#include "tests/desktop/SolverWindowFixture.h"

TEST_F(SolverWindowTest, TheWindowAndTheRunnerAcceptAndRefuseTheSameTexts) {
  const struct {
    int control;
    const char* setName;
    const char* text;
    bool accepted;
  } cases[] = {
      {res::kControlBeta2, "beta2", "5", true},        {res::kControlBeta2, "beta2", " -1.5\t", true},
      {res::kControlBeta2, "beta2", "+2", true},       {res::kControlBeta2, "beta2", ".5", true},
      {res::kControlBeta2, "beta2", "5.", true},       {res::kControlBeta2, "beta2", "2.5E-2", true},
      {res::kControlBeta2, "beta2", "1e-400", true},   {res::kControlBeta2, "beta2", "", false},
      {res::kControlBeta2, "beta2", " ", false},       {res::kControlBeta2, "beta2", "abc", false},
      {res::kControlBeta2, "beta2", "1e", false},      {res::kControlBeta2, "beta2", "1.2.3", false},
      {res::kControlBeta2, "beta2", "inf", false},     {res::kControlBeta2, "beta2", "nan", false},
      {res::kControlBeta2, "beta2", "1e999", false},   {res::kControlBeta2, "beta2", "--1", false},
      {res::kControlBeta2, "beta2", "1,5", false},     {res::kControlBeta2, "beta2", "0x10", false},
      {res::kControlBeta2, "beta2", "5 6", false},     {res::kControlWidth, "width", "2", true},
      {res::kControlGamma, "gamma", "1000", true},     {res::kControlGamma, "gamma", "0", true},
      {res::kControlGamma, "gamma", "-0", true},       {res::kControlGamma, "gamma", "999.999", true},
      {res::kControlGamma, "gamma", "1000.5", false},  {res::kControlGamma, "gamma", "-0.5", false},
      {res::kControlGamma, "gamma", "1e3", true},      {res::kControlGamma, "gamma", "1.0001e3", false},
  };
  // Texts of more than 15 significant digits are left out: the runner gives
  // every real the round trip through its field, the window only to values it
  // has shown, so "1000.0000000000001" or the largest double part ways there.
  CSolverDlg& dlg = Open();
  for (const auto& c : cases) {
    Type(c.control, c.text);
    const bool window = dlg.UpdateData(true);
    dlg.Values() = SolverValues{};  // the start values back in every field
    dlg.UpdateData(false);
    m_recorder.Clear();

    SolverValues values;
    const std::string assignment = std::string(c.setName) + "=" + c.text;
    const bool runner = !ApplySetting(assignment, values) && !RoundTripReals(values) && !CheckGammaRange(values, c.text);

    EXPECT_EQ(window, c.accepted) << "window, " << c.setName << " \"" << c.text << '"';
    EXPECT_EQ(runner, c.accepted) << "runner, --set " << assignment;
  }
}
