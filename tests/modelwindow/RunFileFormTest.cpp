// The run file in the model window's form: a field for every key with the
// file's values, the reader's own message beside a bad field, the scales of
// the run, Save into the file's own text and Save As (a new file, a FIFO, a
// write that fails), the question before closing with unsaved edits, and the
// keyboard.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

#include "model/RunFile.h"
#include "modelwindow/CModelWindow.h"
#include "modelwindow/OpenModelWindow.h"
#include "modelwindow/RunFileForm.h"
#include "platform/CommandMenu.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "res/ResourceIds.h"
#include "tests/cli/ZovaRunSupport.h"

namespace {

// The description as the run reads it, field by field.
void ExpectSameRun(const RunDescription& a, const RunDescription& b) {
  EXPECT_EQ(a.pulse.shape, b.pulse.shape);
  EXPECT_EQ(a.pulse.t0, b.pulse.t0);
  EXPECT_EQ(a.pulse.peakPower, b.pulse.peakPower);
  EXPECT_EQ(a.pulse.chirp, b.pulse.chirp);
  EXPECT_EQ(a.pulse.wavelength, b.pulse.wavelength);
  EXPECT_EQ(a.pulse.gdd, b.pulse.gdd);
  EXPECT_EQ(a.chain.size(), b.chain.size());
  for (std::size_t i = 0; i <= a.chain.size() && i <= b.chain.size(); ++i) {
    const FibreDescription& f = i == 0 ? a.fibre : a.chain[i - 1];
    const FibreDescription& g = i == 0 ? b.fibre : b.chain[i - 1];
    EXPECT_EQ(f.length, g.length);
    EXPECT_EQ(f.betas, g.betas);
    EXPECT_EQ(f.dispersion, g.dispersion);
    EXPECT_EQ(f.dispersionTable.rows, g.dispersionTable.rows);
    EXPECT_EQ(f.gamma, g.gamma);
    EXPECT_EQ(f.loss, g.loss);
  }
  EXPECT_EQ(a.raman.model, b.raman.model);
  EXPECT_EQ(a.raman.fraction, b.raman.fraction);
  EXPECT_EQ(a.raman.tau1, b.raman.tau1);
  EXPECT_EQ(a.raman.tau2, b.raman.tau2);
  EXPECT_EQ(a.shockTime, b.shockTime);
  EXPECT_EQ(a.samples, b.samples);
  EXPECT_EQ(a.window, b.window);
  EXPECT_EQ(a.noise.shots, b.noise.shots);
  EXPECT_EQ(a.method.integrator, b.method.integrator);
  EXPECT_EQ(a.method.tolerance, b.method.tolerance);
  EXPECT_EQ(a.output.traces, b.output.traces);
}

class RunFileFormTest : public ZovaRun {
 protected:
  // The benchmark's run file, copied into the scratch folder.
  std::string Benchmark() {
    const std::string path = (m_folder / "benchmark.toml").string();
    WriteFile(path, ReadFile(Example("supercontinuum-benchmark.toml")));
    return path;
  }
  CModelWindow* Open(const std::string& path) {
    // A box that could not open the file is recorded, never shown: it would wait for a click.
    MessageRecorder messages;
    CModelWindow* window = OpenModelFile(path, nullptr);
    EXPECT_NE(window, nullptr) << (messages.Messages().empty() ? std::string() : messages.Messages().front().text);
    if (window) {
      EXPECT_NE(window->Form(), nullptr);
    }
    return window;
  }
  static void Type(CRunFileForm& form, const RunFieldRef& field, const QString& text) {
    auto* line = qobject_cast<QLineEdit*>(form.Field(field));
    ASSERT_NE(line, nullptr) << field.key;
    line->selectAll();
    QTest::keyClicks(line, text);
    if (text.isEmpty()) QTest::keyClick(line, Qt::Key_Delete);
  }
  void TearDown() override {
    std::vector<QPointer<CModelWindow>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* model = qobject_cast<CModelWindow*>(window)) windows.emplace_back(model);
    for (const QPointer<CModelWindow>& window : windows) delete window.data();
    ZovaRun::TearDown();
  }
};

