// Paint time of each painter for the default results (1024 samples x 50
// traces) and for 2048 x 1000, onto the window's 585 x 465 back buffer, and
// of the repaints that must keep up with the pointer and the animation at a
// device pixel ratio of 1 and of 2.
// The "tick_percent" counter is the paint time in per cent of the 100 ms
// timer tick at which the animation runs and drags are followed.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/Canvas.h"
#include "platform/WindowBackBuffer.h"
#include "platform/VectorPicture.h"
#include "render/FieldPictures.h"
#include "render/PaintPlot.h"
#include "tests/render/PlotFixture.h"

namespace {

constexpr double kTimerTickSeconds = 0.1;

// Measures the loop it is made before and reported after.
class TickShare {
 public:
  void Report(benchmark::State& state) const {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - m_start;
    const double perPaint = elapsed.count() / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["tick_percent"] = 100.0 * perPaint / kTimerTickSeconds;
  }

 private:
  std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

struct Window {
  QImage image{585, 465, QImage::Format_RGB32};
  Window() { image.fill(QColor(239, 239, 239)); }
};

void PaintKind(benchmark::State& state, PlotKind kind) {
  const PlotModel model = MakePulseModel(kind, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  Window window;
  const TickShare share;
  for (auto _ : state) {
    Canvas canvas(window.image);
    PaintPlot(canvas, model);
    benchmark::DoNotOptimize(window.image.constBits());
  }
  share.Report(state);
}

void BM_PaintInputOutput(benchmark::State& state) { PaintKind(state, plotInputOutput); }
void BM_PaintWaterfall(benchmark::State& state) { PaintKind(state, plotWaterfall); }
void BM_PaintSurface(benchmark::State& state) { PaintKind(state, plotSurface); }
void BM_PaintAnimatedStopped(benchmark::State& state) { PaintKind(state, plotAnimated); }

// Dragging turns the angles at every pointer move: each repaint a new view.
void BM_WaterfallDrag(benchmark::State& state) {
  PlotModel model =
      MakePulseModel(plotWaterfall, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  Window window;
  int step = 0;
  const TickShare share;
  for (auto _ : state) {
    model.m_theta = 10.0 + (step * 7) % 80;
    model.m_phi = 5.0 + (step * 3) % 85;
    ++step;
    Canvas canvas(window.image);
    PaintPlot(canvas, model);
    benchmark::DoNotOptimize(window.image.constBits());
  }
  share.Report(state);
}

// A running animation repaints only the plot area, one trace per tick.
void BM_AnimationFrame(benchmark::State& state) {
  PlotModel model =
      MakePulseModel(plotAnimated, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  model.m_animating = true;
  model.m_showGrid = true;
  Window window;
  const TickShare share;
  for (auto _ : state) {
    model.m_frame = (model.m_frame + 1) % model.m_traceCount;
    Canvas canvas(window.image);
    PaintPlot(canvas, model);
    benchmark::DoNotOptimize(window.image.constBits());
  }
  share.Report(state);
}

// The same two repaints as the window makes them through its back buffer at
// a device pixel ratio (third argument, 1 or 2): at 2 each paint is also
// recorded and drawn again, antialiased, at twice the pixels.
void OnScreen(benchmark::State& state, PlotKind kind) {
  PlotModel model = MakePulseModel(kind, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  model.m_animating = kind == plotAnimated;
  model.m_showGrid = true;
  WindowBackBuffer buffer;
  buffer.Fit(QSize(585, 465), static_cast<double>(state.range(2)));
  buffer.Erase(DialogBackgroundColour());
  int step = 0;
  const TickShare share;
  for (auto _ : state) {
    model.m_theta = 10.0 + (step * 7) % 80;
    model.m_phi = 5.0 + (step * 3) % 85;
    model.m_frame = step % model.m_traceCount;
    ++step;
    buffer.Paint([&](Canvas& canvas) { PaintPlot(canvas, model); });
    benchmark::DoNotOptimize(buffer.Screen().constBits());
  }
  share.Report(state);
}
void BM_WaterfallDragOnScreen(benchmark::State& state) { OnScreen(state, plotWaterfall); }
void BM_AnimationFrameOnScreen(benchmark::State& state) { OnScreen(state, plotAnimated); }

// The benchmark's two maps side by side (8192 samples x 200 traces, a
// supercontinuum's grid) in a 1170 x 465 picture, painted at a device pixel
// ratio of 1 or 2 and shown at that ratio; "frame_percent" is the paint in
// per cent of a 30 ms frame, the most a zoom on such a map may take.
void BM_PaintSpectrumAndPulseMaps(benchmark::State& state) {
  const int samples = 8192, traces = 200;
  const double ratio = static_cast<double>(state.range(0));
  FieldPicture spectrum, pulse;
  for (FieldPicture* picture : {&spectrum, &pulse}) {
    const bool spectral = picture == &spectrum;
    for (int k = 0; k < samples; ++k) picture->abscissa.push_back(spectral ? 2000.0 - 0.2 * k : -6.0 + 12.0 * k / samples);
    for (int t = 0; t < traces; ++t) {
      picture->distances.push_back(0.15 * t / (traces - 1));
      std::vector<double>& row = picture->traces.emplace_back();
      for (int k = 0; k < samples; ++k) {
        const double x = (k - samples / 2 - 8 * t) / (50.0 + t);
        row.push_back(std::exp(-x * x) + 1e-6 * (1 + std::cos(0.3 * k)));
      }
    }
  }
  const FieldMapStyle style{ColourMap::inferno, true, ratio};
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const RecordedPaint paint = RecordPaint(
        [&](Canvas& canvas) { PaintSpectrumAndPulseMaps(canvas, spectrum, pulse, style); }, Rgb{255, 255, 255},
        1170, 465);
    const QImage shown = RecordedPaintAtRatio(paint, ratio);
    benchmark::DoNotOptimize(shown.constBits());
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  state.counters["frame_percent"] =
      100.0 * elapsed.count() / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1)) / 0.03;
}
BENCHMARK(BM_PaintSpectrumAndPulseMaps)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

#define ZOVA_PAINT_SIZES ->Args({1024, 50})->Args({2048, 1000})->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_PaintInputOutput) ZOVA_PAINT_SIZES;
BENCHMARK(BM_PaintWaterfall) ZOVA_PAINT_SIZES;
BENCHMARK(BM_PaintSurface) ZOVA_PAINT_SIZES;
BENCHMARK(BM_PaintAnimatedStopped) ZOVA_PAINT_SIZES;
BENCHMARK(BM_WaterfallDrag) ZOVA_PAINT_SIZES;
BENCHMARK(BM_AnimationFrame) ZOVA_PAINT_SIZES;
#define ZOVA_SCREEN_SIZES                                                                                      \
  ->Args({1024, 50, 1})->Args({1024, 50, 2})->Args({2048, 1000, 1})->Args({2048, 1000, 2})                     \
      ->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_WaterfallDragOnScreen) ZOVA_SCREEN_SIZES;
BENCHMARK(BM_AnimationFrameOnScreen) ZOVA_SCREEN_SIZES;

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // fonts need the application's font database
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
