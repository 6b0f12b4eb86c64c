#include "platform/Documents.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

void OpenDocument(const std::string& path, DocumentKind kind) {
  if (DocumentOpenerOverride* opener = DocumentOpenerOverride::Current()) {
    opener->Open(path, kind);
    return;
  }
  // The desktop's handler for the file's type: its web browser for an HTML
  // page, the registered viewer for anything else. Both run as their own
  // processes; a handler that cannot be started is not reported.
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}
