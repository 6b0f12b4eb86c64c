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

// The label as the dialog shows it: the program's labels already end in
// their pattern ("Text File *.txt"); one that does not gets it appended.
QString ShownLabel(const FileFilter& filter) {
  QString label = QString::fromStdString(filter.label);
  const QString pattern = QString::fromStdString(filter.pattern);
  if (!label.contains(pattern)) label += " " + pattern;
  return label.simplified();
}

// "Label (*.zov)" is the form Qt parses. The dialog hides the part in
// brackets, so a label shows once and with its pattern.
QString QtFilter(const FileFilter& filter) {
  return ShownLabel(filter) + " (" + QString::fromStdString(filter.pattern) + ")";
}

// The 1-based index of the file type the dialog has chosen, 0 for none.
// Qt names it as shown, without the part in brackets.
int ChosenFilter(const FileDialogRequest& request, const QString& selected) {
  for (std::size_t i = 0; i < request.filters.size(); ++i)
    if (selected == ShownLabel(request.filters[i]) || selected == QtFilter(request.filters[i]))
      return static_cast<int>(i) + 1;
  return 0;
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

std::string FilterExtension(const FileDialogRequest& request, int filter) {
  const std::string fallback = request.defaultExtension.substr(0, 3);
  if (filter < 1 || filter > static_cast<int>(request.filters.size())) return fallback;
  // The first pattern, when it names one extension ("*.h5", "*.h5;*.hdf5"):
  // "*" or "*.*" names none, and a wildcard inside it no single one.
  const std::string& pattern = request.filters[static_cast<std::size_t>(filter - 1)].pattern;
  const std::string first = pattern.substr(0, pattern.find_first_of("; "));
  if (first.size() < 3 || first.compare(0, 2, "*.") != 0) return fallback;
  const std::string extension = first.substr(2);
  if (extension.find_first_of("*?[]./\\") != std::string::npos) return fallback;
  return extension;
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
  // The dialog appends the chosen type's extension itself, before it asks
  // whether to overwrite, so "run" is confirmed against the existing "run.zov".
  const auto setSuffix = [&dialog, &request](const QString& label) {
    dialog.setDefaultSuffix(QString::fromStdString(FilterExtension(request, ChosenFilter(request, label))));
  };
  setSuffix(dialog.selectedNameFilter());
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, setSuffix);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
  return Remembered(WithDefaultExtension(chosen.front().toStdString(),
                                         FilterExtension(request, ChosenFilter(request, dialog.selectedNameFilter()))));
}
