// zova-run's results file and pictures, as a user runs them: -o FILE.h5
// against the text table and the trace schedule, the run repeated from the
// file's parameters, the refusal before a run whose fields would not fit,
// --from on a good and a broken file of either kind of run (a run file's read
// back draws the pictures and the table its run made), and SVG and PDF
// pictures against the PNG; a run file's results file and pictures over
// wavelength and delay, from the general model's integrators and from the
// program's own engine alike.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <QXmlStreamReader>

#include <complex>
#include <cstring>
#include <map>
#include <tuple>

#include "model/ShotSpectrumFile.h"
#include "render/FieldPictures.h"
#include "results/ResultsFile.h"
#include "tests/cli/ZovaRunSupport.h"
#include "tests/support/PictureCompare.h"

namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

const std::vector<std::string> kSmallRun = {"--quiet", "--set", "samples=128", "--set", "steps=100",
                                            "--set", "traces=11", "--set", "distance=0.123456789012345"};

std::vector<std::string> With(std::vector<std::string> arguments, const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// How far a PNG of twice the window's size is, scaled down, from the
// window-sized one: a picture that scales its text and lines with its size
// is the same picture.
double HalvedFractionApart(const fs::path& small, const fs::path& big) {
  QImage windowSized, twice;
  EXPECT_TRUE(windowSized.load(QString::fromStdString(small.string())));
  EXPECT_TRUE(twice.load(QString::fromStdString(big.string())));
  EXPECT_EQ(twice.size(), QSize(1170, 930));
  const QImage halved = twice.scaled(585, 465, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return FractionApart(windowSized.convertToFormat(QImage::Format_RGB32), halved.convertToFormat(QImage::Format_RGB32));
}

// The SVG and PDF beside a PNG of 585 x 465 are the same picture: the SVG
// parses, has the PNG's view box and draws back to its pixels but for
// antialiasing; the PDF is one page of that size at 96 pixels per inch
// (438.75 x 348.75 points). Returns the SVG's text.
std::string ExpectVectorPicturesOfThePng(const fs::path& png, const fs::path& svg, const fs::path& pdf,
                                         double apart) {
  QImage pixels;
  EXPECT_TRUE(pixels.load(QString::fromStdString(png.string())));
  QSvgRenderer renderer(QString::fromStdString(svg.string()));
  EXPECT_TRUE(renderer.isValid());
  EXPECT_EQ(renderer.viewBox(), QRect(0, 0, 585, 465));
  QImage drawn(585, 465, QImage::Format_RGB32);
  drawn.fill(Qt::white);
  QPainter painter(&drawn);
  renderer.render(&painter);
  painter.end();
  EXPECT_LT(FractionApart(pixels.convertToFormat(QImage::Format_RGB32), drawn), apart);

  const std::string document = ReadFile(pdf);
  EXPECT_EQ(document.compare(0, 5, "%PDF-"), 0);
  std::size_t pages = 0;
  for (std::size_t at = document.find("/Type /Page"); at != std::string::npos; at = document.find("/Type /Page", at + 1))
    pages += document.compare(at, 12, "/Type /Pages") != 0;
  EXPECT_EQ(pages, 1u);
  const std::size_t box = document.find("/MediaBox [0 0 ");
  EXPECT_NE(box, std::string::npos);
  double width = 0, height = 0;
  if (box != std::string::npos) std::istringstream(document.substr(box + 15, 40)) >> width >> height;
  EXPECT_NEAR(width, 438.75, 1.0);
  EXPECT_NEAR(height, 348.75, 1.0);
  return ReadFile(svg);
}

}  // namespace

TEST_F(ZovaRun, ResultsFileHoldsTheTableTheScheduleAndRepeatsTheRun) {
  ASSERT_EQ(Run(With(kSmallRun, {"-o", "run.h5"})).exitCode, 0);
  ASSERT_EQ(Run(With(kSmallRun, {"-o", "run.txt"})).exitCode, 0);
  ResultsData data;
  ASSERT_EQ(ReadResultsFile((m_folder / "run.h5").string(), data), std::nullopt);
  const Table table = ParseTable(ReadFile(m_folder / "run.txt"));
  ASSERT_EQ(table.m, 11);
  ASSERT_EQ(data.traces.TraceCount(), 11);
  ASSERT_TRUE(data.traces.HasFields());
  // The text has six digits of what the file holds in full.
  for (int r = 0; r < 11; ++r)
    for (int k = 0; k < 128; ++k) {
      const double full = data.traces.timeIntensityBlock[static_cast<std::size_t>(r * 128 + k)];
      ASSERT_NEAR(table.timeRows[r][k], full, 5e-6 * std::abs(full) + 1e-300) << r << " " << k;
    }
  // Trace r at pass trunc(r * 100 / 10), each pass h = distance / steps.
  const double h = 0.123456789012345 / 100;
  for (int r = 0; r < 11; ++r)
    EXPECT_TRUE(SameBits(data.traces.distances[r], std::trunc(r * (100.0 / 10)) * h)) << r << " " << data.traces.distances[r];
  EXPECT_EQ(data.method, "split-step");
  EXPECT_EQ(data.steps, 100);

  // The file's parameter text gives the same run, bit for bit.
  WriteFile(m_folder / "again.zov", data.parameterFileText);
  ASSERT_EQ(Run({"--quiet", "again.zov", "-o", "again.h5"}).exitCode, 0);
  ResultsData again;
  ASSERT_EQ(ReadResultsFile((m_folder / "again.h5").string(), again), std::nullopt);
  ASSERT_EQ(again.traces.fieldBlock.size(), data.traces.fieldBlock.size());
  for (std::size_t k = 0; k < data.traces.fieldBlock.size(); ++k)
    ASSERT_TRUE(SameBits(again.traces.fieldBlock[k].re, data.traces.fieldBlock[k].re) &&
                SameBits(again.traces.fieldBlock[k].im, data.traces.fieldBlock[k].im))
        << k;
}

TEST_F(ZovaRun, RunWhoseFieldsWouldNotFitIsRefusedBeforeItStarts) {
  const Outcome refused = Run({"--quiet", "--set", "samples=4194304", "--set", "steps=100000", "--set",
                               "traces=100000", "-o", "huge.h5"});
  EXPECT_EQ(refused.exitCode, 3);
  EXPECT_NE(refused.err.find("complex fields of 100000 traces of 4194304 samples"), std::string::npos) << refused.err;
  EXPECT_TRUE(Files().empty());
  const Outcome format = Run(With(kSmallRun, {"--format", "netcdf", "-o", "x"}));
  EXPECT_EQ(format.exitCode, 2);
  EXPECT_NE(format.err.find("--format \"netcdf\": expected text, hdf5 or matlab"), std::string::npos) << format.err;
}

TEST_F(ZovaRun, FromDrawsTheSavedRunAndNothingFromABrokenFile) {
  ASSERT_EQ(Run(With(kSmallRun, {"-o", "run.h5", "--plot", "surface-freq=run.png"})).exitCode, 0);
  const Outcome drawn = Run({"--quiet", "--from", "run.h5", "--plot", "surface-freq=again.png"});
  ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
  EXPECT_EQ(ReadFile(m_folder / "again.png"), ReadFile(m_folder / "run.png"));

  const std::string whole = ReadFile(m_folder / "run.h5");
  WriteFile(m_folder / "cut.h5", whole.substr(0, whole.size() / 3));
  const Outcome cut = Run({"--quiet", "--from", "cut.h5", "--plot", "io-time=cut.png"});
  EXPECT_EQ(cut.exitCode, 2);
  EXPECT_NE(cut.err.find("cut.h5"), std::string::npos) << cut.err;
  EXPECT_NE(cut.err.find("nothing drawn"), std::string::npos) << cut.err;
  EXPECT_FALSE(fs::exists(m_folder / "cut.png"));
  const Outcome mixed = Run({"--from", "run.h5", "--set", "gamma=1", "--plot", "io-time=x.png"});
  EXPECT_EQ(mixed.exitCode, 2);
  EXPECT_NE(mixed.err.find("--set has nothing to change"), std::string::npos) << mixed.err;
}

// Files the fuzzer found to crash inside libhdf5 itself: the read runs in a
// child, so the runner lives to name the file, and draws nothing.
TEST_F(ZovaRun, FromSurvivesAFileThatCrashesTheHdf5Library) {
  for (const auto& entry : fs::directory_iterator(fs::path(ZOVA_SOURCE_DIR) / "fuzz/libhdf5-crashes")) {
    fs::copy_file(entry.path(), m_folder / "sent.h5", fs::copy_options::overwrite_existing);
    const Outcome crashed = Run({"--quiet", "--from", "sent.h5", "--plot", "io-time=out.png"});
    EXPECT_EQ(crashed.exitCode, 2) << entry.path().filename() << crashed.err;
    // Whether libhdf5 crashes on it (then the child's end is reported) or
    // refuses it depends on what it read before: either way the file is
    // named as damaged.
    EXPECT_NE(crashed.err.find("\"sent.h5\": "), std::string::npos) << crashed.err;
    EXPECT_NE(crashed.err.find("damaged"), std::string::npos) << crashed.err;
    EXPECT_NE(crashed.err.find("nothing drawn"), std::string::npos) << crashed.err;
    EXPECT_FALSE(fs::exists(m_folder / "out.png"));
  }
}

TEST_F(ZovaRun, SvgAndPdfPicturesHaveTheGeometryOfThePng) {
  for (const char* kind : {"io-time", "waterfall-freq", "surface-time", "io-freq-db"}) {
    SCOPED_TRACE(kind);
    const std::string k(kind);
    const Outcome run = Run(With(kSmallRun, {"--plot", k + "=p.png", "--plot", k + "=p.svg", "--plot", k + "=p.pdf"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Antialiased edges of the waterfall's hundreds of slanted polygons
    // account for most of what differs.
    ExpectVectorPicturesOfThePng(m_folder / "p.png", m_folder / "p.svg", m_folder / "p.pdf", 0.02);
  }
}

TEST_F(ZovaRun, LargerPicturesScaleTheirTextAndLines) {
  ASSERT_EQ(Run(With(kSmallRun, {"--plot", "io-time=small.png", "--plot", "io-time=big.svg"})).exitCode, 0);
  ASSERT_EQ(Run(With(kSmallRun, {"--plot", "io-time=big.png", "--size", "1170x930"})).exitCode, 0);
  EXPECT_LT(HalvedFractionApart(m_folder / "small.png", m_folder / "big.png"), 0.02);
}

namespace {

// A 30 fs pulse in a 0.5 ps window at 1550 nm: the grid reaches past zero
// frequency, where no wavelength belongs.
const char* kShortPulseRun = R"([pulse]
t0_fs = 30
peak_power_w = 10
wavelength_nm = 1550
[fibre]
length_m = 0.01
betas_psk_per_km = [-20]
gamma_per_w_km = 1.3
[grid]
samples = 256
window_ps = 0.5
[output]
traces = 3
)";

}  // namespace

TEST_F(ZovaRun, AChainOfFibresHoldsEverySectionOnOneDistanceAxisAndNamesThem) {
  // The short run's fibre, then a named second one; a name is refused in a
  // single [fibre], and a chain runs on the general model only.
  std::string chain = kShortPulseRun;
  chain.replace(chain.find("[fibre]"), 7, "[[fibre]]");
  chain.replace(chain.find("[grid]"), 6,
                "[[fibre]]\nname = \"HNLF\"\nlength_m = 0.01\nbetas_psk_per_km = [5]\ngamma_per_w_km = 10\n[grid]");
  WriteFile(m_folder / "chain.toml", chain);
  const Outcome outcome = Run({"--quiet", "chain.toml", "-o", "chain.h5"});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  ResultsData data;
  ASSERT_EQ(ReadResultsFile((m_folder / "chain.h5").string(), data), std::nullopt);
  ASSERT_EQ(data.traces.TraceCount(), 5);  // three per section, the boundary's once
  EXPECT_EQ(data.traces.distances[2], 0.01);
  EXPECT_NEAR(data.traces.distances.back(), 0.02, 1e-15);
  std::string sections;
  for (const ResultsParameter& p : data.parameters)
    if (p.name == "fibre_sections") sections = p.text;
  EXPECT_EQ(sections, "0 fibre 1\n0.01 HNLF\n");
  std::string named = kShortPulseRun;
  named.replace(named.find("[grid]"), 6, "name = \"SMF\"\n[grid]");
  WriteFile(m_folder / "named.toml", named);
  const Outcome refused = Run({"--quiet", "named.toml"});
  EXPECT_NE(refused.exitCode, 0);
  EXPECT_NE(refused.err.find("only in sections [[fibre]] of a chain"), std::string::npos) << refused.err;
  WriteFile(m_folder / "engine.toml", chain + "[method]\nintegrator = \"split-step\"\nsteps = 10\n");
  const Outcome engine = Run({"--quiet", "engine.toml"});
  EXPECT_NE(engine.exitCode, 0);
  EXPECT_NE(engine.err.find("[[fibre]] sections (a chain of fibres)"), std::string::npos) << engine.err;
}

TEST_F(ZovaRun, RunFileResultsFileHoldsWavelengthsAndSpectralDensity) {
  WriteFile(m_folder / "short.toml", kShortPulseRun);
  const Outcome outcome = Run({"--quiet", "short.toml", "-o", "short.h5"});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  ResultsData data;
  ASSERT_EQ(ReadResultsFile((m_folder / "short.h5").string(), data), std::nullopt);
  ASSERT_EQ(data.traces.samples, 256);
  ASSERT_EQ(data.traces.TraceCount(), 3);
  ASSERT_TRUE(data.traces.HasFields());
  EXPECT_EQ(data.carrierWavelength, 1550.0);
  EXPECT_NEAR(data.traces.distances.back(), 0.01, 1e-15);
  const double c = 299792.458, w0 = 2 * M_PI * c / 1550.0;
  ASSERT_EQ(data.wavelength.size(), 256u);
  int undefined = 0;
  for (int k = 0; k < 256; ++k) {
    const double absolute = w0 + data.traces.omega[k];
    if (absolute <= 0) {
      EXPECT_TRUE(std::isnan(data.wavelength[k])) << k;
      ++undefined;
    } else {
      EXPECT_NEAR(data.wavelength[k], 2 * M_PI * c / absolute, 1e-9 * data.wavelength[k]) << k;
    }
  }
  EXPECT_GT(undefined, 0);
  EXPECT_NEAR(data.wavelength[128], 1550.0, 1e-9);
  // W ps^2 per unit angular frequency: its integral over w over 2 pi is the
  // energy in the time domain (Parseval), trace by trace.
  const double dW = data.traces.omega[1] - data.traces.omega[0], dT = data.traces.time[1] - data.traces.time[0];
  for (int r = 0; r < 3; ++r) {
    double spectral = 0, temporal = 0;
    for (int k = 0; k < 256; ++k) {
      spectral += data.traces.spectrumIntensityBlock[r * 256 + k] * dW / (2 * M_PI);
      temporal += data.traces.timeIntensityBlock[r * 256 + k] * dT;
    }
    EXPECT_NEAR(spectral / temporal, 1.0, 1e-9);
    EXPECT_NEAR(data.energy[r], temporal, 1e-12 * temporal);
  }
  // The run file goes with it, so the run can be repeated.
  EXPECT_NE(data.parameterFileText.find("window_ps = 0.5"), std::string::npos);

  // The run file's [output] table names it as well.
  std::string named = kShortPulseRun;
  named += "table = \"named.h5\"\n";
  WriteFile(m_folder / "named.toml", named);
  ASSERT_EQ(Run({"--quiet", "named.toml"}).exitCode, 0);
  ResultsData again;
  EXPECT_EQ(ReadResultsFile((m_folder / "named.h5").string(), again), std::nullopt);
}

namespace {

bool IsWhite(QRgb p) { return qRed(p) == 255 && qGreen(p) == 255 && qBlue(p) == 255; }
bool IsTopColour(QRgb p) { return qRed(p) == 255 && qGreen(p) <= 12 && qBlue(p) <= 12; }

}  // namespace

TEST_F(ZovaRun, FieldPicturesPutThePeakAtTheTopColourAndTheFloorOnTheWings) {
  WriteFile(m_folder / "short.toml", kShortPulseRun);
  // The pulse hardly changes over 1 cm: every trace peaks at the carrier's 1550 nm and at zero delay.
  ASSERT_EQ(Run({"--quiet", "short.toml", "--plot", "spectrum-map=wide.png", "--plot", "pulse-map=pulse.png",
                 "--plot", "output-spectrum=out.png", "--plot", "output-pulse=outpulse.png"})
                .exitCode,
            0);
  ASSERT_EQ(Run({"--quiet", "short.toml", "--lambda-range", "1500:1600", "--plot", "spectrum-map=narrow.png",
                 "--delay-range", "-0.01:0.01", "--plot", "pulse-map=close.png"})
                .exitCode,
            0);
  ASSERT_EQ(Run({"--quiet", "short.toml", "--lambda-range", "1000:3000", "--plot", "spectrum-map=deep.png"}).exitCode,
            0);
  ASSERT_EQ(Run({"--quiet", "short.toml", "--lambda-range", "1000:3000", "--db-range", "10", "--plot",
                 "spectrum-map=shallow.png"})
                .exitCode,
            0);
  const FieldArea area = FieldMapArea(585, 465);
  const int middle = (area.top + area.bottom) / 2, centre = (area.left + area.right) / 2;
  const auto row = [&](const char* file) {
    const QImage image(QString::fromStdString((m_folder / file).string()));
    EXPECT_EQ(image.size(), QSize(585, 465)) << file;
    std::vector<QRgb> pixels;
    for (int x = area.left + 1; x < area.right - 1; ++x) pixels.push_back(image.pixel(x, middle));
    return pixels;
  };
  const auto whiteCount = [](const std::vector<QRgb>& pixels) {
    return std::count_if(pixels.begin(), pixels.end(), IsWhite);
  };
  // Default views: the peak in the top colour, the floor's white on both wings.
  for (const char* file : {"wide.png", "pulse.png"}) {
    const std::vector<QRgb> pixels = row(file);
    const auto peak = std::find_if(pixels.begin(), pixels.end(), IsTopColour);
    ASSERT_NE(peak, pixels.end()) << file;
    EXPECT_TRUE(IsWhite(pixels.front()) && IsWhite(pixels.back())) << file;
    EXPECT_GT(whiteCount(pixels), static_cast<long>(pixels.size() / 5)) << file;
  }
  // The time map is symmetric: its peak lies at the centre.
  EXPECT_TRUE(IsTopColour(QImage(QString::fromStdString((m_folder / "pulse.png").string())).pixel(centre, middle)));
  // Narrow views inside the light: no floor left, the peak at the centre.
  for (const char* file : {"narrow.png", "close.png"}) {
    const std::vector<QRgb> pixels = row(file);
    EXPECT_EQ(whiteCount(pixels), 0) << file;
    EXPECT_TRUE(IsTopColour(pixels[pixels.size() / 2])) << file;
  }
  // Over one view, a shallower floor shows less of the wings.
  EXPECT_GT(whiteCount(row("shallow.png")), whiteCount(row("deep.png")));
  for (const char* file : {"out.png", "outpulse.png"}) EXPECT_TRUE(fs::exists(m_folder / file)) << file;

  const Outcome bad = Run({"--quiet", "short.toml", "--lambda-range", "1600:1500", "--plot", "spectrum-map=x.png"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("--lambda-range \"1600:1500\": expected A:B"), std::string::npos) << bad.err;
  const Outcome gif = Run({"--quiet", "short.toml", "--plot", "spectrum-map=ok.png", "--plot", "pulse-map=x.gif"});
  EXPECT_EQ(gif.exitCode, 2);
  EXPECT_NE(gif.err.find("--plot \"pulse-map=x.gif\": pictures are written as PNG, SVG or PDF"), std::string::npos)
      << gif.err;
  EXPECT_FALSE(fs::exists(m_folder / "ok.png") || fs::exists(m_folder / "x.gif"));
}

TEST_F(ZovaRun, PicturesTakeAColourMapAndRoundTicksAndTheSideBySideMapsAreTwoWindowsWide) {
  WriteFile(m_folder / "short.toml", kShortPulseRun);
  ASSERT_EQ(Run({"--quiet", "short.toml", "--plot", "spectrum-and-pulse-maps=pair.png", "--plot",
                 "spectrum-map=classic.png", "--plot", "surface-freq-db=surface.png", "--plot",
                 "spectrogram@end=spectrogram.png"})
                .exitCode,
            0);
  ASSERT_EQ(Run({"--quiet", "short.toml", "--colour-map", "viridis", "--ticks", "round", "--plot",
                 "spectrum-map=viridis.png", "--plot", "surface-freq-db=surface-viridis.png", "--plot",
                 "spectrogram@end=spectrogram-viridis.png"})
                .exitCode,
            0);
  const auto image = [&](const char* file) { return QImage(QString::fromStdString((m_folder / file).string())); };
  EXPECT_EQ(image("pair.png").size(), QSize(1170, 465));
  // The wing of a map lies at the floor: white-red's white unless a map is named.
  const FieldArea area = FieldMapArea(585, 465);
  const int y = (area.top + area.bottom) / 2;
  EXPECT_EQ(image("classic.png").pixel(area.left + 2, y), qRgb(255, 255, 255));
  EXPECT_EQ(image("viridis.png").pixel(area.left + 2, y), qRgb(68, 1, 84));
  // The spectrogram is drawn as the maps are (clear of its delay labels at the quarters).
  const int between = (5 * area.top + 3 * area.bottom) / 8;
  EXPECT_EQ(image("spectrogram.png").pixel(area.left + 2, between), qRgb(255, 255, 255));
  EXPECT_EQ(image("spectrogram-viridis.png").pixel(area.left + 2, between), qRgb(68, 1, 84));
  // The surface map in dB and its bar take it too.
  const QImage surface = image("surface.png"), viridis = image("surface-viridis.png");
  ASSERT_EQ(surface.size(), viridis.size());
  EXPECT_NE(surface, viridis);
  bool floorShown = false;
  for (int x = 0; x < viridis.width(); ++x)
    for (int yy = 0; yy < viridis.height(); ++yy) floorShown = floorShown || viridis.pixel(x, yy) == qRgb(68, 1, 84);
  EXPECT_TRUE(floorShown);

  for (const auto& [option, value, message] :
       {std::tuple{"--colour-map", "jet", "--colour-map \"jet\": expected one of inferno, magma, viridis, white-red"},
        {"--ticks", "nice", "--ticks \"nice\": expected round (at 1, 2 or 5 x 10^k) or quarters"}}) {
    for (const char* route : {"short.toml", "--from=short.h5"}) {
      const Outcome bad = Run({"--quiet", route, option, value, "--plot", "spectrum-map=bad.png"});
      EXPECT_EQ(bad.exitCode, 2) << route;
      EXPECT_NE(bad.err.find(message), std::string::npos) << bad.err;
    }
  }
  EXPECT_FALSE(fs::exists(m_folder / "bad.png"));
}

namespace {

// The elements of an SVG by name, and whether it parsed to its end as XML.
std::map<std::string, int> SvgElements(const std::string& text, bool* wellFormed) {
  std::map<std::string, int> count;
  QXmlStreamReader reader(QByteArray::fromStdString(text));
  while (!reader.atEnd())
    if (reader.readNext() == QXmlStreamReader::StartElement) ++count[reader.name().toString().toStdString()];
  *wellFormed = !reader.hasError();
  return count;
}

}  // namespace

TEST_F(ZovaRun, FieldPicturesAreWrittenAsSvgAndPdfOfThePngsGeometry) {
  WriteFile(m_folder / "short.toml", kShortPulseRun);
  for (const char* kind : {"spectrum-map", "pulse-map", "output-spectrum", "output-pulse", "spectrum-and-pulse-maps"}) {
    SCOPED_TRACE(kind);
    const std::string k(kind);
    const Outcome run =
        Run({"--quiet", "short.toml", "--size", "585x465", "--plot", k + "=p.png", "--plot", k + "=p.SVG", "--plot",
             k + "=p.pdf"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string svg =
        ExpectVectorPicturesOfThePng(m_folder / "p.png", m_folder / "p.SVG", m_folder / "p.pdf", 0.01);
    bool wellFormed = false;
    std::map<std::string, int> elements = SvgElements(svg, &wellFormed);
    EXPECT_TRUE(wellFormed);
    EXPECT_EQ(elements["svg"], 1);
    // Axis labels stay text; a map's colours are images, a line picture's curve a path.
    EXPECT_GE(elements["text"], 10);
    EXPECT_EQ(elements["image"] > 0, k.find("-map") != std::string::npos);
    EXPECT_GT(elements["path"], 0);
  }
  // Larger, the same picture with its text and lines scaled: halved, it is the window-sized one.
  ASSERT_EQ(Run({"--quiet", "short.toml", "--plot", "spectrum-map=small.png"}).exitCode, 0);
  ASSERT_EQ(Run({"--quiet", "short.toml", "--size", "1170x930", "--plot", "spectrum-map=big.png"}).exitCode, 0);
  EXPECT_LT(HalvedFractionApart(m_folder / "small.png", m_folder / "big.png"), 0.02);
}

namespace {

// A Gaussian of T0 = 100 fs and 2 W in anomalous dispersion alone (beta2
// -20 ps^2/km, no Kerr) over 1 m, two dispersion lengths: it broadens to
// sqrt(5) T0 with a chirp, A(z, T) = sqrt(P0) T0 / sqrt(T0^2 - i beta2 z)
// exp(-T^2 / (2 (T0^2 - i beta2 z))). Every integrator is exact for it but
// for rounding, so the program's own engine and the adaptive one must agree.
std::string DispersionRun(const std::string& method) {
  return std::string(R"([pulse]
shape = "gaussian"
t0_fs = 100
peak_power_w = 2
wavelength_nm = 1550
[fibre]
length_m = 1
betas_psk_per_km = [-20]
gamma_per_w_km = 0
[grid]
samples = 256
window_ps = 4
[output]
traces = 5
[method]
integrator = ")") + method + "\"\n" + (method == "adaptive" ? "" : "steps = 40\n");
}

std::complex<double> BroadenedGaussian(double t, double z) {
  const double t0 = 0.1, beta2 = -0.02, power = 2;
  const std::complex<double> q(t0 * t0, -beta2 * z);
  return std::sqrt(power) * t0 / std::sqrt(q) * std::exp(-t * t / (2.0 * q));
}

std::complex<double> AsStd(const Complex& c) { return {c.re, c.im}; }

}  // namespace

TEST_F(ZovaRun, TheProgramsOwnEngineWritesTheResultsFileAndPicturesOfTheGeneralModel) {
  WriteFile(m_folder / "adaptive.toml", DispersionRun("adaptive"));
  ASSERT_EQ(Run({"--quiet", "adaptive.toml", "-o", "adaptive.h5", "--plot", "spectrum-map=adaptive.png", "--plot",
                 "pulse-map=adaptive-pulse.png"})
                .exitCode,
            0);
  ResultsData adaptive;
  ASSERT_EQ(ReadResultsFile((m_folder / "adaptive.h5").string(), adaptive), std::nullopt);
  const auto picture = [&](const char* file) {
    return QImage(QString::fromStdString((m_folder / file).string())).convertToFormat(QImage::Format_RGB32);
  };
  for (const std::string method : {"split-step", "rk4ip"}) {
    SCOPED_TRACE(method);
    WriteFile(m_folder / "engine.toml", DispersionRun(method));
    const Outcome run = Run({"--quiet", "engine.toml", "-o", "engine.h5", "--plot", "spectrum-map=engine.png",
                             "--plot", "pulse-map=engine-pulse.png", "--shot", "0", "--spectrum-out", "shot.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ResultsData engine;
    ASSERT_EQ(ReadResultsFile((m_folder / "engine.h5").string(), engine), std::nullopt);
    EXPECT_EQ(engine.method, method);
    EXPECT_EQ(engine.steps, 40);
    ASSERT_TRUE(engine.traces.HasFields());
    ASSERT_EQ(engine.traces.samples, adaptive.traces.samples);
    ASSERT_EQ(engine.traces.TraceCount(), adaptive.traces.TraceCount());
    EXPECT_EQ(engine.carrierWavelength, 1550.0);
    // The same axes in the same units: the engine's frequency step is taken
    // with pi to 12 digits, which is all that tells them apart.
    const int n = engine.traces.samples;
    for (int k = 0; k < n; ++k) {
      EXPECT_NEAR(engine.traces.time[k], adaptive.traces.time[k], 1e-15) << k;
      EXPECT_NEAR(engine.traces.omega[k], adaptive.traces.omega[k], 1e-12 * std::abs(adaptive.traces.omega[0]))
          << k;
      EXPECT_NEAR(engine.wavelength[k], adaptive.wavelength[k], 1e-9) << k;
    }
    // The same fields, and both the broadened Gaussian, to rounding.
    const double peak = std::sqrt(2.0), spectralPeak = std::abs(AsStd(adaptive.traces.spectrumBlock[n / 2]));
    for (int r = 0; r < engine.traces.TraceCount(); ++r) {
      EXPECT_NEAR(engine.traces.distances[r], adaptive.traces.distances[r], 1e-15) << r;
      EXPECT_NEAR(engine.energy[r], adaptive.energy[r], 1e-12 * adaptive.energy[r]) << r;
      double fromTheory = 0, fromAdaptive = 0, spectra = 0;
      for (int k = 0; k < n; ++k) {
        const std::size_t i = static_cast<std::size_t>(r * n + k);
        const std::complex<double> a = AsStd(engine.traces.fieldBlock[i]);
        fromTheory = std::max(fromTheory, std::abs(a - BroadenedGaussian(engine.traces.time[k], engine.traces.distances[r])));
        fromAdaptive = std::max(fromAdaptive, std::abs(a - AsStd(adaptive.traces.fieldBlock[i])));
        spectra = std::max(spectra, std::abs(AsStd(engine.traces.spectrumBlock[i]) - AsStd(adaptive.traces.spectrumBlock[i])));
      }
      EXPECT_LT(fromTheory / peak, 1e-11) << r;
      EXPECT_LT(fromAdaptive / peak, 1e-11) << r;
      EXPECT_LT(spectra / spectralPeak, 1e-11) << r;
    }
    // A job array's shot spectrum is the output's.
    ShotSpectrum shot;
    std::istringstream shotText(ReadFile(m_folder / "shot.txt"));
    ASSERT_EQ(ReadShotSpectrum(shotText, "shot.txt", shot), std::nullopt);
    ASSERT_EQ(shot.spectrum.size(), static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
      const Complex& last = engine.traces.spectrumBlock[static_cast<std::size_t>((engine.traces.TraceCount() - 1) * n + k)];
      EXPECT_TRUE(SameBits(shot.spectrum[k].re, last.re) && SameBits(shot.spectrum[k].im, last.im)) << k;
    }
    // The pictures over wavelength and delay are drawn from those fields.
    EXPECT_LT(FractionApart(picture("engine.png"), picture("adaptive.png")), 1e-3);
    EXPECT_LT(FractionApart(picture("engine-pulse.png"), picture("adaptive-pulse.png")), 1e-3);
  }
}

TEST_F(ZovaRun, TheProgramsOwnEngineRefusesFieldsBeyondTheBudgetAndNamesANonFiniteField) {
  // 2^22 samples x 100000 traces: the fields alone would take 13 TB.
  std::string huge = DispersionRun("split-step");
  huge.replace(huge.find("samples = 256"), 13, "samples = 4194304");
  huge.replace(huge.find("traces = 5"), 10, "traces = 100000");
  huge.replace(huge.find("steps = 40"), 10, "steps = 100000");
  WriteFile(m_folder / "huge.toml", huge);
  for (const char* output : {"-o", "--plot"}) {
    SCOPED_TRACE(output);
    const std::string file = std::string(output) == "-o" ? "huge.h5" : "output-spectrum=huge.svg";
    const Outcome refused = Run({"--quiet", "huge.toml", output, file});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_NE(refused.err.find("the complex fields of 100000 traces of 4194304 samples"), std::string::npos)
        << refused.err;
    EXPECT_EQ(Files(), std::vector<std::string>{"huge.toml"});
  }
  // Two RK4IP steps of some 10^8 nonlinear lengths: the field overflows; the
  // results are written and the exit status says so.
  WriteFile(m_folder / "blows-up.toml", R"([pulse]
t0_fs = 1000
peak_power_w = 1e6
wavelength_nm = 1550
[fibre]
length_m = 1
betas_psk_per_km = [-1000]
gamma_per_w_km = 1000000
[grid]
samples = 64
window_ps = 40
[output]
traces = 2
[method]
integrator = "rk4ip"
steps = 2
)");
  const Outcome blownUp = Run({"--quiet", "blows-up.toml", "-o", "blown.h5"});
  EXPECT_EQ(blownUp.exitCode, 6) << blownUp.err;
  EXPECT_NE(blownUp.err.find("trace 1: The field became infinite or NaN"), std::string::npos) << blownUp.err;
  EXPECT_TRUE(fs::exists(m_folder / "blown.h5"));
}

TEST_F(ZovaRun, FromARunFilesResultsFileDrawsWhatItsRunDrew) {
  const std::vector<std::string> kinds = {"io-time",     "io-freq-db",      "surface-freq-db", "waterfall-time",
                                          "animated-freq", "spectrum-map",  "pulse-map",       "output-spectrum",
                                          "output-pulse",  "spectrum-and-pulse-maps", "spectrogram@0.005"};
  const std::vector<std::string> view = {"--quiet",        "--size",       "400x300",        "--db-range", "30",
                                         "--lambda-range", "1400:1700",    "--delay-range",  "-0.1:0.1"};
  const auto pictures = [&](const std::string& prefix) {
    std::vector<std::string> arguments = view;
    for (const std::string& kind : kinds) arguments.insert(arguments.end(), {"--plot", kind + "=" + prefix + kind + ".png"});
    return arguments;
  };
  // The general model's integrator, and the program's own engine (time in units of T0).
  const std::string engine = std::string(kShortPulseRun) + "[method]\nintegrator = \"split-step\"\nsteps = 20\n";
  for (const std::string& text : {std::string(kShortPulseRun), engine}) {
    SCOPED_TRACE(text == engine ? "engine" : "adaptive");
    WriteFile(m_folder / "short.toml", text);
    const Outcome run = Run(With(pictures("run-"), {"short.toml", "-o", "short.h5"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(Run({"--quiet", "short.toml", "-o", "short.txt"}).exitCode, 0);
    const Outcome from = Run(With(pictures("from-"), {"--from", "short.h5", "-o", "again.txt"}));
    ASSERT_EQ(from.exitCode, 0) << from.err;
    for (const std::string& kind : kinds) {
      const std::string drawn = ReadFile(m_folder / ("run-" + kind + ".png"));
      ASSERT_FALSE(drawn.empty()) << kind;
      EXPECT_TRUE(drawn == ReadFile(m_folder / ("from-" + kind + ".png"))) << kind;
    }
    const std::string table = ReadFile(m_folder / "short.txt");
    EXPECT_EQ(ParseTable(table).m, 3);
    EXPECT_EQ(ReadFile(m_folder / "again.txt"), table);
  }
}

TEST_F(ZovaRun, SpectrogramsAndSpectraPerWavelengthFollowTheRunFileAndTheCommandLine) {
  WriteFile(m_folder / "short.toml", std::string(kShortPulseRun) +
                                         "spectrogram_gate = \"gaussian\"\nspectrogram_gate_fwhm_fs = 20\n"
                                         "spectral_density = \"wavelength\"\n");
  // 0.004 m was not saved (the traces lie at 0, 0.005 and 0.01 m): the nearest is taken, and named.
  const Outcome run = Run({"short.toml", "-o", "short.h5", "--plot", "spectrogram@0.004=run-sg.png", "--plot",
                           "output-spectrum=run-os.png", "--plot", "spectrogram@end=run-end.svg"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("--plot run-sg.png: no trace was saved at 0.004 m; taken at the nearest saved distance, "
                         "0.005 m"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("run-end.svg: no trace"), std::string::npos) << run.err;
  EXPECT_TRUE(fs::is_regular_file(m_folder / "run-end.svg"));
  // --from draws with the gate and the density the run wrote its file with, unless told otherwise.
  ASSERT_EQ(Run({"--quiet", "--from", "short.h5", "--plot", "spectrogram@0.004=from-sg.png", "--plot",
                 "output-spectrum=from-os.png"})
                .exitCode,
            0);
  ASSERT_EQ(Run({"--quiet", "--from", "short.h5", "--spectral-density", "frequency", "--spectrogram-gate", "input",
                 "--plot", "spectrogram@0.004=other-sg.png", "--plot", "output-spectrum=other-os.png"})
                .exitCode,
            0);
  for (const char* picture : {"sg.png", "os.png"}) {
    const std::string drawn = ReadFile(m_folder / ("run-" + std::string(picture)));
    EXPECT_TRUE(drawn == ReadFile(m_folder / ("from-" + std::string(picture)))) << picture;
    EXPECT_FALSE(drawn == ReadFile(m_folder / ("other-" + std::string(picture)))) << picture;
  }
  struct Bad {
    std::vector<std::string> arguments;
    const char* message;
  };
  const Bad bad[] = {
      {{"--plot", "spectrogram=x.png"}, "--plot \"spectrogram=x.png\": expected spectrogram@Z=FILE with Z a distance"},
      {{"--plot", "spectrogram@-1=x.png"}, "expected spectrogram@Z=FILE"},
      {{"--spectral-density", "nm", "--plot", "spectrum-map=x.png"},
       "--spectral-density \"nm\": expected frequency or wavelength"},
      {{"--spectrogram-gate", "0", "--plot", "spectrogram@0=x.png"},
       "--spectrogram-gate \"0\": expected input (the input pulse) or a Gaussian gate's FWHM in fs"},
      {{"--spectrogram-gate", "0.01", "--plot", "spectrogram@0=x.png"},
       "--spectrogram-gate: the Gaussian gate of 0.01 fs FWHM is narrower than two of the grid's samples"},
  };
  for (const Bad& b : bad) {
    std::vector<std::string> arguments = {"--quiet", "short.toml"};
    arguments.insert(arguments.end(), b.arguments.begin(), b.arguments.end());
    const Outcome refused = Run(arguments);
    EXPECT_EQ(refused.exitCode, 2) << b.message;
    EXPECT_NE(refused.err.find(b.message), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(m_folder / "x.png"));
  }
}

TEST_F(ZovaRun, FromRefusesWhatItsFileCannotDraw) {
  // A parameter file's results file has no wavelengths to draw over.
  ASSERT_EQ(Run(With(kSmallRun, {"-o", "zov.h5"})).exitCode, 0);
  const Outcome zov = Run({"--quiet", "--from", "zov.h5", "--plot", "spectrum-map=map.png"});
  EXPECT_EQ(zov.exitCode, 2);
  EXPECT_NE(zov.err.find("drawn from a run file's results file; this is a parameter file's"), std::string::npos)
      << zov.err;
  // Without --from those pictures come from a run file's run only.
  const Outcome none = Run(With(kSmallRun, {"--plot", "pulse-map=map.png"}));
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_NE(none.err.find("drawn by a run file's run (zova-run RUN.toml)"), std::string::npos) << none.err;

  // A file of neither layout: no wavelengths, and no 23 values.
  const std::vector<double> axis = {-1, 0, 1, 2}, distance = {0}, row = {1, 2, 3, 4};
  ResultsView view;
  view.traces.samples = 4;
  view.traces.time = view.traces.omega = axis;
  view.traces.distances = distance;
  view.traces.timeIntensities = view.traces.spectrumIntensities = {row.data()};
  view.method = "split-step";
  view.parameterFileText = "a note, not a run";
  const ResultsImage image = MakeResultsImage(view);
  ASSERT_EQ(image.error, "");
  WriteFile(m_folder / "other.h5", std::string(image.bytes.begin(), image.bytes.end()));
  const Outcome other = Run({"--quiet", "--from", "other.h5", "--plot", "io-time=io.png"});
  EXPECT_EQ(other.exitCode, 2);
  EXPECT_NE(other.err.find("\"other.h5\": not a results file of either kind"), std::string::npos) << other.err;

  // A run file's results file cut short, read in the child as any other.
  WriteFile(m_folder / "short.toml", kShortPulseRun);
  ASSERT_EQ(Run({"--quiet", "short.toml", "-o", "short.h5"}).exitCode, 0);
  const std::string whole = ReadFile(m_folder / "short.h5");
  WriteFile(m_folder / "cut.h5", whole.substr(0, whole.size() / 2));
  const Outcome cut = Run({"--quiet", "--from", "cut.h5", "--plot", "spectrum-map=map.png"});
  EXPECT_EQ(cut.exitCode, 2);
  EXPECT_NE(cut.err.find("nothing drawn"), std::string::npos) << cut.err;
  EXPECT_FALSE(fs::exists(m_folder / "map.png") || fs::exists(m_folder / "io.png"));
}

TEST_F(ZovaRun, FormatChoosesTheFormOfARunFilesOutputOverItsName) {
  WriteFile(m_folder / "short.toml", kShortPulseRun);
  const std::string hdf5Signature("\x89HDF\r\n\x1a\n", 8), matlabHeader = "MATLAB 7.3 MAT-file";
  struct Case {
    const char* output;
    const char* format;
    std::string begins;
  };
  const Case cases[] = {
      {"run.txt", "hdf5", hdf5Signature},
      {"run.bin", "matlab", matlabHeader},
      {"table.h5", "text", "Time scale 1x256"},
      {"table.mat", "text", "Time scale 1x256"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = Run({"--quiet", "short.toml", "-o", c.output, "--format", c.format});
    ASSERT_EQ(outcome.exitCode, 0) << c.output << ": " << outcome.err;
    EXPECT_EQ(ReadFile(m_folder / c.output).substr(0, c.begins.size()), c.begins) << c.output;
  }
  // The HDF5 written under another name is the results file: --from draws it.
  EXPECT_EQ(Run({"--quiet", "--from", "run.txt", "--plot", "spectrum-map=map.png"}).exitCode, 0);
}

// Options that nothing asked for could use are refused (exit 2, nothing
// written), not ignored.
TEST_F(ZovaRun, PictureOptionsWithNoPictureToTakeThemAreRefused) {
  WriteFile(m_folder / "short.toml", kShortPulseRun);
  ASSERT_EQ(Run({"--quiet", "short.toml", "-o", "short.h5"}).exitCode, 0);
  ASSERT_EQ(Run(With(kSmallRun, {"-o", "zov.h5"})).exitCode, 0);
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  const Case cases[] = {
      {{"short.toml", "-o", "x.txt", "--ticks", "round"}, "--ticks goes with the pictures over wavelength and delay"},
      {{"short.toml", "--ticks", "round", "--plot", "surface-freq-db=x.png"}, "--ticks goes with"},
      {{"short.toml", "--colour-map", "viridis", "--plot", "waterfall-time-db=x.png"},
       "--colour-map goes with the maps in decibels"},
      {{"--from", "short.h5", "--colour-map", "magma", "--plot", "io-time=x.png"}, "--colour-map goes with"},
      {{"--from", "zov.h5", "--spectral-density", "wavelength", "--plot", "io-time=x.png"},
       "--spectral-density goes with a run file's results file; this is a parameter file's"},
      {{"short.toml", "--format", "hdf5", "--plot", "io-time=x.png"}, "--format goes with a results table or file"},
      {{"short.toml", "--format", "h5", "-o", "x.txt"}, "--format \"h5\": expected text, hdf5 or matlab"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"--quiet"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const Outcome refused = Run(arguments);
    EXPECT_EQ(refused.exitCode, 2) << c.message;
    EXPECT_NE(refused.err.find(c.message), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(m_folder / "x.txt") || fs::exists(m_folder / "x.png")) << c.message;
  }
}

TEST_F(ZovaRun, APictureWhoseViewMissesTheLightIsWrittenWithAWarning) {
  WriteFile(m_folder / "short.toml", kShortPulseRun);
  const Outcome outside = Run({"--quiet", "short.toml", "-o", "short.h5", "--lambda-range", "0:100", "--plot",
                               "spectrum-map=blank.png", "--plot", "pulse-map=pulse.png"});
  ASSERT_EQ(outside.exitCode, 0) << outside.err;
  EXPECT_NE(outside.err.find("warning: --plot blank.png: its wavelength view 0:100 nm lies wholly outside the light"),
            std::string::npos)
      << outside.err;
  EXPECT_EQ(outside.err.find("pulse.png"), std::string::npos) << outside.err;  // its delays are not restricted
  EXPECT_TRUE(fs::is_regular_file(m_folder / "blank.png"));
  // The same from the results file, and for the delay view of the output.
  const Outcome from = Run({"--quiet", "--from", "short.h5", "--delay-range", "10:20", "--plot", "output-pulse=op.png"});
  ASSERT_EQ(from.exitCode, 0) << from.err;
  EXPECT_NE(from.err.find("warning: --plot op.png: its delay view 10:20 ps lies wholly outside"), std::string::npos)
      << from.err;
  EXPECT_TRUE(fs::is_regular_file(m_folder / "op.png"));
  // A view that holds some of the light draws without a word.
  const Outcome inside = Run({"--quiet", "--from", "short.h5", "--lambda-range", "1500:1600", "--plot",
                              "spectrum-map=map.png"});
  ASSERT_EQ(inside.exitCode, 0) << inside.err;
  EXPECT_EQ(inside.err, "");
}

TEST_F(ZovaRun, AResultsFileAloneIsWrittenAsTheRunGoesWithTheBytesOfOneMadeFromMemory) {
  // -o run.h5 alone streams the traces to the file as they are made; with a
  // picture beside it the run keeps every trace and writes the file at the
  // end. Both give the same bytes (spectra per wavelength and spectrograms
  // too), in either form, and the same notes.
  WriteFile(m_folder / "short.toml", std::string(kShortPulseRun) +
                                         "spectral_density = \"wavelength\"\nspectrogram_at_m = [0.004, 0.01]\n");
  for (const char* suffix : {".h5", ".mat"}) {
    SCOPED_TRACE(suffix);
    const std::string streamed = std::string("streamed") + suffix, kept = std::string("kept") + suffix;
    const Outcome alone = Run({"--threads", "1", "short.toml", "-o", streamed});
    const Outcome beside =
        Run({"--threads", "1", "short.toml", "-o", kept, "--plot", "spectrum-map=map.png"});
    ASSERT_EQ(alone.exitCode, 0) << alone.err;
    ASSERT_EQ(beside.exitCode, 0) << beside.err;
    EXPECT_TRUE(ReadFile(m_folder / streamed) == ReadFile(m_folder / kept));
    EXPECT_EQ(alone.err, beside.err);
  }
}

TEST_F(ZovaRun, AStoppedStreamingRunLeavesTheOldResultsFileAndNothingElse) {
  // The traces stored as the run went are in files without a name: a run
  // stopped part way leaves the old file as it was and no scratch file.
  WriteFile(m_folder / "long.toml", "[pulse]\nt0_fs = 30\npeak_power_w = 10\nwavelength_nm = 1550\n"
                                    "[fibre]\nlength_m = 1000\nbetas_psk_per_km = [-20]\ngamma_per_w_km = 1.3\n"
                                    "[grid]\nsamples = 1024\nwindow_ps = 2\n[output]\ntraces = 100000\n"
                                    "[method]\ntolerance = 1e-10\n");
  WriteFile(m_folder / "run.h5", "the old file");
  const std::string command = "cd " + ShellQuoted(m_folder.string()) + " && (" + ShellQuoted(ZOVA_RUN_PATH) +
                              " long.toml -o run.h5 2>err & pid=$!; while [ ! -s err ]; do sleep 0.02; done;"
                              " sleep 0.3; kill -TERM $pid; wait $pid; echo $? >status)";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadFile(m_folder / "status"), "143\n") << ReadFile(m_folder / "err");
  EXPECT_EQ(ReadFile(m_folder / "run.h5"), "the old file");
  std::vector<std::string> files = Files();
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"err", "long.toml", "run.h5", "status"}));
}
