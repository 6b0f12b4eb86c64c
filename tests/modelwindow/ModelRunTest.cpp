// A run file run in its model window: to the end (the traces the run layer
// gives when called directly, bit for bit, live and at the end), stopped
// (fewer traces, marked, the window still usable), closed during the run (the
// thread joined), refused with the runner's text (nothing lost), an
// ensemble, and Save Results (zova-run's bytes for the same run).
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QSlider>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "modelwindow/CModelWindow.h"
#include "modelwindow/ModelRunPanel.h"
#include "modelwindow/ProgressBarText.h"
#include "modelwindow/RunDocument.h"
#include "modelwindow/RunFileEditor.h"
#include "modelwindow/RunFileForm.h"
#include "modelwindow/ModelView.h"
#include "model/RunFile.h"
#include "modelwindow/OpenModelWindow.h"
#include "platform/CommandMenu.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "res/ResourceIds.h"
#include "run/GeneralModelRun.h"
#include "tests/cli/ZovaRunSupport.h"

namespace {

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

class ModelRunTest : public ZovaRun {
 protected:
  // Self-phase modulation in normal dispersion on a small grid: a run of a
  // few hundred steps.
  std::string SmallRunFile(const std::string& name = "small.toml", const std::string& extra = "") {
    std::string text = ReadFile(Example("spm-normal-dispersion.toml"));
    text.replace(text.find("samples = 4096"), 14, "samples = 1024");
    text.replace(text.find("traces = 51"), 11, "traces = 21");
    const std::string path = (m_folder / name).string();
    WriteFile(path, text + extra);
    return path;
  }
  // The same at 4096 samples and a tolerance of 1e-11: some 1800 steps,
  // so that a Stop made at once lands long before its end.
  std::string LongRunFile() {
    std::string text = ReadFile(Example("spm-normal-dispersion.toml"));
    text.replace(text.find("traces = 51"), 11, "traces = 21");
    text.replace(text.find("tolerance = 1e-6"), 16, "tolerance = 1e-11");
    const std::string path = (m_folder / "long.toml").string();
    WriteFile(path, text);
    return path;
  }
  CModelWindow* Open(const std::string& path) {
    MessageRecorder messages;
    CModelWindow* window = OpenModelFile(path, nullptr);
    EXPECT_TRUE(messages.Messages().empty());
    return window;
  }
  // The event loop until the run has ended (a guard against a hang, not a
  // measure of speed).
  static void WaitForTheEnd(ModelRunController& run) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (run.Running() && std::chrono::steady_clock::now() < deadline) {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    QApplication::processEvents();
    ASSERT_FALSE(run.Running());
  }
  static ModelResults DirectRun(const std::string& path) {
    const RunFileResult file = ReadRunFile(path);
    EXPECT_TRUE(file.description.has_value()) << file.error;
    return RunGeneralModel(*file.description, GeneralModelRequest{}, RunObserver{}).results;
  }
  static std::vector<double> Intensity(const std::vector<Complex>& row) {
    std::vector<double> values;
    for (const Complex& a : row) values.push_back(a.re * a.re + a.im * a.im);
    return values;
  }
  void TearDown() override {
    std::vector<QPointer<CModelWindow>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* model = qobject_cast<CModelWindow*>(window)) windows.emplace_back(model);
    for (const QPointer<CModelWindow>& window : windows) delete window.data();
    ZovaRun::TearDown();
  }
};

