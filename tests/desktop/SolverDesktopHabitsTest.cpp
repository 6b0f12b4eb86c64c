// What a Linux desktop asks of the solver window: a parameter file named on
// the command line or dropped on the window, and the keys of the file menu.
#include <QMimeData>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <fstream>

#include "SolverWindowFixture.h"
#include "platform/FileDialog.h"
#include "platform/ShippedFiles.h"
#include "solver/CSolverApp.h"

namespace {

// A full file (the start file with gamma 2.5, beta_2 -0.75, shape 2
// "Gaussian" and a distance of 3) and a default file with another gamma.
constexpr const char* kFile = "1024\n1000\n50\n0\n2.5\n-0.75\n0\n2\n0\n1\n10\n1\n3\n0\n0\n0\n1\n0\n0\n0\n0\n0\n0\n";
constexpr const char* kDefaultFile = "1024\n1000\n50\n0\n4\n-1\n0\n1\n0\n1\n10\n1\n1.5708\n0\n0\n0\n1\n0\n0\n0\n0\n0\n0\n";
// A file named outside the dialog that cannot be read: its name and the
// system's reason.
std::string CannotLoad(const std::filesystem::path& file, const char* reason) {
  // The parts are joined by "\n\r", in that order, and the comparison is exact.
  return "Unable to Load the specified file.\n\r" + file.string() + "\n\r" + reason;
}

// The temporary stream closes at the end of the statement, so the file is complete before anything
// reads it.
void Write(const std::filesystem::path& path, const char* text) { std::ofstream(path) << text; }

}  // namespace

// Reads the text on display, not the window's stored values, so a value that was loaded but not
// shown fails the check.
std::string Field(CSolverDlg& window, int id) {
  return window.Form().ControlAs<QLineEdit>(id)->text().toStdString();
}
std::string Shape(CSolverDlg& window) {
  // Without a selected row there is no current item; the empty string then fails the comparison
  // instead of dereferencing null.
  QListWidgetItem* item = window.Form().ControlAs<QListWidget>(res::kControlShapeList)->currentItem();
  return item ? item->text().toStdString() : std::string();
}
void ExpectFileShown(CSolverDlg& window) {
  EXPECT_EQ(Field(window, res::kControlGamma), "2.5");
  EXPECT_EQ(Field(window, res::kControlBeta2), "-0.75");
  EXPECT_EQ(Field(window, res::kControlDistance), "3");
  EXPECT_EQ(Shape(window), "Gaussian");
}
// The distance is shown as 1.570796326795, which also tells the start values from kDefaultFile
// with its 1.5708.
void ExpectStartValuesShown(CSolverDlg& window) {
  EXPECT_EQ(Field(window, res::kControlGamma), "9");
  EXPECT_EQ(Field(window, res::kControlDistance), "1.570796326795");
  EXPECT_EQ(Shape(window), "Secant");
}

class SolverDesktopTest : public SolverWindowTest {
 protected:
  // Runs the application object with a file as the command line names it;
  // look() sees the window once the start is over, then the window ends.
  void RunApp(const std::string& file, const std::function<void(CSolverDlg&)>& look) {
    ASSERT_TRUE(theApp.ParseCommandLine({"zova", QString::fromStdString(file)}).start);
    bool looked = false;
    // Queued before InitInstance, which returns only after the window has ended; the timer fires
    // once its event loop runs.
    QTimer::singleShot(0, [&] {
      // The file is read by a call the start queued: look after it.
      QTimer::singleShot(0, [&] {
        CSolverDlg* window = theApp.m_pMainWnd;
        ASSERT_NE(window, nullptr);
        looked = true;
        look(*window);
        // Ends the window, which lets InitInstance below return.
        window->OnCancel();
      });
    });
    theApp.InitInstance();
    // theApp is shared by the tests of this program, so the file name must not stay behind for the
    // next start.
    theApp.SetStartFile(std::nullopt);
    // Guards against a start that ended without look() running, which would otherwise pass with
    // nothing checked.
    EXPECT_TRUE(looked);
  }

  // A drag of urls entering the window (or the control under the pointer),
  // then dropped; true when it was taken.
  bool Drop(const QList<QUrl>& urls, QWidget* over = nullptr) {
    QWidget& target = over ? *over : Window();
    QMimeData data;
    data.setUrls(urls);
    // File managers offer the paths as plain text as well.
    if (urls.size() == 1) data.setText(urls.front().toLocalFile());
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    // A refused drag gets no drop event, just as a desktop would not deliver one, so false covers
    // a refusal at either stage.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    // Handles whatever the drop queued, so that callers find the file already read or its message
    // already recorded.
    QApplication::processEvents();
    return drop.isAccepted();
  }

