// Info > Information (HTML) / (pdf): the document of the working folder at
// the moment of the command, or the missing-file message.
#include <gtest/gtest.h>

#include <QSettings>
#include <QStandardPaths>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Documents.h"
#include "platform/MessageBox.h"
#include "solver/ProgramSettings.h"
#include "solver/SolverCommands.h"
#include "tests/commands/FakeSolverView.h"
#include "tests/commands/TestFolder.h"

namespace {

struct Opened {
  std::string path;
  DocumentKind kind;
};

class Documentation : public ::testing::Test {
 protected:
  void SetUp() override {
    // Settings of a test live apart from the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QSettings(QStringLiteral("ZOVA"), QStringLiteral("ZOVA")).remove(QStringLiteral("groupWebAddress"));
  }
  void TearDown() override {
    QSettings(QStringLiteral("ZOVA"), QStringLiteral("ZOVA")).remove(QStringLiteral("groupWebAddress"));
  }
  static void AddDocuments(const TestFolder& at) {
    std::filesystem::create_directory(at.File("documentation"));
    at.Write("documentation/information.html", "<html></html>");
    at.Write("documentation/information.pdf", "%PDF-1.4");
  }
  static std::string MissingMessage(const std::string& path, const std::string& address) {
    return "\nIt appears that the file \n" + path +
           "\nwas moved or deleted.  Please restore this file by downloading it from our group website\n" + address;
  }

  SolverValues values;
  FakeSolverView view{values};
  MessageRecorder messages;
  std::vector<Opened> opened;
  DocumentOpenerOverride opener{[this](const std::string& path, DocumentKind kind) { opened.push_back({path, kind}); }};
  TestFolder folder;
};

TEST_F(Documentation, MissingFilesAreReportedWithTheirFullPath) {
  WorkingFolderGuard cwd(folder.Path());
  OnInformationHtml(view);
  OnInformationPdf(view);
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(messages.Messages().size(), 2u);
  const std::string address = BuiltInGroupWebAddress();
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

TEST_F(Documentation, TheWorkingFolderIsTakenAtTheMomentOfTheCommand) {
  TestFolder withDocuments;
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
  EXPECT_NE(messages.Messages()[0].text.find(folder.Path() + "/documentation/information.pdf\n"), std::string::npos);
}

TEST_F(Documentation, TheWebAddressIsASettingOfTheProgram) {
  QSettings(QStringLiteral("ZOVA"), QStringLiteral("ZOVA"))
      .setValue(QStringLiteral("groupWebAddress"), QStringLiteral("https://fibre.example.edu/zova"));
  WorkingFolderGuard cwd(folder.Path());
  OnInformationHtml(view);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text,
            MissingMessage(folder.Path() + "/documentation/information.html", "https://fibre.example.edu/zova"));
}

}  // namespace
