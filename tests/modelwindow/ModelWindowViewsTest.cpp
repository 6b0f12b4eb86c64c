// The model window's spectrogram and coherence views against the pictures
// zova-run writes for the same kind, range, gate and size, and the spectra
// per unit wavelength against the energy they must hold.
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QSlider>
#include <QTest>

#include <cmath>
#include <cstdio>

#include "modelwindow/CModelWindow.h"
#include "modelwindow/ModelSpectrogram.h"
#include "modelwindow/OpenModelWindow.h"
#include "platform/CommandMenu.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "res/ResourceIds.h"
#include "tests/modelwindow/ModelWindowFixture.h"

namespace {

// A second-order soliton over 1 m with shot noise: an ensemble of three
// shots on a small grid, its spectrograms under a Gaussian gate of 300 fs.
constexpr const char* kEnsembleRun = R"([pulse]
shape = "sech"
t0_fs = 100
peak_power_w = 6154
wavelength_nm = 1550

[fibre]
length_m = 1
betas_psk_per_km = [-20]
gamma_per_w_km = 1.3

[raman]
model = "hollenbeck-cantrell"
fraction = 0.18

[grid]
samples = 512
window_ps = 20

[output]
traces = 5
spectrogram_gate = "gaussian"
spectrogram_gate_fwhm_fs = 300
coherence_picture = "run-coherence.png"
spectral_density = "wavelength"

[noise]
shot_noise = "one-photon-per-mode"
seed = 7
shots = 3

[method]
tolerance = 1e-6
)";