TEST_F(ModelRunTest, ARunToTheEndShowsTheRunLayersTracesLiveAndAtTheEnd) {
  const std::string path = SmallRunFile();
  CModelWindow* window = Open(path);
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->RunPanel(), nullptr);
  EXPECT_EQ(window->Document().TraceCount(), 0);
  EXPECT_TRUE(window->Menu().IsEnabled(res::kCommandRunModel));
  EXPECT_FALSE(window->Menu().IsEnabled(res::kCommandStopRun));
  const ModelResults direct = DirectRun(path);
  ASSERT_EQ(direct.failure, "");
  ASSERT_EQ(direct.distances.size(), 21u);

  // Every time the maps gain traces, the rows shown so far are the direct run's, bit for bit.
  ModelRunController& run = window->RunPanel()->Controller();
  int checks = 0;
  QObject::connect(&run, &ModelRunController::traced, window, [&] {
    const ModelDocument& document = window->Document();
    for (int r = 0; r < document.TraceCount(); ++r) {
      const std::size_t t = static_cast<std::size_t>(r);
      ASSERT_LT(t, direct.distances.size());
      EXPECT_EQ(document.pulse.distances[t], direct.distances[t]);
      EXPECT_TRUE(SameBits(document.pulse.traces[t], Intensity(direct.fields[t]))) << r;
      EXPECT_TRUE(SameBits(document.spectrum.traces[t], Intensity(direct.spectra[t]))) << r;
    }
    ++checks;
  });
  MessageRecorder messages;
  window->OnCommand(res::kCommandRunModel);
  EXPECT_TRUE(run.Running());
  EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("running")));
  EXPECT_FALSE(window->Menu().IsEnabled(res::kCommandRunModel));
  EXPECT_TRUE(window->Menu().IsEnabled(res::kCommandStopRun));
  WaitForTheEnd(run);
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_GE(checks, 1);
  EXPECT_EQ(run.CurrentPhase(), ModelRunController::Phase::finished);
  // The traces the run layer handed over are the direct call's.
  const ModelResults& made = run.Traces().results;
  // Its progress, frozen at the end: the whole fibre, the run's own step counts.
  EXPECT_EQ(run.Progress().fraction, 1.0);
  EXPECT_EQ(run.Progress().steps, made.stats.steps);
  EXPECT_EQ(run.Progress().rejected, made.stats.rejected);
  ASSERT_EQ(made.fields.size(), direct.fields.size());
  for (std::size_t t = 0; t < made.fields.size(); ++t) {
    ASSERT_EQ(made.fields[t].size(), direct.fields[t].size());
    EXPECT_EQ(std::memcmp(made.fields[t].data(), direct.fields[t].data(), made.fields[t].size() * sizeof(Complex)), 0);
    EXPECT_EQ(std::memcmp(made.spectra[t].data(), direct.spectra[t].data(), made.spectra[t].size() * sizeof(Complex)),
              0);
  }
  EXPECT_EQ(made.stats.steps, direct.stats.steps);
  EXPECT_EQ(window->Document().TraceCount(), 21);
  EXPECT_EQ(window->Document().energy.size(), 21u);
  EXPECT_EQ(window->DistanceSlider().maximum(), 20);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("small.toml[*] \u2014 ZOVA"));
  EXPECT_FALSE(window->isWindowModified());
  EXPECT_EQ(window->RunPanel()->Bar().value(), window->RunPanel()->Bar().maximum());
  EXPECT_TRUE(window->Menu().IsEnabled(res::kCommandViewSpectrum));
  EXPECT_EQ(ModelRunController::RunsAlive(), 0);
}

TEST_F(ModelRunTest, StopKeepsTheTracesMadeSoFarMarksTheWindowAndLeavesItUsable) {
  CModelWindow* window = Open(LongRunFile());
  ASSERT_NE(window, nullptr);
  ModelRunController& run = window->RunPanel()->Controller();
  MessageRecorder messages;
  // Stopped before the event loop turns: the run ends at its first step,
  // with the input trace alone.
  window->OnCommand(res::kCommandRunModel);
  window->OnCommand(res::kCommandStopRun);
  WaitForTheEnd(run);
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_EQ(run.CurrentPhase(), ModelRunController::Phase::stopped);
  const int kept = window->Document().TraceCount();
  EXPECT_GE(kept, 1);
  EXPECT_LT(kept, 21);
  EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("stopped at")));
  EXPECT_TRUE(window->RunPanel()->Status().text().startsWith(QStringLiteral("Stopped")));
  // The rows keep spanning the fibre, so the map shows where the run stopped.
  EXPECT_EQ(window->Document().pulse.rowsTo, 100.0);
  // A stopped run has no results file: a box says so, and no dialog opens.
  FileDialogOverride dialog([](const FileDialogRequest&) -> std::optional<std::string> {
    ADD_FAILURE() << "no dialog for a stopped run";
    return std::nullopt;
  });
  window->OnCommand(res::kCommandSaveResults);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_NE(messages.Messages().front().text.find("stopped"), std::string::npos);
  // The window goes on: another view, and a run again to the end.
  window->OnCommand(res::kCommandViewSpectrum);
  EXPECT_EQ(window->State().kind, ModelViewKind::spectrum);
  window->grab();
  window->OnCommand(res::kCommandRunModel);
  WaitForTheEnd(run);
  EXPECT_EQ(run.CurrentPhase(), ModelRunController::Phase::finished);
  EXPECT_EQ(window->Document().TraceCount(), 21);
  EXPECT_EQ(window->Document().pulse.rowsTo, window->Document().pulse.rowsFrom);
  EXPECT_FALSE(window->windowTitle().contains(QStringLiteral("stopped")));
}

