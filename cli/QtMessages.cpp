#include "cli/QtMessages.h"

#include <QString>
#include <QtGlobal>

#include <cstring>

#include "cli/ConsoleReporter.h"

namespace {

// Warnings of Qt's platform layer: its logging categories ("qt.qpa.fonts",
// "qt.qpa.plugin", ...) and the standard paths' environment notes.
bool IsPlatformChatter(const QMessageLogContext& context, const QString& text) {
  const char* category = context.category != nullptr ? context.category : "";
  return std::strncmp(category, "qt.", 3) == 0 || text.startsWith(QStringLiteral("QStandardPaths: "));
}

void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  switch (type) {
    case QtDebugMsg:
    case QtInfoMsg:
      return;
    case QtWarningMsg:
      if (IsPlatformChatter(context, text)) return;
      PrintWarning("Qt: " + text.toStdString());
      return;
    case QtCriticalMsg:
    case QtFatalMsg:  // Qt ends the process after a fatal message
      PrintError("Qt: " + text.toStdString());
      return;
  }
}

}  // namespace

void InstallQuietQtMessages() { qInstallMessageHandler(Handle); }