  // Shows the window as the active one, so that its keys reach it.
  void Activate() {
    // Qt gives shortcuts and focus to the active window only, so a test that sends keys calls this
    // first.
    Window().show();
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
  }
};

// --- The command line ------------------------------------------------------

TEST_F(SolverDesktopTest, CommandLineTakesAtMostOneFileAndRefusesWhatItDoesNotKnow) {
  struct Case {
    QStringList arguments;
    bool start;
    int status;
    std::string file;      // absolute, when one is read
    std::string inError;   // part of the message for standard error
  };
  // Relative names are expected to become absolute against the working folder: "run.zov" turns
  // into here + "/run.zov", while "/data/a b.zov" stays as it is. After "--" even "-odd.zov"
  // counts as a file name.
  const std::string here = std::filesystem::current_path().string();
  for (const Case& c : {
           Case{{"zova"}, true, 0, "", ""},
           Case{{"zova", "run.zov"}, true, 0, here + "/run.zov", ""},
           Case{{"zova", "/data/a b.zov"}, true, 0, "/data/a b.zov", ""},
           Case{{"zova", "--", "-odd.zov"}, true, 0, here + "/-odd.zov", ""},
           Case{{"zova", "--bogus"}, false, 2, "", "bogus"},
           Case{{"zova", "-x", "run.zov"}, false, 2, "", "'x'"},
           Case{{"zova", "a.zov", "b.zov"}, false, 2, "", "a.zov, b.zov"},
       }) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const CommandLineAnswer answer = theApp.ParseCommandLine(c.arguments);
    EXPECT_EQ(answer.start, c.start);
    EXPECT_EQ(answer.exitStatus, c.status);
    // The cases share theApp, so order matters: "--bogus" follows a case that set "-odd.zov" and
    // expects no file, which shows that a refused line also clears the earlier name.
    EXPECT_EQ(theApp.StartFile().value_or(""), c.file);
    EXPECT_TRUE(answer.output.empty());
    if (c.start) {
      EXPECT_TRUE(answer.error.empty());
    } else {
      EXPECT_NE(answer.error.find(c.inError), std::string::npos) << answer.error;
      EXPECT_NE(answer.error.find("zova --help"), std::string::npos) << answer.error;
    }
  }
  for (const char* option : {"--help", "-h", "--help-all", "--version", "-V", "-v"}) {
    SCOPED_TRACE(option);
    // A file is named as well, to show that help and version win over it: no start, status 0, text
    // on standard output.
    const CommandLineAnswer answer = theApp.ParseCommandLine({"zova", option, "run.zov"});
    EXPECT_FALSE(answer.start);
    EXPECT_EQ(answer.exitStatus, 0);
    // Tells the two kinds of option apart by letter: "--version", "-V" and "-v" contain a v, while
    // "--help", "-h" and "--help-all" do not.
    const bool version = std::string(option).find_first_of("vV") != std::string::npos;
    EXPECT_NE(answer.output.find(version ? "zova " : "FILE.zov"), std::string::npos) << answer.output;
    if (version) {
      EXPECT_EQ(answer.output.find("FILE.zov"), std::string::npos) << answer.output;
    }
  }
  theApp.SetStartFile(std::nullopt);
}

TEST_F(SolverDesktopTest, ProgramRefusesABadCommandLineOnStandardErrorWithoutAWindow) {
  for (const QStringList& arguments : {QStringList{"--no-such-option"}, QStringList{"one.zov", "two.zov"}}) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    QProcess program;
    // Runs the built program as a separate process, since exit status and standard error can only
    // be seen from outside.
    program.start(QStringLiteral(ZOVA_PROGRAM), arguments);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 2);
    const QString error = QString::fromLocal8Bit(program.readAllStandardError());
    // One argument means the unknown option, two mean the pair of files, and the message has to
    // name what was refused.
    EXPECT_TRUE(error.contains(arguments.size() == 1 ? "no-such-option" : "one.zov, two.zov")) << error.toStdString();
    EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
  }
}

// Without a display: one line that names DISPLAY and the other platforms,
// status 1, no abort.
TEST_F(SolverDesktopTest, ProgramWithoutADisplaySaysSoInOneLineAndEndsWithStatusOne) {
  // The empty string stands for DISPLAY not set at all; ":77" is a display that is set but cannot
  // be opened.
  for (const char* display : {"", ":77"}) {
    SCOPED_TRACE(display);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child would otherwise inherit these from the test's own environment, and a platform
    // chosen there could let it start without a display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
      environment.remove(name);
    if (*display) environment.insert("DISPLAY", display);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ZOVA_PROGRAM), QStringList{});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "no abort";
    EXPECT_EQ(program.exitCode(), 1);
    const QString error = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_EQ(error.count('\n'), 1) << error.toStdString();
    EXPECT_TRUE(error.startsWith("zova: no display could be opened")) << error.toStdString();
    EXPECT_TRUE(error.contains(*display ? QString("DISPLAY=:77") : QString("DISPLAY is not set")))
        << error.toStdString();
    for (const char* choice : {"-platform", "QT_QPA_PLATFORM", "offscreen"})
      EXPECT_TRUE(error.contains(choice)) << choice;
  }
}