TEST_F(ModelRunTest, CloseDuringARunStopsAndJoinsIt) {
  // Closed at once: Close waits for the run's end within one step.
  CModelWindow* window = Open(LongRunFile());
  ASSERT_NE(window, nullptr);
  QPointer<CModelWindow> watched(window);
  window->show();
  window->OnCommand(res::kCommandRunModel);
  ASSERT_TRUE(window->RunPanel()->Controller().Running());
  EXPECT_TRUE(window->close());
  EXPECT_EQ(ModelRunController::RunsAlive(), 0);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  EXPECT_TRUE(watched.isNull());
}

// Unsaved edits and a run going: Cancel on the question keeps both the
// window and its run; letting the edits go closes it and joins the run.
TEST_F(ModelRunTest, CloseCancelledOverUnsavedEditsLeavesTheRunGoing) {
  CModelWindow* window = Open(LongRunFile());
  ASSERT_NE(window, nullptr);
  QPointer<CModelWindow> watched(window);
  window->show();
  window->Document().runFile->Set({"output", 0, "traces"}, "11");
  window->OnCommand(res::kCommandRunModel);
  ModelRunController& run = window->RunPanel()->Controller();
  ASSERT_TRUE(run.Running());
  MessageRecorder messages;
  messages.SetAnswer(SaveAnswer::cancel);
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(run.Running());
  EXPECT_EQ(ModelRunController::RunsAlive(), 1);  // not stopped and joined
  messages.SetAnswer(SaveAnswer::discard);
  EXPECT_TRUE(window->close());
  EXPECT_EQ(ModelRunController::RunsAlive(), 0);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  EXPECT_TRUE(watched.isNull());
}

TEST_F(ModelRunTest, ARefusedRunShowsTheRunnersTextAndLosesNothing) {
  // Traces the memory cannot hold: the run refuses before it starts, in zova-run's words.
  std::string text = ReadFile(Example("spm-normal-dispersion.toml"));
  text.replace(text.find("samples = 4096"), 14, "samples = 1048576");
  text.replace(text.find("traces = 51"), 11, "traces = 90000");
  const std::string path = (m_folder / "huge.toml").string();
  WriteFile(path, text);
  // With a picture beside the file zova-run keeps every trace, as the window does.
  const std::string runner =
      Run({path, "-o", (m_folder / "huge.h5").string(), "--plot", "output-spectrum=" + (m_folder / "huge.png").string()}).err;
  ASSERT_NE(runner.find("traces of"), std::string::npos) << runner;
  CModelWindow* window = Open(path);
  ASSERT_NE(window, nullptr);
  MessageRecorder messages;
  window->OnCommand(res::kCommandRunModel);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages().front().icon, MessageIcon::error);
  const std::size_t from = runner.find("90000 traces");
  const std::string reason = runner.substr(from, runner.find('\n', from) - from);
  EXPECT_NE(messages.Messages().front().text.find(reason), std::string::npos) << messages.Messages().front().text;
  EXPECT_FALSE(window->RunPanel()->Controller().Running());
  EXPECT_TRUE(window->Menu().IsEnabled(res::kCommandRunModel));
  ASSERT_TRUE(window->Document().description().has_value());
  EXPECT_EQ(window->Document().description()->samples, 1048576);
}

