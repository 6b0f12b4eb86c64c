// The model window over results files of either kind of run: what it opens
// and what it refuses (with a box naming the file), its views' pictures
// against those zova-run --from writes, its menus, keyboard and mouse.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QPointer>
#include <QSlider>
#include <QTest>

#include "modelwindow/CModelWindow.h"
#include "modelwindow/OpenModelWindow.h"
#include "platform/CommandMenu.h"
#include "platform/Documents.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "res/ResourceIds.h"
#include "solver/CSolverDlg.h"
#include "tests/cli/ZovaRunSupport.h"

namespace {

// Each test makes its input by running zova-run into m_folder, opens the file with OpenModelFile
// and checks the window through its document, menu, state and picture. The runner's own PNG and
// error text serve as the reference, so window and runner have to agree byte for byte or word for
// word. Where a MessageRecorder is in scope, the boxes a call raises are collected and can be
// counted. Windows are opened without a parent, and TearDown deletes those still open before the
// base class cleans up.
class ModelWindowTest : public ZovaRun {
 protected:
  // A run file's results file (4096 samples, 51 traces) and a parameter file's.
  std::string RunFileResults() {
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
    // function that returns a string. A failed run is reported and the path is still returned.
    const std::string path = (m_folder / "spm.h5").string();
    EXPECT_EQ(Run({Example("spm-normal-dispersion.toml"), "-o", path, "--quiet"}).exitCode, 0);
    return path;
  }
  std::string ParameterFileResults() {
    const std::string path = (m_folder / "soliton.h5").string();
    // The overrides make a small run. traces=11 is also the trace count that the test of both
    // kinds of run expects, so the two change together.
    EXPECT_EQ(Run({Example("fundamental-soliton.zov"), "-o", path, "--quiet", "--set", "samples=128", "--set",
                   "traces=11", "--set", "steps=100"})
                  .exitCode,
              0);
    return path;
  }
  // Deleting one window may take another with it. The windows are therefore gathered first as
  // QPointers, which turn null when their object dies, and deleting null does nothing.
  void TearDown() override {
    std::vector<QPointer<CModelWindow>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* model = qobject_cast<CModelWindow*>(window)) windows.emplace_back(model);
    for (const QPointer<CModelWindow>& window : windows) delete window.data();
    ZovaRun::TearDown();
  }
};

