// The model window by keyboard on the offscreen platform, as the solver and
// plot windows are used: Tab through the controls, Alt+letter to a field or a
// menu, the shortcuts the menus show, F1 to the manual's section on this
// window (with the solver window open, whose F1 serves every other window).
// And a file the window cannot read, named in its box, whatever is wrong.
#include <hdf5.h>

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSlider>
#include <QTest>

#include <fstream>

#include "modelwindow/CModelWindow.h"
#include "modelwindow/OpenModelWindow.h"
#include "platform/CommandMenu.h"
#include "platform/Documents.h"
#include "platform/MessageBox.h"
#include "res/ResourceIds.h"
#include "solver/CSolverDlg.h"
#include "solver/ProgramResults.h"
#include "tests/modelwindow/ModelWindowFixture.h"

namespace {

class ModelWindowKeyboardTest : public ModelWindowFixture {
 protected:
  std::string Results() { return RunFileResults(); }
  // The window shown as the active one, so that its keys reach it.
  CModelWindow* OpenActive() {
    // A box that could not open the file is recorded, never shown: it would wait for a click.
    MessageRecorder messages;
    CModelWindow* window = OpenModelFile(Results(), nullptr);
    EXPECT_NE(window, nullptr) << (messages.Messages().empty() ? std::string() : messages.Messages().front().text);
    if (!window) return nullptr;
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    return window;
  }
  void Key(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &window, key, modifiers);
  }
};

TEST_F(ModelWindowKeyboardTest, TabGoesThroughTheViewAndItsControlsAndAltLettersReachThem) {
  CModelWindow* window = OpenActive();
  ASSERT_NE(window, nullptr);
  auto* range = window->findChild<QDoubleSpinBox*>();
  ASSERT_NE(range, nullptr);
  const std::vector<QWidget*> order = {&window->View(), &window->DistanceSlider(), range, &window->PictureSize()};
  window->View().setFocus();
  for (std::size_t i = 1; i <= order.size(); ++i) {
    Key(*window, Qt::Key_Tab);
    const QWidget* expected = order[i % order.size()];
    QWidget* focus = QApplication::focusWidget();
    // A spin box holds its focus in its line edit.
    EXPECT_TRUE(focus == expected || (focus && focus->parentWidget() == expected)) << "after Tab " << i;
  }
  // Shift+Tab goes back.
  window->DistanceSlider().setFocus();
  Key(*window, Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), &window->View());
  // The labels' letters take the focus to their fields.
  const struct {
    Qt::Key letter;
    QWidget* field;
  } fields[] = {{Qt::Key_D, &window->DistanceSlider()}, {Qt::Key_R, range}, {Qt::Key_Z, &window->PictureSize()}};
  for (const auto& field : fields) {
    window->View().setFocus();
    Key(*window, field.letter, Qt::AltModifier);
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == field.field || (focus && focus->parentWidget() == field.field)) << field.letter;
  }
  // On the slider the arrow keys choose the distance.
  window->DistanceSlider().setFocus();
  const int before = window->DistanceSlider().value();
  Key(*window, Qt::Key_Left);
  EXPECT_EQ(window->DistanceSlider().value(), before - 1);
  EXPECT_EQ(window->State().trace, before - 1);
}

TEST_F(ModelWindowKeyboardTest, AltLetterOpensEachMenuAndTheShortcutsTheMenusShowWork) {
  CModelWindow* window = OpenActive();
  ASSERT_NE(window, nullptr);
  const struct {
    Qt::Key letter;
    const char* title;
  } menus[] = {{Qt::Key_F, "&File"}, {Qt::Key_V, "&View"}, {Qt::Key_C, "&Colours"}, {Qt::Key_I, "&Info"}};
  for (const auto& menu : menus) {
    SCOPED_TRACE(menu.title);
    window->View().setFocus();
    Key(*window, menu.letter, Qt::AltModifier);
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(popup) << "no menu opened";
    EXPECT_EQ(popup->title(), menu.title);
    QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_FALSE(QApplication::activePopupWidget());
    Key(*window, Qt::Key_Escape);
  }
  // Each view's shortcut, as its item shows it, chooses it.
  const struct {
    int command;
    QKeySequence keys;
    ModelViewKind kind;
  } views[] = {
      {res::kCommandViewSpectrogram, QKeySequence(Qt::CTRL | Qt::Key_G), ModelViewKind::spectrogram},
      {res::kCommandViewSpectrum, QKeySequence(Qt::CTRL | Qt::Key_4), ModelViewKind::spectrum},
      {res::kCommandViewMaps, QKeySequence(Qt::CTRL | Qt::Key_1), ModelViewKind::maps},
  };
  for (const auto& view : views) {
    QAction* action = window->Menu().Action(view.command);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->shortcut(), view.keys) << action->text().toStdString();
    window->View().setFocus();
    QTest::keySequence(QApplication::focusWidget(), view.keys);
    EXPECT_EQ(window->State().kind, view.kind) << action->text().toStdString();
  }
  // Every item with a shortcut shows it, and no two share one.
  std::set<QString> shortcuts;
  for (QAction* title : window->findChild<QMenuBar*>()->actions())
    for (QAction* item : title->menu()->actions())
      if (!item->shortcut().isEmpty()) {
        EXPECT_TRUE(shortcuts.insert(item->shortcut().toString()).second) << item->text().toStdString();
        EXPECT_TRUE(item->text().contains(QLatin1Char('&'))) << item->text().toStdString();
      }
  EXPECT_GE(shortcuts.size(), 15u);
}

