/*
 * Builds the form's widgets over a RunFileEditor and keeps the two in step. Build lays out a row
 * per key and records it in m_fields, which the later methods walk to place messages, refill
 * values or gray the fields. An edit goes from a widget's signal through FieldChanged into the
 * editor, and comes back as messages, table summaries, the title and, after a short delay, the
 * scales. Save and SaveAs both end in WriteTo, which tells the editor of the new saved text only
 * when the target is a regular file. Closing the window passes through eventFilter, which can hold
 * it open.
 */
#include "modelwindow/RunFileForm.h"

#include <QCloseEvent>
#include <QBoxLayout>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/FileBytes.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "run/RunFileScales.h"

namespace {

// Infinity is spelled out before snprintf would print "inf". The buffer suits short %g formats; a
// caller's format must take exactly one double.
std::string Real(double v, const char* format = "%.4g") {
  if (std::isinf(v)) return "infinite";
  char text[48];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

// Picks the unit by size: 0.005 gives "5 mm", 0.15 gives "0.15 m" and 1500 gives "1.5 km".
// Infinity goes first, so that no unit follows the word.
std::string Length(double metres) {
  if (std::isinf(metres)) return "infinite";
  if (metres < 1e-2) return Real(metres * 1e3) + " mm";
  if (metres >= 1e3) return Real(metres * 1e-3) + " km";
  return Real(metres) + " m";
}

// Takes picoseconds: 0.05 gives "50 fs", 12.5 gives "12.5 ps".
std::string Duration(double ps) { return ps < 1 ? Real(ps * 1e3) + " fs" : Real(ps) + " ps"; }

// The table a field names, as the reader read it.
const NumberTable* TableOf(const RunDescription& run, const RunFieldRef& ref) {
  // The key alone does not decide: the pulse's shape must be the one that uses the table, or the
  // field gets none. The pointer returned leads into run and must not outlive it.
  if (ref.section == "pulse") {
    if (ref.key == "file" && run.pulse.shape == PulseShape::file) return &run.pulse.file;
    if (ref.key == "spectrum_file" && run.pulse.shape == PulseShape::spectrum) return &run.pulse.spectrum.table;
    return nullptr;
  }
  if (ref.section != "fibre") return nullptr;
  // Without a chain the one fibre is run.fibre and ref.index is not looked at. With a chain the
  // index picks the fibre, and one past the end gives no table.
  const FibreDescription* fibre = run.chain.empty() ? &run.fibre
                                  : ref.index < static_cast<int>(run.chain.size())
                                      ? &run.chain[static_cast<std::size_t>(ref.index)]
                                      : nullptr;
  if (fibre == nullptr) return nullptr;
  // The dispersion table is a plain member, so the dispersion source tells whether it is in use;
  // the other tables are tested for presence themselves.
  if (ref.key == "dispersion_file" && fibre->dispersion != DispersionSource::betas) return &fibre->dispersionTable;
  if (ref.key == "loss_file" && fibre->lossTable) return &*fibre->lossTable;
  if (ref.key == "effective_area_file" && fibre->areaTable) return &*fibre->areaTable;
  if (ref.key == "gain_file" && fibre->gainTable) return &*fibre->gainTable;
  return nullptr;
}

// A table's rows in short, as read-only text beside its name: how many, and
// the first column's range.
std::string TableSummary(const NumberTable& table) {
  // Must come before the front() calls below, which need a row. Each row must also have at least
  // one column.
  if (table.rows.empty()) return "no rows";
  double lowest = table.rows.front().front(), highest = lowest;
  for (const auto& row : table.rows) {
    lowest = std::min(lowest, row.front());
    highest = std::max(highest, row.front());
  }
  // The column count is the first row's.
  return std::to_string(table.rows.size()) + " rows of " + std::to_string(table.rows.front().size()) +
         " columns, the first from " + Real(lowest) + " to " + Real(highest);
}

// The first rows as the reader took them (in the model's units), for the tooltip.
std::string TableRows(const NumberTable& table) {
  constexpr std::size_t kShown = 30;
  std::string text = "The rows as the run takes them (a loss or gain in 1/m of power):\n";
  // Stops at kShown rows to keep the tooltip readable: a table of 100 rows shows 30 and ends with
  // "70 rows more".
  for (std::size_t r = 0; r < table.rows.size() && r < kShown; ++r) {
    for (std::size_t c = 0; c < table.rows[r].size(); ++c) text += (c ? "  " : "") + Real(table.rows[r][c], "%.6g");
    text += "\n";
  }
  if (table.rows.size() > kShown) text += "\u2026 " + std::to_string(table.rows.size() - kShown) + " rows more";
  return text;
}

// Shows the item that writes word; a word the file has that is none of the
// choices is added, for the reader's message about it.
void ShowChoice(QComboBox& combo, const QString& word) {
  // Looking the word up first keeps repeated calls from adding it twice. An empty word finds the
  // "not given" item, whose data is an empty string.
  if (combo.findData(word) < 0) combo.addItem(word, word);
  combo.setCurrentIndex(combo.findData(word));
}

std::string ScalesOf(const RunDescription& run) {
  // The text has three parts: the dispersion at the carrier or why there is none, the pulse's
  // scales against the fibre length, and the time and frequency grid. The grid is written whatever
  // the first two lack.
  const RunFileScales s = ScalesOfRun(run);
  std::string text;
  if (!s.dispersionError.empty()) {
    text += "No dispersion at the carrier: " + s.dispersionError + "\n";
  } else {
    const CarrierDispersion& d = s.dispersion;
    text += "At " + Real(run.pulse.wavelength) + " nm" + (run.chain.empty() ? "" : " in the chain's first fibre") + ":\n";
    // The coefficients are held per metre and shown per kilometre, hence the factor 1e3: -0.01 is
    // shown as -10.
    text += "  \u03b22 = " + Real(d.beta2 * 1e3) + " ps\u00b2/km\n";
    text += "  \u03b23 = " + Real(d.beta3 * 1e3) + " ps\u00b3/km\n";
    text += "  \u03b3 = " + Real(d.gamma * 1e3) + " /(W km)\n";
    if (d.zeroDispersion.empty()) {
      text += "No zero-dispersion wavelength in the window\n";
    } else {
      text += "Zero dispersion at";
      for (std::size_t k = 0; k < d.zeroDispersion.size(); ++k)
        text += (k == 0 ? " " : ", ") + Real(d.zeroDispersion[k], "%.5g");
      text += " nm\n";
    }
  }
  text += "\n";
  // The lengths need both a pulse width and a dispersion. With a width but no dispersion only the
  // fibre length is given, as the error already stands above; without a width the text says why
  // the scales are absent.
  if (s.pulseWidth && s.dispersionError.empty()) {
    const PhysicalScales& p = s.scales;
    text += "L_D = " + Length(p.dispersionLength) + "\n";
    text += "L_NL = " + Length(p.nonlinearLength) + "\n";
    // Real catches infinity but not NaN, so an undefined order is put in words here.
    text += "N = " + (std::isnan(p.solitonOrder) ? std::string("undefined") : Real(p.solitonOrder)) + "\n";
    text += "Soliton period z0 = " + Length(p.solitonPeriod) + "\n";
    text += "Fibre length " + Length(s.fibreLength);
    // Gives the fibre length again in units of each scale: 0.15 m with an L_D of 0.05 m adds " = 3
    // L_D". Infinite and zero scales are skipped, as the ratio would say nothing or divide by
    // zero.
    for (const auto& [scale, unit] : {std::pair{p.dispersionLength, "L_D"}, std::pair{p.nonlinearLength, "L_NL"},
                                      std::pair{p.solitonPeriod, "z0"}})
      if (std::isfinite(scale) && scale > 0) text += " = " + Real(s.fibreLength / scale) + " " + unit;
    text += "\n";
  } else if (s.pulseWidth) {
    text += "Fibre length " + Length(s.fibreLength) + "\n";
  } else {
    text += "A pulse from a table has no T0: no L_D, L_NL, N or z0\nFibre length " + Length(s.fibreLength) + "\n";
  }
  text += "\nTime window " + Duration(s.window) + " in steps of " + Duration(s.timeStep) + "\n";
  text += "Frequency window " + Real(s.frequencySpan) + " THz in steps of " + Real(s.frequencyStep * 1e3) + " GHz\n";
  // An infinite longest wavelength means the frequency window reaches down to zero or past it; it
  // gets words of its own, without the "nm".
  text += "Wavelengths " + Real(s.shortestWavelength) + " to " +
          (std::isinf(s.longestWavelength) ? std::string("beyond zero frequency") : Real(s.longestWavelength) + " nm") +
          "\n";
  text += "Wavelength step " + Real(s.wavelengthStep) + " nm at the carrier";
  return text;
}

}  // namespace

CRunFileForm::CRunFileForm(std::shared_ptr<RunFileEditor> editor, QWidget* parent)
    : QWidget(parent), m_editor(std::move(editor)) {
  m_scalesTimer = new QTimer(this);
  // Each start() begins the 150 ms anew, so a burst of typing leads to one calculation, after the
  // last key.
  m_scalesTimer->setSingleShot(true);
  m_scalesTimer->setInterval(150);
  connect(m_scalesTimer, &QTimer::timeout, this, &CRunFileForm::UpdateScalesNow);
  // Comes before the calls below, which use the labels it creates without testing them.
  Build();
  ShowVerdict();
  UpdateScalesNow();
  // The window asks before it closes with unsaved changes.
  if (parent != nullptr) parent->window()->installEventFilter(this);
  FollowWindowWidth();
  UpdateTitle();
}

// Runs once, from the constructor: it appends to m_fields and m_tabOrder without clearing them, so
// a second call would double the entries.
void CRunFileForm::Build() {
  auto* outer = new QBoxLayout(QBoxLayout::LeftToRight, this);
  outer->setContentsMargins(4, 4, 4, 4);
  // Kept so that FollowWindowWidth can turn the layout later.
  m_outer = outer;
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* page = new QWidget(scroll);
  auto* column = new QVBoxLayout(page);
  m_general = new QLabel(page);
  m_general->setWordWrap(true);
  m_general->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_general->setStyleSheet(QStringLiteral("color: #b00020"));
  m_general->hide();
  column->addWidget(m_general);
  m_runningNote = new QLabel(page);
  m_runningNote->setWordWrap(true);
  m_runningNote->setText(QStringLiteral(
      "The run uses the values as they stood when it began: the form can be edited again when it ends or is "
      "stopped (Esc)."));
  m_runningNote->setStyleSheet(QStringLiteral("background: palette(highlight); color: palette(highlighted-text); "
                                              "padding: 4px"));
  m_runningNote->hide();
  column->addWidget(m_runningNote);
  const RunFileLayout& layout = m_editor->Layout();
  for (const RunFormSection& section : RunFormSections()) {
    // The file's [[...]] sections of this name, in file order; each gets a box of its own.
    std::vector<const RunFileSection*> chain;
    for (const RunFileSection& s : layout.sections)
      if (s.name == section.name && s.arrayOfTables) chain.push_back(&s);
    if (chain.empty()) {
      // No array of tables: one box with index 0, made even when the file lacks the section, so
      // that its keys can still be filled in.
      AddSection(*column, section, 0, section.title, layout.Find(section.name, 0));
      continue;
    }
    for (const RunFileSection* s : chain) {
      const RunFileEntry* name = s->Find("name");
      // Titles count from 1, the index from 0.
      std::string title = section.title + std::string(" ") + std::to_string(s->index + 1);
      // "&" marks a shortcut letter in a group box title. Only the first box of a chain keeps it,
      // so that the same shortcut is not given to several boxes.
      if (s->index > 0) title.erase(std::remove(title.begin(), title.end(), '&'), title.end());
      if (name && !name->text.empty()) title += ": " + name->text;
      AddSection(*column, section, s->index, title, s);
    }
  }
  // What no run file takes: shown as the file has it, for the reader's message beside it.
  std::vector<std::pair<std::string, const RunFileEntry*>> foreign;
  // The pointers lead into the editor's layout and are used only until Build returns.
  for (const RunFileEntry& entry : layout.loose) foreign.emplace_back(entry.key, &entry);
  for (const RunFileSection& s : layout.sections) {
    bool known = false;
    // Only sections unknown as a whole are gathered here; AddSection shows the unknown keys inside
    // a known section.
    for (const RunFormSection& section : RunFormSections()) known = known || s.name == section.name;
    if (!known)
      for (const RunFileEntry& entry : s.entries) foreign.emplace_back("[" + s.name + "] " + entry.key, &entry);
  }
  if (!foreign.empty()) {
    auto* box = new QGroupBox(QStringLiteral("Not part of a run file"), page);
    auto* grid = new QGridLayout(box);
    int row = 0;
    for (const auto& [label, entry] : foreign) {
      grid->addWidget(new QLabel(QString::fromStdString(label), box), row, 0);
      auto* text = new QLineEdit(QString::fromStdString(entry->written), box);
      text->setReadOnly(true);
      grid->addWidget(text, row++, 1);
      // Read-only text still takes part in the tab order, so the keyboard can reach and copy it.
      m_tabOrder.push_back(text);
    }
    column->addWidget(box);
  }
  // Takes up spare height, so the boxes stay at their own size at the top.
  column->addStretch(1);
  scroll->setWidget(page);
  // The form scrolls down, never sideways: as wide as its fields need (set when shown, with the style's sizes).
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scroll = scroll;
  // Polishing applies the style first, so the size hints below are the styled ones. With no
  // horizontal scroll bar, a narrower view would cut the fields off; the sum therefore adds the
  // vertical bar and both frame edges to the page.
  page->ensurePolished();
  scroll->setMinimumWidth(page->minimumSizeHint().width() + scroll->verticalScrollBar()->sizeHint().width() +
                          2 * scroll->frameWidth());
  // The stretch of 3 against the scales' 0 gives extra width to the form.
  outer->addWidget(scroll, 3);

  auto* scalesBox = new QGroupBox(QStringLiteral("Scales of the run"), this);
  auto* scalesLayout = new QVBoxLayout(scalesBox);
  m_scales = new QLabel(scalesBox);
  m_scales->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_scales->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  m_scales->setMinimumWidth(230);
  m_scales->setWordWrap(true);
  scalesLayout->addWidget(m_scales);
  scalesLayout->addStretch(1);
  outer->addWidget(scalesBox, 0);
  // Links neighbours in pairs: A to B, then B to C. Starting at 1 leaves an empty or single-entry
  // list alone. It comes last, when all the widgets are in the same window.
  for (std::size_t i = 1; i < m_tabOrder.size(); ++i) setTabOrder(m_tabOrder[i - 1], m_tabOrder[i]);
}

// Adds one group box with a row per key of the section, and a hidden message row under each.
// present is null when the file lacks the section; the fields are then still made, but there are
// no unknown keys to list.
void CRunFileForm::AddSection(QVBoxLayout& column, const RunFormSection& section, int index, const std::string& title,
                              const RunFileSection* present) {
  QWidget* page = column.parentWidget();
  auto* box = new QGroupBox(QString::fromStdString(title), page);
  auto* grid = new QGridLayout(box);
  grid->setColumnStretch(1, 1);
  int row = 0;
  const bool chain = present && present->arrayOfTables;
  for (const RunFormKey& key : RunFormKeys()) {
    if (section.name != std::string(key.section)) continue;
    if (std::string(key.key) == "name" && !chain) continue;  // only a chain's sections are named
    // The index keeps the same key in two sections of a chain apart; ShowVerdict, Field and
    // MessageOf compare the whole reference.
    const RunFieldRef ref{key.section, index, key.key};
    auto* label = new QLabel(QString::fromUtf8(key.label) + QStringLiteral(":"), box);
    label->setToolTip(QStringLiteral("%1 in [%2]").arg(QString::fromUtf8(key.key), QString::fromUtf8(key.section)));
    FieldWidgets widgets;
    widgets.ref = ref;
    const std::string shown = m_editor->Shown(ref);
    QWidget* editor = nullptr;
    if (key.kind == RunFormKind::choice || key.kind == RunFormKind::boolean) {
      auto* combo = new QComboBox(box);
      // Each item holds the word it writes; the first, "not given", none (the reader's default).
      combo->addItem(QStringLiteral("not given"), QString());
      const std::vector<std::string> words =
          key.kind == RunFormKind::boolean ? std::vector<std::string>{"true", "false"} : key.choices;
      for (const std::string& word : words) combo->addItem(QString::fromStdString(word), QString::fromStdString(word));
      ShowChoice(*combo, QString::fromStdString(shown));
      // activated, like textEdited below, is emitted for the user's actions only. Values set by
      // ShowChoice or RefreshFields therefore do not come back through FieldChanged. The lambda
      // copies ref, which ends with this pass of the loop.
      connect(combo, &QComboBox::activated, this,
              [this, ref, combo](int) { FieldChanged(ref, combo->currentData().toString().toStdString()); });
      widgets.combo = combo;
      editor = combo;
    } else {
      auto* line = new QLineEdit(QString::fromStdString(shown), box);
      line->setPlaceholderText(QStringLiteral("not given"));
      line->setCursorPosition(0);  // a long list shows its start, not its end
      connect(line, &QLineEdit::textEdited, this,
              [this, ref](const QString& text) { FieldChanged(ref, text.toStdString()); });
      widgets.line = line;
      editor = line;
    }
    editor->setToolTip(label->toolTip());
    label->setBuddy(editor);
    grid->addWidget(label, row, 0);
    grid->addWidget(editor, row, 1);
    widgets.message = new QLabel(box);
    widgets.message->setWordWrap(true);
    widgets.message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    widgets.message->setStyleSheet(QStringLiteral("color: #b00020"));
    widgets.message->hide();
    // The message has a grid row of its own across both columns, reserved even while hidden, so
    // row moves on by two.
    grid->addWidget(widgets.message, row + 1, 0, 1, 2);
    row += 2;
    if (key.table) {
      // The table's rows are in its own file: what the reader found there, read-only.
      auto* rows = new QLabel(box);
      // ShowVerdict finds the label by this name; the two must be built alike. The name repeats in
      // each box of a chain and is unique only within its box.
      rows->setObjectName(QStringLiteral("table:%1").arg(QString::fromUtf8(key.key)));
      rows->setStyleSheet(QStringLiteral("color: palette(mid)"));
      rows->setTextInteractionFlags(Qt::TextSelectableByMouse);
      grid->addWidget(rows, row++, 1);
    }
    m_tabOrder.push_back(editor);
    // widgets is copied, so its pointers must be set before this line.
    m_fields.push_back(widgets);
  }
  // Keys of this section no run file takes.
  if (present)
    for (const RunFileEntry& entry : present->entries) {
      // The key must match within this very section: one that belongs to another section counts as
      // unknown here.
      bool known = false;
      for (const RunFormKey& key : RunFormKeys()) known = known || (section.name == std::string(key.section) && entry.key == key.key);
      if (known) continue;
      grid->addWidget(new QLabel(QString::fromStdString(entry.key) + QStringLiteral(":"), box), row, 0);
      auto* text = new QLineEdit(QString::fromStdString(entry.written), box);
      text->setReadOnly(true);
      grid->addWidget(text, row++, 1);
      m_tabOrder.push_back(text);
    }
  column.addWidget(box);
}

// The editor is set first because everything after it reads the editor's new state. Messages and
// title follow at once; the scales wait for the timer.
void CRunFileForm::FieldChanged(const RunFieldRef& ref, const std::string& shown) {
  m_editor->Set(ref, shown);
  ShowVerdict();
  m_scalesTimer->start();
  UpdateTitle();
  emit edited();
}

void CRunFileForm::ShowVerdict() {
  const auto& field = m_editor->ErrorField();
  const QString message = QString::fromStdString(m_editor->Error());
  bool placed = false;
  for (FieldWidgets& widgets : m_fields) {
    // Each field is written on each call, so a message that no longer applies is cleared.
    const bool here = field && widgets.ref == *field && !message.isEmpty();
    widgets.message->setText(here ? message : QString());
    widgets.message->setVisible(here);
    placed = placed || here;
  }
  // An error about no field, or about a field without a row here, would otherwise be lost; it goes
  // above the form.
  m_general->setText(placed ? QString() : message);
  m_general->setVisible(!placed && !message.isEmpty());
  // The tables' rows as the reader read them.
  const auto& run = m_editor->Description();
  for (const FieldWidgets& widgets : m_fields) {
    // Searches from the field's own box, since another box of a chain can hold a label of the same
    // name. Keys without a table have no such label and are skipped.
    auto* rows = widgets.message->parentWidget()->findChild<QLabel*>(
        QStringLiteral("table:%1").arg(QString::fromStdString(widgets.ref.key)));
    if (rows == nullptr) continue;
    // Without a description there are no rows to tell of, and the label is emptied and hidden.
    const NumberTable* table = run ? TableOf(*run, widgets.ref) : nullptr;
    rows->setText(table ? QString::fromStdString(TableSummary(*table)) : QString());
    rows->setToolTip(table ? QString::fromStdString(TableRows(*table)) : QString());
    rows->setVisible(table != nullptr);
  }
}

void CRunFileForm::UpdateScalesNow() {
  // Drops a pending update, which would only calculate the same scales again.
  m_scalesTimer->stop();
  const auto& run = m_editor->Description();
  m_scales->setText(run ? QString::fromStdString(ScalesOf(*run))
                        : QStringLiteral("No scales while the run file has an error."));
}

void CRunFileForm::RefreshFields() {
  for (const FieldWidgets& widgets : m_fields) {
    const QString shown = QString::fromStdString(m_editor->Shown(widgets.ref));
    // setText clears the undo history and moves the cursor, so a field that already shows the
    // value is left alone.
    if (widgets.line && widgets.line->text() != shown) {
      widgets.line->setText(shown);
      widgets.line->setCursorPosition(0);
    }
    if (widgets.combo) ShowChoice(*widgets.combo, shown);
  }
}

QWidget* CRunFileForm::Field(const RunFieldRef& field) const {
  for (const FieldWidgets& widgets : m_fields)
    if (widgets.ref == field) return widgets.line ? static_cast<QWidget*>(widgets.line) : widgets.combo;
  return nullptr;
}

// Empty both for a field without a message and for one the form does not have.
QString CRunFileForm::MessageOf(const RunFieldRef& field) const {
  for (const FieldWidgets& widgets : m_fields)
    if (widgets.ref == field) return widgets.message->text();
  return {};
}

QString CRunFileForm::GeneralMessage() const { return m_general->text(); }
QString CRunFileForm::ScalesText() const { return m_scales->text(); }
// The tab order also holds the read-only texts, so the first or last widget need not be an
// editable field.
QWidget* CRunFileForm::FirstField() const { return m_tabOrder.empty() ? nullptr : m_tabOrder.front(); }
QWidget* CRunFileForm::LastField() const { return m_tabOrder.empty() ? nullptr : m_tabOrder.back(); }

void CRunFileForm::UpdateTitle() {
  QWidget* window = this->window();
  // A form that is itself the window leaves its title alone.
  if (window == this) return;
  const QString name = QString::fromStdString(std::filesystem::path(m_editor->Path()).filename().string());
  // Qt shows "[*]" as an asterisk while the window is marked modified and as nothing otherwise.
  window->setWindowTitle(name + QStringLiteral("[*] \u2014 ZOVA"));
  window->setWindowModified(m_editor->Modified());
}

bool CRunFileForm::WriteTo(const std::string& path) {
  std::string why;
  const std::string text = m_editor->TextToSave(path, why);
  // An empty text alone is no failure, as a run file may be empty; only a reason with it stops the
  // save.
  if (text.empty() && !why.empty()) {
    ShowMessageBox(window(), "Cannot save the run file \"" + path + "\": " + why, "ZOVA", MessageIcon::error);
    return false;
  }
  if (const std::string error = WriteFileBytes(path, QByteArray::fromStdString(text)); !error.empty()) {
    ShowMessageBox(window(), "Cannot save the run file \"" + path + "\": " + error, "ZOVA", MessageIcon::error);
    return false;
  }
  // Written through a device or a FIFO: the window keeps its own file.
  if (QFileInfo(QString::fromStdString(path)).isFile()) {
    // Comes before the refreshing calls, which read the editor: after Save As the title then shows
    // the new name and the modified mark is worked out against the new text.
    m_editor->Saved(path, text);
    RefreshFields();
    ShowVerdict();
    UpdateScalesNow();
    UpdateTitle();
    emit edited();
  }
  // Also reached for a device or FIFO, with the editor's path and saved text left as they were.
  return true;
}

bool CRunFileForm::Save() {
  // Another program may have changed the file since it was read here: its
  // changes are not overwritten unasked (a file gone since is written anew).
  if (QFileInfo::exists(QString::fromStdString(m_editor->Path()))) {
    RunFileEditor onDisk;
    // Open gives a false value on success. A file that can no longer be read counts as changed, so
    // the user is asked then too.
    const bool same = !RunFileEditor::Open(m_editor->Path(), onDisk) && onDisk.SavedText() == m_editor->SavedText();
    const std::string name = std::filesystem::path(m_editor->Path()).filename().string();
    if (!same && AskToSave(window(),
                           "\"" + name + "\" was changed by another program since it was read here. "
                           "Save the form's values over it?",
                           "ZOVA") != SaveAnswer::save)
      return false;
  }
  return WriteTo(m_editor->Path());
}

bool CRunFileForm::SaveAs() {
  FileDialogRequest request;
  request.save = true;
  request.title = "Save Run File As";
  request.filters = {{"Run File *.toml", "*.toml"}};
  request.overwritePrompt = true;
  request.pathMustExist = true;
  request.folder = std::filesystem::path(m_editor->Path()).parent_path().string();
  auto path = RunFileDialog(request);
  // Nothing chosen means nothing saved. A name typed without an extension gets one below: "run"
  // becomes "run.toml", unless a file called "run" exists, which is then the one written.
  if (!path) return false;
  // ".toml" is longer than the dialog's default extension may be.
  if (std::filesystem::path(*path).extension().empty() && !QFileInfo::exists(QString::fromStdString(*path)))
    *path += ".toml";
  return WriteTo(*path);
}

bool CRunFileForm::MayClose() {
  if (!m_editor->Modified()) return true;
  const std::string name = std::filesystem::path(m_editor->Path()).filename().string();
  switch (AskToSave(window(), "Save the changes to \"" + name + "\" before closing?", "ZOVA")) {
    // A save that fails, or is declined at the overwrite question, returns false and so keeps the
    // window open with its changes.
    case SaveAnswer::save: return Save();
    case SaveAnswer::discard: return true;
    case SaveAnswer::cancel: break;
  }
  return false;
}

void CRunFileForm::SetRunning(bool running) {
  m_running = running;
  // Only the editable fields change; the read-only texts stay enabled, so they can still be
  // selected.
  for (FieldWidgets& widgets : m_fields) {
    if (widgets.line != nullptr) widgets.line->setEnabled(!running);
    if (widgets.combo != nullptr) widgets.combo->setEnabled(!running);
  }
  m_runningNote->setVisible(running);
}

// isHidden looks at the note's own state, so the text is reported even while the window itself is
// not on screen.
QString CRunFileForm::RunningNote() const { return m_runningNote->isHidden() ? QString() : m_runningNote->text(); }

void CRunFileForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Measures again as Build did, since the style's final sizes may differ from those at
  // construction.
  if (QWidget* page = m_scroll->widget())
    m_scroll->setMinimumWidth(page->minimumSizeHint().width() + m_scroll->verticalScrollBar()->sizeHint().width() +
                              2 * m_scroll->frameWidth());
}

void CRunFileForm::FollowWindowWidth() {
  // The scales beside the form in a wide window; below it in a narrower one
  // (a 1280-pixel screen), so that the maps keep room to be read.
  const bool wide = window() == this || window()->width() >= kScalesBesideWidth;
  const auto direction = wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
  // Set only on a change, so that ordinary resizing does not redo the layout each time.
  if (m_outer->direction() != direction) m_outer->setDirection(direction);
}

bool CRunFileForm::ScalesBeside() const { return m_outer->direction() == QBoxLayout::LeftToRight; }

bool CRunFileForm::eventFilter(QObject* watched, QEvent* event) {
  // The filter sits on the window the form had when constructed; comparing with window() ignores
  // that one should the form move to another.
  if (event->type() == QEvent::Resize && watched == window()) FollowWindowWidth();
  if (event->type() == QEvent::Close && watched == window() && !MayClose()) {
    // Returning true keeps the event from the window's own close handling, and ignoring it tells
    // Qt that the window stays open.
    event->ignore();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
