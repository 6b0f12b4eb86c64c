#include "platform/Documents.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace {
DocumentOpenerOverride* g_override = nullptr;
}

DocumentOpenerOverride::DocumentOpenerOverride(Opener opener)
    : m_opener(std::move(opener)), m_previous(g_override) {
  g_override = this;
}
DocumentOpenerOverride::~DocumentOpenerOverride() { g_override = m_previous; }

void OpenDocument(const std::string& path, DocumentKind kind) {
  if (g_override) {
    g_override->Open(path, kind);
    return;
  }
  // The desktop's handler for the file's type: its web browser for an HTML
  // page, the registered viewer for anything else. Both run as their own
  // processes; a handler that cannot be started is not reported.
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}