// --- zova FILE.zov ---------------------------------------------------------

TEST_F(SolverDesktopTest, FileOfTheCommandLineIsReadAfterTheDefaultFileAndShown) {
  // Both files are present with different gammas, 4 here and 2.5 in run.zov. Seeing 2.5 shows that
  // the named file is read last and wins.
  Write(m_folder / "default.zov", kDefaultFile);
  Write(m_folder / "run.zov", kFile);
  RunApp("run.zov", [&](CSolverDlg& window) {
    EXPECT_TRUE(window.isVisible());
    // The stored value is checked besides the fields, so the file must have reached both.
    EXPECT_EQ(window.Values().m_gamma, 2.5);
    ExpectFileShown(window);
  });
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SolverDesktopTest, UnreadableFileOfTheCommandLineShowsTheMessageOverTheWindowAndKeepsTheStartValues) {
  // A folder whose name ends in .zov passes any check of the name and fails only on reading, with
  // a reason of its own.
  std::filesystem::create_directory(m_folder / "folder.zov");
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {{"missing.zov", "No such file or directory"},
               {"folder.zov", "Is a directory"},
               {"examples/no-such-example.zov", "No such file or directory"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_recorder.Clear();
    RunApp(c.name, [&](CSolverDlg& window) {
      ExpectStartValuesShown(window);
      EXPECT_EQ(window.Values().m_gamma, 9);
    });
    ASSERT_EQ(Messages().size(), 1u);
    // A relative name is reported with its full path. This holds for the examples/ name too: when
    // no example matches, the message gives the path under the working folder.
    EXPECT_EQ(Messages()[0].text, CannotLoad(std::filesystem::current_path() / c.name, c.reason));
    EXPECT_EQ(Messages()[0].caption, "Error");
    EXPECT_EQ(Messages()[0].icon, MessageIcon::error);
    // The box has an owner, so the window already existed when the file was read.
    EXPECT_TRUE(Messages()[0].hadOwner);
  }
}

// The manual names its examples "examples/NAME.zov": typed in any folder,
// such a name finds the example where the program is installed or built.
TEST_F(SolverDesktopTest, ExampleNamedAsTheManualNamesItIsFoundBesideTheProgram) {
  const std::filesystem::path install = m_folder / "install";
  std::filesystem::create_directories(install / "share" / "zova" / "examples");
  Write(install / "share" / "zova" / "examples" / "run.zov", kFile);
  // The program is taken to be in install/bin, so its examples are found at ../share/zova/examples
  // from there. The second folder is not created, which leaves the installed copy as the only
  // match.
  ShippedFilesOverride program((install / "bin").string(), (m_folder / "source-examples").string());
  RunApp("examples/run.zov", [&](CSolverDlg& window) { ExpectFileShown(window); });
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(FindExample("examples/../run.zov"), std::nullopt) << "a name that leaves the folder";
}

// --- A dropped file ----------------------------------------------------------

TEST_F(SolverDesktopTest, DroppedParameterFileIsReadAsOpenParameterFileReadsIt) {
  // The upper-case extension is deliberate: .ZOV has to be accepted like .zov.
  Write(m_folder / "dropped.ZOV", kFile);
  CSolverDlg& window = Open();
  EXPECT_TRUE(window.acceptDrops());
  EXPECT_TRUE(Drop({QUrl::fromLocalFile(QString::fromStdString((m_folder / "dropped.ZOV").string()))}));
  ExpectFileShown(window);
  EXPECT_TRUE(Messages().empty());
  // The counts may no longer match the results held, as after the menu item.
  EXPECT_FALSE(Enabled(res::kControlPlot));

  // A file that went away between the drag and the drop: the item's message.
  CSolverDlg& again = Open();
  // The drop counts as taken although the file does not exist: acceptance goes by the name, and
  // the missing file shows up only on reading.
  EXPECT_TRUE(Drop({QUrl::fromLocalFile(QString::fromStdString((m_folder / "gone.zov").string()))}));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, CannotLoad(m_folder / "gone.zov", "No such file or directory"));
  ExpectStartValuesShown(again);
}

