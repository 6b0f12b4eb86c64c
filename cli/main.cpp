// zova-run: the headless runner of ZOVA.
#include <QCoreApplication>
#include <QGuiApplication>

#include <csignal>
#include <cstring>
#include <memory>

#include "cli/HeadlessRun.h"
#include "cli/ModelRun.h"

namespace {

// Pictures need a QGuiApplication for their fonts; tables only need the core.
bool AsksForPictures(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--plot", 6) == 0 || std::strncmp(argv[i], "-plot", 5) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file-size limit (batch schedulers set them) a write should fail
  // and be reported, with the temporary file removed, rather than kill us
  // half way through.
  std::signal(SIGXFSZ, SIG_IGN);
  // A run file of the general model (RUN.toml) or --combine.
  if (IsModelCommand(argc, argv)) return RunModelCommand(argc, argv);
  std::unique_ptr<QCoreApplication> app;
  if (AsksForPictures(argc, argv)) {
    // Pictures are painted off screen: no display is needed or used.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QGuiApplication>(argc, argv);
  } else {
    app = std::make_unique<QCoreApplication>(argc, argv);
  }
  QCoreApplication::setApplicationName("zova-run");
  QCoreApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION_TEXT));
  return RunHeadless(QCoreApplication::arguments());
}