TEST_F(ModelRunTest, AnEnsembleShowsItsShotsThenShotZerosTraces) {
  CModelWindow* window = Open(SmallRunFile("shots.toml", "\n[noise]\nshot_noise = \"one-photon-per-mode\"\nshots = 3\nseed = 7\n"));
  ASSERT_NE(window, nullptr);
  ModelRunController& run = window->RunPanel()->Controller();
  MessageRecorder messages;
  window->OnCommand(res::kCommandRunModel);
  EXPECT_EQ(run.Progress().shots, 3);
  EXPECT_NE(ProgressBarText(run.Progress()).find("of 3 shots"), std::string::npos);
  WaitForTheEnd(run);
  EXPECT_TRUE(messages.Messages().empty());
  ASSERT_EQ(run.CurrentPhase(), ModelRunController::Phase::finished);
  EXPECT_EQ(run.Progress().shotsDone, 3);
  EXPECT_EQ(window->Document().TraceCount(), 21);
  EXPECT_EQ(run.Traces().coherence.meanSpectrum.size(), 1024u);
  // Then its |g12| over the mean spectrum of the shots is shown.
  EXPECT_EQ(window->State().kind, ModelViewKind::coherence);
  EXPECT_TRUE(window->Menu().IsChecked(res::kCommandViewCoherence));
  ASSERT_TRUE(window->Document().coherence.has_value());
  EXPECT_EQ(window->Document().coherence->g12.size(), run.Traces().coherence.g12.size());
  window->grab();
  // Run again as a single shot: no coherence, so the maps show rather than an empty view.
  window->Document().runFile->Set({"noise", 0, "shots"}, "1");
  window->OnCommand(res::kCommandRunModel);
  WaitForTheEnd(run);
  EXPECT_FALSE(window->Document().coherence.has_value());
  EXPECT_FALSE(window->Menu().IsEnabled(res::kCommandViewCoherence));
  EXPECT_EQ(window->State().kind, ModelViewKind::maps);
  EXPECT_TRUE(window->Menu().IsChecked(res::kCommandViewMaps));
  window->grab();
  // A single shot has none.
  CModelWindow* single = Open(SmallRunFile("one.toml"));
  ASSERT_NE(single, nullptr);
  single->OnCommand(res::kCommandRunModel);
  WaitForTheEnd(single->RunPanel()->Controller());
  EXPECT_FALSE(single->Menu().IsEnabled(res::kCommandViewCoherence));
}

TEST_F(ModelRunTest, SaveResultsWritesTheBytesZovaRunWritesForTheSameRun) {
  // One shot, and an ensemble (its coherence kept beside shot 0's traces).
  for (const bool ensemble : {false, true}) {
  SCOPED_TRACE(ensemble ? "ensemble" : "one shot");
  const std::string path = ensemble ? SmallRunFile("shots.toml", "\n[noise]\nshot_noise = \"one-photon-per-mode\"\nshots = 3\nseed = 7\n")
                                    : SmallRunFile();
  // The version the runner writes into the file.
  const std::string version = Run({"--version"}).out;
  ASSERT_EQ(version.rfind("zova-run ", 0), 0u);
  const QString before = QCoreApplication::applicationVersion();
  QCoreApplication::setApplicationVersion(QString::fromStdString(version.substr(9, version.size() - 10)));
  ASSERT_EQ(Run({path, "-o", (m_folder / "runner.h5").string(), "--quiet"}).exitCode, 0);
  CModelWindow* window = Open(path);
  ASSERT_NE(window, nullptr);
  MessageRecorder messages;
  // Before a run there is nothing to save.
  window->OnCommand(res::kCommandSaveResults);
  ASSERT_EQ(messages.Messages().size(), 1u);
  messages.Clear();
  window->OnCommand(res::kCommandRunModel);
  WaitForTheEnd(window->RunPanel()->Controller());
  const std::string saved = (m_folder / (ensemble ? "window-shots.h5" : "window.h5")).string();
  FileDialogOverride dialog([&](const FileDialogRequest& request) {
    EXPECT_EQ(request.title, "Save Results");
    return std::optional<std::string>(saved);
  });
  window->OnCommand(res::kCommandSaveResults);
  QCoreApplication::setApplicationVersion(before);
  EXPECT_TRUE(messages.Messages().empty());
  const std::string runner = ReadFile(m_folder / "runner.h5");
  ASSERT_GT(runner.size(), 100000u);
  EXPECT_TRUE(ReadFile(saved) == runner);
  // The saved file opens as a results file with the run's traces.
  CModelWindow* reopened = Open(saved);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->Document().TraceCount(), 21);
  EXPECT_TRUE(SameBits(reopened->Document().spectrum.traces.back(), window->Document().spectrum.traces.back()));
  EXPECT_TRUE(SameBits(reopened->Document().photonNumber, window->Document().photonNumber));
  EXPECT_EQ(reopened->Document().coherence.has_value(), ensemble);
  }
}