TEST_F(RunFileFormTest, ARunFileOpensAsAFormOfEveryKeyWithItsValuesAndScales) {
  // Every key the reader takes has its field, with a unit or a word in its label.
  for (const auto& [section, keys] : RunFileKeys())
    for (const std::string& key : keys) {
      bool found = false;
      for (const RunFormKey& k : RunFormKeys()) found = found || (section == k.section && key == k.key);
      EXPECT_TRUE(found) << section << " " << key;
    }
  MessageRecorder messages;
  CModelWindow* window = Open(Benchmark());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("benchmark.toml")));
  CRunFileForm& form = *window->Form();
  EXPECT_EQ(qobject_cast<QLineEdit*>(form.Field({"pulse", 0, "fwhm_fs"}))->text(), QStringLiteral("50"));
  EXPECT_EQ(qobject_cast<QComboBox*>(form.Field({"raman", 0, "model"}))->currentText(), QStringLiteral("blow-wood"));
  EXPECT_EQ(qobject_cast<QComboBox*>(form.Field({"nonlinearity", 0, "self_steepening"}))->currentText(),
            QStringLiteral("true"));
  // The list over two lines, shown on one.
  EXPECT_TRUE(qobject_cast<QLineEdit*>(form.Field({"fibre", 0, "betas_psk_per_km"}))
                  ->text()
                  .startsWith(QStringLiteral("[-11.830, 8.1038e-2, ")));
  EXPECT_EQ(qobject_cast<QLineEdit*>(form.Field({"method", 0, "steps"}))->text(), QString());
  // The document's description is the reader's, which Run runs.
  const auto description = window->Document().description();
  ASSERT_TRUE(description);
  ExpectSameRun(*description, *ReadRunFile(Example("supercontinuum-benchmark.toml")).description);
  // The scales: N of about 8.7 (T0 28.4 fs, beta2 -11.83 ps^2/km, gamma P0 1100 /m).
  const std::string scales = form.ScalesText().toStdString();
  EXPECT_NE(scales.find("N = 8.6"), std::string::npos) << scales;
  EXPECT_NE(scales.find("\u03b22 = -11.83 ps\u00b2/km"), std::string::npos) << scales;
  EXPECT_NE(scales.find("Zero dispersion at"), std::string::npos) << scales;
  EXPECT_NE(scales.find("Time window 12.5 ps"), std::string::npos) << scales;
  // Every view of a run not yet made paints (empty), beside a results file's window that compares with it.
  window->show();
  QCoreApplication::processEvents();
  const std::string results = (m_folder / "spm.h5").string();
  ASSERT_EQ(Run({Example("spm-normal-dispersion.toml"), "-o", results, "--quiet"}).exitCode, 0);
  CModelWindow* other = OpenModelFile(results, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->Form(), nullptr);
  EXPECT_FALSE(other->Menu().IsEnabled(res::kCommandSaveRunFile));
  for (CModelWindow* w : {window, other})
    for (const ModelViewKind kind : {ModelViewKind::maps, ModelViewKind::spectrumMap, ModelViewKind::pulseMap,
                                     ModelViewKind::spectrum, ModelViewKind::pulse, ModelViewKind::energy,
                                     ModelViewKind::photonNumber, ModelViewKind::compareSpectra,
                                     ModelViewKind::comparePulses}) {
      ModelViewState state = w->State();
      state.kind = kind;
      EXPECT_FALSE(ModelViewPicture(const_cast<ModelDocument&>(w->Document()), state, 600, 400, PictureFormat::png)
                       .isEmpty());
    }
}

// The form's lists of words are the reader's: each word is taken, any other refused.
TEST_F(RunFileFormTest, TheWordsOfEveryChoiceAreTheReadersOwn) {
  const std::string path = Benchmark();
  for (const RunFormKey& key : RunFormKeys()) {
    if (key.kind != RunFormKind::choice) continue;
    RunFileEditor editor;
    ASSERT_FALSE(RunFileEditor::Open(path, editor));
    const RunFieldRef field{key.section, 0, key.key};
    // The keys that go only with others get them (the words are read before the tables).
    const std::string name = key.key;
    if (name == "spectrum_axis" || name == "spectrum_density") {
      editor.Set({"pulse", 0, "shape"}, "spectrum");
      editor.Set({"pulse", 0, "fwhm_fs"}, "");
      editor.Set({"pulse", 0, "spectrum_file"}, "none.txt");
      if (name == "spectrum_density") editor.Set({"pulse", 0, "spectrum_axis"}, "wavelength_nm");
    } else if (name == "dispersion_quantity") {
      editor.Set({"fibre", 0, "betas_psk_per_km"}, "");
      editor.Set({"fibre", 0, "dispersion_file"}, "none.txt");
    }
    for (const std::string& word : key.choices) {
      editor.Set(field, word);
      EXPECT_EQ(editor.Error().find("expected one of"), std::string::npos) << key.key << " " << word << ": " << editor.Error();
    }
    editor.Set(field, "no-such-word");
    EXPECT_NE(editor.Error().find(std::string(key.key) + ": expected one of"), std::string::npos) << editor.Error();
  }
}