TEST_F(ModelWindowKeyboardTest, F1OpensTheManualAtTheModelWindowsSectionAlsoBesideTheSolverWindow) {
  // A whole manual in the working folder's documentation/.
  struct WorkingFolder {
    fs::path before = fs::current_path();
    ~WorkingFolder() { fs::current_path(before); }
  } restored;
  fs::current_path(m_folder);
  fs::create_directory(m_folder / "documentation");
  std::ofstream(m_folder / "documentation" / "information.html") << "<html><a name=\"modelwindow\"></a></html>";
  std::vector<std::string> opened;
  DocumentOpenerOverride opener(
      [&](const std::string& path, DocumentKind, const DocumentFailure&) { opened.push_back(path); });
  ProgramResults results;
  CSolverDlg solver(results);  // its F1 is the application's, for the plot windows
  solver.show();
  CModelWindow* window = OpenActive();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Menu().Action(res::kCommandInformationHtml)->shortcut(), QKeySequence(Qt::Key_F1));
  window->View().setFocus();
  Key(*window, Qt::Key_F1);
  ASSERT_EQ(opened.size(), 1u);
  const std::string manual = fs::canonical(m_folder / "documentation" / "information.html").string();
  EXPECT_EQ(opened[0], DocumentSectionAddress(manual, "modelwindow"));
  EXPECT_EQ(opened[0].rfind("file://", 0), 0u) << opened[0];
  EXPECT_NE(opened[0].find("information.html#modelwindow"), std::string::npos) << opened[0];
  // The solver window's F1 still opens the manual at its top.
  solver.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&solver));
  QTest::keyClick(&solver, Qt::Key_F1);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(fs::path(opened[1]).filename(), "information.html");
  delete window;
}

// An HDF5 file of another program: valid HDF5, none of a results file's groups.
void WriteForeignHdf5(const std::string& path) {
  const hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
  ASSERT_GE(file, 0);
  const hsize_t dims[2] = {4, 3};
  const hid_t space = H5Screate_simple(2, dims, nullptr);
  const hid_t group = H5Gcreate2(file, "/images", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
  const hid_t set = H5Dcreate2(group, "frame", H5T_NATIVE_INT, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
  const int pixels[12] = {};
  H5Dwrite(set, H5T_NATIVE_INT, H5S_ALL, H5S_ALL, H5P_DEFAULT, pixels);
  H5Dclose(set);
  H5Gclose(group);
  H5Sclose(space);
  H5Fclose(file);
}

TEST_F(ModelWindowKeyboardTest, AFileOfAnotherKindOrDamagedIsNamedWithTheReadersReason) {
  const std::string good = Results();
  const struct {
    const char* name;
    const char* reason;  // a piece of the reader's own text
  } cases[] = {
      {"truncated.h5", "truncated or damaged"},
      {"foreign.h5", "not a ZOVA results file"},
      {"notes.h5", "not an HDF5 file"},
      {"matlab.h5", "a MATLAB file"},
      {"empty.h5", "not an HDF5 file"},
  };
  WriteFile(m_folder / "truncated.h5", ReadFile(good).substr(0, ReadFile(good).size() / 2));
  WriteForeignHdf5((m_folder / "foreign.h5").string());
  WriteFile(m_folder / "notes.h5", "a text file, not a results file\n");
  WriteFile(m_folder / "empty.h5", "");
  // MATLAB's v7.3 form is HDF5 behind a header of its own, in another layout.
  ASSERT_EQ(Run({Example("spm-normal-dispersion.toml"), "-o", "matlab.mat", "--quiet"}).exitCode, 0);
  fs::rename(m_folder / "matlab.mat", m_folder / "matlab.h5");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MessageRecorder messages;
    const std::string path = (m_folder / c.name).string();
    EXPECT_EQ(OpenModelFile(path, nullptr), nullptr);
    ASSERT_EQ(messages.Messages().size(), 1u);
    const std::string& text = messages.Messages().front().text;
    EXPECT_NE(text.find("\"" + path + "\""), std::string::npos) << text;
    // The reader's reason follows the name, on a line of its own.
    const std::size_t line = text.find('\n');
    ASSERT_NE(line, std::string::npos) << text;
    EXPECT_NE(text.find(c.reason, line), std::string::npos) << text;
    EXPECT_EQ(messages.Messages().front().icon, MessageIcon::error);
  }
  int windows = 0;
  for (QWidget* widget : QApplication::topLevelWidgets()) windows += qobject_cast<CModelWindow*>(widget) != nullptr;
  EXPECT_EQ(windows, 0);
}

}  // namespace
