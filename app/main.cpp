// The desktop program: one application object reads the command line and
// shows the solver window; the program ends when that window ends.
#include <QApplication>
#include <QCoreApplication>
#include <QHashSeed>
#include <cstdio>
#include <optional>

#include "app/DisplayFailure.h"
#include "modelwindow/OpenModelWindow.h"
#include "plot/OpenPlotWindow.h"
#include "solver/CSolverApp.h"

int main(int argc, char** argv) {
  // A plot window's PDF lists its fonts in the order of a hash: one seed for
  // every process, so the same picture is the same bytes.
  QHashSeed::setDeterministicGlobalSeed();
  // The command line is read before any window system is touched, so that
  // --help, --version and a refused argument answer on a terminal without a
  // display.
  CommandLineAnswer answer;
  {
    QCoreApplication parsing(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(ZOVA_VERSION));
    answer = theApp.ParseCommandLine(QCoreApplication::arguments());
  }
  if (!answer.start) {
    std::fputs(answer.output.c_str(), stdout);
    std::fputs(answer.error.c_str(), stderr);
    return answer.exitStatus;
  }

  std::optional<DisplayFailureGuard> noDisplay(std::in_place, "zova");
  QApplication app(argc, argv);
  noDisplay.reset();
  QApplication::setApplicationName(QStringLiteral("ZOVA"));
  QApplication::setApplicationVersion(QStringLiteral(ZOVA_VERSION));
  // Wayland matches the windows to zova.desktop by this name. No display
  // name is set: Qt would append it to every caption on X11.
  QApplication::setDesktopFileName(QStringLiteral("zova"));
  // The solver window's end is the program's end, not the last window's.
  QApplication::setQuitOnLastWindowClosed(false);

  theApp.SetPlotOpener(&OpenPlotWindow);
  theApp.SetModelFileOpener([](const std::string& path, QWidget* from) { OpenModelFile(path, from); });
  TakeModelFileDropsOnEveryWindow(app);
  theApp.InitInstance();
  return 0;
}
