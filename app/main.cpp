// The desktop program: one application object shows the solver window; the
// program ends when that window ends.
#include <QApplication>

#include "solver/CSolverApp.h"
#ifdef ZOVA_HAVE_PLOT_WINDOWS
#include "plot/OpenPlotWindow.h"
#endif

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("ZOVA"));
  QApplication::setDesktopFileName(QStringLiteral("zova"));
  // The solver window's end is the program's end, not the last window's.
  QApplication::setQuitOnLastWindowClosed(false);
#ifdef ZOVA_HAVE_PLOT_WINDOWS
  theApp.SetPlotOpener(&OpenPlotWindow);
#endif
  theApp.InitInstance();
  return 0;
}
