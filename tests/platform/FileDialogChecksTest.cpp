// The save dialog shown on the offscreen platform: a name in a folder that
// does not exist is refused and the dialog stays open; the file types show
// each label once, with its pattern; a name typed without an extension gets
// the chosen type's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "tests/support/UniqueFolder.h"
#include "tests/support/WhenDialogShown.h"

namespace {

FileDialogRequest SaveDataLike(const std::filesystem::path& folder) {
  FileDialogRequest request;
  request.save = true;
  request.title = "Save Data As";
  request.filters = {{"Comma Deliminated File *.csv", "*.csv"}, {"Text File *.txt", "*.txt"}, {"Images", "*.png"}};
  // Counted from one: 2 is the text file entry, as the test of the file types shows.
  request.selectedFilter = 2;
  request.defaultExtension = "txt";
  request.pathMustExist = true;
  request.folder = folder.string();
  return request;
}

TEST(SaveDialog, RefusesANameInAMissingFolderAndStaysOpenUntilAGoodOne) {
  const auto folder = MakeUniqueFolder("zova-save-dialog");
  MessageRecorder messages;
  bool stayedOpen = false;
  WhenDialogShown dialogUp([&](QFileDialog& dialog) {
    // Typed into the name field, as a user does (selectFile leaves a field
    // that has the focus alone).
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    if (!name) {
      ADD_FAILURE() << "no name field";
      dialog.reject();
      return;
    }
    name->setText("nope/x.txt");
    static_cast<QDialog&>(dialog).accept();  // as the Save button does
    stayedOpen = dialog.isVisible() && dialog.result() != QDialog::Accepted;
    name->setText("x.txt");
    static_cast<QDialog&>(dialog).accept();
    if (dialog.isVisible()) dialog.reject();  // a test that fails ends all the same
  });
  EXPECT_EQ(RunFileDialog(SaveDataLike(folder)), (folder / "x.txt").string());
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, (folder / "nope").string() +
                                             "\n\rThe folder does not exist.\n\rCheck the folder's name and try again.");
  EXPECT_EQ(messages.Messages()[0].caption, "Save Data As");
  EXPECT_TRUE(messages.Messages()[0].hadOwner) << "over the dialog";
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

TEST(OpenDialog, OffersThePlacesOfTheRequestBesideTheDesktopsOwn) {
  const auto folder = MakeUniqueFolder("zova-open-dialog-places");
  std::filesystem::create_directory(folder / "examples");
  QList<QUrl> places;
  WhenDialogShown dialogUp([&](QFileDialog& dialog) {
    places = dialog.sidebarUrls();
    dialog.reject();
  });
  FileDialogRequest request;
  request.title = "Open ZOVA Parameter File";
  request.places = {(folder / "examples").string(), (folder / "missing").string()};
  EXPECT_EQ(RunFileDialog(request), std::nullopt);
  EXPECT_TRUE(places.contains(QUrl::fromLocalFile(QString::fromStdString((folder / "examples").string()))));
  EXPECT_FALSE(places.contains(QUrl::fromLocalFile(QString::fromStdString((folder / "missing").string()))));
  EXPECT_GT(places.size(), 1) << "the desktop's own places stay";
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

TEST(SaveDialog, ShowsEachFileTypeOnceWithItsPatternAndTheRequestedOneSelected) {
  const auto folder = MakeUniqueFolder("zova-save-dialog-types");
  QStringList shown;
  QString selected;
  WhenDialogShown dialogUp([&](QFileDialog& dialog) {
    if (auto* types = dialog.findChild<QComboBox*>("fileTypeCombo")) {
      for (int i = 0; i < types->count(); ++i) shown << types->itemText(i);
      selected = types->currentText();
    }
    dialog.reject();
  });
  EXPECT_EQ(RunFileDialog(SaveDataLike(folder)), std::nullopt);
  EXPECT_EQ(shown.join(" | ").toStdString(), "Comma Deliminated File *.csv | Text File *.txt | Images *.png");
  EXPECT_EQ(selected.toStdString(), "Text File *.txt");
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

// The dialog keeps its history (the folders visited) in Qt's settings: a
// test's own, never the user's.
TEST(FileDialogHistory, GoesIntoTheSettingsOfTheTestProcessNotTheUsers) {
  const auto folder = MakeUniqueFolder("zova-dialog-history");
  WhenDialogShown dialogUp([](QFileDialog& dialog) { dialog.reject(); });
  FileDialogRequest request;
  request.folder = folder.string();
  EXPECT_EQ(RunFileDialog(request), std::nullopt);

  const QString name = QString::fromStdString(folder.filename().string());
  const auto holdsFolder = [&](const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && QString::fromUtf8(file.readAll()).contains(name);
  };
  const QString kept = QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName();
  EXPECT_TRUE(kept.startsWith(QString::fromStdString(std::filesystem::temp_directory_path().string()))) << kept.toStdString();
  EXPECT_TRUE(holdsFolder(kept)) << kept.toStdString();
  if (const char* home = std::getenv("HOME")) {
    EXPECT_FALSE(holdsFolder(QString::fromUtf8(home) + "/.config/QtProject.conf"));
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

// The file type chosen in the type list as a user does, by the keyboard,
// then the name typed and Save pressed.
TEST(SaveDialog, AppendsTheChosenTypesExtensionToANameTypedWithoutOne) {
  struct Case {
    const char* type;  // as the list shows it
    const char* typed;
    const char* saved;
  };
  const Case cases[] = {
      {"Text File *.txt", "plain", "plain.txt"},         // the preselected type
      {"Comma Deliminated File *.csv", "table", "table.csv"},
      {"HDF5 File *.h5", "typed2", "typed2.h5"},
      {"SVG Image *.svg", "picnoext", "picnoext.svg"},
      {"Any File *", "other", "other.txt"},             // names no extension: the default one
      {"HDF5 File *.h5", "named.dat", "named.dat"},     // an extension typed stays
  };
  const auto folder = MakeUniqueFolder("zova-save-dialog-type");
  FileDialogRequest request = SaveDataLike(folder);
  request.filters = {{"Comma Deliminated File *.csv", "*.csv"},
                     {"Text File *.txt", "*.txt"},
                     {"HDF5 File *.h5", "*.h5"},
                     {"SVG Image *.svg", "*.svg"},
                     {"Any File", "*"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    WhenDialogShown dialogUp([&](QFileDialog& dialog) {
      auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
      if (!name) {
        ADD_FAILURE() << "no name field";
        dialog.reject();
        return;
      }
      EXPECT_TRUE(ChooseFileType(dialog, QString::fromUtf8(c.type)));
      name->setText(QString::fromUtf8(c.typed));
      static_cast<QDialog&>(dialog).accept();
      if (dialog.isVisible()) dialog.reject();
    });
    EXPECT_EQ(RunFileDialog(request), (folder / c.saved).string());
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace
