// File > Save Data: the dialog, the file it writes and the messages of a
// file that cannot be opened or written to the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/SimulationResults.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "solver/ProgramResults.h"
#include "solver/SolverCommands.h"
#include "tests/commands/FakeSolverView.h"
#include "tests/commands/TestFolder.h"

namespace {

// A store of n samples and m traces over arrays the test owns: a Gaussian
// pulse |A|^2 = exp(-t^2) on a grid of step 1/8 that keeps its shape.
class OwnedResults {
 public:
  OwnedResults(int n, int m) : m_axis(2, std::vector<double>(n)), m_rows(2 * m, std::vector<double>(n)) {
    for (int i = 0; i < n; ++i) {
      m_axis[0][i] = (i - n / 2) / 8.0;
      m_axis[1][i] = (i - n / 2) * 0.25;
    }
    for (int r = 0; r < 2 * m; ++r)
      for (int i = 0; i < n; ++i) m_rows[r][i] = std::exp(-m_axis[0][i] * m_axis[0][i]);
    for (auto& row : m_rows) m_pointers.push_back(row.data());
    store.sampleCount = n;
    store.traceCount = m;
    store.timeAxis = m_axis[0].data();
    store.frequencyAxis = m_axis[1].data();
    store.timeTraces = m_pointers.data();
    store.spectrumTraces = m_pointers.data() + m;
  }
  ~OwnedResults() { store.MarkEmpty(); }  // the arrays are ours, not the store's

  ResultsStore store;

 private:
  std::vector<std::vector<double>> m_axis;
  std::vector<std::vector<double>> m_rows;
  std::vector<double*> m_pointers;
};

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  return lines;
}

struct ScriptedSave {
  explicit ScriptedSave(std::optional<std::string> answer)
      : override([this, answer](const FileDialogRequest& request) {
          requests.push_back(request);
          return answer;
        }) {}
  std::vector<FileDialogRequest> requests;
  FileDialogOverride override;
};

class SaveData : public ::testing::Test {
 protected:
  SolverValues values;
  FakeSolverView view{values};
  MessageRecorder messages;
  TestFolder folder;
};

TEST_F(SaveData, DialogOffersTheThreeTextTypesThenHdf5WithTextPreselected) {
  OwnedResults results(16, 3);
  ScriptedSave dialog(std::nullopt);
  OnSaveData(view, results.store, RunRecord{});
  ASSERT_EQ(dialog.requests.size(), 1u);
  FileDialogRequest expected;
  expected.save = true;
  expected.title = "Save Data As";
  expected.filters = {{"Comma Deliminated File *.csv", "*.csv"},
                      {"Text File *.txt", "*.txt"},
                      {"Data File *.dat", "*.dat"},
                      {"HDF5 File *.h5", "*.h5"},
                      {"MATLAB File *.mat", "*.mat"}};
  // A bare name gets the chosen type's extension ("txt" while none is).
  expected.selectedFilter = 2;
  expected.overwritePrompt = true;
  expected.pathMustExist = true;
  expected.defaultExtension = "txt";
  const FileDialogRequest& asked = dialog.requests[0];
  EXPECT_FALSE(asked.folder.empty()) << "the override sees the folder filled in";
  expected.folder = asked.folder;
  EXPECT_TRUE(asked == expected);
  // Cancelled: nothing written, nothing said, no exchange.
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
  EXPECT_TRUE(view.exchanges.empty());
}

TEST_F(SaveData, DefaultRunGivesA109LineTableInANameWithTxtAppended) {
  OwnedResults results(1024, 50);
  ScriptedSave dialog(folder.File("run"));
  OnSaveData(view, results.store, RunRecord{});
  EXPECT_TRUE(messages.Messages().empty());

  const std::vector<std::string> lines = SplitLines(ReadWholeFile(folder.File("run.txt")));
  ASSERT_EQ(lines.size(), 109u);
  EXPECT_EQ(lines[0], "Time scale 1x1024");
  EXPECT_EQ(lines[3], "Intensity in the Time domain 50x1024");
  EXPECT_EQ(lines[55], "Frequency scale 1x1024");
  EXPECT_EQ(lines[58], "Intensity in the Frequency domain 50x1024");
  // The peak of the pulse sits at t = 0, column N/2, of every row.
  const std::string& output = lines[108];
  EXPECT_EQ(output.back(), ' ');  // no line break after the last value
  std::istringstream row(output);
  std::vector<double> intensities{std::istream_iterator<double>(row), {}};
  ASSERT_EQ(intensities.size(), 1024u);
  EXPECT_EQ(std::max_element(intensities.begin(), intensities.end()) - intensities.begin(), 512);
  EXPECT_EQ(intensities[512], 1);
}

TEST_F(SaveData, CsvTypeStillSeparatesByBlanks) {
  OwnedResults results(8, 2);
  ScriptedSave dialog(folder.File("table.csv"));
  OnSaveData(view, results.store, RunRecord{});
  const std::string text = ReadWholeFile(folder.File("table.csv"));
  EXPECT_EQ(text.find(','), std::string::npos);
  EXPECT_EQ(SplitLines(text)[1], "-0.5 -0.375 -0.25 -0.125 0 0.125 0.25 0.375 ");
  EXPECT_FALSE(std::filesystem::exists(folder.File("table.csv.txt")));
}

TEST_F(SaveData, UnwritablePathShowsTheOpenMessage) {
  OwnedResults results(8, 2);
  ScriptedSave dialog(folder.File("no-such-folder/table.txt"));
  OnSaveData(view, results.store, RunRecord{});
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text,
            "Unable to open the specified File for saving.\n\rMake sure its not being used by another program");
  EXPECT_EQ(messages.Messages()[0].caption, "Error");
  EXPECT_EQ(messages.Messages()[0].icon, MessageIcon::error);
}

// A full disk: large tables fail while writing, small ones only when the
// buffer goes out; both must be reported, never left looking saved.
TEST_F(SaveData, TableThatCannotBeWrittenToTheEndIsReported) {
  for (const int samples : {8, 1024}) {
    SCOPED_TRACE(samples);
    messages.Clear();
    OwnedResults results(samples, 50);
    ScriptedSave dialog(folder.DeviceFull("full-" + std::to_string(samples) + ".txt"));
    OnSaveData(view, results.store, RunRecord{});
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text,
              "Unable to write all the data to the file just saved!?\n\rThe file is incomplete");
    EXPECT_EQ(messages.Messages()[0].caption, "Error");
    EXPECT_EQ(messages.Messages()[0].icon, MessageIcon::error);
  }
}

}  // namespace
