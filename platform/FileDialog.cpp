#include "platform/FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include "platform/MessageBox.h"

namespace {
QString g_lastFolder;  // of the last file chosen in this session

bool IsFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

std::optional<std::string> Remembered(std::optional<std::string> chosen) {
  if (chosen && !chosen->empty()) g_lastFolder = QFileInfo(QString::fromStdString(*chosen)).absolutePath();
  return chosen;
}

// "Label (*.zov)" is the form Qt parses. The dialog hides the part in
// brackets, so a label shows once and with its pattern: the program's labels
// already end in it ("Text File *.txt"); one that does not gets it appended.
QString QtFilter(const FileFilter& filter) {
  QString label = QString::fromStdString(filter.label);
  const QString pattern = QString::fromStdString(filter.pattern);
  if (!label.contains(pattern)) label += " " + pattern;
  return label + " (" + pattern + ")";
}

// Refuses, as the dialog of the system the program was written for does, a
// name in a folder that does not exist: the dialog says so and stays open
// (Qt's own dialog would hand the name on, and saving it would fail later
// with a message that blames another program).
class PathCheckingFileDialog : public QFileDialog {
 public:
  PathCheckingFileDialog(const QString& title, bool pathMustExist)
      : QFileDialog(nullptr, title), m_pathMustExist(pathMustExist) {}

  void accept() override {
    const QStringList chosen = selectedFiles();
    if (m_pathMustExist && !chosen.isEmpty() && !chosen.front().isEmpty()) {
      const QFileInfo file(chosen.front());
      if (!file.isDir() && !QFileInfo(file.absolutePath()).isDir()) {
        ShowMessageBox(this,
                       QDir::toNativeSeparators(file.absolutePath()).toStdString() +
                           "\n\rThe folder does not exist.\n\rCheck the folder's name and try again.",
                       windowTitle().toStdString(), MessageIcon::exclamation);
        return;
      }
    }
    QFileDialog::accept();
  }

 private:
  bool m_pathMustExist;
};
}  // namespace

std::string WithDefaultExtension(const std::string& path, const std::string& defaultExtension) {
  if (defaultExtension.empty() || path.empty()) return path;
  const std::size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || name.find('.') != std::string::npos) return path;
  return path + "." + defaultExtension.substr(0, 3);
}

std::string DefaultDialogFolder() {
  if (IsFolder(g_lastFolder)) return g_lastFolder.toStdString();
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (IsFolder(documents)) return documents.toStdString();
  return QDir::homePath().toStdString();
}

std::optional<std::string> RunFileDialog(const FileDialogRequest& asked) {
  FileDialogRequest request = asked;
  if (request.folder.empty()) request.folder = DefaultDialogFolder();
  if (FileDialogOverride* answer = FileDialogOverride::Current()) return Remembered(answer->Ask(request));

  // No owner window: the dialog stands on its own.
  PathCheckingFileDialog dialog(QString::fromStdString(request.title), request.pathMustExist);
  dialog.setDirectory(QString::fromStdString(request.folder));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  QList<QUrl> sidebar = dialog.sidebarUrls();
  for (const std::string& place : request.places)
    if (IsFolder(QString::fromStdString(place))) sidebar << QUrl::fromLocalFile(QString::fromStdString(place));
  dialog.setSidebarUrls(sidebar);
  dialog.setFileMode(request.save || !request.fileMustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (request.save && !request.overwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite, true);

  QStringList filters;
  for (const FileFilter& filter : request.filters) filters << QtFilter(filter);
  if (!filters.isEmpty()) {
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setNameFilters(filters);
    const int index = request.selectedFilter - 1;
    if (index >= 0 && index < filters.size()) dialog.selectNameFilter(filters[index]);
  }
  // The dialog appends the extension itself, before it asks whether to
  // overwrite, so "run" is confirmed against the existing "run.zov".
  const auto extensionOf = [&](const QString& label) {
    for (const auto& [index, extension] : request.filterExtensions)
      if (index >= 1 && index <= static_cast<int>(request.filters.size()) &&
          QtFilter(request.filters[static_cast<std::size_t>(index - 1)]) == label)
        return extension;
    return request.defaultExtension;
  };
  const auto setSuffix = [&dialog](const std::string& extension) {
    dialog.setDefaultSuffix(QString::fromStdString(extension.substr(0, 3)));
  };
  setSuffix(extensionOf(dialog.selectedNameFilter()));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&](const QString& label) { setSuffix(extensionOf(label)); });
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
  return Remembered(WithDefaultExtension(chosen.front().toStdString(), extensionOf(dialog.selectedNameFilter())));
}