class ModelWindowViewsTest : public ModelWindowFixture {
 protected:
  // The ensemble's results file; its run also draws its coherence by
  // [output] coherence_picture and by --plot coherence.
  std::string EnsembleResults() {
    WriteFile(m_folder / "ensemble.toml", kEnsembleRun);
    const Outcome run = Run({"ensemble.toml", "-o", "ensemble.h5", "--quiet", "--plot", "coherence=plot-coherence.png"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return (m_folder / "ensemble.h5").string();
  }
  std::string SpmResults() { return RunFileResults(); }
  CModelWindow* Open(const std::string& path) {
    // A box that could not open the file is recorded, never shown: it would wait for a click.
    MessageRecorder messages;
    CModelWindow* window = OpenModelFile(path, nullptr);
    EXPECT_NE(window, nullptr) << (messages.Messages().empty() ? std::string() : messages.Messages().front().text);
    return window;
  }
  QByteArray Picture(CModelWindow& window, const ModelViewState& state, int width, int height) {
    return ModelViewPicture(const_cast<ModelDocument&>(window.Document()), state, width, height, PictureFormat::png);
  }
};

std::string Exact(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

TEST_F(ModelWindowViewsTest, TheSpectrogramViewIsTheRunnersSpectrogramAtTheChosenDistance) {
  struct Case {
    const char* what;
    std::string file;
    int trace;  // -1: the output
    std::vector<std::string> options;
    ModelViewState state;
    const char* size;
  };
  ModelViewState plain;
  plain.kind = ModelViewKind::spectrogram;
  ModelViewState zoomed = plain;
  zoomed.spectrumFrom = 1520;
  zoomed.spectrumTo = 1600;
  zoomed.decibelRange = 25;
  zoomed.perWavelength = true;
  ModelViewState whiteRed = plain;
  whiteRed.colourMap = ColourMap::whiteRed;
  whiteRed.roundTicks = false;
  const std::string spm = SpmResults(), ensemble = EnsembleResults();
  const std::vector<Case> cases = {
      {"the input as the gate, at the output", spm, -1, {"--colour-map", "inferno", "--ticks", "round"}, plain,
       "585x465"},
      {"the input as the gate, midway, white-red", spm, 25, {"--colour-map", "white-red", "--ticks", "quarters"},
       whiteRed, "800x500"},
      {"the file's Gaussian gate, zoomed, per nm", ensemble, 2,
       {"--colour-map", "inferno", "--ticks", "round", "--lambda-range", "1520:1600", "--db-range", "25",
        "--spectral-density", "wavelength"},
       zoomed, "1170x930"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CModelWindow* window = Open(c.file);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->Menu().IsEnabled(res::kCommandViewSpectrogram));
    ModelViewState state = c.state;
    state.trace = c.trace;
    const int trace = ShownTrace(window->Document(), state);
    const std::string at = c.trace < 0 ? "end" : Exact(window->Document().pulse.distances[static_cast<std::size_t>(trace)]);
    std::vector<std::string> arguments = {"--from", c.file, "--plot", "spectrogram@" + at + "=runner.png", "--size",
                                          c.size, "--quiet"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const Outcome drawn = Run(arguments);
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(c.size, "%dx%d", &width, &height), 2);
    EXPECT_TRUE(Picture(*window, state, width, height).toStdString() == ReadFile(m_folder / "runner.png"));
    delete window;
  }
  // Another distance is another spectrogram; the slider's choice is the one drawn.
  CModelWindow* window = Open(spm);
  ASSERT_NE(window, nullptr);
  window->OnCommand(res::kCommandViewSpectrogram);
  EXPECT_EQ(window->State().kind, ModelViewKind::spectrogram);
  const QByteArray output = Picture(*window, window->State(), 585, 465);
  window->DistanceSlider().setValue(10);
  EXPECT_NE(Picture(*window, window->State(), 585, 465), output);
  // The read-out names the wavelength, the delay and the level.
  CModelView& view = window->View();
  window->resize(900, 560);
  QCoreApplication::processEvents();
  const FieldArea area = FieldMapArea(view.width(), view.height());
  const auto point = PointOfView(const_cast<ModelDocument&>(window->Document()), window->State(), view.width(),
                                 view.height(), (area.left + area.right) / 2, (area.top + area.bottom) / 2);
  ASSERT_TRUE(point.has_value());
  EXPECT_EQ(point->map, 2);
  const std::string readout = ReadoutText(window->Document(), *point);
  EXPECT_NE(readout.find(" nm ("), std::string::npos) << readout;
  EXPECT_NE(readout.find(" ps, "), std::string::npos) << readout;
  // A click on it zooms nothing and keeps the distance: its rows are delays.
  EXPECT_EQ(point->trace, 10);
  QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(area.left + 20, area.bottom - 3));
  EXPECT_EQ(window->DistanceSlider().value(), 10);
}

TEST_F(ModelWindowViewsTest, AnEnsemblesCoherenceViewIsTheRunnersCoherencePicture) {
  const std::string ensemble = EnsembleResults();
  CModelWindow* window = Open(ensemble);
  ASSERT_NE(window, nullptr);
  const ModelDocument& document = window->Document();
  ASSERT_TRUE(document.coherence.has_value());
  // |g12| lies within 0 and 1 and is near 1 where the light is (a soliton
  // over a metre keeps its phase against one photon per mode).
  double weighted = 0, weight = 0;
  for (std::size_t k = 0; k < document.coherence->g12.size(); ++k) {
    EXPECT_GE(document.coherence->g12[k], 0.0);
    EXPECT_LE(document.coherence->g12[k], 1.0 + 1e-12);
    weighted += document.coherence->g12[k] * document.coherence->meanSpectrum[k];
    weight += document.coherence->meanSpectrum[k];
  }
  EXPECT_GT(weighted / weight, 0.99);
  // Its spectra per unit wavelength, as its run wrote them and zova-run --from draws them.
  EXPECT_TRUE(window->State().perWavelength);
  EXPECT_TRUE(window->Menu().IsChecked(res::kCommandPerWavelength));
  ASSERT_EQ(Run({"--from", ensemble, "--plot", "spectrum-and-pulse-maps=maps.png"}).exitCode, 0);
  EXPECT_TRUE(Picture(*window, window->State(), 1170, 465).toStdString() == ReadFile(m_folder / "maps.png"));
  window->OnCommand(res::kCommandViewCoherence);
  ASSERT_EQ(window->State().kind, ModelViewKind::coherence);
  // The window, the run's own pictures and the one drawn from the file.
  const std::string own = Picture(*window, window->State(), 585, 465).toStdString();
  ASSERT_EQ(Run({"--from", ensemble, "--plot", "coherence=from.png"}).exitCode, 0);
  EXPECT_TRUE(own == ReadFile(m_folder / "from.png"));
  EXPECT_TRUE(own == ReadFile(m_folder / "plot-coherence.png"));
  EXPECT_TRUE(own == ReadFile(m_folder / "run-coherence.png"));
  // Save Picture at another size writes what zova-run writes at that --size.
  window->PictureSize().setText(QStringLiteral("900x600"));
  FileDialogOverride dialog([&](const FileDialogRequest&) { return (m_folder / "saved.png").string(); });
  window->OnCommand(res::kCommandSavePicture);
  ASSERT_EQ(Run({"--from", ensemble, "--plot", "coherence=large.png", "--size", "900x600"}).exitCode, 0);
  EXPECT_TRUE(ReadFile(m_folder / "saved.png") == ReadFile(m_folder / "large.png"));

  // A single shot's file has no coherence: the view is grayed, and zova-run says why.
  const std::string spm = SpmResults();
  CModelWindow* single = Open(spm);
  ASSERT_NE(single, nullptr);
  EXPECT_FALSE(single->Menu().IsEnabled(res::kCommandViewCoherence));
  const Outcome refused = Run({"--from", spm, "--plot", "coherence=none.png"});
  EXPECT_NE(refused.exitCode, 0);
  EXPECT_NE(refused.err.find("holds no coherence"), std::string::npos) << refused.err;
  const Outcome oneShot = Run({Example("spm-normal-dispersion.toml"), "--plot", "coherence=none.png"});
  EXPECT_NE(oneShot.exitCode, 0);
  EXPECT_NE(oneShot.err.find("the coherence is an ensemble's"), std::string::npos) << oneShot.err;
  // Nor does its picture take the maps' colours.
  const Outcome styled = Run({"--from", ensemble, "--plot", "coherence=none.png", "--colour-map", "magma"});
  EXPECT_EQ(styled.exitCode, 2);
  EXPECT_NE(styled.err.find("--colour-map goes with the maps"), std::string::npos) << styled.err;
  EXPECT_FALSE(fs::exists(m_folder / "none.png"));
}

// Per unit wavelength the spectrum holds the pulse's energy over the
// wavelengths: sum S_lambda |d lambda| = sum |A|^2 dT (Parseval with the
// Jacobian |d omega / d lambda| = 2 pi c / lambda^2).
TEST_F(ModelWindowViewsTest, TheSpectrumPerUnitWavelengthHoldsThePulsesEnergy) {
  CModelWindow* window = Open(SpmResults());
  ASSERT_NE(window, nullptr);
  const ModelDocument& document = window->Document();
  const FieldPicture& perWavelength = SpectrumPerWavelength(document);
  const std::vector<double>& lambda = perWavelength.abscissa;
  for (const std::size_t trace : {std::size_t{0}, perWavelength.traces.size() - 1}) {
    const std::vector<double>& row = perWavelength.traces[trace];
    double sum = 0;
    for (std::size_t k = 1; k + 1 < lambda.size(); ++k)
      sum += row[k] * std::abs(lambda[k + 1] - lambda[k - 1]) / 2;
    EXPECT_NEAR(sum, document.energy[trace], 1e-6 * document.energy[trace]) << "trace " << trace;
  }
}

}  // namespace
