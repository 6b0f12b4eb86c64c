// Makes the pictures of the user manual at build time, with the program's own
// windows: the solver window and the Advanced Options dialog built from their
// templates, runs started by "Run Program" on the start values and on the
// examples, and plot windows opened by "Plot" and painted by the painters.
// The manual names the pictures it holds (documentation/ManualPictureNames.h);
// exactly those are made.
//
//   zova-manual-pictures MANUAL.html EXAMPLES_FOLDER OUTPUT_FOLDER
//
// Runs on Qt's offscreen platform; needs no display. Exit status 0 when every
// picture was written, 1 otherwise (each fault named on standard error).
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "documentation/ManualPictureNames.h"
#include "engine/SimulationResults.h"
#include "modelwindow/CModelWindow.h"
#include "modelwindow/ModelDocument.h"
#include "modelwindow/ModelRunPanel.h"
#include "platform/MessageBox.h"
#include "plot/CPlotterDlg.h"
#include "plotmodel/PlotCommands.h"
#include "plotmodel/PlotSetup.h"
#include "res/ResourceIds.h"
#include "solver/AdvancedOptionsModel.h"
#include "solver/CAdvancedDlg.h"
#include "solver/CSolverDlg.h"
#include "solver/ProgramResults.h"

namespace {

constexpr int kRunTimeoutMs = 120000;

struct PlotBox {
  int control;
  PlotKind kind;
  PlotDomain domain;
};

// The check boxes of "Plotting Options".
constexpr PlotBox kPlotBoxes[] = {
    {res::kControlIoTime, plotInputOutput, domainTime},
    {res::kControlWaterfallTime, plotWaterfall, domainTime},
    {res::kControlSurfaceTime, plotSurface, domainTime},
    {res::kControlAnimatedTime, plotAnimated, domainTime},
    {res::kControlIoFreq, plotInputOutput, domainFrequency},
    {res::kControlWaterfallFreq, plotWaterfall, domainFrequency},
    {res::kControlSurfaceFreq, plotSurface, domainFrequency},
    {res::kControlAnimatedFreq, plotAnimated, domainFrequency},
};

using PlotKey = std::tuple<std::string, int, int>;  // run, kind, domain

struct Job {
  std::string outputFolder;
  // The pictures of each window "Plot" opens: file name and whether zoomed.
  std::multimap<PlotKey, std::pair<std::string, bool>> plots;
  bool wantSolverWindow = false, wantAdvanced = false, wantPlotWindow = false;
  std::set<std::string> named, written;  // file names
  int failures = 0;
};

void Fail(Job& job, const std::string& text) {
  std::fprintf(stderr, "zova-manual-pictures: %s\n", text.c_str());
  ++job.failures;
}

void Save(Job& job, const QImage& image, const std::string& fileName) {
  const std::string path = job.outputFolder + "/" + fileName;
  if (image.isNull() || !image.save(QString::fromStdString(path), "PNG")) Fail(job, "cannot write " + path);
  else job.written.insert(fileName);
}

// Lets pending paints, layouts and posted messages happen.
void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// "Tools / Zoom" and a drag across the samples where some trace rises above
// 1 % of the peak, widened by half that span on each side, over the full
// height (so a surface map keeps every trace), as a user would.
void ZoomOnThePulse(CPlotterDlg& window) {
  const PlotModel& model = window.Model();
  int first = model.m_pointCount, last = -1;
  for (const std::vector<double>& trace : model.m_traces)
    for (int j = 0; j < model.m_pointCount; ++j)
      if (trace[static_cast<size_t>(j)] > 0.01 * model.m_peakIntensity) first = std::min(first, j), last = std::max(last, j);
  if (last < first) return;
  const int margin = (last - first) / 2 + 2;
  first = std::max(0, first - margin);
  last = std::min(model.m_pointCount - 1, last + margin);
  const double span = model.m_pointCount - 1;
  const auto column = [&](int sample) {
    return model.m_plotLeft + static_cast<int>(std::ceil(sample / span * model.m_plotWidth));
  };
  window.Apply(OnZoom(window.Model()));
  window.Apply(OnLButtonDown(window.Model(), column(first), model.m_plotTop));
  window.Apply(OnMouseMove(window.Model(), column(last), model.m_plotTop + model.m_plotHeight, true));
  window.Apply(OnLButtonUp(window.Model(), column(last), model.m_plotTop + model.m_plotHeight));
}

// A plot window over the results, opened as OpenPlotWindow opens one, shown
// offscreen, then its picture taken: the whole window or its client area.
QImage PlotWindowPicture(PlotKind kind, PlotDomain domain, const ResultsStore& results, double t0, QWidget* owner,
                         bool wholeWindow, bool zoomed, const std::string& name, Job& job) {
  auto window = std::make_unique<CPlotterDlg>(owner);
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  const bool time = domain == domainTime;
  const std::vector<PlotMessage> messages =
      SetPlotData(window->Model(), results.sampleCount, results.traceCount,
                  time ? results.timeAxis : results.frequencyAxis, results.traceDistances,
                  time ? results.timeTraces : results.spectrumTraces, t0, domain, kind);
  // The manual shows what a user sees; a warning box would be part of that,
  // so it is named for whoever writes the caption.
  for (const PlotMessage& message : messages)
    std::fprintf(stderr, "zova-manual-pictures: %s: %s: %s\n", name.c_str(), message.caption.c_str(),
                 message.text.c_str());
  if (!window->Model().m_dataReady) {
    Fail(job, name + ": the plot window has no data");
    return {};
  }
  window->Create();
  window->show();
  Settle();
  if (zoomed) {
    ZoomOnThePulse(*window);
    Settle();
  }
  return wholeWindow ? window->grab().toImage() : window->Picture();
}

bool RunProgram(CSolverDlg& solver, const MessageRecorder& recorder, const std::string& run, Job& job) {
  const size_t before = recorder.Messages().size();
  solver.OnRunProgram();
  QElapsedTimer timer;
  timer.start();
  while (solver.IsRunning() && timer.elapsed() < kRunTimeoutMs) QApplication::processEvents(QEventLoop::AllEvents, 20);
  Settle();
  for (size_t i = before; i < recorder.Messages().size(); ++i)
    std::fprintf(stderr, "zova-manual-pictures: run %s: %s: %s\n", run.c_str(),
                 recorder.Messages()[i].caption.c_str(), DisplayText(recorder.Messages()[i].text).c_str());
  if (solver.IsRunning()) {
    Fail(job, "run " + run + " did not end");
    return false;
  }
  // A run that succeeded enables "Plot".
  if (!solver.Form().Control(res::kControlPlot)->isEnabled()) {
    Fail(job, "run " + run + " failed");
    return false;
  }
  return true;
}

// Ticks exactly the boxes of the plots wanted from this run and presses "Plot".
void PlotWanted(CSolverDlg& solver, const std::string& run, const Job& job) {
  for (const PlotBox& box : kPlotBoxes)
    solver.Form().ControlAs<QCheckBox>(box.control)->setChecked(job.plots.count({run, box.kind, box.domain}) > 0);
  solver.OnPlot();
}

// A run file's text with its saved distances at most kModelWindowSaves and
// its tolerance no finer than kModelWindowTolerance: a shorter run of the
// same physics for the model window's pictures.
std::string ShorterRun(const std::string& text) {
  static const std::regex saves(R"(^(\s*saves\s*=\s*)([0-9]+)(.*)$)");
  static const std::regex tolerance(R"(^(\s*tolerance\s*=\s*)([0-9.eE+-]+)(.*)$)");
  std::istringstream in(text);
  std::string out, line;
  while (std::getline(in, line)) {
    std::smatch m;
    if (std::regex_match(line, m, saves) && std::stoi(m[2].str()) > kModelWindowSaves)
      line = m[1].str() + std::to_string(kModelWindowSaves) + m[3].str();
    else if (std::regex_match(line, m, tolerance) && std::stod(m[2].str()) < kModelWindowTolerance)
      line = m[1].str() + "1e-6" + m[3].str();
    out += line + "\n";
  }
  return out;
}

// A whole model window at a screen's size over examples/RUN.toml: its form and
// scales as it opens (form), or a shorter run of it made in the window to its
// end (run). The form shows the file it edits: the example itself, or the
// shorter run's text.
void RunFileWindowPicture(Job& job, const QTemporaryDir& scratch, const std::filesystem::path& examples,
                          const std::string& run, const std::string& view, const std::string& name) {
  std::string path = (examples / (run + ".toml")).string();
  if (view == "run") {
    QFile example(QString::fromStdString(path));
    path = scratch.filePath(QString::fromStdString(run + "-window.toml")).toStdString();
    QFile shorter(QString::fromStdString(path));
    if (!example.open(QIODevice::ReadOnly) || !shorter.open(QIODevice::WriteOnly) ||
        shorter.write(QByteArray::fromStdString(ShorterRun(example.readAll().toStdString()))) < 0) {
      Fail(job, name + ": cannot write a shorter examples/" + run + ".toml");
      return;
    }
  }
  ModelDocument document;
  if (const auto error = OpenModelDocument(path, document)) {
    Fail(job, name + ": " + *error);
    return;
  }
  CModelWindow window(std::move(document));
  window.setAttribute(Qt::WA_DeleteOnClose, false);
  window.resize(1280, 800);
  window.show();
  Settle();
  if (view == "run") {
    ModelRunController& controller = window.RunPanel()->Controller();
    window.OnCommand(res::kCommandRunModel);
    QElapsedTimer waited;
    waited.start();
    while (controller.Running() && waited.elapsed() < kRunTimeoutMs) QApplication::processEvents(QEventLoop::AllEvents, 50);
    Settle();
    if (controller.CurrentPhase() != ModelRunController::Phase::finished) {
      Fail(job, name + ": the run in the model window did not finish" +
                    (controller.Failure().empty() ? std::string() : ": " + controller.Failure()));
      return;
    }
    // The time the run took is this build's: the picture shows a fixed one,
    // so that the manual is the same bytes from build to build.
    for (QProgressBar* bar : window.findChildren<QProgressBar*>())
      bar->setFormat(bar->format().replace(QRegularExpression(QStringLiteral("^Done in [0-9]+(:[0-9]+)+")),
                                           QStringLiteral("Done in 0:01")));
    Settle();
  }
  Save(job, window.grab().toImage(), name);
}

// A whole model window over the results file of a shorter run of examples/RUN.toml.
void ModelWindowPictures(Job& job, const std::string& zovaRun, const std::filesystem::path& examples,
                         const std::vector<std::tuple<std::string, std::string, std::string>>& wanted) {
  QTemporaryDir scratch;
  if (!scratch.isValid()) {
    Fail(job, "cannot make a scratch folder for the model window's runs");
    return;
  }
  std::map<std::string, std::string> resultsOf;  // run: its results file
  for (const auto& [run, view, name] : wanted) {
    if (view == "form" || view == "run") {
      RunFileWindowPicture(job, scratch, examples, run, view, name);
      continue;
    }
    if (!resultsOf.count(run)) {
      QFile example(QString::fromStdString((examples / (run + ".toml")).string()));
      const std::string toml = scratch.filePath(QString::fromStdString(run + ".toml")).toStdString();
      const std::string h5 = scratch.filePath(QString::fromStdString(run + ".h5")).toStdString();
      QFile shorter(QString::fromStdString(toml));
      if (!example.open(QIODevice::ReadOnly) || !shorter.open(QIODevice::WriteOnly) ||
          shorter.write(QByteArray::fromStdString(ShorterRun(example.readAll().toStdString()))) < 0) {
        Fail(job, name + ": cannot write a shorter examples/" + run + ".toml");
        continue;
      }
      shorter.close();
      QProcess process;
      process.setProcessChannelMode(QProcess::ForwardedChannels);
      process.start(QString::fromStdString(zovaRun),
                    {QString::fromStdString(toml), "--quiet", "-o", QString::fromStdString(h5)});
      if (!process.waitForFinished(kRunTimeoutMs) || process.exitStatus() != QProcess::NormalExit ||
          process.exitCode() != 0) {
        Fail(job, name + ": zova-run failed on a shorter examples/" + run + ".toml");
        continue;
      }
      resultsOf[run] = h5;
    }
    ModelDocument document;
    if (const auto error = OpenModelDocument(resultsOf[run], document)) {
      Fail(job, name + ": " + *error);
      continue;
    }
    CModelWindow window(std::move(document));
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.OnCommand(view == "spectrogram" ? res::kCommandViewSpectrogram : res::kCommandViewMaps);
    if (view == "spectrogram") window.resize(760, 560);
    window.show();
    Settle();
    Save(job, window.grab().toImage(), name);
  }
}

// The offscreen platform's notes (no size hints, no runtime folder) say
// nothing about the pictures; everything else Qt says is passed on.
void QuietPlatformNotes(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (message.startsWith(QLatin1String("This plugin does not support")) ||
      message.startsWith(QLatin1String("QStandardPaths:")))
    return;
  std::fprintf(stderr, "%s\n", qPrintable(message));
  if (type == QtFatalMsg) std::abort();
}

}  // namespace

