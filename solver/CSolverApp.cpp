#include "solver/CSolverApp.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include "platform/ShippedFiles.h"

CSolverApp theApp;

namespace {
constexpr int kExitBadCommandLine = 2;

bool IsRunOrResultsFile(const std::string& path) {
  const QString name = QString::fromStdString(path);
  return name.endsWith(QStringLiteral(".h5"), Qt::CaseInsensitive) ||
         name.endsWith(QStringLiteral(".toml"), Qt::CaseInsensitive);
}

CommandLineAnswer Refused(const QString& program, const QString& why) {
  CommandLineAnswer answer;
  answer.start = false;
  answer.exitStatus = kExitBadCommandLine;
  answer.error = QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(program, why).toStdString();
  return answer;
}
}  // namespace

CommandLineAnswer CSolverApp::ParseCommandLine(const QStringList& arguments) {
  m_startFile.reset();
  const QString program = QStringLiteral("zova");

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Simulates how a short optical pulse changes along a single-mode fibre."));
  const QCommandLineOption help = parser.addHelpOption();
  // -V and --version as GNU tools spell them (and as zova-run does); -v as before.
  const QCommandLineOption version({QStringLiteral("V"), QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Displays version information."));
  parser.addOption(version);
  parser.addPositionalArgument(QStringLiteral("FILE"),
                               QStringLiteral("A parameter file (.zov), read at start as Open Parameter File would, "
                                              "or a results file (.h5) or run file (.toml), opened in a model window."),
                               QStringLiteral("[FILE.zov|FILE.h5|FILE.toml]"));
  if (!parser.parse(arguments)) return Refused(program, parser.errorText());

  CommandLineAnswer answer;
  // --help-all, which the parser adds with --help, gets the same text.
  const bool wantsHelp = parser.isSet(help) || parser.isSet(QStringLiteral("help-all"));
  if (wantsHelp || parser.isSet(version)) {
    answer.start = false;
    answer.output = (wantsHelp ? parser.helpText()
                                        : QStringLiteral("%1 %2\n").arg(program, QCoreApplication::applicationVersion()))
                        .toStdString();
    return answer;
  }
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1)
    return Refused(program, QStringLiteral("one file at most, %1 given: %2")
                                .arg(files.size())
                                .arg(files.join(QStringLiteral(", "))));
  // Made absolute now: the name was typed against this working folder. An
  // example named as the manual names them ("examples/NAME.zov") is also
  // found where the program is installed or was built.
  if (files.size() == 1 && !files.front().isEmpty()) {
    m_startFile = QDir::current().absoluteFilePath(files.front()).toStdString();
    if (!QFileInfo::exists(QString::fromStdString(*m_startFile)))
      if (std::optional<std::string> example = FindExample(files.front().toStdString())) m_startFile = *example;
  }
  return answer;
}

bool CSolverApp::InitInstance() {
  // Qt's widgets need neither control containers nor 3-D controls enabled.
  CSolverDlg dlg(m_results);
  dlg.SetPlotOpener(m_plotOpener);
  dlg.SetModelFileOpener(m_modelFileOpener);
  m_pMainWnd = &dlg;
  // The file of the command line is read once the window is up, so that its
  // messages stand over it, as they do for Open Parameter File.
  if (m_startFile) {
    const std::string path = *m_startFile;
    QTimer::singleShot(0, &dlg, [&dlg, path] {
      if (IsRunOrResultsFile(path))
        dlg.OpenRunOrResultsFile(path);
      else
        dlg.LoadParameterFile(path);
    });
  }
  // The window's end has stopped and joined a run still going.
  dlg.DoModal();
  m_pMainWnd = nullptr;
  return false;
}