TEST_F(RunFileFormTest, AChainShowsEachFibreAndItsTableReadOnly) {
  fs::create_directories(m_folder / "tables");
  WriteFile(m_folder / "tables" / "d.txt", "700 -50\n800 -10\n900 20\n1000 40\n");
  const std::string path = (m_folder / "chain.toml").string();
  WriteFile(path, "[pulse]\nfwhm_fs = 100\npeak_power_w = 10\nwavelength_nm = 850\n"
                  "[[fibre]]\nname = \"lead\"\nlength_m = 0.1\nbetas_psk_per_km = [-10]\ngamma_per_w_km = 10\n"
                  "[[fibre]]\nname = \"tail\"\nlength_m = 0.2\ndispersion_file = \"tables/d.txt\"\n"
                  "gamma_per_w_km = 10\nmystery = 3\n"
                  "[grid]\nsamples = 1024\nwindow_ps = 10\n");
  CModelWindow* window = Open(path);
  ASSERT_NE(window, nullptr);
  CRunFileForm& form = *window->Form();
  EXPECT_EQ(qobject_cast<QLineEdit*>(form.Field({"fibre", 1, "dispersion_file"}))->text(), QStringLiteral("tables/d.txt"));
  EXPECT_EQ(qobject_cast<QLineEdit*>(form.Field({"fibre", 0, "length_m"}))->text(), QStringLiteral("0.1"));
  std::vector<std::string> titles;
  for (const QGroupBox* box : form.findChildren<QGroupBox*>()) titles.push_back(box->title().toStdString());
  EXPECT_NE(std::find(titles.begin(), titles.end(), "Fi&bre 1: lead"), titles.end());
  EXPECT_NE(std::find(titles.begin(), titles.end(), "Fibre 2: tail"), titles.end());
  // A key no run file takes is shown as written, read-only, with the reader's message.
  bool shown = false;
  for (const QLineEdit* line : form.findChildren<QLineEdit*>())
    shown = shown || (line->isReadOnly() && line->text() == QStringLiteral("3"));
  EXPECT_TRUE(shown);
  EXPECT_NE(form.GeneralMessage().toStdString().find("unknown key \"mystery\""), std::string::npos)
      << form.GeneralMessage().toStdString();
  // Without it the run reads, and the table's rows are summed up beside its name.
  WriteFile(path, ReadFile(path).replace(ReadFile(path).find("mystery = 3\n"), 12, ""));
  window = Open(path);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->Document().description());
  const QLabel* rows = window->Form()->findChild<QLabel*>(QStringLiteral("table:dispersion_file"));
  bool summed = false;
  for (const QLabel* label : window->Form()->findChildren<QLabel*>(QStringLiteral("table:dispersion_file")))
    summed = summed || label->text().startsWith(QStringLiteral("4 rows of 2 columns, the first from 700 to 1000"));
  EXPECT_NE(rows, nullptr);
  EXPECT_TRUE(summed);
}

