// The pictures of the built manual: every one the HTML names was made, its
// caption says what it shows, and its pixels are those of the window or
// painter the caption names.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <algorithm>
#include <filesystem>
#include <set>

#include "documentation/ManualPictureNames.h"
#include "platform/DialogUnits.h"
#include "res/ResourceIds.h"
#include "res/Templates.h"
#include "tests/documentation/ManualText.h"

namespace {

namespace fs = std::filesystem;

// Reads and parses the manual on the first call and keeps it for the whole run, so the tests here
// share one read-only copy.
const ManualText& Manual() {
  static const ManualText manual = ReadManual();
  return manual;
}

// One picture of the manual, with its file name already parsed into what the picture must show.
struct NamedPicture {
  std::string source;  // as the HTML names it
  std::string caption;
  ManualPicture what;
};

// Flattens the figures into one entry per image, in document order. Images that share a figure
// share its caption, so that caption has to satisfy the checks of each of them.
std::vector<NamedPicture> Pictures() {
  std::vector<NamedPicture> pictures;
  for (const ManualText::Figure& figure : Manual().figures)
    for (const std::string& source : figure.images) {
      // Cuts off the nine characters of "pictures/", so "pictures/start-io-time.png" is parsed as
      // "start-io-time.png". ReadManual puts only sources with that prefix into a figure, so
      // substr cannot start past the end.
      const auto what = ParseManualPictureName(source.substr(std::string("pictures/").size()));
      // An unknown name fails the calling test without ending it. The picture is left out, so
      // callers can use what without checking it.
      if (what) pictures.push_back({source, figure.caption, *what});
      else ADD_FAILURE() << source << " names no picture the build can make";
    }
  return pictures;
}

// The quotation marks are part of the result: captions must give the kind in quotes, as the manual
// does for other texts of the program.
const char* KindName(PlotKind kind) {
  switch (kind) {
    case plotInputOutput: return "\"Input/Output Plot\"";
    case plotWaterfall: return "\"Waterfall Plot\"";
    case plotSurface: return "\"Surface Plot\"";
    case plotAnimated: return "\"Animated Plot\"";
  }
  return "";
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Gives a null image when the file is missing or unreadable, which the caller has to check.
// Format_RGB32 makes each pixel opaque, so pixel values can be compared directly with qRgb(),
// whose alpha is also full.
QImage Load(const std::string& source) {
  return QImage(QString::fromStdString(BuiltManualPath(source))).convertToFormat(QImage::Format_RGB32);
}

// Pixel counts of a region by colour class.
struct ColourCount {
  // The classes overlap: a pure red pixel counts as red and as coloured. White, black and the
  // backdrop are greys and never count as coloured.
  int red = 0, blue = 0, white = 0, black = 0, backdrop = 0, coloured = 0;
};

ColourCount Count(const QImage& image, QRect region) {
  ColourCount count;
  // Clips to the image, since pixel() is only valid inside it. QRect's bottom() and right() are
  // the last row and column inside, hence the <= in both loops.
  region &= image.rect();
  for (int y = region.top(); y <= region.bottom(); ++y)
    for (int x = region.left(); x <= region.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      const int r = qRed(p), g = qGreen(p), b = qBlue(p);
      if (p == qRgb(255, 0, 0)) ++count.red;
      if (p == qRgb(0, 0, 255)) ++count.blue;
      if (p == qRgb(255, 255, 255)) ++count.white;
      if (p == qRgb(0, 0, 0)) ++count.black;
      if (p == qRgb(202, 202, 202)) ++count.backdrop;  // the waterfall's backdrop (scroll bar colour)
      // Unequal channels mean a hue, so a grey of any brightness passes and a single tinted pixel
      // is counted.
      if (r != g || g != b) ++count.coloured;
    }
  return count;
}

// The plot area of a picture of a plot window's opening client size.
const QRect kPlotArea(50, 20, 485, 400);
// Around kPlotArea this leaves 50 pixels on the right (585 - 50 - 485) and 45 below (465 - 20 -
// 400). A change to the window's opening size or margins has to be made in both places.
constexpr int kClientWidth = 585, kClientHeight = 465;

// Checks a plot by counting colours, not by comparing with a stored image. The size comes first
// because kPlotArea only fits a client area of that size. A failed ASSERT leaves just this
// function, so the caller goes on to the next picture.
void CheckPlotPixels(const NamedPicture& picture, const QImage& image) {
  ASSERT_EQ(image.size(), QSize(kClientWidth, kClientHeight)) << "a plot window's opening client area";
  const ColourCount all = Count(image, image.rect());
  switch (picture.what.kind) {
    case plotInputOutput:
      // The legend's two lines at least, and the curves.
      EXPECT_GE(all.blue, 15) << "no blue input profile";
      EXPECT_GE(all.red, 30) << "no red output profile";
      // The area holds 485 * 400 = 194000 pixels, so more than 97000 must be white.
      EXPECT_GT(Count(image, kPlotArea).white, kPlotArea.width() * kPlotArea.height() / 2) << "white plot area";
      break;
    case plotWaterfall:
      // Black traces on white faces before the grey backdrop, nothing in colour.
      EXPECT_GT(all.backdrop, image.width() * image.height() / 10);
      // Counts over the whole image, so axis text and labels add to the black ones.
      EXPECT_GT(all.white, 1000);
      EXPECT_GT(all.black, 1000);
      // Must be exactly zero: one pixel with unequal channels anywhere, labels included, fails the
      // picture.
      EXPECT_EQ(all.coloured, 0);
      break;
    case plotSurface: {
      // Every pixel inside the map's frame on the scale (255, g, g), from
      // white to the deep red of the peak (1/1.05 of the scale: g = 12), but
      // for the black tick marks reaching in from the frame.
      std::set<int> shades;
      int offScale = 0;
      // Starts one pixel inside and stops before the last row and column, giving y from 21 to 418
      // and x from 51 to 533, so the frame itself is not judged.
      for (int y = kPlotArea.top() + 1; y < kPlotArea.bottom(); ++y)
        for (int x = kPlotArea.left() + 1; x < kPlotArea.right(); ++x) {
          const QRgb p = image.pixel(x, y);
          // Green alone identifies a shade, as red is fixed at 255 and blue equals green: 255 is
          // white, 0 pure red. Black pixels are neither a shade nor off the scale.
          if (qRed(p) == 255 && qGreen(p) == qBlue(p)) shades.insert(qGreen(p));
          else if (p != qRgb(0, 0, 0)) ++offScale;
        }
      EXPECT_EQ(offScale, 0) << "pixels off the white-to-red scale";
      EXPECT_GE(shades.size(), 30u) << "too few shades for a colour map";
      // Has to stop here when no shade was found, because the next two checks dereference the ends
      // of the set.
      ASSERT_FALSE(shades.empty());
      // The set is sorted, so its last element is the palest shade and its first the deepest red.
      EXPECT_GE(*shades.rbegin(), 250) << "no white (zero intensity)";
      // The peak should give 255 * (1 - 1/1.05), about 12; the limit of 20 leaves some room for
      // rounding and for sampling beside the peak.
      EXPECT_LE(*shades.begin(), 20) << "no deep red at the peak";
      break;
    }
    case plotAnimated:
      // One black curve on white, no profile colours.
      EXPECT_EQ(all.red + all.blue, 0);
      // Stricter than for the input/output plot: more than 145500 of the 194000 pixels must be
      // white, as there is only one curve.
      EXPECT_GT(Count(image, kPlotArea).white, kPlotArea.width() * kPlotArea.height() * 3 / 4);
      EXPECT_GT(Count(image, kPlotArea).black, 200);
      break;
  }
}

// The client size of a dialog template, in pixels.
QSize TemplateSize(int id) {
  // An unknown template gives QSize(), which is -1 by -1 and matches no loaded image, so the size
  // checks fail instead of passing by accident.
  const res::DialogTemplate* dialog = res::FindDialogTemplate(id);
  return dialog ? DialogSizeToPixels(dialog->width, dialog->height) : QSize();
}

}  // namespace

TEST(ManualPictures, EveryPictureTheManualNamesIsInAFigureAndWasBuilt) {
  // The message is only evaluated when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(Manual().looseImages.empty()) << Manual().looseImages.front() << " has no figure and caption";
  const auto pictures = Pictures();
  ASSERT_FALSE(pictures.empty());
  for (const NamedPicture& picture : pictures) {
    EXPECT_TRUE(fs::is_regular_file(BuiltManualPath(picture.source))) << picture.source;
    EXPECT_FALSE(picture.caption.empty()) << picture.source << " has no caption";
  }
  // The built manual is the source's copy, made after it.
  EXPECT_TRUE(fs::is_regular_file(BuiltManualPath("information.html")));
  // Equal times pass, because a copy may keep or share the time stamp of its source.
  EXPECT_GE(fs::last_write_time(BuiltManualPath("information.html")), fs::last_write_time(ManualPath("information.html")));
}

// Gathers what the pictures cover into sets, then looks up what is required, so further pictures
// and repeats do no harm.
TEST(ManualPictures, ShowTheWindowsEveryPlotKindInBothDomainsAndEachExample) {
  std::set<ManualPicture::Subject> subjects;
  std::set<std::pair<int, int>> kinds;
  std::set<std::string> runs;
  for (const NamedPicture& picture : Pictures()) {
    subjects.insert(picture.what.subject);
    // Kind, domain and run are only counted for plots; a window picture must not stand in for a
    // missing plot.
    if (picture.what.subject != ManualPicture::Subject::plot) continue;
    kinds.insert({picture.what.kind, picture.what.domain});
    runs.insert(picture.what.run);
  }
  EXPECT_TRUE(subjects.count(ManualPicture::Subject::solverWindow));
  EXPECT_TRUE(subjects.count(ManualPicture::Subject::advancedOptions));
  // Four kinds in two domains make eight pairs, each of which needs at least one picture from some
  // run.
  for (PlotKind kind : {plotInputOutput, plotWaterfall, plotSurface, plotAnimated})
    for (PlotDomain domain : {domainTime, domainFrequency})
      EXPECT_TRUE(kinds.count({kind, domain})) << KindName(kind) << (domain == domainTime ? " time" : " frequency");
  // Reads the directory itself, so a new .zov file there fails this test until the manual has a
  // plot whose run is the file's name without its extension.
  for (const auto& example : fs::directory_iterator(std::string(ZOVA_SOURCE_DIR) + "/examples")) {
    if (example.path().extension() != ".zov") continue;
    EXPECT_TRUE(runs.count(example.path().stem().string())) << "no picture of " << example.path().filename();
  }
}

TEST(ManualPictures, CaptionsSayWhatThePicturesShow) {
  for (const NamedPicture& picture : Pictures()) {
    const std::string& caption = picture.caption;
    switch (picture.what.subject) {
      case ManualPicture::Subject::solverWindow: EXPECT_TRUE(Contains(caption, "solver window")) << caption; break;
      case ManualPicture::Subject::advancedOptions:
        EXPECT_TRUE(Contains(caption, "\"Advanced Options\"")) << caption;
        break;
      case ManualPicture::Subject::plotWindow: EXPECT_TRUE(Contains(caption, "plot window")) << caption; break;
      case ManualPicture::Subject::spectrogram:
        EXPECT_TRUE(Contains(caption, "spectrogram")) << caption;
        EXPECT_TRUE(Contains(caption, "examples/" + picture.what.run + ".toml")) << caption;
        break;
      case ManualPicture::Subject::modelWindow:
        if (picture.what.view == "form" || picture.what.view == "run") {
          // A run file's window: its form and scales, or the run made in it.
          EXPECT_TRUE(Contains(caption, picture.what.view == "form" ? "examples/" + picture.what.run + ".toml"
                                                                    : std::string("\"Run\"")))
              << caption;
          EXPECT_TRUE(Contains(caption, picture.what.view == "form" ? "\"Scales of the run\"" : "shorter")) << caption;
          break;
        }
        EXPECT_TRUE(Contains(caption, "model window")) << caption;
        EXPECT_TRUE(Contains(caption, picture.what.view == "maps" ? "\"Spectrum and Pulse Maps\""
                                                                  : "\"Spectrogram at Distance\""))
            << caption;
        // The shorter run the build makes it from is said.
        EXPECT_TRUE(Contains(caption, "shorter run")) << caption;
        break;
      case ManualPicture::Subject::plot:
        EXPECT_TRUE(Contains(caption, KindName(picture.what.kind))) << picture.source << ": " << caption;
        EXPECT_TRUE(Contains(caption, picture.what.domain == domainTime ? "time domain" : "frequency domain"))
            << picture.source << ": " << caption;
        if (picture.what.zoomed) {
          EXPECT_TRUE(Contains(caption, "\"Tools / Zoom\"")) << picture.source << ": " << caption;
        }
        if (picture.what.run != kStartValuesRun) {
          EXPECT_TRUE(Contains(caption, picture.what.run + ".zov")) << picture.source << ": " << caption;
        }
        break;
    }
  }
}

TEST(ManualPictures, PixelsAreThoseOfTheWindowOrPainterNamed) {
  for (const NamedPicture& picture : Pictures()) {
    SCOPED_TRACE(picture.source);
    const QImage image = Load(picture.source);
    ASSERT_FALSE(image.isNull()) << "not a readable PNG";
    switch (picture.what.subject) {
      case ManualPicture::Subject::solverWindow: {
        // The template's client area below a menu bar, the progress bar full.
        const QSize client = TemplateSize(res::kDialogSolver);
        EXPECT_EQ(image.width(), client.width());
        const int menuBar = image.height() - client.height();
        EXPECT_GE(menuBar, 10);
        EXPECT_LE(menuBar, 40);
        const QRect bar = DialogRectToPixels(18, 180, 274, 17).translated(0, menuBar);
        for (const QPoint at : {QPoint(bar.left() + 8, bar.center().y()), QPoint(bar.right() - 8, bar.center().y())}) {
          const QRgb p = image.pixel(at);
          EXPECT_GT(qBlue(p), qRed(p) + 40) << "progress bar not filled at x = " << at.x();
        }
        break;
      }
      case ManualPicture::Subject::advancedOptions:
        EXPECT_EQ(image.size(), TemplateSize(res::kDialogAdvanced));
        break;
      case ManualPicture::Subject::plotWindow: {
        // The waterfall's client area below the menu bar.
        EXPECT_EQ(image.width(), kClientWidth);
        EXPECT_GT(image.height(), kClientHeight);
        const ColourCount client = Count(image, QRect(0, image.height() - kClientHeight, kClientWidth, kClientHeight));
        EXPECT_GT(client.backdrop, kClientWidth * kClientHeight / 10);
        EXPECT_EQ(client.coloured, 0);
        break;
      }
      case ManualPicture::Subject::plot: CheckPlotPixels(picture, image); break;
      case ManualPicture::Subject::modelWindow: {
        // A whole window (menu bar, view, controls) whose view is a map in
        // inferno: a good part of the picture is in its saturated colours.
        // A run file's window before its run is at a screen's size with an empty view.
        EXPECT_GE(image.width(), 600);
        EXPECT_GE(image.height(), 400);
        if (picture.what.view == "form" || picture.what.view == "run") {
          EXPECT_EQ(image.size(), QSize(1280, 800));
        }
        if (picture.what.view == "form") break;
        int coloured = 0;
        for (int y = 0; y < image.height(); ++y)
          for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            coloured += std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) > 80;
          }
        EXPECT_GT(coloured, image.width() * image.height() / 50);
        break;
      }
      case ManualPicture::Subject::spectrogram: {
        // zova-run's picture at the plot window's size: a map from white to
        // the deep red of the peak, with light in it.
        EXPECT_EQ(image.size(), QSize(kClientWidth, kClientHeight));
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
          for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            red += qRed(p) == 255 && qGreen(p) == qBlue(p) && qGreen(p) < 128;
          }
        EXPECT_GT(red, 500);
        break;
      }
    }
  }
}

