#include "modelwindow/OpenModelWindow.h"

#include <QMimeData>
#include <QUrl>

#include "modelwindow/CModelWindow.h"
#include "modelwindow/ModelDocument.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"

CModelWindow* OpenModelFile(const std::string& path, QWidget* from) {
  if (RoleOfFile(path) == ModelFileRole::runFile) {
    ShowMessageBox(from, RunFileNotYetText(path), "ZOVA", MessageIcon::information);
    return nullptr;
  }
  ModelDocument document;
  if (const auto error = OpenModelDocument(path, document)) {
    // The reader's own text names the file; a quoted path keeps it plain.
    ShowMessageBox(from, "Cannot open the results file \"" + path + "\":\n" + *error, "ZOVA", MessageIcon::error);
    return nullptr;
  }
  auto* window = new CModelWindow(std::move(document));
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

void ChooseAndOpenModelFile(QWidget* from) {
  FileDialogRequest request;
  request.title = "Open Run or Results File";
  request.filters = {{"Results and Run Files *.h5 *.toml", "*.h5 *.toml"},
                     {"HDF5 Results File *.h5", "*.h5"},
                     {"Run File *.toml", "*.toml"}};
  request.fileMustExist = true;
  if (const auto path = RunFileDialog(request)) OpenModelFile(*path, from);
}

std::string DroppedModelFile(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
  const std::string path = urls.front().toLocalFile().toStdString();
  const ModelFileRole role = RoleOfFile(path);
  return role == ModelFileRole::results || role == ModelFileRole::runFile ? path : std::string();
}