int main(int argc, char** argv) {
  // Pictures need fonts and paint devices, never a screen; and the same
  // platform everywhere, so that a desktop's theme or window manager cannot
  // change them.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(QuietPlatformNotes);
  QApplication app(argc, argv);
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: zova-manual-pictures MANUAL.html EXAMPLES_FOLDER OUTPUT_FOLDER [ZOVA_RUN]\n");
    return 2;
  }
  const std::filesystem::path manualPath = std::filesystem::absolute(argv[1]);
  const std::filesystem::path examples = std::filesystem::absolute(argv[2]);
  Job job;
  job.outputFolder = std::filesystem::absolute(argv[3]).string();

  QFile manual(QString::fromStdString(manualPath.string()));
  if (!manual.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "zova-manual-pictures: cannot read %s\n", manualPath.c_str());
    return 1;
  }
  const std::string html = manual.readAll().toStdString();

  // Which pictures, grouped by run; the start values first, as the program opens.
  std::vector<std::string> runs{kStartValuesRun};
  std::vector<std::pair<std::string, std::string>> spectrograms;  // run file, picture
  std::vector<std::tuple<std::string, std::string, std::string>> modelWindows;  // run file, view, picture
  const std::string prefix = std::string(kManualPictureFolder) + "/";
  for (const std::string& source : ImageSources(html)) {
    const std::string fileName = source.rfind(prefix, 0) == 0 ? source.substr(prefix.size()) : std::string();
    const auto picture = ParseManualPictureName(fileName);
    if (!picture) {
      Fail(job, "the manual names the picture \"" + source + "\", which is none of " + prefix +
                    "{solver-window,advanced-options,plot-window,RUN-KIND-DOMAIN[-zoomed],RUN-spectrogram,"
                    "model-window-RUN-{maps,spectrogram,form,run}}.png");
      continue;
    }
    job.named.insert(fileName);
    switch (picture->subject) {
      case ManualPicture::Subject::solverWindow: job.wantSolverWindow = true; break;
      case ManualPicture::Subject::advancedOptions: job.wantAdvanced = true; break;
      case ManualPicture::Subject::plotWindow: job.wantPlotWindow = true; break;
      case ManualPicture::Subject::plot:
        if (picture->run != kStartValuesRun &&
            !std::filesystem::is_regular_file(examples / (picture->run + ".zov"))) {
          Fail(job, source + ": no example " + (examples / (picture->run + ".zov")).string());
          continue;
        }
        job.plots.insert({{picture->run, picture->kind, picture->domain}, {fileName, picture->zoomed}});
        if (std::find(runs.begin(), runs.end(), picture->run) == runs.end()) runs.push_back(picture->run);
        break;      case ManualPicture::Subject::spectrogram:
        if (!std::filesystem::is_regular_file(examples / (picture->run + ".toml"))) {
          Fail(job, source + ": no example " + (examples / (picture->run + ".toml")).string());
          continue;
        }
        spectrograms.push_back({picture->run, fileName});
        break;
      case ManualPicture::Subject::modelWindow:
        if (!std::filesystem::is_regular_file(examples / (picture->run + ".toml"))) {
          Fail(job, source + ": no example " + (examples / (picture->run + ".toml")).string());
          continue;
        }
        modelWindows.emplace_back(picture->run, picture->view, fileName);
        break;
    }
  }
  if (job.failures > 0) return 1;
  std::filesystem::create_directories(job.outputFolder);

  // The general model's pictures come from zova-run itself, run on the
  // example (no shell: the names are arguments).
  for (const auto& [run, name] : spectrograms) {
    if (argc != 5) {
      Fail(job, name + ": the spectrograms are drawn by zova-run, which was not named");
      continue;
    }
    QProcess zovaRun;
    zovaRun.setProcessChannelMode(QProcess::ForwardedChannels);
    zovaRun.start(QString::fromLocal8Bit(argv[4]),
                  {QString::fromStdString((examples / (run + ".toml")).string()), "--quiet", "--plot",
                   QString::fromStdString("spectrogram@end=" + job.outputFolder + "/" + name)});
    if (!zovaRun.waitForFinished(-1) || zovaRun.exitStatus() != QProcess::NormalExit || zovaRun.exitCode() != 0)
      Fail(job, name + ": zova-run failed on examples/" + run + ".toml");
    else
      job.written.insert(name);
  }

  if (!modelWindows.empty()) {
    if (argc != 5) Fail(job, "the model window's pictures are of zova-run's results files, and zova-run was not named");
    else ModelWindowPictures(job, argv[4], examples, modelWindows);
  }

  // A working folder of its own, so that no default.zov changes the start values.
  QTemporaryDir workingFolder;
  if (!workingFolder.isValid() || !QDir::setCurrent(workingFolder.path())) {
    std::fprintf(stderr, "zova-manual-pictures: cannot make a scratch working folder\n");
    return 1;
  }

  MessageRecorder recorder;  // boxes are printed, never shown
  ProgramResults programResults;  // as the application object holds them
  CSolverDlg solver(programResults);
  std::string currentRun = kStartValuesRun;
  bool runOpening = false;  // the windows "Run Program" opens, not "Plot"
  solver.SetPlotOpener([&](PlotKind kind, PlotDomain domain, const ResultsStore& results, double t0, QWidget* owner) {
    if (runOpening) {
      // The one window the start values open: the whole window as a user meets it.
      if (currentRun == kStartValuesRun && job.wantPlotWindow && kind == plotWaterfall && domain == domainTime)
        Save(job, PlotWindowPicture(kind, domain, results, t0, owner, true, false, "plot-window.png", job), "plot-window.png");
      return;
    }
    const auto [from, to] = job.plots.equal_range({currentRun, kind, domain});
    for (auto wanted = from; wanted != to; ++wanted) {
      const auto& [name, zoomed] = wanted->second;
      Save(job, PlotWindowPicture(kind, domain, results, t0, owner, false, zoomed, name, job), name);
    }
  });
  solver.show();
  Settle();

  for (const std::string& run : runs) {
    currentRun = run;
    if (run != kStartValuesRun) {
      // An example the window cannot read would leave the last run's values.
      const size_t before = recorder.Messages().size();
      solver.LoadParameterFile((examples / (run + ".zov")).string());
      if (recorder.Messages().size() != before) {
        Fail(job, "examples/" + run + ".zov: " + recorder.Messages().back().caption + ": " +
                      DisplayText(recorder.Messages().back().text));
        continue;
      }
    }
    runOpening = true;
    const bool ran = RunProgram(solver, recorder, run, job);
    runOpening = false;
    if (!ran) continue;
    if (run == kStartValuesRun) {
      if (job.wantSolverWindow) Save(job, solver.grab().toImage(), "solver-window.png");
      if (job.wantAdvanced) {
        CAdvancedDlg dialog(&solver);
        static_cast<AdvancedOptionsModel&>(dialog) = AdvancedOptionsFor(solver.Values());
        dialog.show();
        Settle();
        Save(job, dialog.grab().toImage(), "advanced-options.png");
        dialog.hide();
      }
    }
    PlotWanted(solver, run, job);
  }
  // The whole plot window comes from the one window the start values open.
  for (const std::string& name : job.named)
    if (!job.written.count(name)) Fail(job, name + " was not made (does its run open that window?)");
  return job.failures > 0 ? 1 : 0;
}