TEST_F(RunFileFormTest, ABadValueGetsTheReadersOwnMessageBesideItsField) {
  const std::string path = Benchmark();
  CModelWindow* window = Open(path);
  ASSERT_NE(window, nullptr);
  CRunFileForm& form = *window->Form();
  const RunFieldRef fwhm{"pulse", 0, "fwhm_fs"};
  const std::string original = ReadFile(path);
  struct Case {
    const char* typed;
    const char* written;  // as the edited text has it
  };
  for (const Case& c : {Case{"-5", "fwhm_fs = -5"}, Case{"abc", "fwhm_fs = abc"}, Case{"\"50\"", "fwhm_fs = \"50\""}}) {
    SCOPED_TRACE(c.typed);
    Type(form, fwhm, QString::fromUtf8(c.typed));
    std::string edited = original;
    edited.replace(edited.find("fwhm_fs = 50"), 12, c.written);
    EXPECT_EQ(form.Editor().Text(), edited);
    // The reader's message on the edited text, the file named by its name.
    std::string expected = ReadRunText(edited, path, m_folder.string()).error;
    ASSERT_FALSE(expected.empty());
    expected.replace(0, path.size(), "benchmark.toml");
    EXPECT_EQ(form.MessageOf(fwhm).toStdString(), expected);
    EXPECT_TRUE(form.GeneralMessage().isEmpty());
    EXPECT_FALSE(window->Document().description());
    form.UpdateScalesNow();
    EXPECT_EQ(form.ScalesText(), QStringLiteral("No scales while the run file has an error."));
  }
  // A key two keys exclude: the message is beside the one the reader names.
  Type(form, fwhm, QStringLiteral("50"));
  EXPECT_TRUE(form.MessageOf(fwhm).isEmpty());
  Type(form, {"pulse", 0, "t0_fs"}, QStringLiteral("30"));
  EXPECT_NE(form.MessageOf({"pulse", 0, "t0_fs"}).toStdString().find("give fwhm_fs or t0_fs, not both"),
            std::string::npos);
  // Removing the one that stays: the run reads again, with T0 = 30 fs.
  Type(form, fwhm, QString());
  ASSERT_TRUE(window->Document().description()) << form.Editor().Error();
  EXPECT_DOUBLE_EQ(window->Document().description()->pulse.t0, 0.030);
  // A missing key is named beside its field.
  Type(form, {"grid", 0, "samples"}, QString());
  EXPECT_NE(form.MessageOf({"grid", 0, "samples"}).toStdString().find("misses the key samples"), std::string::npos)
      << form.Editor().Error();
  // Back as it was: no edit left.
  Type(form, {"grid", 0, "samples"}, QStringLiteral("8192"));
  Type(form, {"pulse", 0, "t0_fs"}, QString());
  Type(form, fwhm, QStringLiteral("50"));
  EXPECT_FALSE(form.Editor().Modified());
  EXPECT_EQ(form.Editor().Text(), original);
}

TEST_F(RunFileFormTest, SaveWritesTheValuesIntoTheFilesOwnTextAndItReadsBackTheSame) {
  const std::string path = Benchmark();
  const std::string original = ReadFile(path);
  CModelWindow* window = Open(path);
  ASSERT_NE(window, nullptr);
  CRunFileForm& form = *window->Form();
  Type(form, {"pulse", 0, "peak_power_w"}, QStringLiteral("5000"));
  auto* integrator = qobject_cast<QComboBox*>(form.Field({"method", 0, "integrator"}));
  ASSERT_NE(integrator, nullptr);
  integrator->setCurrentText(QStringLiteral("adaptive5"));
  emit integrator->activated(integrator->currentIndex());
  // A choice the file leaves out reads "not given", and choosing that writes nothing.
  auto* axis = qobject_cast<QComboBox*>(form.Field({"pulse", 0, "spectrum_axis"}));
  ASSERT_NE(axis, nullptr);
  EXPECT_EQ(axis->currentText(), QStringLiteral("not given"));
  axis->setCurrentText(QStringLiteral("frequency_thz"));
  emit axis->activated(axis->currentIndex());
  EXPECT_EQ(form.Editor().Shown({"pulse", 0, "spectrum_axis"}), "frequency_thz");
  axis->setCurrentIndex(0);
  emit axis->activated(0);
  EXPECT_EQ(form.Editor().Shown({"pulse", 0, "spectrum_axis"}), "");
  Type(form, {"noise", 0, "seed"}, QStringLiteral("7"));  // a section the file lacks
  EXPECT_TRUE(window->isWindowModified());
  MessageRecorder messages;
  window->OnCommand(res::kCommandSaveRunFile);
  EXPECT_TRUE(messages.Messages().empty());
  std::string expected = original;
  expected.replace(expected.find("peak_power_w = 10000"), 20, "peak_power_w = 5000");
  expected.replace(expected.find("integrator = \"adaptive\""), 23, "integrator = \"adaptive5\"");
  expected += "\n[noise]\nseed = 7\n";
  EXPECT_EQ(ReadFile(path), expected);
  EXPECT_FALSE(form.Editor().Modified());
  EXPECT_FALSE(window->isWindowModified());
  const RunFileResult read = ReadRunFile(path);
  ASSERT_TRUE(read.description) << read.error;
  ExpectSameRun(*read.description, *window->Document().description());
  EXPECT_EQ(read.description->pulse.peakPower, 5000);
  // Edits after a save go into the saved text.
  Type(form, {"pulse", 0, "peak_power_w"}, QStringLiteral("2000"));
  window->OnCommand(res::kCommandSaveRunFile);
  EXPECT_EQ(ReadFile(path), expected.replace(expected.find("peak_power_w = 5000"), 19, "peak_power_w = 2000"));
  EXPECT_TRUE(messages.Messages().empty());
  // The file changed by another program meanwhile: Save asks before it writes over it.
  const std::string theirs = expected + "# another program's line\n";
  WriteFile(path, theirs);
  Type(form, {"pulse", 0, "peak_power_w"}, QStringLiteral("3000"));
  window->OnCommand(res::kCommandSaveRunFile);  // Cancel, as the recorder answers
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_NE(messages.Messages().front().text.find("was changed by another program"), std::string::npos);
  EXPECT_EQ(ReadFile(path), theirs);
  EXPECT_TRUE(form.Editor().Modified());
  messages.SetAnswer(SaveAnswer::save);
  window->OnCommand(res::kCommandSaveRunFile);
  EXPECT_EQ(ReadFile(path), expected.replace(expected.find("peak_power_w = 2000"), 19, "peak_power_w = 3000"));
}

