/*
 * Tests the helpers around files: completing a name with an extension, answering a file dialog or
 * a document request from a callback, running the desktop's opener, finding the shipped examples
 * and joining paths to the working folder. The override objects stand in for the real service
 * while they are in scope. Several tests change state of the whole process, the PATH variable or
 * the current folder, so they note the old value first and set it back afterwards. Their files
 * live in a unique folder that is removed at the end.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/Documents.h"
#include "platform/FileDialog.h"
#include "platform/ShippedFiles.h"
#include "platform/WorkingFolder.h"
#include "tests/support/UniqueFolder.h"

TEST(WithDefaultExtension, AppendsTheFirstThreeCharactersOnlyWhenTheNameHasNoExtension) {
  struct Case {
    std::string path, extension, expected;
  };
  // An empty path or an empty extension gives the path back unchanged, with no stray dot. From
  // dat1 only the first three characters are used, which gives /tmp/run.dat.
  const Case cases[] = {
      {"/tmp/run", "zov", "/tmp/run.zov"},
      {"/tmp/run.txt", "zov", "/tmp/run.txt"},
      {"/tmp/my.folder/run", "csv", "/tmp/my.folder/run.csv"},  // a dot in a folder is no extension
      {"/tmp/run", "dat1", "/tmp/run.dat"},
      {"/tmp/run", "", "/tmp/run"},
      {"run", "zov", "run.zov"},
      {"", "zov", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WithDefaultExtension(c.path, c.extension), c.expected) << c.path;
}

TEST(FileDialogOverride, AnswersInsteadOfTheDialogAndSeesTheRequest) {
  FileDialogRequest seen;
  FileDialogOverride answer([&](const FileDialogRequest& request) -> std::optional<std::string> {
    seen = request;
    return std::string("/tmp/chosen.zov");
  });
  FileDialogRequest request;
  request.save = true;
  request.title = "Save";
  request.filters = {{"ZOVA Parameter File *.zov", "*.zov"}};
  EXPECT_EQ(RunFileDialog(request), std::optional<std::string>("/tmp/chosen.zov"));
  EXPECT_TRUE(seen.save);
  EXPECT_EQ(seen.filters.at(0).pattern, "*.zov");
}

TEST(DocumentOpenerOverride, ReceivesThePathUnchanged) {
  std::string path;
  // Starts as the other kind, so that webPage below can only have come from the callback.
  DocumentKind kind = DocumentKind::document;
  DocumentOpenerOverride opener(
      [&](const std::string& p, DocumentKind k, const DocumentFailure&) { path = p, kind = k; });
  OpenDocument("/a b/documentation/information.html", DocumentKind::webPage);
  EXPECT_EQ(path, "/a b/documentation/information.html");
  EXPECT_EQ(kind, DocumentKind::webPage);
}

// The desktop's opener as xdg-open behaves without a desktop ("no method
// available", status 3) and with one (status 0): only the first is a failure.
TEST(OpenDocument, HearsWhenTheDesktopsOpenerFindsNoProgram) {
  const auto bin = MakeUniqueFolder("zova-fake-xdg-open");
  const std::string opener = (bin / "xdg-open").string();
  const char* oldPath = std::getenv("PATH");
  const std::string keptPath = oldPath ? oldPath : "";
  setenv("PATH", (bin.string() + ":" + keptPath).c_str(), 1);
  for (const int status : {3, 0}) {
    SCOPED_TRACE(status);
    // The script writes its first argument to a file named asked in its own folder and then exits
    // with the status under test. The temporary stream closes at the end of the statement, so the
    // script is complete before it is run.
    std::ofstream(opener) << "#!/bin/sh\necho \"$1\" > \"$(dirname \"$0\")/asked\"\nexit " << status << "\n";
    // A file written through a stream is not executable by itself.
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    std::optional<std::string> reason;
    OpenDocument("/a b/information.pdf", DocumentKind::document, [&](const std::string& why) { reason = why; });
    // The status arrives after the script has written its file.
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(bin / "asked"); }, 20000));
    // A callback that must not come cannot be waited for, so status 0 gets 300 ms in which a wrong
    // one would show up. Status 3 waits until the reason arrives.
    if (status == 0) QTest::qWait(300);
    else EXPECT_TRUE(QTest::qWaitFor([&] { return reason.has_value(); }, 20000));
    std::ifstream asked(bin / "asked");
    std::string line;
    std::getline(asked, line);
    EXPECT_EQ(line, "/a b/information.pdf") << "the path reaches the opener unchanged";
    if (status == 3) {
      ASSERT_TRUE(reason);
      EXPECT_EQ(*reason, "No program on this system is set to open it.");
    } else {
      EXPECT_FALSE(reason);
    }
    // Without this the second round would find the first round's file and stop waiting too early.
    std::filesystem::remove(bin / "asked");
  }
  setenv("PATH", keptPath.c_str(), 1);
  std::error_code ignored;
  std::filesystem::remove_all(bin, ignored);
}

// The examples the manual names: the working folder's, the installed ones,
// the package's documentation copy, the source tree's; the first that holds
// the file wins.
TEST(ShippedFiles, ExamplesAreFoundInTheirOrderOfPlaces) {
  const auto root = MakeUniqueFolder("zova-shipped-examples");
  const auto before = std::filesystem::current_path();
  std::filesystem::create_directories(root / "work");
  std::filesystem::current_path(root / "work");
  ShippedFilesOverride program((root / "bin").string(), (root / "source" / "examples").string());
  // Listed in the order of the search. The two share folders lie beside the program's bin folder,
  // under the same root.
  const std::filesystem::path places[] = {root / "work" / "examples", root / "share" / "zova" / "examples",
                                          root / "share" / "doc" / "zova" / "examples", root / "source" / "examples"};
  for (const auto& place : places) {
    std::filesystem::create_directories(place);
    std::ofstream(place / "soliton.zov") << "64\n";
  }
  // All four places hold the file at first. Removing the one just found uncovers the next, so each
  // pass proves one step of the order.
  for (const auto& place : places) {
    EXPECT_EQ(FindExample("examples/soliton.zov"), (place / "soliton.zov").string());
    std::filesystem::remove(place / "soliton.zov");
  }
  EXPECT_EQ(FindExample("examples/soliton.zov"), std::nullopt);
  EXPECT_EQ(FindExample("soliton.zov"), std::nullopt) << "only names of the examples folder";
  std::filesystem::current_path(before);
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}

// Built, the program finds the examples beside its bin/ folder, where the
// build links the source tree's: no path of the tree is compiled in.
TEST(ShippedFiles, TheBuildTreesExamplesAreFoundBesideItsProgramFolder) {
  const auto work = MakeUniqueFolder("zova-shipped-built");
  const auto before = std::filesystem::current_path();
  // The new folder is empty, so no examples folder of the working folder can answer first.
  std::filesystem::current_path(work);
  const std::filesystem::path program = QCoreApplication::applicationDirPath().toStdString();
  const auto found = FindExample("examples/fundamental-soliton.zov");
  // Put back before the assertion, which would leave the test at once if nothing was found.
  std::filesystem::current_path(before);
  std::filesystem::remove_all(work);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(*found, (program.parent_path() / "examples" / "fundamental-soliton.zov").string());
  // The path found differs from the source tree's, but equivalent follows links and compares the
  // files themselves.
  EXPECT_TRUE(std::filesystem::equivalent(*found, std::string(ZOVA_SOURCE_DIR) + "/examples/fundamental-soliton.zov"));
}

TEST(WorkingFolder, FollowsTheCurrentFolderAndTellsWhatExists) {
  const auto before = std::filesystem::current_path();
  const auto folder = MakeUniqueFolder("zova-working-folder-test");
  std::filesystem::current_path(folder);
  // Compared with what the system reports rather than with the folder variable, as the two may be
  // spelled differently when a link is on the way.
  EXPECT_EQ(CurrentWorkingFolder(), std::filesystem::current_path().string());
  const std::string file = JoinPath(CurrentWorkingFolder(), "default.zov");
  EXPECT_EQ(file, std::filesystem::current_path().string() + "/default.zov");
  std::filesystem::remove(file);
  EXPECT_FALSE(FileExists(file));
  std::ofstream(file) << "1\n";
  EXPECT_TRUE(FileExists(file));
  std::filesystem::current_path(before);
  std::filesystem::remove_all(folder);
  // A folder that already ends in a slash does not get a second one.
  EXPECT_EQ(JoinPath("/", "x"), "/x");
  EXPECT_EQ(JoinPath("/home/u/", "documentation/information.pdf"), "/home/u/documentation/information.pdf");
}
