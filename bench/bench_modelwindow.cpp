// The model window on the supercontinuum benchmark's results file (8192
// samples x 200 traces, 45 MB): opening it (read in the child process) and
// painting both maps into the window's back buffer, under 1 s; a cursor
// move (the read-out) and a zoom's repaint, under 30 ms a frame
// ("frame_percent": per cent of 30 ms); the spectrogram at a new distance
// and a cursor move over it. And the live view of a run made in
// the window: the benchmark's run file run with its maps filled and painted
// as the traces come, against the same run without them ("live_percent":
// how much longer the run takes with the live view, at most 5;
// "paint_percent": the paints' time over the run's, what they would cost a
// run that shared one core with them).
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QCoreApplication>

#include "modelwindow/ModelRunController.h"
#include "modelwindow/ModelView.h"
#include "modelwindow/RunDocument.h"
#include "platform/WindowBackBuffer.h"
#include "tests/support/UniqueFolder.h"

namespace {

std::string g_results;  // the benchmark's results file

void PaintMaps(WindowBackBuffer& buffer, ModelDocument& document, const ModelViewState& state, double ratio) {
  buffer.Fit(QSize(1170, 500), ratio);
  buffer.Erase(Rgb{255, 255, 255});
  buffer.Paint([&](Canvas& canvas) { PaintModelView(canvas, document, state, ratio); });
  benchmark::DoNotOptimize(buffer.Screen().constBits());
}

void FramePercent(benchmark::State& state, std::chrono::steady_clock::time_point start, double frame) {
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  state.counters["frame_percent"] =
      100.0 * elapsed.count() / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1)) / frame;
}

void BM_OpenAndShowMaps(benchmark::State& state) {
  const double ratio = static_cast<double>(state.range(0));
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    ModelDocument document;
    if (OpenModelDocument(g_results, document)) {
      state.SkipWithError("the results file could not be read");
      return;
    }
    WindowBackBuffer buffer;
    PaintMaps(buffer, document, ModelViewState{}, ratio);
  }
  FramePercent(state, start, 1.0);  // per cent of the second it may take
}

void BM_CursorMove(benchmark::State& state) {
  ModelDocument document;
  if (OpenModelDocument(g_results, document)) return state.SkipWithError("the results file could not be read");
  const ModelViewState view;
  int x = 100;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const auto point = PointOfView(document, view, 1170, 500, x, 200);
    if (point) benchmark::DoNotOptimize(ReadoutText(document, *point));
    x = x < 1000 ? x + 7 : 100;
  }
  FramePercent(state, start, 0.03);
}

void BM_ZoomFrame(benchmark::State& state) {
  const double ratio = static_cast<double>(state.range(0));
  ModelDocument document;
  if (OpenModelDocument(g_results, document)) return state.SkipWithError("the results file could not be read");
  WindowBackBuffer buffer;
  ModelViewState view;
  int step = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    ResetZoom(view);
    ZoomToDrag(document, view, 1170, 500, 120 + step % 50, 300 + step % 50, 200);
    PaintMaps(buffer, document, view, ratio);
    ++step;
  }
  FramePercent(state, start, 0.03);
}

// The spectrogram view at a distance not shown before: its spectrogram
// made (8192 samples, the input pulse as the gate) and painted
// ("frame_percent": per cent of 30 ms).
void BM_SpectrogramAtANewDistance(benchmark::State& state) {
  ModelDocument document;
  if (OpenModelDocument(g_results, document)) return state.SkipWithError("the results file could not be read");
  WindowBackBuffer buffer;
  ModelViewState view;
  view.kind = ModelViewKind::spectrogram;
  int trace = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    view.trace = 100 + trace++ % 100;
    PaintMaps(buffer, document, view, 1.0);
  }
  FramePercent(state, start, 0.03);
}

// A cursor move over the spectrogram shown (its map is kept).
void BM_SpectrogramCursorMove(benchmark::State& state) {
  ModelDocument document;
  if (OpenModelDocument(g_results, document)) return state.SkipWithError("the results file could not be read");
  ModelViewState view;
  view.kind = ModelViewKind::spectrogram;
  int x = 100;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const auto point = PointOfView(document, view, 1170, 500, x, 200);
    if (point) benchmark::DoNotOptimize(ReadoutText(document, *point));
    x = x < 1000 ? x + 7 : 100;
  }
  FramePercent(state, start, 0.03);
}

// One run of the document's run file to its end; live: the maps are filled
// as it goes and painted (as the window's view paints them) each time they gain traces.
// painting: the seconds the paints took (the window's thread's share).
double TimedRun(ModelDocument& document, bool live, WindowBackBuffer& buffer, double& painting) {
  ModelRunController run(document);
  run.SetLiveView(live);
  const ModelViewState view;
  if (live)
    QObject::connect(&run, &ModelRunController::traced, &run, [&] {
      const auto from = std::chrono::steady_clock::now();
      PaintMaps(buffer, document, view, 1.0);
      painting += std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    });
  const auto start = std::chrono::steady_clock::now();
  if (run.Start()) return -1.0;
  while (run.Running()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return run.CurrentPhase() == ModelRunController::Phase::finished ? elapsed.count() : -1.0;
}

void BM_LiveViewCost(benchmark::State& state) {
  ModelDocument document;
  if (OpenModelDocument(std::string(ZOVA_EXAMPLES_DIR) + "/supercontinuum-benchmark.toml", document))
    return state.SkipWithError("the run file could not be read");
  WindowBackBuffer buffer;
  double plain = 0.0, live = 0.0, painting = 0.0;
  bool liveFirst = false;
  for (auto _ : state) {
    // In turns, so that a machine getting busier weighs on both alike.
    const double a = TimedRun(document, liveFirst, buffer, painting);
    const double b = TimedRun(document, !liveFirst, buffer, painting);
    if (a < 0 || b < 0) return state.SkipWithError("the run did not finish");
    (liveFirst ? live : plain) += a;
    (liveFirst ? plain : live) += b;
    liveFirst = !liveFirst;
  }
  state.counters["plain_s"] = plain / static_cast<double>(state.iterations());
  state.counters["live_s"] = live / static_cast<double>(state.iterations());
  state.counters["live_percent"] = 100.0 * (live / plain - 1.0);
  // What the paints would add to a run that had to share one core with them.
  state.counters["paint_percent"] = 100.0 * painting / live;
}

BENCHMARK(BM_OpenAndShowMaps)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CursorMove)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZoomFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpectrogramAtANewDistance)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpectrogramCursorMove)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LiveViewCost)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // fonts need the application's font database
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const std::filesystem::path folder = MakeUniqueFolder("zova-bench-modelwindow");
  g_results = (folder / "supercontinuum.h5").string();
  const std::string command = std::string("'") + ZOVA_RUN_PATH + "' '" + ZOVA_EXAMPLES_DIR +
                              "/supercontinuum-benchmark.toml' --quiet -o '" + g_results + "'";
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "bench_modelwindow: %s failed\n", command.c_str());
    std::filesystem::remove_all(folder);
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(folder);
  return 0;
}