TEST_F(RunFileFormTest, SaveAsWritesANewFileAFifoThroughAndAFailedWriteLosesNothing) {
  fs::create_directories(m_folder / "first" / "tables");
  WriteFile(m_folder / "first" / "tables" / "d.txt", "700 -50\n800 -10\n900 20\n1000 40\n");
  const std::string path = (m_folder / "first" / "run.toml").string();
  const std::string text = "# with a table\n[pulse]\nfwhm_fs = 100\npeak_power_w = 10\nwavelength_nm = 850\n"
                           "[fibre]\nlength_m = 0.1\ndispersion_file = \"tables/d.txt\"  # measured\n"
                           "gamma_per_w_km = 10\n[grid]\nsamples = 1024\nwindow_ps = 10\n";
  WriteFile(path, text);
  CModelWindow* window = Open(path);
  ASSERT_NE(window, nullptr);
  CRunFileForm& form = *window->Form();
  Type(form, {"fibre", 0, "length_m"}, QStringLiteral("0.3"));
  MessageRecorder messages;
  // A write that fails (the folder is a file): a box, the window and its file as they were.
  const std::string bad = (m_folder / "first" / "tables" / "d.txt" / "run.toml").string();
  {
    FileDialogOverride dialog([&](const FileDialogRequest&) { return bad; });
    window->OnCommand(res::kCommandSaveRunFileAs);
  }
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_NE(messages.Messages().front().text.find("Cannot save the run file"), std::string::npos);
  EXPECT_TRUE(form.Editor().Modified());
  EXPECT_EQ(form.Editor().Path(), path);
  EXPECT_EQ(ReadFile(path), text);
  messages.Clear();
  // Through a FIFO: the bytes go through it, the window keeps its own file.
  const std::string fifo = (m_folder / "out.fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  {
    FileDialogOverride dialog([&](const FileDialogRequest&) { return fifo; });
    window->OnCommand(res::kCommandSaveRunFileAs);
  }
  std::string through(4096, '\0');
  through.resize(static_cast<std::size_t>(std::max<ssize_t>(0, ::read(reader, through.data(), through.size()))));
  ::close(reader);
  EXPECT_TRUE(messages.Messages().empty());
  // The table named from the FIFO's folder, as from any file written elsewhere.
  std::string expectedThrough = form.Editor().Text();
  expectedThrough.replace(expectedThrough.find("\"tables/d.txt\""), 14, "\"first/tables/d.txt\"");
  EXPECT_EQ(through, expectedThrough);
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(form.Editor().Path(), path);
  // A new file in another folder: the table named from there, and it reads back the same.
  fs::create_directories(m_folder / "second");
  const std::string copy = (m_folder / "second" / "copy").string();  // ".toml" added
  {
    FileDialogOverride dialog([&](const FileDialogRequest& request) {
      EXPECT_EQ(request.title, "Save Run File As");
      return copy;
    });
    window->OnCommand(res::kCommandSaveRunFileAs);
  }
  EXPECT_TRUE(messages.Messages().empty());
  const std::string saved = ReadFile(copy + ".toml");
  std::string expected = text;
  expected.replace(expected.find("length_m = 0.1"), 14, "length_m = 0.3");
  expected.replace(expected.find("\"tables/d.txt\""), 14, "\"../first/tables/d.txt\"");
  EXPECT_EQ(saved, expected);
  EXPECT_EQ(ReadFile(path), text);
  EXPECT_EQ(form.Editor().Path(), copy + ".toml");
  EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("copy.toml")));
  const RunFileResult read = ReadRunFile(copy + ".toml");
  ASSERT_TRUE(read.description) << read.error;
  ExpectSameRun(*read.description, *ReadRunText(form.Editor().Text(), copy + ".toml", (m_folder / "second").string()).description);
  EXPECT_EQ(read.description->fibre.dispersionTable.rows.size(), 4u);
}

