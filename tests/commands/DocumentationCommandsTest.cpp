// Info > Information (HTML) / (pdf): the document of the working folder at
// the moment of the command, else of the installed or built program, or the
// missing-file message naming the places looked in; and the message when no
// program could open it.
#include <gtest/gtest.h>

#include <QSettings>
#include <QStandardPaths>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/Documents.h"
#include "platform/ShippedFiles.h"
#include "platform/MessageBox.h"
#include "solver/ProgramSettings.h"
#include "solver/SolverCommands.h"
#include "tests/commands/FakeSolverView.h"
#include "tests/commands/TestFolder.h"

namespace {

struct Opened {
  std::string path;
  // The command picks this itself: webPage for the HTML file, document for the PDF.
  DocumentKind kind;
};

// Runs the commands against temporary folders, with the document opener and the message box
// replaced by recorders, so a command leaves its trace either in opened or in messages. The order
// of the members matters: view keeps a reference to values, the opener writes into opened and
// failure, and program takes its paths from install, so each of these must be declared after what
// it uses.
class Documentation : public ::testing::Test {
 protected:
  void SetUp() override {
    // Settings of a test live apart from the user's own, and from those of
    // the other tests that ctest runs at the same time in other processes.
    QStandardPaths::setTestModeEnabled(true);
    // Qt applies a new path only to QSettings objects created afterwards, so this must stay ahead
    // of the first one, on the next line.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(settingsHome.Path()));
    // Without the key the program falls back to its built-in address, which the missing-file tests
    // expect. The temporary object ends with the statement, and its destructor writes the change
    // out.
    QSettings(QStringLiteral("ZOVA"), QStringLiteral("ZOVA")).remove(QStringLiteral("groupWebAddress"));
  }
  void TearDown() override {
    // TearDown runs before the fixture's members are destroyed, so settingsHome is still there to
    // take this change.
    QSettings(QStringLiteral("ZOVA"), QStringLiteral("ZOVA")).remove(QStringLiteral("groupWebAddress"));
  }
  // The page names no pictures, so it counts as a whole copy and cannot be passed over for a
  // missing one.
  static void AddDocuments(const TestFolder& at) {
    std::filesystem::create_directory(at.File("documentation"));
    at.Write("documentation/information.html", "<html></html>");
    at.Write("documentation/information.pdf", "%PDF-1.4");
  }
  // The working folder's file, then the installed program's and the built one's.
  std::string MissingMessage(const std::string& path, const std::string& address) const {
    // Only the file name is carried over to the two further places; the folder part of path
    // belongs to the working folder alone.
    const std::string name = std::filesystem::path(path).filename().string();
    return "\nIt appears that the file \n" + path +
           "\nwas moved or deleted.  Please restore this file by downloading it from our group website\n" + address +
           "\n\nAlso looked for it in:\n" + install.File("share/zova/documentation/" + name) + "\n" +
           install.File("documentation/" + name);
  }

  TestFolder settingsHome;
  SolverValues values;
  // Must follow values, which it refers to and copies into its controls on construction.
  FakeSolverView view{values};
  MessageRecorder messages;
  std::vector<Opened> opened;
  // Lets a test report a failure after the command has returned, as a viewer that starts late
  // would.
  DocumentFailure failure;  // of the last document opened
  // Records the call and starts nothing. The lambda writes through this, so opener is declared
  // after opened and failure and is destroyed before them.
  DocumentOpenerOverride opener{[this](const std::string& path, DocumentKind kind, const DocumentFailure& failed) {
    opened.push_back({path, kind});
    failure = failed;
  }};
  TestFolder folder;
  // A program in install/bin: its installed documents in
  // install/share/zova/documentation, its built ones in install/documentation.
  TestFolder install;
  // Neither folder is created here, so the installed and built places are empty until a test fills
  // them.
  ShippedFilesOverride program{install.File("bin"), install.File("source-examples")};
};

TEST_F(Documentation, MissingFilesAreReportedWithTheirFullPath) {
  // A local of the test, so it is gone before the fixture's folder is destroyed.
  WorkingFolderGuard cwd(folder.Path());
  OnInformationHtml(view);
  OnInformationPdf(view);
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(messages.Messages().size(), 2u);
  const std::string address = BuiltInGroupWebAddress();
  // The messages stand in the order of the commands, HTML first, and each names the full path in
  // the working folder although the command was given none.
  EXPECT_EQ(messages.Messages()[0].text, MissingMessage(folder.Path() + "/documentation/information.html", address));
  EXPECT_EQ(messages.Messages()[1].text, MissingMessage(folder.Path() + "/documentation/information.pdf", address));
  for (const RecordedMessage& message : messages.Messages()) {
    EXPECT_EQ(message.caption, "Windows API Error");
    EXPECT_EQ(message.icon, MessageIcon::exclamation);
  }
}

TEST_F(Documentation, PresentFilesGoToTheBrowserAndTheViewerUnchanged) {
  AddDocuments(folder);
  WorkingFolderGuard cwd(folder.Path());
  OnInformationHtml(view);
  OnInformationPdf(view);
  EXPECT_TRUE(messages.Messages().empty());
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].path, folder.Path() + "/documentation/information.html");
  EXPECT_EQ(opened[0].kind, DocumentKind::webPage);
  EXPECT_EQ(opened[1].path, folder.Path() + "/documentation/information.pdf");
  EXPECT_EQ(opened[1].kind, DocumentKind::document);
}

