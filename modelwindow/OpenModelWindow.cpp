#include "modelwindow/OpenModelWindow.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include "modelwindow/CModelWindow.h"
#include "modelwindow/ModelDocument.h"
#include "modelwindow/RunDocument.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"

CModelWindow* OpenModelFile(const std::string& path, QWidget* from) {
  ModelDocument document;
  if (RoleOfFile(path) == ModelFileRole::runFile) {
    // The reader's text names the file, the line and the column.
    if (const auto error = OpenRunFileDocument(path, document)) {
      ShowMessageBox(from, "Cannot open the run file:\n" + *error, "ZOVA", MessageIcon::error);
      return nullptr;
    }
  } else if (const auto error = OpenModelDocument(path, document)) {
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

namespace {

// The windows this filter made take drops, by a property of their own.
constexpr const char* kTakesModelFiles = "zovaTakesModelFileDrops";

class ModelFileDrops : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* target, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(target);
    if (!widget) return false;
    // Plain windows only: not a dialog, a menu or a tooltip.
    if (event->type() == QEvent::Show && widget->windowType() == Qt::Window && !widget->acceptDrops()) {
      widget->setAcceptDrops(true);
      widget->setProperty(kTakesModelFiles, true);
      return false;
    }
    if (!widget->property(kTakesModelFiles).toBool()) return false;
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      // Not while a dialog is open over the program.
      if (QApplication::activeModalWidget() || DroppedModelFile(drag->mimeData()).empty()) drag->ignore();
      else drag->acceptProposedAction();
      return true;
    }
    if (event->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      const std::string path = DroppedModelFile(drop->mimeData());
      if (path.empty()) return true;
      drop->acceptProposedAction();
      // Opened after the drop has ended, so that the source is not held
      // waiting on a message box.
      QPointer<QWidget> window(widget);
      QTimer::singleShot(0, widget, [window, path] { OpenModelFile(path, window.data()); });
      return true;
    }
    return false;
  }
};

}  // namespace

void TakeModelFileDropsOnEveryWindow(QObject& application) {
  application.installEventFilter(new ModelFileDrops(&application));
}