TEST_F(RunFileFormTest, ClosingWithUnsavedEditsAsksFirst) {
  const std::string path = Benchmark();
  const std::string original = ReadFile(path);
  struct Case {
    SaveAnswer answer;
    bool closes;
    bool saved;
  };
  for (const Case& c : {Case{SaveAnswer::cancel, false, false}, Case{SaveAnswer::discard, true, false},
                        Case{SaveAnswer::save, true, true}}) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    QPointer<CModelWindow> window = Open(path);
    ASSERT_TRUE(window);
    window->show();
    Type(*window->Form(), {"grid", 0, "window_ps"}, QStringLiteral("20"));
    MessageRecorder messages;
    messages.SetAnswer(c.answer);
    EXPECT_EQ(window->close(), c.closes);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_NE(messages.Messages().front().text.find("Save the changes to \"benchmark.toml\""), std::string::npos);
    EXPECT_EQ(window.isNull(), c.closes);
    EXPECT_EQ(ReadFile(path) != original, c.saved);
    delete window.data();
  }
  // No edits: no question.
  QPointer<CModelWindow> window = Open(path);
  MessageRecorder messages;
  window->show();
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(RunFileFormTest, KeyboardSaveShortcutsSectionLettersAndTabOrder) {
  CModelWindow* window = Open(Benchmark());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Menu().Action(res::kCommandSaveRunFile)->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
  EXPECT_EQ(window->Menu().Action(res::kCommandSaveRunFileAs)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
  EXPECT_EQ(window->Menu().Action(res::kCommandSavePicture)->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
  EXPECT_TRUE(window->Menu().IsEnabled(res::kCommandSaveRunFile));
  // The sections' letters are their own: none is a menu's or another's.
  std::set<QString> letters;
  for (QAction* title : window->findChild<QMenuBar*>()->actions())
    letters.insert(QKeySequence::mnemonic(title->text()).toString());
  for (const QLabel* label : window->findChildren<QLabel*>())
    if (label->buddy() && !label->text().isEmpty() && label->text().contains('&'))
      letters.insert(QKeySequence::mnemonic(label->text()).toString());
  const std::size_t before = letters.size();
  int lettered = 0;
  for (const QGroupBox* box : window->Form()->findChildren<QGroupBox*>()) {
    const QString letter = QKeySequence::mnemonic(box->title()).toString();
    if (letter.isEmpty()) continue;
    ++lettered;
    EXPECT_TRUE(letters.insert(letter).second) << box->title().toStdString();
  }
  EXPECT_EQ(lettered, 8);
  EXPECT_EQ(letters.size(), before + 8);
  // Alt+P goes to the pulse's first field.
  window->show();
  window->activateWindow();
  QApplication::setActiveWindow(window);
  QTest::keyClick(window, Qt::Key_P, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), window->Form()->Field({"pulse", 0, "shape"}));
  // Tab goes through the fields in the form's order, then on to the view.
  std::vector<QWidget*> order;
  for (const RunFormKey& key : RunFormKeys())
    if (std::string(key.key) != "name") order.push_back(window->Form()->Field({key.section, 0, key.key}));
  QWidget* at = window->Form()->FirstField();
  EXPECT_EQ(at, order.front());
  for (std::size_t i = 1; i < order.size(); ++i) {
    do at = at->nextInFocusChain();
    while (!(at->focusPolicy() & Qt::TabFocus) || !at->isEnabled());
    ASSERT_EQ(at, order[i]) << i;
  }
  do at = at->nextInFocusChain();
  while (!(at->focusPolicy() & Qt::TabFocus));
  EXPECT_EQ(at, &window->View());
}

}  // namespace