// A run file of the program's own model runs on the program's engine, as in
// zova-run: the same results file, and Stop keeps the traces recorded.
TEST_F(ModelRunTest, TheProgramsOwnModelRunsOnItsEngineAsInZovaRun) {
  std::string text = ReadFile(SmallRunFile());
  text.replace(text.find("tolerance = 1e-6"), 16, "integrator = \"split-step\"\nsteps = 20000");
  const std::string path = (m_folder / "own.toml").string();
  WriteFile(path, text);
  const std::string version = Run({"--version"}).out;
  const QString before = QCoreApplication::applicationVersion();
  QCoreApplication::setApplicationVersion(QString::fromStdString(version.substr(9, version.size() - 10)));
  const Outcome runner = Run({path, "-o", (m_folder / "runner.h5").string()});
  ASSERT_EQ(runner.exitCode, 0);
  ASSERT_NE(runner.err.find("the program's own model: split-step"), std::string::npos);
  CModelWindow* window = Open(path);
  ASSERT_NE(window, nullptr);
  ModelRunController& run = window->RunPanel()->Controller();
  MessageRecorder messages;
  window->OnCommand(res::kCommandRunModel);
  WaitForTheEnd(run);
  EXPECT_TRUE(messages.Messages().empty());
  ASSERT_EQ(run.CurrentPhase(), ModelRunController::Phase::finished);
  EXPECT_EQ(window->Document().TraceCount(), 21);
  EXPECT_EQ(run.Progress().z, 100.0);
  EXPECT_EQ(run.Progress().steps, 20000);
  const std::string saved = (m_folder / "window.h5").string();
  EXPECT_FALSE(run.SaveResults(saved).has_value());
  QCoreApplication::setApplicationVersion(before);
  EXPECT_TRUE(ReadFile(saved) == ReadFile(m_folder / "runner.h5"));
  // Its spectrograms too are those of its results file.
  ASSERT_TRUE(window->Menu().IsEnabled(res::kCommandViewSpectrogram));
  ModelViewState spectrogram;
  spectrogram.kind = ModelViewKind::spectrogram;
  ASSERT_EQ(Run({"--from", saved, "--plot", "spectrogram@end=engine.png", "--size", "585x465", "--colour-map",
                 "inferno", "--ticks", "round", "--quiet"})
                .exitCode,
            0);
  EXPECT_TRUE(ModelViewPicture(const_cast<ModelDocument&>(window->Document()), spectrogram, 585, 465,
                               PictureFormat::png)
                  .toStdString() == ReadFile(m_folder / "engine.png"));
  window->OnCommand(res::kCommandRunModel);
  window->OnCommand(res::kCommandStopRun);
  WaitForTheEnd(run);
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_EQ(run.CurrentPhase(), ModelRunController::Phase::stopped);
  EXPECT_LT(window->Document().TraceCount(), 21);
  EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("stopped")));
}

TEST_F(ModelRunTest, RunAndStopHaveTheirKeysInTheMenu) {
  CModelWindow* window = Open(SmallRunFile());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Menu().Action(res::kCommandRunModel)->shortcut(), QKeySequence(Qt::Key_F5));
  EXPECT_EQ(window->Menu().Action(res::kCommandStopRun)->shortcut(), QKeySequence(Qt::Key_Escape));
  // A results file's window has no run to make.
  ASSERT_EQ(Run({SmallRunFile(), "-o", (m_folder / "r.h5").string(), "--quiet"}).exitCode, 0);
  CModelWindow* results = Open((m_folder / "r.h5").string());
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(results->RunPanel(), nullptr);
  EXPECT_FALSE(results->Menu().IsEnabled(res::kCommandRunModel));
}

