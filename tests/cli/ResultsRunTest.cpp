// zova-run's results file and pictures, as a user runs them: -o FILE.h5
// against the text table and the trace schedule, the run repeated from the
// file's parameters, the refusal before a run whose fields would not fit,
// --from on a good and a broken file, and SVG and PDF pictures against the PNG.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstring>

#include "results/ResultsFile.h"
#include "tests/cli/ZovaRunSupport.h"

namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

const std::vector<std::string> kSmallRun = {"--quiet", "--set", "samples=128", "--set", "steps=100",
                                            "--set", "traces=11", "--set", "distance=0.123456789012345"};

std::vector<std::string> With(std::vector<std::string> arguments, const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// Whether two pictures agree but for antialiasing: every pixel that differs
// clearly has a neighbour within one pixel of the same colour in the other.
double FractionApart(const QImage& a, const QImage& b) {
  const auto near = [](QRgb p, QRgb q) {
    return std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) < 96;
  };
  int apart = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      if (near(a.pixel(x, y), b.pixel(x, y))) continue;
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx) {
          const int u = x + dx, v = y + dy;
          found = u >= 0 && v >= 0 && u < a.width() && v < a.height() &&
                  (near(a.pixel(x, y), b.pixel(u, v)) || near(a.pixel(u, v), b.pixel(x, y)));
        }
      apart += !found;
    }
  return static_cast<double>(apart) / (a.width() * a.height());
}

}  // namespace

TEST_F(ZovaRun, ResultsFileHoldsTheTableTheScheduleAndRepeatsTheRun) {
  ASSERT_EQ(Run(With(kSmallRun, {"-o", "run.h5"})).exitCode, 0);
  ASSERT_EQ(Run(With(kSmallRun, {"-o", "run.txt"})).exitCode, 0);
  ResultsData data;
  ASSERT_EQ(ReadResultsFile((m_folder / "run.h5").string(), data), std::nullopt);
  const Table table = ParseTable(ReadFile(m_folder / "run.txt"));
  ASSERT_EQ(table.m, 11);
  ASSERT_EQ(data.traceCount, 11);
  ASSERT_TRUE(data.complexFields);
  // The text has six digits of what the file holds in full.
  for (int r = 0; r < 11; ++r)
    for (int k = 0; k < 128; ++k) {
      const double full = data.intensityTime[static_cast<std::size_t>(r * 128 + k)];
      ASSERT_NEAR(table.timeRows[r][k], full, 5e-6 * std::abs(full) + 1e-300) << r << " " << k;
    }
  // Trace r at pass trunc(r * 100 / 10), each pass h = distance / steps.
  const double h = 0.123456789012345 / 100;
  for (int r = 0; r < 11; ++r)
    EXPECT_TRUE(SameBits(data.distances[r], std::trunc(r * (100.0 / 10)) * h)) << r << " " << data.distances[r];
  EXPECT_EQ(data.method, "split-step");
  EXPECT_EQ(data.steps, 100);

  // The file's parameter text gives the same run, bit for bit.
  WriteFile(m_folder / "again.zov", data.parameterFileText);
  ASSERT_EQ(Run({"--quiet", "again.zov", "-o", "again.h5"}).exitCode, 0);
  ResultsData again;
  ASSERT_EQ(ReadResultsFile((m_folder / "again.h5").string(), again), std::nullopt);
  ASSERT_EQ(again.fieldTime.size(), data.fieldTime.size());
  for (std::size_t k = 0; k < data.fieldTime.size(); ++k)
    ASSERT_TRUE(SameBits(again.fieldTime[k].re, data.fieldTime[k].re) &&
                SameBits(again.fieldTime[k].im, data.fieldTime[k].im))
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
  EXPECT_NE(format.err.find("--format \"netcdf\": expected text or hdf5"), std::string::npos) << format.err;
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
    EXPECT_NE(crashed.err.find("\"sent.h5\": damaged, or not a results file this program can read"),
              std::string::npos)
        << crashed.err;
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
    QImage png;
    ASSERT_TRUE(png.load(QString::fromStdString((m_folder / "p.png").string())));
    QSvgRenderer svg(QString::fromStdString((m_folder / "p.svg").string()));
    ASSERT_TRUE(svg.isValid());
    EXPECT_EQ(svg.viewBox(), QRect(0, 0, 585, 465));
    QImage drawn(585, 465, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    QPainter painter(&drawn);
    svg.render(&painter);
    painter.end();
    // Antialiased edges of the waterfall's hundreds of slanted polygons
    // account for most of what differs.
    EXPECT_LT(FractionApart(png.convertToFormat(QImage::Format_RGB32), drawn), 0.02);

    // One page of 585 x 465 pixels at 96 per inch: 438.75 x 348.75 points.
    const std::string pdf = ReadFile(m_folder / "p.pdf");
    ASSERT_EQ(pdf.compare(0, 5, "%PDF-"), 0);
    std::size_t pages = 0;
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
      pages += pdf.compare(at, 12, "/Type /Pages") != 0;
    EXPECT_EQ(pages, 1u);
    const std::size_t box = pdf.find("/MediaBox [0 0 ");
    ASSERT_NE(box, std::string::npos);
    double width = 0, height = 0;
    std::istringstream(pdf.substr(box + 15, 40)) >> width >> height;
    EXPECT_NEAR(width, 438.75, 1.0);
    EXPECT_NEAR(height, 348.75, 1.0);
  }
}

TEST_F(ZovaRun, LargerPicturesScaleTheirTextAndLines) {
  ASSERT_EQ(Run(With(kSmallRun, {"--plot", "io-time=small.png", "--plot", "io-time=big.svg"})).exitCode, 0);
  ASSERT_EQ(Run(With(kSmallRun, {"--plot", "io-time=big.png", "--size", "1170x930"})).exitCode, 0);
  QImage small, big;
  ASSERT_TRUE(small.load(QString::fromStdString((m_folder / "small.png").string())));
  ASSERT_TRUE(big.load(QString::fromStdString((m_folder / "big.png").string())));
  ASSERT_EQ(big.size(), QSize(1170, 930));
  // Twice the size, the same picture: scaled down it is the small one.
  const QImage halved = big.scaled(585, 465, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  EXPECT_LT(FractionApart(small.convertToFormat(QImage::Format_RGB32), halved.convertToFormat(QImage::Format_RGB32)),
            0.02);
}
