// zova-run: the headless runner of ZOVA.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHashSeed>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "cli/ConsoleReporter.h"
#include "cli/ExitCodes.h"
#include "cli/HeadlessRun.h"
#include "cli/RunFileCommand.h"
#include "cli/QtMessages.h"
#include "cli/RunOptions.h"

int main(int argc, char** argv) {
  // Past a file-size limit (batch schedulers set them) a write should fail
  // and be reported, with the temporary file removed, rather than kill us
  // half way through.
  std::signal(SIGXFSZ, SIG_IGN);
  InstallQuietQtMessages();
  // Qt's PDF writer lists a picture's fonts in the order of a hash: with the
  // process's random seed the same picture came out in two byte orders.
  QHashSeed::setDeterministicGlobalSeed();
  // A run file of the general model (RUN.toml) or --combine.
  if (IsModelCommand(argc, argv)) return RunModelCommand(argc, argv, PROJECT_VERSION_TEXT);
  // The command line is read first, as bytes (names need not be UTF-8), by
  // a parser under a core application of its own: what it asks for decides
  // which application the run needs.
  CommandLineOutcome line;
  {
    QCoreApplication parsing(argc, argv);
    QCoreApplication::setApplicationName("zova-run");
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    line = ReadRunOptions(arguments, PROJECT_VERSION_TEXT);
  }
  if (line.error) {
    PrintError(*line.error);
    return kExitBadInput;
  }
  if (line.answered) return kExitSuccess;

  std::unique_ptr<QCoreApplication> app;
  if (!line.run->plots.empty() || !line.run->fieldPictures.empty()) {
    // Pictures need a QGuiApplication for their fonts, painted off screen:
    // no display is needed or used.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QGuiApplication>(argc, argv);
  } else {
    app = std::make_unique<QCoreApplication>(argc, argv);
  }
  QCoreApplication::setApplicationName("zova-run");
  QCoreApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION_TEXT));
  return RunHeadless(*line.run);
}
