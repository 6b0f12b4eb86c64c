// The desktop program: one application object reads the command line and
// shows the solver window; the program ends when that window ends.
#include <QApplication>
#include <cstdio>

#include "plot/OpenPlotWindow.h"
#include "solver/CSolverApp.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("ZOVA"));
  QApplication::setApplicationVersion(QStringLiteral(ZOVA_VERSION));
  // Wayland matches the windows to zova.desktop by this name. No display
  // name is set: Qt would append it to every caption on X11.
  QApplication::setDesktopFileName(QStringLiteral("zova"));
  // The solver window's end is the program's end, not the last window's.
  QApplication::setQuitOnLastWindowClosed(false);

  const CommandLineAnswer answer = theApp.ParseCommandLine(QApplication::arguments());
  if (!answer.start) {
    std::fputs(answer.output.c_str(), stdout);
    std::fputs(answer.error.c_str(), stderr);
    return answer.exitStatus;
  }
  theApp.SetPlotOpener(&OpenPlotWindow);
  theApp.InitInstance();
  return 0;
}
