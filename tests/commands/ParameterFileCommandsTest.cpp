// File > Open Parameter File, File > Save Parameters and the default file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileDialog.h"
#include "platform/ShippedFiles.h"
#include "platform/MessageBox.h"
#include "solver/SolverCommands.h"
#include "tests/commands/FakeSolverView.h"
#include "tests/commands/TestFolder.h"

namespace {

// The file "Save Parameters" writes right after a start without a default file.
constexpr const char* kStartFile =
    "1024\n1000\n50\n0\n9\n-1\n0\n1\n0\n1\n10\n1\n1.5708\n0\n0\n0\n1\n0\n0\n0\n0\n0\n0\n";

// Compared character by character, including the unusual order of line feed before carriage
// return. A missing file and a folder both give this text.
constexpr const char* kCannotLoad =
    "Unable to Load the specified file.\n\rMake sure its not being used by another program";
constexpr const char* kCannotSave =
    "Unable to open the specified File for saving.\n\rMake sure its not being used by another program";

// Answers every file dialog with one path and remembers what was asked.
struct ScriptedDialog {
  // An empty answer stands for a cancelled dialog. The lambda keeps a copy of the answer but
  // reaches requests through this, so the object must stay where it was made.
  explicit ScriptedDialog(std::optional<std::string> answer)
      : override([this, answer](const FileDialogRequest& request) {
          requests.push_back(request);
          return answer;
        }) {}
  // Declared before override so that it exists before the first dialog can be answered and
  // outlives the last one.
  std::vector<FileDialogRequest> requests;
  FileDialogOverride override;
};

// Each test starts from freshly built values, which are the ones kStartFile lists: 1024 samples,
// 1000 steps, 50 traces and so on. An expectation of 1024 or 9 after a command therefore often
// means that nothing was read.
class ParameterFileCommands : public ::testing::Test {
 protected:
  SolverValues values;
  // Copies values into its controls at this point. A later assignment to values alone does not
  // reach the fields, and a save, which first takes the fields, overwrites it again unless it is
  // one of the three counts.
  FakeSolverView view{values};
  MessageRecorder messages;
  TestFolder folder;
};

// The dialog both commands ask for: one filter, the folder as the dialog
// filled it in (asked), the existence checks of opening or saving.
FileDialogRequest ParameterFileRequest(bool save, const char* title, const FileDialogRequest& asked) {
  FileDialogRequest request;
  request.save = save;
  request.title = title;
  request.filters = {{"ZOVA Parameter File *.zov", "*.zov"}};
  request.selectedFilter = 1;
  // Copied from the request under test, so the comparison cannot fail on it; the tests check the
  // extension by its effect instead.
  request.defaultExtension = asked.defaultExtension;  // held by what it appends, above
  // One flag drives two opposite checks: saving accepts a new name but asks before replacing a
  // file, opening demands a file that is already there.
  request.overwritePrompt = save;
  request.fileMustExist = !save;
  request.pathMustExist = true;
  // Copied as well, so a request passes whatever starting folder it carries.
  request.folder = asked.folder;
  request.places = asked.places;  // the examples folders found, held by the dialog tests
  return request;
}

// --- Open Parameter File ---------------------------------------------------

// The open dialog offers the examples folder the program finds (here the
// installed one); the save dialog offers none.
TEST_F(ParameterFileCommands, OpenOffersTheExamplesFolderAndSaveDoesNot) {
  WorkingFolderGuard cwd(folder.Path());
  TestFolder install;
  // Only the installed examples are created. The folder source/examples passed below does not
  // exist, which is why exactly one place is expected.
  std::filesystem::create_directories(install.File("share/zova/examples"));
  ShippedFilesOverride program(install.File("bin"), install.File("source/examples"));
  // Both dialogs are cancelled, so the commands end after asking and only their requests remain to
  // be compared.
  ScriptedDialog dialog(std::nullopt);
  OnOpenParameterFile(view, values);
  OnSaveParameters(view, values);
  ASSERT_EQ(dialog.requests.size(), 2u);
  EXPECT_EQ(dialog.requests[0].places, std::vector<std::string>{install.File("share/zova/examples")});
  EXPECT_TRUE(dialog.requests[1].places.empty());
}

TEST_F(ParameterFileCommands, OpenAsksForAZovFileThatMustExist) {
  ScriptedDialog dialog(std::nullopt);
  OnOpenParameterFile(view, values);
  ASSERT_EQ(dialog.requests.size(), 1u);
  const FileDialogRequest& request = dialog.requests[0];
  // The extension is judged by what it appends, so the test does not depend on whether it is
  // stored with or without its dot.
  EXPECT_EQ(WithDefaultExtension("/tmp/typed", request.defaultExtension), "/tmp/typed.zov");
  // The request is also passed as the one asked, which makes its extension, folder and places
  // equal by construction. The title, the filter and the flags are what is really compared.
  EXPECT_TRUE(request == ParameterFileRequest(false, "Open ZOVA Parameter File", request));
  // Cancelled: nothing happens.
  EXPECT_TRUE(view.exchanges.empty());
  EXPECT_TRUE(view.plotEnabled);
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(ParameterFileCommands, OpenOfATenLineFileTakesTenValuesSilently) {
  // One value per line in the order in which a save writes them. The eighth, 2, is the code of the
  // pulse shape and must come out as "Gaussian".
  ScriptedDialog dialog(folder.Write("short.zov", "512\n200\n20\n0.1\n5\n-2\n0.5\n2\n0.3\n2.5\n"));
  // Differs from the start value 10, so the check below can tell a value left alone from one reset
  // to its default.
  values.m_timeScale = 7;
  OnOpenParameterFile(view, values);

  EXPECT_EQ(values.m_numSamples, 512);
  EXPECT_EQ(values.m_numSteps, 200);
  EXPECT_EQ(values.m_numTraces, 20);
  EXPECT_EQ(values.m_alpha, 0.1);
  EXPECT_EQ(values.m_gamma, 5);
  EXPECT_EQ(values.m_beta2, -2);
  EXPECT_EQ(values.m_beta3, 0.5);
  EXPECT_EQ(values.m_shape, "Gaussian");
  EXPECT_EQ(values.m_chirp, 0.3);
  EXPECT_EQ(values.m_width, 2.5);
  EXPECT_EQ(values.m_timeScale, 7);           // line 11 and later are missing
  // The full start value. A save would have shortened it to 1.5708, so this also shows that no
  // line was read for it.
  EXPECT_EQ(values.m_distance, 1.570796326795);
  EXPECT_TRUE(messages.Messages().empty());
  // Even a file that ends early counts as loaded, so plotting and saving of data are switched off.
  EXPECT_FALSE(view.plotEnabled);
  EXPECT_FALSE(view.saveDataEnabled);
  // A single exchange, from the values to the fields. Nothing is taken from the fields first.
  EXPECT_EQ(view.exchanges, std::vector<bool>{false});
}

TEST_F(ParameterFileCommands, OpenReplacesWhatWasTypedButNotExchanged) {
  ScriptedDialog dialog(folder.Write("p.zov", kStartFile));
  // Three different numbers tell the sources apart: 42 in the field, 3 in the values and 9 in the
  // file. The file must win in both places.
  view.controls.m_gamma = 42;  // typed into the field, never exchanged
  values.m_gamma = 3;
  OnOpenParameterFile(view, values);
  EXPECT_EQ(view.ExchangesFrom(), 0);
  EXPECT_EQ(values.m_gamma, 9);
  EXPECT_EQ(view.controls.m_gamma, 9);
}

TEST_F(ParameterFileCommands, OpenWithAnUnknownShapeCodeKeepsTheShapeAndReadsOn) {
  // The eighth value, 7, is no known shape. The values after it differ from the start values, 0.25
  // for a chirp of 0 and 2 for a distance of 1.5708, so they show that reading went on.
  ScriptedDialog dialog(folder.Write(
      "code7.zov", "1024\n1000\n50\n0\n9\n-1\n0\n7\n0.25\n1\n10\n1\n2\n0\n0\n1\n1\n0\n0\n0\n0\n0\n1\n"));
  // The spelling is the one the program itself uses for shape code 3. It is compared as text, so
  // correcting it here alone would break the test.
  values.m_shape = "Super-Guassian m=3";
  OnOpenParameterFile(view, values);
  EXPECT_EQ(values.m_shape, "Super-Guassian m=3");
  EXPECT_EQ(values.m_chirp, 0.25);
  EXPECT_EQ(values.m_distance, 2);
  EXPECT_EQ(values.m_ioTime, 1);
  EXPECT_EQ(values.m_animatedFreq, 1);
}

TEST_F(ParameterFileCommands, OpenStopsAtARealInAnIntegerLine) {
  // Read as an integer, 1.5 gives 1 and leaves .5 behind, which is no integer for the next value.
  // Reading ends there, so steps and traces keep 1000 and 50 and the 2000 and 100 are not reached.
  ScriptedDialog dialog(folder.Write("real.zov", "1.5\n2000\n100\n"));
  OnOpenParameterFile(view, values);
  EXPECT_EQ(values.m_numSamples, 1);
  EXPECT_EQ(values.m_numSteps, 1000);
  EXPECT_EQ(values.m_numTraces, 50);
  // Stopping early is not an error to the user: the values read so far stay and the load
  // completes.
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_FALSE(view.plotEnabled);
}

TEST_F(ParameterFileCommands, OpenReadsAllValuesOnOneLineAsOnePerLine) {
  const std::string lines = "256\n300\n30\n0.2\n4\n-0.5\n0.1\n3\n1\n2\n15\n3\n0.75\n0.03\n0.01\n1\n0\n1\n0\n1\n0\n1\n0\n";
  std::string oneLine = lines;
  // The last line break becomes a space too, so one.zov has no line end at all and its final value
  // must be read without one.
  for (char& c : oneLine) c = c == '\n' ? ' ' : c;

  // A second set of values with its own view, so that the two loads cannot influence each other.
  SolverValues fromLines;
  FakeSolverView linesView(fromLines);
  {
    // The block ends this dialog before the next one is set up, so each load gets its own file.
    ScriptedDialog dialog(folder.Write("lines.zov", lines));
    OnOpenParameterFile(linesView, fromLines);
  }
  ScriptedDialog dialog(folder.Write("one.zov", oneLine));
  OnOpenParameterFile(view, values);

  EXPECT_EQ(values.m_numSamples, 256);
  EXPECT_EQ(values.m_shape, "Super-Guassian m=3");
  EXPECT_EQ(values.m_selfSteepening, 0.01);
  EXPECT_EQ(values.m_ioFreq, 1);
  EXPECT_EQ(values.m_animatedFreq, 0);
  // The checks above hold the one-line load to fixed numbers; these hold the two loads to each
  // other, with values from the start, the middle and the end of the file.
  EXPECT_EQ(fromLines.m_numSamples, values.m_numSamples);
  EXPECT_EQ(fromLines.m_timeScale, values.m_timeScale);
  EXPECT_EQ(fromLines.m_ramanResponse, values.m_ramanResponse);
  EXPECT_EQ(fromLines.m_surfaceTime, values.m_surfaceTime);
}

TEST_F(ParameterFileCommands, OpenOfAFileThatCannotBeReadChangesNothing) {
  // A folder with the right extension. On Linux it can be opened for reading and fails only when
  // it is read, so a check of the opening alone would not notice it.
  std::filesystem::create_directory(folder.File("folder.zov"));
  for (const char* name : {"missing.zov", "folder.zov"}) {
    SCOPED_TRACE(name);
    // The recorder collects over both passes, and the count of one below is per file.
    messages.Clear();
    ScriptedDialog dialog(folder.File(name));
    OnOpenParameterFile(view, values);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, kCannotLoad);
    EXPECT_EQ(messages.Messages()[0].caption, "Error");
    EXPECT_EQ(messages.Messages()[0].icon, MessageIcon::error);
    // No value, no field and no button may change after a failed load, so the user can go on with
    // the results on screen.
    EXPECT_EQ(values.m_numSamples, 1024);
    EXPECT_TRUE(view.exchanges.empty());
    EXPECT_TRUE(view.plotEnabled);
    EXPECT_TRUE(view.saveDataEnabled);
  }
}

// A FIFO is refused by name before it is opened, by the dialog's route and
// the command line's. Its writer is held open and has written a parameter
// file, so a reader that opened it anyway would take its values rather than
// wait for ever.
TEST_F(ParameterFileCommands, OpenOfAFifoRefusesItByNameAndWaitsForNothing) {
  const std::string fifo = folder.File("pipe.zov");
  // mkfifo returns 0 on success. Without the FIFO the rest of the test would prove nothing.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening for reading and writing succeeds on Linux although no reader is there; a non-blocking
  // open for writing only would fail.
  const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  // Cuts off the four characters of 1024 and puts 512 in their place. The line break stays, so the
  // other 22 values follow unchanged, and a load that took them would show as 512 samples.
  const std::string text = "512" + std::string(kStartFile).substr(4);  // all 23 values: no read waits
  // The second route is given the path directly and asks no dialog, so only the first one sets up
  // an answer.
  const std::function<void()> routes[] = {
      [&] {
        ScriptedDialog dialog(fifo);
        OnOpenParameterFile(view, values);
      },
      [&] { LoadNamedParameterFile(view, values, fifo); },
  };
  for (const auto& route : routes) {
    // Written anew for each route. If neither route reads, both copies wait in the pipe, which is
    // far larger than these few dozen bytes, so the write does not block.
    ASSERT_EQ(::write(writer, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    messages.Clear();
    route();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "Unable to Load the specified file.\n\r" + fifo +
                                               "\n\rIt is a FIFO (named pipe), not a parameter file: only a regular "
                                               "file is read.");
    EXPECT_EQ(messages.Messages()[0].caption, "Error");
    // Still the start value and not the 512 waiting in the pipe, so nothing was read from it.
    EXPECT_EQ(values.m_numSamples, 1024);
    EXPECT_TRUE(view.plotEnabled);
  }
  ::close(writer);
}

TEST_F(ParameterFileCommands, SavedFileReadsBackToTheSameValues) {
  values.m_numSamples = 512;
  values.m_gamma = 2.5;
  values.m_shape = "From File";
  values.m_surfaceFreq = 1;
  // The save first takes the fields, which still hold the start values. Without this line gamma
  // would be written as 9 and the shape and the surface setting would be lost too; only the 512
  // samples would survive, as the counts have no field.
  view.controls = values;
  {
    ScriptedDialog dialog(folder.File("round.zov"));
    OnSaveParameters(view, values);
  }
  // Fresh start values, so that 512, 2.5 and "From File" can only have come from the file.
  SolverValues readBack;
  FakeSolverView readView(readBack);
  ScriptedDialog dialog(folder.File("round.zov"));
  OnOpenParameterFile(readView, readBack);
  EXPECT_EQ(readBack.m_numSamples, 512);
  EXPECT_EQ(readBack.m_gamma, 2.5);
  EXPECT_EQ(readBack.m_shape, "From File");
  EXPECT_EQ(readBack.m_surfaceFreq, 1);
  EXPECT_EQ(readBack.m_distance, 1.5708);  // six significant digits
}

// --- Save Parameters -------------------------------------------------------

TEST_F(ParameterFileCommands, SaveAsksForAZovNameWithOverwritePrompt) {
  ScriptedDialog dialog(std::nullopt);
  // Cancelled, yet the fields are exchanged before the dialog is shown, so a request is recorded
  // only if that exchange passes.
  OnSaveParameters(view, values);
  ASSERT_EQ(dialog.requests.size(), 1u);
  const FileDialogRequest& request = dialog.requests[0];
  EXPECT_EQ(WithDefaultExtension("/tmp/typed", request.defaultExtension), "/tmp/typed.zov");
  EXPECT_TRUE(request == ParameterFileRequest(true, "Save Parameters", request));
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(ParameterFileCommands, SaveRightAfterStartWritesTheStartFile) {
  ScriptedDialog dialog(folder.File("start"));  // typed without extension
  OnSaveParameters(view, values);
  // Every byte is compared, so the order of the values, their number format and the final line
  // break are all fixed here. The command adds .zov itself, as the scripted dialog returns the
  // name just as it was typed.
  EXPECT_EQ(ReadWholeFile(folder.File("start.zov")), kStartFile);
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_EQ(view.exchanges, std::vector<bool>{true});  // the fields are not refreshed
}

TEST_F(ParameterFileCommands, SaveReplacesBadCountsInTheFileAndTheWindow) {
  // Set in the values directly, because the counts have no field and the exchange at the start of
  // the save leaves them as they are.
  values.m_numSamples = 8;
  values.m_numSteps = 1;
  values.m_numTraces = 5;
  ScriptedDialog dialog(folder.File("counts.zov"));
  OnSaveParameters(view, values);
  // Thirteen characters are the first three lines with their breaks: 5 for 1024, 3 for 50 and 5
  // for 1000.
  EXPECT_EQ(ReadWholeFile(folder.File("counts.zov")).substr(0, 13), "1024\n50\n1000\n");
  EXPECT_EQ(values.m_numSamples, 1024);
  EXPECT_EQ(values.m_numSteps, 50);
  EXPECT_EQ(values.m_numTraces, 1000);
}

TEST_F(ParameterFileCommands, SaveWritesANegativeWidthAsOneWhileTheFieldKeepsIt) {
  // Typed into the field only. The save's own exchange carries the -2 into the values, where it is
  // then replaced.
  view.controls.m_width = -2;
  ScriptedDialog dialog(folder.File("width.zov"));
  OnSaveParameters(view, values);
  std::string text = ReadWholeFile(folder.File("width.zov"));
  std::vector<std::string> lines;
  // Collects only text that ends in a line break, so the count of 23 also shows that the last line
  // is closed.
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  ASSERT_EQ(lines.size(), 23u);
  // Index 9 is the tenth line, the width.
  EXPECT_EQ(lines[9], "1");
  EXPECT_EQ(values.m_width, 1);
  // The replacement is made in the values after the exchange and is not sent back, so field and
  // value differ from here on.
  EXPECT_EQ(view.controls.m_width, -2);
  // The next exchange takes the typed width again.
  view.UpdateData(true);
  EXPECT_EQ(values.m_width, -2);
}

TEST_F(ParameterFileCommands, SaveWithAFieldThatDoesNotPassDoesNothingMore) {
  // Makes the exchange return false, as an invalid number in a field would.
  view.exchangeFails = true;
  ScriptedDialog dialog(folder.File("never.zov"));
  OnSaveParameters(view, values);
  // The command must stop before it asks for a name, not merely before it writes.
  EXPECT_TRUE(dialog.requests.empty());
  EXPECT_FALSE(std::filesystem::exists(folder.File("never.zov")));
}

TEST_F(ParameterFileCommands, SaveToAFileThatCannotBeOpenedStillReplaces) {
  values.m_numSamples = 8;
  // The parent folder is not created, so the file cannot be opened for writing.
  ScriptedDialog dialog(folder.File("no-such-folder/p.zov"));
  OnSaveParameters(view, values);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, kCannotSave);
  EXPECT_EQ(messages.Messages()[0].caption, "Error");
  EXPECT_EQ(messages.Messages()[0].icon, MessageIcon::error);
  // The bad count is replaced before the file is opened, so 8 becomes 1024 although nothing was
  // saved.
  EXPECT_EQ(values.m_numSamples, 1024);
}

TEST_F(ParameterFileCommands, SaveThatCannotBeWrittenToTheEndIsReported) {
  // Unlike the path in the test above, this one can be opened and fails only while the text is
  // written, so success must be judged at the end and a different message is due.
  ScriptedDialog dialog(folder.DeviceFull("full.zov"));
  OnSaveParameters(view, values);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text,
            "Unable to write the parameters to the file just saved!?\n\rThe file is incomplete");
  EXPECT_EQ(messages.Messages()[0].caption, "Error");
  EXPECT_EQ(messages.Messages()[0].icon, MessageIcon::error);
}

// --- default.zov at start --------------------------------------------------

TEST_F(ParameterFileCommands, NoDefaultFileIsSilent) {
  WorkingFolderGuard cwd(folder.Path());
  ReadDefaultParameterFile(view, values);
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_EQ(values.m_numSamples, 1024);
  EXPECT_EQ(values.m_gamma, 9);
}

TEST_F(ParameterFileCommands, DefaultFileOfTheWorkingFolderIsRead) {
  // Only three values, of which the 1000 steps equal the start value. The 512 and the 20 are what
  // show that the file was read.
  folder.Write("default.zov", "512\n1000\n20\n");
  WorkingFolderGuard cwd(folder.Path());
  ReadDefaultParameterFile(view, values);
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_EQ(values.m_numSamples, 512);
  EXPECT_EQ(values.m_numTraces, 20);
  EXPECT_EQ(values.m_gamma, 9);  // not in the file
  EXPECT_TRUE(view.exchanges.empty());  // the start-up shows the values
}

// Sets an environment variable (or unsets it, for nullopt) for the length of
// a test.
class EnvironmentGuard {
 public:
  EnvironmentGuard(const char* name, const std::optional<std::string>& value) : m_name(name) {
    // The text is copied at once, because the pointer from getenv may no longer be valid after
    // setenv. A variable that is set but empty is kept as an empty string, not as unset.
    if (const char* old = std::getenv(name)) m_old = old;
    // The 1 lets setenv replace a value that is already there; with 0 it would leave it and the
    // test would run with the user's own.
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~EnvironmentGuard() {
    // Puts back the earlier value, or removes the variable if there was none, so later tests in
    // this process see the environment as it was.
    if (m_old) setenv(m_name.c_str(), m_old->c_str(), 1);
    else unsetenv(m_name.c_str());
  }
  // A copy would restore the variable a second time, possibly after another guard had set it.
  EnvironmentGuard(const EnvironmentGuard&) = delete;
  EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

 private:
  std::string m_name;
  // Empty means that the variable was not set before.
  std::optional<std::string> m_old;
};

// The working folder first, then the user's configuration folder as the XDG
// base directories name it.
TEST_F(ParameterFileCommands, DefaultFileIsTheWorkingFoldersElseTheOneInTheUsersConfigFolder) {
  // The sample count tells which file was read: 512 from the working folder, 256 from the
  // configuration folder, and 1024, the start value, when neither is taken.
  struct Case {
    const char* name;
    bool inWorkingFolder;              // default.zov of 512 samples
    const char* configHome;            // XDG_CONFIG_HOME below the test folder; nullptr: unset
    const char* configFile;            // where a default.zov of 256 samples lies, below the test folder
    int samples;
  };
  const Case cases[] = {
      {"working folder only", true, "config", nullptr, 512},
      {"config folder only", false, "config", "config/zova/default.zov", 256},
      {"both: the working folder's", true, "config", "config/zova/default.zov", 512},
      {"XDG_CONFIG_HOME unset: ~/.config", false, nullptr, "home/.config/zova/default.zov", 256},
      {"XDG_CONFIG_HOME relative: ~/.config", false, "relative", "home/.config/zova/default.zov", 256},
      {"not in ~/.config while XDG_CONFIG_HOME is set", false, "config", "home/.config/zova/default.zov", 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestFolder root;
    // Created in each case, with or without a default.zov, as it has to exist to become the
    // working folder.
    std::filesystem::create_directories(root.File("working"));
    if (c.inWorkingFolder) root.Write("working/default.zov", "512\n");
    if (c.configFile) {
      // The file can lie several folders deep, such as home/.config/zova, so its whole parent path
      // is made first.
      std::filesystem::create_directories(std::filesystem::path(root.File(c.configFile)).parent_path());
      root.Write(c.configFile, "256\n");
    }
    std::optional<std::string> configHome;
    // The word "relative" is passed on as it stands, to be ignored as a relative path. Any other
    // name becomes an absolute path below the test folder, and a null pointer leaves the variable
    // unset.
    if (c.configHome) configHome = std::string(c.configHome) == "relative" ? "relative" : root.File(c.configHome);
    // HOME is redirected in each case, so that a default.zov of the person running the tests
    // cannot be found.
    EnvironmentGuard home("HOME", root.File("home"));
    EnvironmentGuard config("XDG_CONFIG_HOME", configHome);
    WorkingFolderGuard cwd(root.File("working"));
    // New values for each case, since a count read in an earlier one would otherwise hide that
    // nothing was read now.
    SolverValues start;
    FakeSolverView startView{start};
    messages.Clear();
    ReadDefaultParameterFile(startView, start);
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(start.m_numSamples, c.samples);
  }
}

// A folder, and a FIFO (which a plain open would wait on for ever, with no
// window shown), are no default file.
TEST_F(ParameterFileCommands, DefaultFileThatCannotBeLoadedIsReportedAndStartGoesOn) {
  const auto makeFolder = [](const std::string& path) { std::filesystem::create_directory(path); };
  // ASSERT_EQ needs a function that returns void. It leaves only the lambda on failure, and the
  // test then goes on.
  const auto makeFifo = [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); };
  // The first element names the function type so that the braces around makeFifo can be converted
  // to it.
  for (const auto& make : {std::function<void(const std::string&)>(makeFolder), {makeFifo}}) {
    // A new folder for each pass, because both kinds are made under the same name, default.zov.
    TestFolder start;
    make(start.File("default.zov"));
    WorkingFolderGuard cwd(start.Path());
    messages.Clear();
    ReadDefaultParameterFile(view, values);
    ASSERT_EQ(messages.Messages().size(), 1u);
    // The text speaks of the default parameter file, unlike the one for a file chosen in the
    // dialog, as the user picked nothing here.
    EXPECT_EQ(messages.Messages()[0].text,
              "Unable to Load the default parameter file.\n\rMake sure its not being used by another program");
    EXPECT_EQ(messages.Messages()[0].caption, "Error");
    EXPECT_EQ(messages.Messages()[0].icon, MessageIcon::error);
    // The start goes on with its built-in values after the message.
    EXPECT_EQ(values.m_numSamples, 1024);
  }
}

}  // namespace
