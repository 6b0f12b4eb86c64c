#pragma once
// Opening a file in a model window, from every way in (the command line, a
// drop on any window, the solver window's File menu, the model window's):
// a results file opens in a window of its own titled with its name; a file
// that cannot be read gets a box naming it with the reader's reason and
// nothing else changes; a run file opens in the window's form.
#include <string>

class QWidget;
class CModelWindow;

// from: the window the box stands over (nullptr: none). Returns the new
// window, or nullptr when none opened.
CModelWindow* OpenModelFile(const std::string& path, QWidget* from);
// The file dialog of File > Open Run or Results File, then OpenModelFile.
void ChooseAndOpenModelFile(QWidget* from);
// The one local file of a drop a model window takes (a results or run
// file), or an empty text.
class QMimeData;
std::string DroppedModelFile(const QMimeData* data);

// Makes every other window of the program (the plot windows) take a dropped
// results or run file into a model window too: a filter on the application
// lets each top-level window that takes no drops of its own take these, as
// it is shown. The solver and model windows handle their drops themselves.
class QObject;
void TakeModelFileDropsOnEveryWindow(QObject& application);