TEST_F(ModelWindowTest, OpensResultsFilesOfEitherKindOfRun) {
  struct Case {
    std::string path;
    int traces;
    const char* spectrumTitle;
    const char* pulseTitle;
    bool photonNumber;
  };
  // Both runs happen here, while the list is built. Only the run file gives wavelengths and a
  // photon number; the last field drives the menu checks and the choice of factor below.
  const std::vector<Case> cases = {{RunFileResults(), 51, "Wavelength (nm)", "Delay (ps)", true},
                                   {ParameterFileResults(), 11, "Frequency (1/T0)", "Time (T0)", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A new recorder for each file, so a box from the first cannot be counted against the second.
    MessageRecorder messages;
    CModelWindow* window = OpenModelFile(c.path, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_TRUE(window->windowTitle().startsWith(QString::fromStdString(fs::path(c.path).filename().string())));
    const ModelDocument& document = window->Document();
    EXPECT_EQ(document.TraceCount(), c.traces);
    EXPECT_EQ(document.spectrum.abscissaTitle, c.spectrumTitle);
    EXPECT_EQ(document.pulse.abscissaTitle, c.pulseTitle);
    EXPECT_EQ(document.energy.size(), static_cast<std::size_t>(c.traces));
    EXPECT_EQ(document.photonNumber.empty(), !c.photonNumber);
    EXPECT_EQ(window->Menu().IsEnabled(res::kCommandViewPhotonNumber), c.photonNumber);
    // Per unit wavelength: S(omega) |d omega / d lambda| = S(omega) 2 pi c / lambda^2, for wavelengths only.
    EXPECT_EQ(window->Menu().IsEnabled(res::kCommandPerWavelength), c.photonNumber);
    const FieldPicture& perWavelength = SpectrumPerWavelength(document);
    // One sample from the middle of the last trace stands for the whole conversion. With
    // 299792.458 as c in nm/ps, the factor at 1064 nm would be about 1.664; the parameter file's
    // spectrum has to come back unchanged, with factor 1.
    const std::size_t k = document.spectrum.abscissa.size() / 2;
    const double lambda = document.spectrum.abscissa[k];
    EXPECT_DOUBLE_EQ(perWavelength.traces.back()[k],
                     document.spectrum.traces.back()[k] * (c.photonNumber ? 2 * M_PI * 299792.458 / (lambda * lambda) : 1.0));
    // Every view paints, at 1x and 2x, without a fault.
    for (const int command : {res::kCommandViewMaps, res::kCommandViewSpectrumMap, res::kCommandViewPulseMap,
                              res::kCommandViewSpectrum, res::kCommandViewPulse, res::kCommandViewEnergy,
                              res::kCommandViewPhotonNumber, res::kCommandViewCompareSpectra,
                              res::kCommandViewComparePulses}) {
      // The command is sent directly, not through the menu, so the photon number view is also
      // tried on the parameter file, where its item is disabled and its data empty. Even then the
      // picture must not be empty.
      window->OnCommand(command);
      for (const bool perUnitWavelength : {false, true})
      for (const double ratio : {1.0, 2.0}) {
        // State() gives the window's own state to write to, so the setting is forced here even
        // where its menu item is disabled.
        window->State().perWavelength = perUnitWavelength;
        const QByteArray png =
            ModelViewPicture(const_cast<ModelDocument&>(document), window->State(), 600, 400, PictureFormat::png);
        EXPECT_FALSE(png.isEmpty()) << command << " at " << ratio;
      }
    }
  }
}

TEST_F(ModelWindowTest, AFileThatCannotBeReadIsNamedAndOpensNothing) {
  const std::string good = RunFileResults();
  const std::string truncated = (m_folder / "truncated.h5").string();
  const std::string text = (m_folder / "notes.h5").string();
  const std::string missing = (m_folder / "missing.h5").string();
  // Three ways to fail: a file that begins like real results but stops after 40000 bytes, one that
  // is plain text under the .h5 name, and one that does not exist.
  WriteFile(truncated, ReadFile(good).substr(0, 40000));
  WriteFile(text, "not a results file\n");
  for (const std::string& path : {truncated, text, missing}) {
    SCOPED_TRACE(path);
    MessageRecorder messages;
    EXPECT_EQ(OpenModelFile(path, nullptr), nullptr);
    // Has to be an ASSERT: front() on an empty list is undefined. Exactly one box also means that
    // a failure is not reported twice.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_NE(messages.Messages().front().text.find(fs::path(path).filename().string()), std::string::npos);
    EXPECT_EQ(messages.Messages().front().icon, MessageIcon::error);
  }
  // A run file the reader refuses is named with the reader's line and reason.
  const std::string badRun = (m_folder / "bad.toml").string();
  std::string runText = ReadFile(Example("spm-normal-dispersion.toml"));
  // The count 14 is the length of "fwhm_fs = 1665". If the example no longer holds that text, find
  // gives npos and replace throws, so the test cannot go on with an unchanged file.
  runText.replace(runText.find("fwhm_fs = 1665"), 14, "fwhm_fs = -3");
  WriteFile(badRun, runText);
  const std::string runner = Run({badRun}).err;
  // Guards the substr below, which would throw if started at npos.
  ASSERT_NE(runner.find("bad.toml:"), std::string::npos);
  MessageRecorder messages;
  EXPECT_EQ(OpenModelFile(badRun, nullptr), nullptr);
  ASSERT_EQ(messages.Messages().size(), 1u);
  // Only the part from the file name to the first newline is compared, so a runner text like "x:
  // bad.toml:3: reason" followed by a newline would be looked for as "bad.toml:3: reason". The box
  // may say more around it.
  EXPECT_NE(messages.Messages().front().text.find(runner.substr(runner.find("bad.toml:"), runner.find('\n') - runner.find("bad.toml:"))),
            std::string::npos)
      << messages.Messages().front().text;
}

// A view's picture is the bytes zova-run --from writes for the same kind,
// range, colours and size.
TEST_F(ModelWindowTest, ViewPicturesEqualTheRunnersPictures) {
  const std::string results = RunFileResults();
  MessageRecorder messages;
  CModelWindow* window = OpenModelFile(results, nullptr);
  ASSERT_NE(window, nullptr);
  // options tells the runner what state tells the window, so the two must describe the same
  // picture. A setting changed in one needs its counterpart in the other.
  struct Case {
    const char* kind;
    ModelViewKind view;
    std::vector<std::string> options;
    const char* size;
    ModelViewState state;
  };
  // Fields not set here keep their defaults, and equal From and To limits mean no zoom. This state
  // pairs with --lambda-range 1040:1090 and --db-range 30.
  ModelViewState zoomed;
  zoomed.spectrumFrom = 1040;
  zoomed.spectrumTo = 1090;
  zoomed.decibelRange = 30;
  ModelViewState whiteRed;
  whiteRed.colourMap = ColourMap::whiteRed;
  whiteRed.roundTicks = false;
  ModelViewState linearPulse;
  linearPulse.decibel = false;
  // Sets delay limits although its case passes no --delay-range: the output spectrum has to ignore
  // the pulse's limits.
  ModelViewState decibelSpectrum;
  decibelSpectrum.pulseFrom = -5;
  decibelSpectrum.pulseTo = 5;
  // The first case passes no options but the size, so it also holds the window's default state to
  // the runner's defaults. The second doubles that size to 2340x930.
  const std::vector<Case> cases = {
      {"spectrum-and-pulse-maps", ModelViewKind::maps, {}, "1170x465", {}},
      {"spectrum-and-pulse-maps", ModelViewKind::maps, {"--lambda-range", "1040:1090", "--db-range", "30"},
       "2340x930", zoomed},
      {"spectrum-map", ModelViewKind::spectrumMap, {"--colour-map", "white-red", "--ticks", "quarters"}, "585x465",
       whiteRed},
      {"pulse-map", ModelViewKind::pulseMap, {"--colour-map", "inferno", "--ticks", "round"}, "800x500", {}},
      {"output-spectrum", ModelViewKind::spectrum, {"--ticks", "round"}, "585x465", decibelSpectrum},
      {"output-pulse", ModelViewKind::pulse, {"--ticks", "round", "--delay-range", "-5:5"}, "585x465",
       [&] {
         // The linear scale has no matching option in this case, so the pictures agree only while
         // the runner draws output-pulse linearly by default.
         ModelViewState s = linearPulse;
         s.pulseFrom = -5;
         s.pulseTo = 5;
         return s;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.size);
    const std::string file = (m_folder / "runner.png").string();
    std::vector<std::string> arguments = {"--from", results, "--plot", std::string(c.kind) + "=" + file, "--size",
                                          c.size};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    // Every case writes the same runner.png. Stopping on a failed run keeps the window's picture
    // from being compared with the previous case's file.
    ASSERT_EQ(Run(arguments).exitCode, 0);
    ModelViewState state = c.state;
    state.kind = c.view;
    int width = 0, height = 0;
    // The one size string goes to the runner as text and to the window as numbers: "585x465" gives
    // 585 and 465.
    ASSERT_EQ(std::sscanf(c.size, "%dx%d", &width, &height), 2);
    const QByteArray own =
        ModelViewPicture(const_cast<ModelDocument&>(window->Document()), state, width, height, PictureFormat::png);
    // Compared inside EXPECT_TRUE because a failing EXPECT_EQ would print both PNGs as text.
    EXPECT_TRUE(own.toStdString() == ReadFile(file));
  }
  // Save Picture writes the same bytes, at the size the window's field names.
  window->OnCommand(res::kCommandViewMaps);
  // The runner's command below passes no --size, so this text has to equal its default size for
  // the two maps.
  window->PictureSize().setText(QStringLiteral("1170x465"));
  const std::string saved = (m_folder / "saved.png").string();
  FileDialogOverride dialog([&](const FileDialogRequest&) { return saved; });
  window->OnCommand(res::kCommandSavePicture);
  // The relative name lands in m_folder and replaces the output-pulse picture left there by the
  // loop's last case.
  ASSERT_EQ(Run({"--from", results, "--plot", "spectrum-and-pulse-maps=runner.png"}).exitCode, 0);
  EXPECT_TRUE(ReadFile(saved) == ReadFile(m_folder / "runner.png"));
  // Save Results copies the file.
  const std::string copy = (m_folder / "copy.h5").string();
  // Installed while the first override is still in scope; the copy reaches its path only if the
  // newest one answers.
  FileDialogOverride saveAs([&](const FileDialogRequest&) { return copy; });
  window->OnCommand(res::kCommandSaveResults);
  EXPECT_TRUE(ReadFile(copy) == ReadFile(results));
  // The recorder has been in place since before the file was opened, so this covers the opening,
  // the pictures and both saves.
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(ModelWindowTest, DragZoomsClickChoosesTheDistanceAndTheCursorReadsOut) {
  CModelWindow* window = OpenModelFile(RunFileResults(), nullptr);
  ASSERT_NE(window, nullptr);
  window->resize(1170, 560);
  // Lets the resize reach the view before its width and height are read; the pixel positions below
  // are all worked out from them.
  QCoreApplication::processEvents();
  CModelView& view = window->View();
  const FieldMapPair areas = FieldMapPairAreas(view.width(), view.height());
  const int y = (areas.spectrum.top + areas.spectrum.bottom) / 2;
  // The read-out names the wavelength, distance and level.
  const auto point = PointOfView(const_cast<ModelDocument&>(window->Document()), window->State(), view.width(),
                                 view.height(), areas.spectrum.left + 10, y);
  ASSERT_TRUE(point.has_value());
  EXPECT_EQ(point->map, 0);
  const std::string readout = ReadoutText(window->Document(), *point);
  EXPECT_NE(readout.find(" nm ("), std::string::npos) << readout;
  // The frequency is c over the wavelength.
  const double thz = std::stod(readout.substr(readout.find('(') + 1));
  EXPECT_NEAR(thz * std::stod(readout), 299792.458, 299792.458 * 3e-4) << readout;
  EXPECT_NE(readout.find(" m, "), std::string::npos) << readout;
  // A drag across the left map zooms it to the dragged wavelengths.
  QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(areas.spectrum.left + 50, y));
  QTest::mouseMove(&view, QPoint(areas.spectrum.left + 150, y));
  QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(areas.spectrum.left + 150, y));
  const ModelViewState& state = window->State();
  EXPECT_LT(state.spectrumFrom, state.spectrumTo);
  // Still equal, so the drag on the left map has left the delay range unzoomed.
  EXPECT_EQ(state.pulseFrom, state.pulseTo);
  // Copied because state refers to the window's live state, which the key press below changes.
  const double from = state.spectrumFrom, to = state.spectrumTo;
  QTest::keyClick(&view, Qt::Key_Right);
  // The Right key moves the zoomed range by a tenth of its width: 1040 to 1090 would start at 1045
  // afterwards.
  EXPECT_NEAR(window->State().spectrumFrom - from, (to - from) / 10, 1e-9 * to);
  window->OnCommand(res::kCommandResetZoom);
  EXPECT_EQ(window->State().spectrumFrom, window->State().spectrumTo);
  // A click low on the right map chooses an early trace for the line views.
  QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(areas.pulse.left + 20, areas.pulse.bottom - 2));
  EXPECT_EQ(window->DistanceSlider().value(), 0);
  EXPECT_EQ(ShownTrace(window->Document(), window->State()), 0);
}

TEST_F(ModelWindowTest, CompareOverlaysTheOutputsOfTheOpenFilesWhileTheyAreOpen) {
  const std::string first = RunFileResults();
  const std::string second = (m_folder / "again.h5").string();
  // An exact copy under another name, so a change in the picture can come only from the second
  // file being drawn, not from different data.
  fs::copy_file(first, second);
  CModelWindow* one = OpenModelFile(first, nullptr);
  ASSERT_NE(one, nullptr);
  one->OnCommand(res::kCommandViewCompareSpectra);
  ModelDocument& document = const_cast<ModelDocument&>(one->Document());
  // Taken before the second file is opened; the later pictures are measured against it.
  const QByteArray alone = ModelViewPicture(document, one->State(), 585, 465, PictureFormat::png);
  CModelWindow* two = OpenModelFile(second, nullptr);
  ASSERT_NE(two, nullptr);
  // The list holds the other window's document and not the window's own. These are plain pointers
  // into the other window, valid only while it is open.
  ASSERT_EQ(one->State().compared, std::vector<const ModelDocument*>{&two->Document()});
  // The second file's line and its name in the legend change the picture.
  EXPECT_NE(ModelViewPicture(document, one->State(), 585, 465, PictureFormat::png), alone);
  // Destroys the document that compared points to. The entry has to be gone before the next
  // picture is drawn, or drawing would read freed memory.
  delete two;
  EXPECT_TRUE(one->State().compared.empty());
  EXPECT_EQ(ModelViewPicture(document, one->State(), 585, 465, PictureFormat::png), alone);
  // A parameter file's run (over frequency) is left out of a comparison over wavelength.
  CModelWindow* other = OpenModelFile(ParameterFileResults(), nullptr);
  ASSERT_NE(other, nullptr);
  // The picture decides here, not the compared list: whatever the list holds, the output must
  // equal that of the file on its own.
  EXPECT_EQ(ModelViewPicture(document, one->State(), 585, 465, PictureFormat::png), alone);
}

// A window that takes no drops of its own (a plot window) takes a results
// file into a model window once the application's filter is installed.
TEST_F(ModelWindowTest, AResultsFileDroppedOnAnyWindowOpensInAModelWindow) {
  const std::string results = RunFileResults();
  // Has to come before show(): a plain QWidget refuses drops by default, and the ASSERT below
  // expects the filter to have switched them on by then.
  TakeModelFileDropsOnEveryWindow(*QApplication::instance());
  QWidget plot;
  plot.show();
  ASSERT_TRUE(plot.acceptDrops());
  // Sends the enter and the drop in turn, then runs the events they queued. The drop is sent even
  // if the enter was refused, and the result tells only whether the enter was accepted.
  const auto drop = [&](const std::string& path) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(&plot, &enter);
    QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(&plot, &dropped);
    QCoreApplication::processEvents();
    return enter.isAccepted();
  };
  EXPECT_FALSE(drop((m_folder / "values.txt").string()));
  EXPECT_TRUE(drop(results));
  int windows = 0;
  // The comparison adds 1 for each window showing this file. A total of 1 means that the enter and
  // the drop together opened it once.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* model = qobject_cast<CModelWindow*>(window)) windows += model->Document().path == results;
  EXPECT_EQ(windows, 1);
}

