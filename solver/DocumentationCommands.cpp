// Info > Information (HTML) and Info > Information (pdf): the two documents,
// looked up at the moment of the command in the working folder's
// "documentation" first, then where the program is installed or built; a
// copy without its pictures gives way to a whole one.
#include <QPointer>
#include <QWidget>
#include <string>

#include "platform/Documents.h"
#include "platform/MessageBox.h"
#include "platform/ShippedFiles.h"
#include "platform/WorkingFolder.h"
#include "solver/ProgramSettings.h"
#include "solver/SolverCommands.h"
#include "solver/SolverView.h"

namespace {

void OpenDocumentation(SolverView& view, const char* name, DocumentKind kind) {
  const std::vector<std::string> folders = DocumentationFolders();
  const std::optional<std::string> found = FindDocument(folders, name);
  if (!found) {
    // The file of the working folder is the one named; the other places
    // looked in follow, so a user can see where an installed copy belongs.
    // Appended in order (gcc 12 at -O3 warns of an overlapping copy when a
    // text is put in front of a temporary).
    std::string text = "\nIt appears that the file \n";
    text += JoinPath(folders.front(), name);
    text += "\nwas moved or deleted.  Please restore this file by downloading it from our group website\n";
    text += GroupWebAddress();
    if (folders.size() > 1) {
      text += "\n\nAlso looked for it in:";
      for (std::size_t i = 1; i < folders.size(); ++i) {
        text += '\n';
        text += JoinPath(folders[i], name);
      }
    }
    view.ShowMessage(text, "Windows API Error", MessageIcon::exclamation);
    return;
  }
  // The desktop starts the browser or viewer as a process of its own; the
  // program does not wait for it, and hears only when nothing could open it.
  const QPointer<QWidget> owner = view.Widget();
  const std::string path = *found;
  OpenDocument(path, kind, [owner, path](const std::string& reason) {
    std::string text = "No program could open the document\n\r";
    text += path;
    text += "\n\r";
    text += reason;
    ShowMessageBox(owner.data(), text, "Error", MessageIcon::exclamation);
  });
}

}  // namespace

void OnInformationHtml(SolverView& view) { OpenDocumentation(view, "information.html", DocumentKind::webPage); }

void OnInformationPdf(SolverView& view) { OpenDocumentation(view, "information.pdf", DocumentKind::document); }