// Started from the root of a checkout, the working folder holds the source
// of the manual, whose pictures the build makes in its own documentation/.
TEST_F(Documentation, AManualWithoutItsPicturesGivesWayToAWholeCopyFurtherOn) {
  // Each row says which of the two copies has its picture and which copy must then be opened.
  struct Case {
    const char* name;
    bool workingWhole, builtWhole;
    const char* opened;  // the copy's folder: "working" or "built"
  };
  const Case cases[] = {
      {"the source copy of a checkout", false, true, "built"},
      {"a whole copy in the working folder", true, true, "working"},
      {"no whole copy: the first found", false, false, "working"},
  };
  // Only the first picture is relative. The second is a web address and the .png of the link is no
  // picture of the page, so neither may make a copy count as incomplete: the second case opens the
  // working copy with just solver-window.png beside it.
  const std::string page = "<p><img src=\"pictures/solver-window.png\"> <a href=\"https://example.org/x.png\">"
                           "</a><img src=\"https://example.org/logo.png\"></p>";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestFolder working, build;
    // Takes the place of the fixture's program for one pass, so build/documentation is the built
    // place that is searched.
    ShippedFilesOverride built{build.File("bin"), build.File("source-examples")};
    // The pairs hold references, so the files are written into working and build themselves. The
    // first element spells out its type so that the braces of the second can be converted to it.
    for (const auto& [at, whole] : {std::pair<const TestFolder&, bool>{working, c.workingWhole}, {build, c.builtWhole}}) {
      std::filesystem::create_directories(at.File("documentation/pictures"));
      at.Write("documentation/information.html", page);
      if (whole) at.Write("documentation/pictures/solver-window.png", "png");
    }
    WorkingFolderGuard cwd(working.Path());
    // The recorder belongs to the fixture and would otherwise still hold the document of the
    // previous case.
    opened.clear();
    OnInformationHtml(view);
    ASSERT_EQ(opened.size(), 1u);
    // The name is turned into a std::string so that the text is compared and not the pointer. Both
    // branches are the same type of object, so no folder is copied.
    EXPECT_EQ(opened[0].path, (std::string(c.opened) == "built" ? build : working).File("documentation/information.html"));
  }
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(Documentation, TheWorkingFolderIsTakenAtTheMomentOfTheCommand) {
  TestFolder withDocuments;
  // Only this folder gets documents; the fixture's folder stays empty, so the same command must
  // open in one and report in the other.
  AddDocuments(withDocuments);
  {
    WorkingFolderGuard cwd(withDocuments.Path());
    OnInformationPdf(view);
  }
  {
    WorkingFolderGuard cwd(folder.Path());
    OnInformationPdf(view);
  }
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].path, withDocuments.Path() + "/documentation/information.pdf");
  ASSERT_EQ(messages.Messages().size(), 1u);
  // The line break after the path shows that the message names exactly this file, in the second
  // folder and not in the first.
  EXPECT_NE(messages.Messages()[0].text.find(folder.Path() + "/documentation/information.pdf\n"), std::string::npos);
}

TEST_F(Documentation, TheWebAddressIsASettingOfTheProgram) {
  // The temporary object writes the value out when the statement ends, before the command looks
  // for it.
  QSettings(QStringLiteral("ZOVA"), QStringLiteral("ZOVA"))
      .setValue(QStringLiteral("groupWebAddress"), QStringLiteral("https://fibre.example.edu/zova"));
  WorkingFolderGuard cwd(folder.Path());
  OnInformationHtml(view);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text,
            MissingMessage(folder.Path() + "/documentation/information.html", "https://fibre.example.edu/zova"));
}

TEST_F(Documentation, LooksInTheWorkingFolderThenTheInstalledThenTheBuiltDocumentation) {
  WorkingFolderGuard cwd(folder.Path());
  std::filesystem::create_directories(install.File("share/zova/documentation"));
  std::filesystem::create_directories(install.File("documentation"));
  const std::string installed = install.Write("share/zova/documentation/information.html", "<html></html>");
  const std::string built = install.Write("documentation/information.html", "<html></html>");
  AddDocuments(folder);
  const std::string working = folder.File("documentation/information.html");
  // Each pass removes the copy that was just opened, so the next pass has to fall through to the
  // next place: working, then installed, then built.
  for (const std::string& expected : {working, installed, built}) {
    OnInformationHtml(view);
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back().path, expected);
    std::filesystem::remove(expected);
  }
  EXPECT_TRUE(messages.Messages().empty());
  // A folder of that name is no document.
  std::filesystem::create_directory(built);
  OnInformationHtml(view);
  // Still the three documents of the loop: the folder was not handed to the opener. The name was
  // free for it because the last pass had removed the built file.
  EXPECT_EQ(opened.size(), 3u);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, MissingMessage(working, BuiltInGroupWebAddress()));
}

TEST_F(Documentation, NoProgramToOpenTheDocumentIsReportedWithItsName) {
  AddDocuments(folder);
  WorkingFolderGuard cwd(folder.Path());
  OnInformationPdf(view);
  // Stops the test here if no callback was handed over, since the call below needs one.
  ASSERT_TRUE(failure);
  EXPECT_TRUE(messages.Messages().empty()) << "nothing is said while the viewer may still start";
  // The command has long returned, so the callback itself must still know the document's path for
  // the message.
  failure("No program on this system is set to open it.");
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, "No program could open the document\n\r" +
                                             folder.File("documentation/information.pdf") +
                                             "\n\rNo program on this system is set to open it.");
  EXPECT_EQ(messages.Messages()[0].caption, "Error");
}

}  // namespace
