#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Documents.h"
#include "platform/FileDialog.h"
#include "platform/WorkingFolder.h"
#include "tests/support/UniqueFolder.h"

TEST(WithDefaultExtension, AppendsTheFirstThreeCharactersOnlyWhenTheNameHasNoExtension) {
  struct Case {
    std::string path, extension, expected;
  };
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
  DocumentKind kind = DocumentKind::document;
  DocumentOpenerOverride opener([&](const std::string& p, DocumentKind k) { path = p, kind = k; });
  OpenDocument("/a b/documentation/information.html", DocumentKind::webPage);
  EXPECT_EQ(path, "/a b/documentation/information.html");
  EXPECT_EQ(kind, DocumentKind::webPage);
}

TEST(WorkingFolder, FollowsTheCurrentFolderAndTellsWhatExists) {
  const auto before = std::filesystem::current_path();
  const auto folder = MakeUniqueFolder("zova-working-folder-test");
  std::filesystem::current_path(folder);
  EXPECT_EQ(CurrentWorkingFolder(), std::filesystem::current_path().string());
  const std::string file = JoinPath(CurrentWorkingFolder(), "default.zov");
  EXPECT_EQ(file, std::filesystem::current_path().string() + "/default.zov");
  std::filesystem::remove(file);
  EXPECT_FALSE(FileExists(file));
  std::ofstream(file) << "1\n";
  EXPECT_TRUE(FileExists(file));
  std::filesystem::current_path(before);
  std::filesystem::remove_all(folder);
  EXPECT_EQ(JoinPath("/", "x"), "/x");
  EXPECT_EQ(JoinPath("/home/u/", "documentation/information.pdf"), "/home/u/documentation/information.pdf");
}
