// Info > Information (HTML) and Info > Information (pdf): the two documents
// below the working folder, looked up at the moment of the command.
#include <string>

#include "platform/Documents.h"
#include "platform/WorkingFolder.h"
#include "solver/ProgramSettings.h"
#include "solver/SolverCommands.h"
#include "solver/SolverView.h"

namespace {

void OpenDocumentation(SolverView& view, const char* relativePath, DocumentKind kind) {
  const std::string path = JoinPath(CurrentWorkingFolder(), relativePath);
  if (!FileExists(path)) {
    const std::string text = "\nIt appears that the file \n" + path +
                             "\nwas moved or deleted.  Please restore this file by downloading it from our group "
                             "website\n" +
                             GroupWebAddress();
    view.ShowMessage(text, "Windows API Error", MessageIcon::exclamation);
    return;
  }
  // The desktop starts the browser or viewer as a process of its own; the
  // program does not wait for it, nor hear whether it started.
  OpenDocument(path, kind);
}

}  // namespace

void OnInformationHtml(SolverView& view) {
  OpenDocumentation(view, "documentation/information.html", DocumentKind::webPage);
}

void OnInformationPdf(SolverView& view) {
  OpenDocumentation(view, "documentation/information.pdf", DocumentKind::document);
}