// The live path on its own: the traces the observer copies, added one by one
// as the window's timer adds them, make the maps the finished run makes.
TEST_F(ModelRunTest, LiveTracesFillTheMapsAsTheFinishedRunDoes) {
  const RunFileResult file = ReadRunFile(SmallRunFile());
  ASSERT_TRUE(file.description.has_value());
  const RunDescription& run = *file.description;
  LiveTraces live(true);
  const ModelResults results = RunGeneralModel(run, GeneralModelRequest{}, live.Observer()).results;
  FibreModel grid;
  ASSERT_FALSE(BuildFibreModel(run, grid));
  ModelDocument shown, finished;
  BeginLiveDocument(shown, grid, run.fibre.length);
  const std::vector<LiveTrace> traces = live.Take();
  ASSERT_EQ(traces.size(), 21u);
  EXPECT_TRUE(live.Take().empty());
  for (std::size_t t = 0; t < traces.size(); ++t) {
    EXPECT_EQ(traces[t].index, static_cast<int>(t));
    AddLiveTrace(shown, grid, traces[t]);
  }
  FinishedRunDocument(finished, TracesOfModelRun(results), run.fibre.length, false);
  ASSERT_EQ(shown.TraceCount(), finished.TraceCount());
  EXPECT_TRUE(SameBits(shown.spectrum.abscissa, finished.spectrum.abscissa));
  EXPECT_TRUE(SameBits(shown.pulse.abscissa, finished.pulse.abscissa));
  for (std::size_t t = 0; t < traces.size(); ++t) {
    EXPECT_TRUE(SameBits(shown.spectrum.traces[t], finished.spectrum.traces[t])) << t;
    EXPECT_TRUE(SameBits(shown.pulse.traces[t], finished.pulse.traces[t])) << t;
  }
  EXPECT_TRUE(SameBits(shown.energy, finished.energy));
  EXPECT_TRUE(SameBits(shown.photonNumber, finished.photonNumber));
  EXPECT_EQ(shown.spectrumPeak, finished.spectrumPeak);
  // While it runs the rows span the fibre; the finished run's span its traces.
  EXPECT_EQ(shown.spectrum.rowsTo, run.fibre.length);
  EXPECT_EQ(finished.spectrum.rowsTo, finished.spectrum.rowsFrom);
  // Part way (5 of 21 traces, to 20 m of 100 m): the read-out finds the
  // trace under the cursor on the fibre's axis, and no light beyond them.
  ModelDocument partial;
  BeginLiveDocument(partial, grid, run.fibre.length);
  for (std::size_t t = 0; t < 5; ++t) AddLiveTrace(partial, grid, traces[t]);
  const ModelViewState view;
  const FieldMapPair areas = FieldMapPairAreas(1170, 465);
  const int x = (areas.pulse.left + areas.pulse.right) / 2;
  const auto bottom = PointOfView(partial, view, 1170, 465, x, areas.pulse.bottom - 1);
  const auto fifth = PointOfView(partial, view, 1170, 465, x, areas.pulse.bottom - (areas.pulse.bottom - areas.pulse.top) / 5);
  const auto top = PointOfView(partial, view, 1170, 465, x, areas.pulse.top);
  ASSERT_TRUE(bottom && fifth && top);
  EXPECT_EQ(bottom->trace, 0);
  EXPECT_EQ(fifth->trace, 4);
  EXPECT_TRUE(std::isfinite(fifth->decibel));
  EXPECT_GT(top->distance, 90.0);
  EXPECT_FALSE(std::isfinite(top->decibel));
}

