// Where a file dialog opens: the folder of the last file chosen while it
// exists, else the user's documents folder, else home; never the working
// folder (for the installed program, its own data folder).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/FileDialog.h"
#include "tests/support/UniqueFolder.h"

namespace {

namespace fs = std::filesystem;

// A home of its own for the test, with no user-dirs.dirs, so the documents
// folder is HOME/Documents.
class FileDialogFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // One root per test: ctest runs the tests of this file side by side.
    root = MakeUniqueFolder("zova-dialog-folder-" +
                            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(root / "home" / "Documents");
    fs::create_directories(root / "working");
    Keep("HOME", (root / "home").string());
    Keep("XDG_CONFIG_HOME", (root / "home" / ".config").string());
    previousFolder = fs::current_path();
    fs::current_path(root / "working");
  }
  void TearDown() override {
    fs::current_path(previousFolder);
    for (const auto& [name, value] : kept) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  void Keep(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    kept.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name.c_str(), value.c_str(), 1);
  }
  // The folder an open dialog is asked to open in, answering with `answer`.
  std::string AskedFolder(std::optional<std::string> answer, std::string folder = {}) {
    std::string seen;
    FileDialogOverride dialog([&](const FileDialogRequest& request) {
      seen = request.folder;
      return answer;
    });
    FileDialogRequest request;
    request.folder = std::move(folder);
    RunFileDialog(request);
    return seen;
  }

  fs::path root, previousFolder;
  std::vector<std::pair<std::string, std::optional<std::string>>> kept;
};

TEST_F(FileDialogFolder, OpensInTheLastChosenFolderWhileItExistsElseDocumentsElseHome) {
  const std::string documents = (root / "home" / "Documents").string();
  const std::string chosen = (root / "results").string();
  fs::create_directories(chosen);

  // A cancelled dialog remembers nothing; one that chose a file remembers its folder.
  AskedFolder(std::nullopt);
  AskedFolder(chosen + "/run.zov");
  EXPECT_EQ(AskedFolder(std::nullopt), chosen);
  EXPECT_EQ(DefaultDialogFolder(), chosen);

  // A folder the request names wins and is not remembered unless chosen in.
  EXPECT_EQ(AskedFolder(std::nullopt, "/tmp"), "/tmp");
  EXPECT_EQ(DefaultDialogFolder(), chosen);

  fs::remove_all(chosen);
  EXPECT_EQ(DefaultDialogFolder(), documents);
  fs::remove_all(documents);
  EXPECT_EQ(DefaultDialogFolder(), QDir::homePath().toStdString());
  EXPECT_EQ(QDir::homePath().toStdString(), (root / "home").string());
  EXPECT_NE(DefaultDialogFolder(), fs::current_path().string());
}

TEST_F(FileDialogFolder, TheDialogShownOpensInTheDocumentsFolderNotTheWorkingFolder) {
  QString shownIn;
  // Runs inside the dialog's own loop; looks again until the dialog is up.
  std::function<void()> look = [&] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      shownIn = dialog->directory().absolutePath();
      dialog->reject();
    } else {
      QTimer::singleShot(10, look);
    }
  };
  QTimer::singleShot(0, look);
  FileDialogRequest request;
  request.title = "Open ZOVA Parameter File";
  EXPECT_EQ(RunFileDialog(request), std::nullopt);
  EXPECT_EQ(shownIn.toStdString(), (root / "home" / "Documents").string());
  EXPECT_NE(shownIn.toStdString(), fs::current_path().string());
}

}  // namespace