TEST(ManualPictures, NamesSayWhatTheBuildMakes) {
  using Subject = ManualPicture::Subject;
  struct Case {
    const char* name;
    bool valid;
    Subject subject;
    const char* run;
    PlotKind kind;
    PlotDomain domain;
    bool zoomed;
  };
  const Case cases[] = {
      {"solver-window.png", true, Subject::solverWindow, "", plotWaterfall, domainTime, false},
      {"advanced-options.png", true, Subject::advancedOptions, "", plotWaterfall, domainTime, false},
      {"plot-window.png", true, Subject::plotWindow, "", plotWaterfall, domainTime, false},
      {"start-io-time.png", true, Subject::plot, "start", plotInputOutput, domainTime, false},
      // A run's name may hold dashes; the kind and domain are the last two parts.
      {"raman-self-frequency-shift-surface-freq-zoomed.png", true, Subject::plot, "raman-self-frequency-shift",
       plotSurface, domainFrequency, true},
      {"a-b-animated-freq.png", true, Subject::plot, "a-b", plotAnimated, domainFrequency, false},
      {"io-time.png", false, Subject::plot, "", plotWaterfall, domainTime, false},
      {"start-io-time.jpg", false, Subject::plot, "", plotWaterfall, domainTime, false},
      {"start-bars-time.png", false, Subject::plot, "", plotWaterfall, domainTime, false},
      {"start-io-space.png", false, Subject::plot, "", plotWaterfall, domainTime, false},
      {"../start-io-time.png", false, Subject::plot, "", plotWaterfall, domainTime, false},
      {"-io-time.png", false, Subject::plot, "", plotWaterfall, domainTime, false},
      // A run file's spectrogram, drawn by zova-run.
      {"soliton-fission-spectrogram.png", true, Subject::spectrogram, "soliton-fission", plotWaterfall, domainTime,
       false},
      {"-spectrogram.png", false, Subject::plot, "", plotWaterfall, domainTime, false},
      // A whole model window over a run file's results: its run and its view.
      {"model-window-supercontinuum-benchmark-maps.png", true, Subject::modelWindow, "supercontinuum-benchmark",
       plotWaterfall, domainTime, false},
      {"model-window-a-spectrogram.png", true, Subject::modelWindow, "a", plotWaterfall, domainTime, false},
      {"model-window-a-form.png", true, Subject::modelWindow, "a", plotWaterfall, domainTime, false},
      {"model-window-a-run.png", true, Subject::modelWindow, "a", plotWaterfall, domainTime, false},
      {"model-window-a-energy.png", false, Subject::plot, "", plotWaterfall, domainTime, false},
      {"model-window-maps.png", false, Subject::plot, "", plotWaterfall, domainTime, false},
  };
  for (const Case& c : cases) {
    const auto picture = ParseManualPictureName(c.name);
    ASSERT_EQ(picture.has_value(), c.valid) << c.name;
    if (!picture) continue;
    EXPECT_EQ(picture->subject, c.subject) << c.name;
    if (c.subject == Subject::spectrogram || c.subject == Subject::modelWindow) {
      EXPECT_EQ(picture->run, c.run) << c.name;
    }
    if (c.subject != Subject::plot) continue;
    EXPECT_EQ(picture->run, c.run) << c.name;
    EXPECT_EQ(picture->kind, c.kind) << c.name;
    EXPECT_EQ(picture->domain, c.domain) << c.name;
    EXPECT_EQ(picture->zoomed, c.zoomed) << c.name;
  }
}