std::string Exact(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// After a run made here, "Spectrogram at Distance" is the picture zova-run
// draws from the results file of that run, under the run file's gate.
TEST_F(ModelRunTest, ARunMadeHereHasTheSpectrogramsOfItsResultsFile) {
  struct Case {
    const char* what;
    std::string gate;  // [output] lines
    int trace;         // -1: the output
  };
  const std::vector<Case> cases = {
      {"the input pulse as the gate, at the output", "", -1},
      {"a Gaussian gate, midway", "spectrogram_gate = \"gaussian\"\nspectrogram_gate_fwhm_fs = 3000\n", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = ReadFile(SmallRunFile());
    text.replace(text.find("traces = 21"), 11, "traces = 21\n" + c.gate);
    const std::string path = (m_folder / "gated.toml").string();
    WriteFile(path, text);
    CModelWindow* window = Open(path);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->Menu().IsEnabled(res::kCommandViewSpectrogram));
    ModelRunController& run = window->RunPanel()->Controller();
    window->OnCommand(res::kCommandRunModel);
    WaitForTheEnd(run);
    ASSERT_EQ(run.CurrentPhase(), ModelRunController::Phase::finished);
    ASSERT_TRUE(window->Menu().IsEnabled(res::kCommandViewSpectrogram));
    window->OnCommand(res::kCommandViewSpectrogram);
    EXPECT_EQ(window->State().kind, ModelViewKind::spectrogram);
    const std::string saved = (m_folder / "gated.h5").string();
    ASSERT_FALSE(run.SaveResults(saved).has_value());
    ModelViewState state = window->State();
    state.trace = c.trace;
    const ModelDocument& document = window->Document();
    const std::string at = c.trace < 0 ? "end" : Exact(document.pulse.distances[static_cast<std::size_t>(c.trace)]);
    const Outcome drawn = Run({"--from", saved, "--plot", "spectrogram@" + at + "=runner.png", "--size", "585x465",
                               "--colour-map", "inferno", "--ticks", "round", "--quiet"});
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    const QByteArray picture =
        ModelViewPicture(const_cast<ModelDocument&>(document), state, 585, 465, PictureFormat::png);
    EXPECT_TRUE(picture.toStdString() == ReadFile(m_folder / "runner.png"));
    // The next run empties the traces as it starts; the spectrogram comes back when it ends.
    window->OnCommand(res::kCommandRunModel);
    WaitForTheEnd(run);
    EXPECT_EQ(window->State().kind, ModelViewKind::spectrogram);
    EXPECT_TRUE(ModelViewPicture(const_cast<ModelDocument&>(document), state, 585, 465, PictureFormat::png) == picture);
    delete window;
  }
}

// While a run goes the form shows what runs: read-only, with a note; Save
// Results only for a run made to the end; the title keeps both the run's
// state and the form's unsaved edits.
TEST_F(ModelRunTest, TheFormIsReadOnlyWhileARunGoesAndSaveResultsFollowsTheRun) {
  CModelWindow* window = Open(SmallRunFile());
  ASSERT_NE(window, nullptr);
  CRunFileForm& form = *window->Form();
  auto* traces = qobject_cast<QLineEdit*>(form.Field({"output", 0, "traces"}));
  ASSERT_NE(traces, nullptr);
  ModelRunController& run = window->RunPanel()->Controller();
  EXPECT_FALSE(window->Menu().IsEnabled(res::kCommandSaveResults));
  // Nor is there a picture of an empty view.
  EXPECT_FALSE(window->Menu().IsEnabled(res::kCommandSavePicture));
  EXPECT_FALSE(window->Menu().IsEnabled(res::kCommandCopyPicture));
  EXPECT_TRUE(form.RunningNote().isEmpty());
  MessageRecorder messages;
  window->OnCommand(res::kCommandRunModel);
  EXPECT_TRUE(form.Running());
  EXPECT_FALSE(traces->isEnabled());
  EXPECT_FALSE(form.RunningNote().isEmpty());
  window->OnCommand(res::kCommandStopRun);
  WaitForTheEnd(run);
  ASSERT_EQ(run.CurrentPhase(), ModelRunController::Phase::stopped);
  EXPECT_FALSE(form.Running());
  EXPECT_TRUE(traces->isEnabled());
  EXPECT_TRUE(form.RunningNote().isEmpty());
  EXPECT_FALSE(window->Menu().IsEnabled(res::kCommandSaveResults));
  // The bar says where it stopped, with no time left.
  const QString bar = window->RunPanel()->Bar().format();
  EXPECT_TRUE(bar.startsWith(QStringLiteral("Stopped: "))) << bar.toStdString();
  EXPECT_FALSE(bar.contains(QStringLiteral("left"))) << bar.toStdString();
  // An edit after the stop: the title keeps saying where it stopped, and marks the edit.
  traces->setFocus();
  traces->selectAll();
  QTest::keyClicks(traces, "11");
  EXPECT_EQ(window->Document().runFile->Shown({"output", 0, "traces"}), "11");
  EXPECT_TRUE(window->isWindowModified());
  EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("[*] (stopped at"))) << window->windowTitle().toStdString();
  // The views show the run of the values before the edit, and the status says so.
  EXPECT_TRUE(window->RunPanel()->Status().text().contains(QStringLiteral("the form has changed since")));
  window->OnCommand(res::kCommandRunModel);
  WaitForTheEnd(run);
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_EQ(window->Document().TraceCount(), 11);
  EXPECT_TRUE(window->Menu().IsEnabled(res::kCommandSaveResults));
  EXPECT_TRUE(window->Menu().IsEnabled(res::kCommandSavePicture));
  EXPECT_TRUE(window->Menu().IsEnabled(res::kCommandCopyPicture));
  EXPECT_TRUE(window->isWindowModified());
  EXPECT_FALSE(window->RunPanel()->Status().text().contains(QStringLiteral("changed")));
}

