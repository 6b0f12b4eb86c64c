// Files whose close fails (FailingClose.h), through the solver window's own
// menu: every command says so, and what it read or wrote stays.
#include <fstream>
#include <sstream>

#include "FailingClose.h"
#include "engine/SimulationResults.h"
#include "platform/FileDialog.h"
#include "tests/desktop/SolverWindowFixture.h"

namespace {

// Reads in binary so that two files compare byte for byte, line ends included. A file that cannot
// be opened gives an empty string.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class FileCloseFailure : public SolverWindowTest {
 protected:
  void SetUp() override {
    SolverWindowTest::SetUp();
  }
  // The results belong to the fixture and not to the window, so the arrays of a run are released
  // here.
  void TearDown() override {
    SolverWindowTest::TearDown();
    m_results.SimulationResults.Release();
  }
  // The override answers the file dialog with the given path, and lasts only for this one command.
  void Command(int command, const std::filesystem::path& answer) {
    FileDialogOverride dialog([answer](const FileDialogRequest&) { return answer.string(); });
    Window().OnCommand(command);
  }
  // The count is asserted first because indexing an empty list would be undefined. Messages add up
  // over a test, so a step before the failing one must have left none.
  void ExpectOneError(const char* text) {
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, text);
    EXPECT_EQ(Messages()[0].caption, "Error");
    EXPECT_EQ(Messages()[0].icon, MessageIcon::error);
  }
};

// The other tests rest on this one: if the streams closed by another route, the count would stay
// 0. The file is opened before the failure is armed, so only its close can fail.
TEST_F(FileCloseFailure, ChecksThatTheStandardStreamsCloseThroughFclose) {
  std::ofstream file(m_folder / "probe.txt");
  file << "x";
  CloseFailure failure;
  file.close();
  EXPECT_TRUE(file.fail());
  EXPECT_EQ(CloseFailure::Failed(), 1);
}

TEST_F(FileCloseFailure, SaveDataSaysSoAndTheFileHoldsTheWholeTable) {
  Open();
  Window().Values().m_numSamples = 64;
  Window().Values().m_numSteps = 8;
  Window().Values().m_numTraces = 4;
  Window().OnRunProgram();
  WaitForRun();
  ASSERT_TRUE(SaveDataEnabled());
  Command(res::kCommandSaveData, m_folder / "good.txt");
  ASSERT_TRUE(Messages().empty());
  {
    // The scope ends before the files are compared, so the closes in ReadAll are ordinary ones.
    CloseFailure failure;
    Command(res::kCommandSaveData, m_folder / "closed.txt");
    EXPECT_EQ(CloseFailure::Failed(), 1);
  }
  ExpectOneError("Unable to close the file just saved!?");
  EXPECT_EQ(ReadAll(m_folder / "closed.txt"), ReadAll(m_folder / "good.txt"));
  EXPECT_TRUE(SaveDataEnabled());
  EXPECT_EQ(m_results.SimulationResults.traceCount, 4);
}

TEST_F(FileCloseFailure, SaveParametersSaysSoAndTheFileHoldsEveryValue) {
  Open();
  // 2.5 differs from the start value 9, so the last check shows that the typed value was taken
  // over.
  Type(res::kControlGamma, "2.5");
  Command(res::kCommandSaveParameters, m_folder / "good.zov");
  ASSERT_TRUE(Messages().empty());
  {
    CloseFailure failure;
    Command(res::kCommandSaveParameters, m_folder / "closed.zov");
    EXPECT_EQ(CloseFailure::Failed(), 1);
  }
  ExpectOneError("Unable to close the parameter file just saved!?\n\rThe file may be incomplete");
  EXPECT_EQ(ReadAll(m_folder / "closed.zov"), ReadAll(m_folder / "good.zov"));
  EXPECT_EQ(Window().Values().m_gamma, 2.5);
}

TEST_F(FileCloseFailure, OpenParameterFileSaysSoAndKeepsTheValuesRead) {
  Open();
  // The temporary stream closes at the end of this statement, before the failure is armed, so the
  // one failed close counted is the command's own.
  std::ofstream(m_folder / "short.zov") << "512\n300\n20\n";
  {
    CloseFailure failure;
    Command(res::kCommandOpenParameterFile, m_folder / "short.zov");
    EXPECT_EQ(CloseFailure::Failed(), 1);
  }
  ExpectOneError("Unable to close the specified file!?");
  EXPECT_EQ(Window().Values().m_numSamples, 512);
  EXPECT_EQ(Window().Values().m_numSteps, 300);
  EXPECT_EQ(Window().Values().m_numTraces, 20);
  EXPECT_EQ(Window().Values().m_gamma, 9);  // beyond the end of the file
}

TEST_F(FileCloseFailure, DefaultFileAtStartSaysSoAndKeepsTheValuesRead) {
  std::ofstream(m_folder / "default.zov") << "256\n100\n10\n";
  {
    CloseFailure failure;
    // The window reads the default file while it opens, so the file is written first and the
    // failure spans Open.
    Open();
    EXPECT_EQ(CloseFailure::Failed(), 1);
  }
  ExpectOneError("Unable to close the default file!?");
  EXPECT_EQ(Window().Values().m_numSamples, 256);
  EXPECT_EQ(Window().Values().m_numSteps, 100);
  EXPECT_EQ(Window().Values().m_numTraces, 10);
}

}  // namespace
