// Save Data's fourth type, "HDF5 File *.h5": the results file of the last
// run, with the values it ran with; its complex fields where the window kept
// them, else its intensities and a note saying so.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/FieldTraces.h"
#include "engine/RunSimulation.h"
#include "engine/SimulationResults.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "results/ResultsFile.h"
#include "solver/ProgramResults.h"
#include "parameters/RunChecks.h"
#include "solver/SolverCommands.h"
#include "tests/commands/FakeSolverView.h"
#include "tests/commands/TestFolder.h"
#include "tests/support/WhenDialogShown.h"

namespace {

// Each test gets its own small run: the constructor simulates 64 samples, 40 steps and 5 traces
// into store and fields. The record points at the fields member itself, so a test that changes
// fields also changes what the save finds.
class SaveResultsFile : public ::testing::Test {
 protected:
  SaveResultsFile() {
    ran.m_numSamples = 64;
    ran.m_numSteps = 40;
    ran.m_numTraces = 5;
    SimulationRequest request = FillRequest(ran, nullptr, nullptr);
    request.fields = &fields;
    RunSimulation(request, store);
    record.values = ran;
    record.fields = &fields;
    // The tests expect 64 samples in the file, so 2048 would show at once if the save took the
    // window's values instead of the record's.
    values.m_numSamples = 2048;  // the window's values changed since the run
  }
  // Saves and reads back in one step. A save that failed comes out as the reader's error, and read
  // is filled only when reading succeeded.
  std::optional<std::string> SaveAs(const std::string& name) {
    const std::string path = (std::filesystem::path(folder.Path()) / name).string();
    FileDialogOverride dialog([&](const FileDialogRequest&) -> std::optional<std::string> { return path; });
    OnSaveData(view, store, record);
    ResultsData data;
    if (const auto error = ReadResultsFile(path, data)) return error;
    read = std::move(data);
    return std::nullopt;
  }

  // The view is built from values, so values has to be declared before it.
  SolverValues ran, values;
  FakeSolverView view{values};
  MessageRecorder messages;
  TestFolder folder;
  ResultsStore store;
  FieldTraces fields;
  RunRecord record;
  ResultsData read;
};

TEST_F(SaveResultsFile, WritesTheFieldsOfTheRunWithTheValuesItRanWith) {
  ASSERT_EQ(SaveAs("run.h5"), std::nullopt);
  EXPECT_TRUE(messages.Messages().empty());
  ASSERT_TRUE(read.traces.HasFields());
  ASSERT_EQ(read.traces.samples, 64);
  EXPECT_EQ(read.traces.spectrumBlock[3 * 64 + 30].re, fields.spectrum[3 * 64 + 30].re);
  EXPECT_EQ(read.traces.distances[4], store.traceDistances[4]);
  ASSERT_NE(read.Parameter("samples"), nullptr);
  EXPECT_EQ(read.Parameter("samples")->integer, 64);
  EXPECT_EQ(read.Parameter("gamma")->unit, "1/(W m)");
  EXPECT_EQ(read.parameterFileText.substr(0, 3), "64\n");
  EXPECT_EQ(read.energy.size(), 5u);
}

// Through the real dialog: with "HDF5 File *.h5" chosen in its type list, a
// name typed without extension becomes a results file NAME.h5.
TEST_F(SaveResultsFile, IsWhatABareNameBecomesWithTheHdf5TypeChosenInTheDialog) {
  const std::string typed = (std::filesystem::path(folder.Path()) / "typed2").string();
  WhenDialogShown dialogUp([&](QFileDialog& dialog) {
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    if (!name || !ChooseFileType(dialog, QStringLiteral("HDF5 File *.h5"))) {
      ADD_FAILURE() << "no name field or no HDF5 type";
      dialog.reject();
      return;
    }
    name->setText(QString::fromStdString(typed));
    static_cast<QDialog&>(dialog).accept();
    if (dialog.isVisible()) dialog.reject();
  });
  OnSaveData(view, store, record);
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_FALSE(std::filesystem::exists(typed + ".txt"));
  EXPECT_EQ(ReadResultsFile(typed + ".h5", read), std::nullopt);
  EXPECT_EQ(read.traces.timeIntensityBlock[2 * 64 + 32], store.timeTraces[2][32]);
}

TEST_F(SaveResultsFile, WithoutFieldsItHoldsTheIntensitiesAndSaysSo) {
  fields.Release();  // did not fit the budget
  ASSERT_EQ(SaveAs("intensities.h5"), std::nullopt);
  EXPECT_FALSE(read.traces.HasFields());
  EXPECT_NE(read.content.find("did not fit the memory budget"), std::string::npos) << read.content;
  EXPECT_EQ(read.traces.timeIntensityBlock[2 * 64 + 32], store.timeTraces[2][32]);
}

TEST_F(SaveResultsFile, AFileThatCannotBeOpenedIsReportedAndNothingIsLeft) {
  // The parent folder does not exist, so the file cannot be created and reading it back fails too.
  ASSERT_TRUE(SaveAs("no such folder/run.h5").has_value());
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text,
            "Unable to open the specified File for saving.\n\rMake sure its not being used by another program");
  EXPECT_EQ(messages.Messages()[0].caption, "Error");
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

}  // namespace

// The fifth type, "MATLAB File *.mat": the same content in MATLAB's form.
TEST_F(SaveResultsFile, AMatNameGetsMatlabsForm) {
  EXPECT_TRUE(SaveAs("run.mat").has_value());  // not the .h5 that ReadResultsFile takes
  EXPECT_TRUE(messages.Messages().empty());
  std::ifstream in(std::filesystem::path(folder.Path()) / "run.mat", std::ios::binary);
  std::string head(128, '\0');
  ASSERT_TRUE(in.read(head.data(), 128));
  EXPECT_EQ(head.rfind("MATLAB 7.3 MAT-file, ", 0), 0u);
  EXPECT_EQ(head.substr(124, 4), std::string("\0\2IM", 4));
}
