#include "platform/Documents.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

namespace {
void Report(const DocumentFailure& failed, const std::string& reason) {
  if (failed) failed(reason);
}

// xdg-open's own exit statuses (xdg-utils): 3 no program for the document
// (or a tool it needs) was found, 4 the program it found failed.
std::string OpenerReason(int status) {
  switch (status) {
    case 2: return "The file could not be found by the desktop's opener.";
    case 3: return "No program on this system is set to open it.";
    case 4: return "The program set to open it failed to start.";
    default: {
      std::string reason = "The desktop's opener (xdg-open) ended with status ";
      reason += std::to_string(status);
      reason += '.';
      return reason;
    }
  }
}

// Opens argument (a path, or a file:// address) with the desktop's opener,
// or url without one.
void OpenWithDesktop(const QString& argument, const QUrl& url, const DocumentFailure& failed) {
  // The desktop's handler for the file's type: its web browser for an HTML
  // page, the registered viewer for anything else; both kinds go the same way.
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) {
    if (!QDesktopServices::openUrl(url)) Report(failed, "No program on this system is set to open it.");
    return;
  }
  // Watched, not detached, to hear its status. It has no parent and is not
  // deleted before it ends, so a viewer it became lives on after the program
  // ends (a QProcess that is destroyed kills its process). It writes to our
  // own terminal, never into a pipe that closes with the program.
  auto* process = new QProcess;
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  process->setStandardInputFile(QProcess::nullDevice());
  QObject::connect(process, &QProcess::errorOccurred, process, [process, failed](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    Report(failed, "The desktop's opener (xdg-open) could not be started.");
    process->deleteLater();
  });
  QObject::connect(process, &QProcess::finished, process,
                   [process, failed](int status, QProcess::ExitStatus how) {
                     if (how == QProcess::NormalExit && status != 0) Report(failed, OpenerReason(status));
                     process->deleteLater();
                   });
  process->start(opener, {argument});
}

}  // namespace

void OpenDocument(const std::string& path, DocumentKind kind, DocumentFailure failed) {
  if (DocumentOpenerOverride* opener = DocumentOpenerOverride::Current()) {
    opener->Open(path, kind, failed);
    return;
  }
  const QString file = QString::fromStdString(path);
  OpenWithDesktop(file, QUrl::fromLocalFile(file), failed);
}

std::string DocumentSectionAddress(const std::string& path, const std::string& section) {
  QUrl url = QUrl::fromLocalFile(QString::fromStdString(path));
  url.setFragment(QString::fromStdString(section));
  return url.toString(QUrl::FullyEncoded).toStdString();
}

void OpenDocumentSection(const std::string& path, const std::string& section, DocumentFailure failed) {
  const std::string address = DocumentSectionAddress(path, section);
  if (DocumentOpenerOverride* opener = DocumentOpenerOverride::Current()) {
    opener->Open(address, DocumentKind::webPage, failed);
    return;
  }
  const QString text = QString::fromStdString(address);
  OpenWithDesktop(text, QUrl(text, QUrl::StrictMode), failed);
}
