// zova-run: the headless runner of ZOVA.
#include <QCoreApplication>

#include "cli/HeadlessRun.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("zova-run");
  QCoreApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION_TEXT));
  return RunHeadless(QCoreApplication::arguments());
}