// The form, its scales and the maps open within the screen (1280 x 800 holds them).
TEST_F(ModelRunTest, ARunFilesWindowOpensWithinTheScreen) {
  CModelWindow* window = Open(Example("supercontinuum-benchmark.toml"));
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->screen(), nullptr);
  const QSize screen = window->screen()->availableGeometry().size();
  const QSize least = window->minimumSizeHint();
  EXPECT_LE(least.width(), 1280);
  EXPECT_LE(window->width(), std::max(screen.width(), least.width()));
  EXPECT_LE(window->height(), std::max(screen.height(), least.height()));
  // On a 1280 x 800 screen the scales go below the form, so that the maps
  // keep room for their titles; a wider window has them beside it.
  window->show();
  window->resize(1280, 800);
  QApplication::processEvents();
  ASSERT_NE(window->Form(), nullptr);
  EXPECT_FALSE(window->Form()->ScalesBeside());
  EXPECT_GE(window->View().width(), 700);
  window->resize(1700, 900);
  QApplication::processEvents();
  EXPECT_TRUE(window->Form()->ScalesBeside());
}

// The bar's line from the run layer's progress: a single run's distance and
// steps, an ensemble's shots, the time left only while the run goes and once
// it can be told.
TEST(ProgressBarText, TellsDistanceStepsShotsAndTheTimes) {
  RunProgress line;
  line.z = 0.05;
  line.length = 0.15;
  line.steps = 1234;
  line.rejected = 12;
  line.elapsedSeconds = 2.0;
  line.remainingSeconds = 4.0;
  EXPECT_EQ(ProgressBarText(line), "0.05 of 0.15 m, 1234 steps, 12 rejected, 0:02 elapsed, about 0:04 left");
  // A run that has ended (stopped, failed) has no time left.
  EXPECT_EQ(ProgressBarText(line, false), "0.05 of 0.15 m, 1234 steps, 12 rejected, 0:02 elapsed");
  RunProgress begun;  // nothing done yet: no estimate
  begun.length = 0.15;
  EXPECT_EQ(ProgressBarText(begun), "0 of 0.15 m, 0 steps, 0 rejected, 0:00 elapsed");
  RunProgress ensemble;
  ensemble.shots = 10;
  ensemble.shotsDone = 8;
  ensemble.elapsedSeconds = 9.0;
  ensemble.remainingSeconds = 1.0;
  EXPECT_EQ(ProgressBarText(ensemble), "8 of 10 shots, 0:09 elapsed, about 0:01 left");
}

}  // namespace

TEST_F(ModelRunTest, RunRunsTheFormsValuesAsTheyStandAndNotOnesTheReaderRefuses) {
  CModelWindow* window = Open(SmallRunFile());
  ASSERT_NE(window, nullptr);
  RunFileEditor& form = *window->Document().runFile;
  // An edit not saved yet is what runs.
  form.Set({"output", 0, "traces"}, "11");
  ASSERT_TRUE(form.Modified());
  MessageRecorder messages;
  window->OnCommand(res::kCommandRunModel);
  WaitForTheEnd(window->RunPanel()->Controller());
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_EQ(window->Document().TraceCount(), 11);
  // A value the reader refuses is named in the reader's words, and nothing runs.
  form.Set({"pulse", 0, "fwhm_fs"}, "-3");
  ASSERT_FALSE(form.Error().empty());
  window->OnCommand(res::kCommandRunModel);
  EXPECT_FALSE(window->RunPanel()->Controller().Running());
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_NE(messages.Messages().front().text.find(form.Error()), std::string::npos) << messages.Messages().front().text;
  EXPECT_EQ(window->Document().TraceCount(), 11);
}