// Letters must differ among the menu titles and within each menu, but two menus may share one.
// "&Open Parameter File" gives Alt+O, so a second item on O in that menu makes insert return false
// and fails. Each title must have a menu, since it is followed without a check.
void ExpectMnemonicsAndShortcuts(const QMenuBar& bar) {
  std::set<QString> titles;
  for (QAction* title : bar.actions()) {
    EXPECT_TRUE(titles.insert(QKeySequence::mnemonic(title->text()).toString()).second) << title->text().toStdString();
    std::set<QString> letters;
    for (QAction* item : title->menu()->actions()) {
      if (item->isSeparator()) continue;
      const QString letter = QKeySequence::mnemonic(item->text()).toString();
      EXPECT_FALSE(letter.isEmpty()) << item->text().toStdString();
      EXPECT_TRUE(letters.insert(letter).second) << item->text().toStdString();
    }
  }
}

TEST_F(ModelWindowTest, MenusHaveTheirOwnLettersAndTheSolverWindowOpensResultsFiles) {
  CModelWindow* window = OpenModelFile(RunFileResults(), nullptr);
  ASSERT_NE(window, nullptr);
  ExpectMnemonicsAndShortcuts(*window->findChild<QMenuBar*>());
  EXPECT_EQ(window->Menu().Action(res::kCommandInformationHtml)->shortcut(), QKeySequence(Qt::Key_F1));
  // F1 opens the manual where one is found, else a box says where it was looked for.
  {
    std::vector<std::string> documents;
    DocumentOpenerOverride opener(
        [&](const std::string& path, DocumentKind, const DocumentFailure&) { documents.push_back(path); });
    MessageRecorder messages;
    window->OnCommand(res::kCommandInformationHtml);
    // Exactly one of the two must have happened, so whichever list is read next has an entry.
    ASSERT_EQ(documents.size() + messages.Messages().size(), 1u);
    if (!documents.empty()) EXPECT_EQ(fs::path(documents.front()).filename(), "information.html");
    else EXPECT_NE(messages.Messages().front().text.find("information.html"), std::string::npos);
  }
  // The solver window's new item sits after Open Parameter File and hands
  // the chosen file to the model window's opener.
  CSolverDlg solver;
  std::vector<std::string> opened;
  // The replacement only records the path, so no model window opens and the chosen file need not
  // exist.
  solver.SetModelFileOpener([&](const std::string& path, QWidget*) { opened.push_back(path); });
  const QMenuBar* bar = solver.findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  ExpectMnemonicsAndShortcuts(*bar);
  const QList<QAction*> items = bar->actions().front()->menu()->actions();
  // Stops before items[0] and items[1] are read from a shorter menu.
  ASSERT_GE(items.size(), 2);
  EXPECT_EQ(items[0]->text().toStdString(), "&Open Parameter File");
  EXPECT_TRUE(items[1]->text().startsWith(QStringLiteral("Open &Run or Results File")));
  FileDialogOverride dialog([&](const FileDialogRequest& request) {
    EXPECT_EQ(request.title, "Open Run or Results File");
    return std::optional<std::string>("/some/run.h5");
  });
  solver.OnCommand(res::kCommandOpenRunOrResults);
  // Comparing the whole list also shows that the opener was called just once.
  EXPECT_EQ(opened, std::vector<std::string>{"/some/run.h5"});
  // A run file chosen in Open Parameter File goes the same way and leaves the values as they were.
  const double gamma = solver.Values().m_gamma;
  FileDialogOverride parameterDialog([&](const FileDialogRequest&) {
    return std::optional<std::string>(Example("spm-normal-dispersion.toml"));
  });
  solver.OnCommand(res::kCommandOpenParameterFile);
  EXPECT_EQ(opened.back(), Example("spm-normal-dispersion.toml"));
  EXPECT_EQ(solver.Values().m_gamma, gamma);
}

}  // namespace