TEST_F(SolverDesktopTest, FileDroppedOverAFieldOrAListIsReadAndNoFieldTakesItsName) {
  Write(m_folder / "dropped.zov", kFile);
  const QUrl file = QUrl::fromLocalFile(QString::fromStdString((m_folder / "dropped.zov").string()));
  // An edit field, a list and a button stand for the kinds of control that may lie under the
  // pointer.
  for (int control : {res::kControlGamma, res::kControlShapeList, res::kControlRunProgram}) {
    // A new window each time brings the start values back, so the values of the previous drop
    // cannot satisfy the check.
    CSolverDlg& window = Open();
    EXPECT_TRUE(Drop({file}, Control<QWidget>(control))) << control;
    ExpectFileShown(window);
  }
  // Text, as an editor drags it, is not a file: the field keeps what it shows.
  CSolverDlg& window = Open();
  QMimeData text;
  // Text without a URL. Drop() sets both for a single file, so here it is the missing URL that
  // makes the difference.
  text.setText("123");
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Edit(res::kControlGamma), &enter);
  EXPECT_FALSE(enter.isAccepted());
  ExpectStartValuesShown(window);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SolverDesktopTest, DragsOfAnythingButOneLocalParameterFileAreRefused) {
  Write(m_folder / "a.zov", kFile);
  Write(m_folder / "b.zov", kFile);
  Write(m_folder / "notes.txt", kFile);
  auto local = [&](const char* name) { return QUrl::fromLocalFile(QString::fromStdString((m_folder / name).string())); };
  CSolverDlg& window = Open();
  // One case for each way to miss the rule: no file, two files, another extension, and a .zov
  // address that is not local.
  for (const QList<QUrl>& urls : {QList<QUrl>{}, QList<QUrl>{local("a.zov"), local("b.zov")},
                                  QList<QUrl>{local("notes.txt")}, QList<QUrl>{QUrl("https://example.org/a.zov")}}) {
    EXPECT_FALSE(Drop(urls)) << urls.size();
    ExpectStartValuesShown(window);
  }
  EXPECT_TRUE(Messages().empty());
}

// --- Keys --------------------------------------------------------------------

TEST_F(SolverDesktopTest, CtrlQLeavesThroughExitTheProgramSoAnInvalidGammaKeepsTheWindow) {
  // 1000.5 lies above the upper limit of gamma, "abc" is no number, and 1000 is the limit itself
  // and still valid.
  for (const char* gamma : {"1000.5", "abc", "1000"}) {
    SCOPED_TRACE(gamma);
    m_recorder.Clear();
    CSolverDlg& window = Open();
    Activate();
    Type(res::kControlGamma, gamma);
    Edit(res::kControlGamma)->setFocus();
    // The key goes to the field being edited, so the shortcut has to work while a control holds
    // the focus, with the typed text not yet read by the window.
    QTest::keyClick(Edit(res::kControlGamma), Qt::Key_Q, Qt::ControlModifier);
    const bool valid = std::string(gamma) == "1000";
    EXPECT_EQ(window.HasEnded(), valid);
    // An invalid gamma gives exactly one box and keeps the window open; a valid one closes it
    // without a box.
    EXPECT_EQ(Messages().size(), valid ? 0u : 1u);
    if (valid) {
      EXPECT_EQ(window.Result(), 1);
    }
  }
}

TEST_F(SolverDesktopTest, CtrlOAndCtrlSAskAsTheirMenuItemsDo) {
  Write(m_folder / "run.zov", kFile);
  std::vector<FileDialogRequest> asked;
  std::string answer = (m_folder / "run.zov").string();
  // The lambda holds answer by reference, so the assignment further down changes what the next
  // dialog returns.
  FileDialogOverride dialog([&](const FileDialogRequest& request) -> std::optional<std::string> {
    asked.push_back(request);
    return answer;
  });
  CSolverDlg& window = Open();
  Activate();
  Edit(res::kControlAlpha)->setFocus();
  QTest::keyClick(Edit(res::kControlAlpha), Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].title, "Open ZOVA Parameter File");
  ExpectFileShown(window);

  // The name has no extension, yet the test then opens saved.zov: saving adds it.
  answer = (m_folder / "saved").string();
  // Typed into the field only. Finding 7.25 in the file shows that saving reads the fields first
  // and does not write the 2.5 loaded before.
  Type(res::kControlGamma, "7.25");
  QTest::keyClick(Edit(res::kControlAlpha), Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].title, "Save Parameters");
  std::ifstream saved(m_folder / "saved.zov");
  std::string line;
  // Five reads leave the fifth line in line; if the file were missing or shorter, the comparison
  // would fail.
  for (int i = 0; i < 5; ++i) std::getline(saved, line);
  EXPECT_EQ(line, "7.25") << "line 5 is gamma";
  EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(window.HasEnded());
}
