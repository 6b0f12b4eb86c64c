/*
 * Keeps a run file's saved text and a list of the values the form has set over it, and derives the
 * edited text and the reader's verdict from the two. Set changes the list and calls Read, which
 * applies the whole list to the saved text again, so edits never pile up on an edited text and the
 * saved layout stays the right one to edit by. A static table of keys tells how each value is
 * quoted, shown and, for table files, renamed when the run file moves to another folder. Saving
 * takes two steps: TextToSave gives the text to write, and Saved makes it the new base.
 */
#include "modelwindow/RunFileEditor.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "model/RunFile.h"

namespace {

constexpr RunFormKind kNumber = RunFormKind::number, kText = RunFormKind::text, kChoice = RunFormKind::choice,
                      kBoolean = RunFormKind::boolean, kList = RunFormKind::list;

// nullptr for a key the form does not know; callers then treat its value as plain text without
// quoting.
const RunFormKey* KeyOf(const std::string& section, const std::string& key) {
  for (const RunFormKey& k : RunFormKeys())
    if (section == k.section && key == k.key) return &k;
  return nullptr;
}

// The written value of a key shown in one line.
std::string OneLine(const RunFileEntry& entry) {
  if (entry.kind == RunValueKind::text) return entry.text;
  // A list written over several lines is rebuilt from its elements to fit a one-line field:
  // elements 1 and 2 on lines of their own show as [1, 2].
  if (entry.kind == RunValueKind::list && entry.written.find('\n') != std::string::npos) {
    std::string joined = "[";
    for (std::size_t i = 0; i < entry.elements.size(); ++i) joined += (i ? ", " : "") + entry.elements[i];
    return joined + "]";
  }
  return entry.written;
}

// The TOML text of what the form shows.
std::string Written(const RunFieldRef& field, const std::string& shown) {
  // An empty result stands for taking the key out, so it must not be quoted into an empty TOML
  // string.
  if (shown.empty()) return {};
  const RunFormKey* key = KeyOf(field.section, field.key);
  const RunFormKind kind = key ? key->kind : kNumber;
  switch (kind) {
    case RunFormKind::text:
    case RunFormKind::choice:
      return TomlString(shown);
    case RunFormKind::list: {
      // The brackets may be left out: 1, 2 becomes [1, 2], while a text whose first character
      // after blanks is [ stays as typed.
      const auto first = shown.find_first_not_of(" \t");
      return first != std::string::npos && shown[first] == '[' ? shown : "[" + shown + "]";
    }
    case RunFormKind::number:
    case RunFormKind::boolean:
      break;
  }
  return shown;
}

// "path:line:column: ..." of the reader: the line, 0 when the text has none.
int LineOfError(const std::string& error, const std::string& name) {
  // With name a.toml, the error a.toml:12:5: ... gives 12. Reading stops after nine digits so that
  // line cannot overflow an int; a longer number then has a digit where the colon should be and
  // gives 0.
  if (error.compare(0, name.size() + 1, name + ":") != 0) return 0;
  std::size_t at = name.size() + 1, digits = 0;
  int line = 0;
  while (at + digits < error.size() && std::isdigit(static_cast<unsigned char>(error[at + digits])) && digits < 9)
    line = line * 10 + (error[at + digits++] - '0');
  return digits > 0 && at + digits < error.size() && error[at + digits] == ':' ? line : 0;
}

}  // namespace

const std::vector<RunFormSection>& RunFormSections() {
  // The letter after each & is the title's keyboard mnemonic; the eight letters differ, so a new
  // section needs one not yet taken.
  static const std::vector<RunFormSection> sections = {
      {"pulse", "&Pulse"},   {"fibre", "Fi&bre"}, {"raman", "R&aman"}, {"nonlinearity", "&Nonlinearity"},
      {"grid", "&Grid"},     {"output", "&Output"}, {"noise", "Nois&e"}, {"method", "&Method"},
  };
  return sections;
}

const std::vector<RunFormKey>& RunFormKeys() {
  // Built once and not changed afterwards, so the pointers KeyOf hands out stay valid. The
  // trailing true marks a file the run reads, whose relative name TextToSave rewrites; the output
  // files lack it and keep their names as typed. FieldOfError goes through the keys in this order
  // and takes the first that fits.
  static const std::vector<RunFormKey> keys = {
      {"pulse", "shape", "Shape", kChoice, {"sech", "gaussian", "super-gaussian", "file", "spectrum"}},
      {"pulse", "order", "Super-Gaussian order", kNumber, {}},
      {"pulse", "fwhm_fs", "Intensity FWHM (fs)", kNumber, {}},
      {"pulse", "t0_fs", "Width T0 (fs)", kNumber, {}},
      {"pulse", "peak_power_w", "Peak power (W)", kNumber, {}},
      {"pulse", "energy_nj", "Energy (nJ)", kNumber, {}},
      {"pulse", "chirp", "Chirp C", kNumber, {}},
      {"pulse", "wavelength_nm", "Carrier wavelength (nm)", kNumber, {}},
      {"pulse", "file", "Field table (fs, |A| in \u221aW or re, im)", kText, {}, true},
      {"pulse", "spectrum_file", "Spectrum table (nm or THz, intensity, phase in rad)", kText, {}, true},
      {"pulse", "spectrum_axis", "Spectrum axis", kChoice, {"wavelength_nm", "frequency_thz"}},
      {"pulse", "spectrum_density", "Spectrum density", kChoice, {"per-frequency", "per-wavelength"}},
      {"pulse", "gdd_fs2", "GDD (fs\u00b2)", kNumber, {}},
      {"pulse", "tod_fs3", "TOD (fs\u00b3)", kNumber, {}},
      {"pulse", "fod_fs4", "FOD (fs\u2074)", kNumber, {}},
      {"fibre", "name", "Name (a chain's section)", kText, {}},
      {"fibre", "length_m", "Length (m)", kNumber, {}},
      {"fibre", "betas_psk_per_km", "\u03b22, \u03b23, \u2026 (ps^k/km)", kList, {}},
      {"fibre", "dispersion_file", "Dispersion table (nm, D in ps/(nm km) or n_eff)", kText, {}, true},
      {"fibre", "dispersion_quantity", "Dispersion table holds", kChoice, {"D", "effective-index"}},
      {"fibre", "loss_db_per_km", "Loss (dB/km)", kNumber, {}},
      {"fibre", "loss_file", "Loss table (nm, dB/km)", kText, {}, true},
      {"fibre", "gamma_per_w_km", "\u03b3 (1/(W km))", kNumber, {}},
      {"fibre", "n2_m2_per_w", "n2 (m\u00b2/W)", kNumber, {}},
      {"fibre", "effective_area_um2", "Effective area (\u00b5m\u00b2)", kNumber, {}},
      {"fibre", "effective_area_file", "Effective area table (nm, \u00b5m\u00b2)", kText, {}, true},
      {"fibre", "gain_db_per_m", "Gain (dB/m)", kNumber, {}},
      {"fibre", "gain_file", "Gain table (nm, dB/m)", kText, {}, true},
      {"fibre", "saturation_energy_nj", "Saturation energy (nJ)", kNumber, {}},
      {"raman", "model", "Response", kChoice, {"none", "linear", "blow-wood", "lin-agrawal", "hollenbeck-cantrell"}},
      {"raman", "fraction", "Fraction f_R", kNumber, {}},
      {"raman", "tau1_fs", "\u03c41 (fs)", kNumber, {}},
      {"raman", "tau2_fs", "\u03c42 (fs)", kNumber, {}},
      {"raman", "t_r_fs", "T_R of the linear model (fs)", kNumber, {}},
      {"raman", "discretisation", "Discretisation", kChoice, {"analytic", "sampled"}},
      {"nonlinearity", "self_steepening", "Self-steepening at the carrier", kBoolean, {}},
      {"nonlinearity", "shock_time_fs", "Shock time (fs)", kNumber, {}},
      {"grid", "samples", "Samples N (a power of two)", kNumber, {}},
      {"grid", "window_ps", "Time window (ps)", kNumber, {}},
      {"output", "traces", "Traces (distances recorded)", kNumber, {}},
      {"output", "saves", "Saves (the same as traces)", kNumber, {}},
      {"output", "table", "Results table (file)", kText, {}},
      {"output", "pictures", "Pictures [\"KIND-DOMAIN=FILE\", \u2026]", kList, {}},
      {"output", "coherence", "Coherence table (file)", kText, {}},
      {"output", "coherence_picture", "Coherence picture (file)", kText, {}},
      {"output", "spectrogram_at_m", "Spectrograms at (m)", kList, {}},
      {"output", "spectrogram_gate", "Spectrogram gate", kChoice, {"input", "gaussian"}},
      {"output", "spectrogram_gate_fwhm_fs", "Gate FWHM (fs)", kNumber, {}},
      {"output", "spectral_density", "Spectral density per unit", kChoice, {"frequency", "wavelength"}},
      {"noise", "shot_noise", "Shot noise", kChoice, {"none", "one-photon-per-mode"}},
      {"noise", "seed", "Seed", kNumber, {}},
      {"noise", "shots", "Shots", kNumber, {}},
      {"method", "integrator", "Integrator", kChoice, {"adaptive", "adaptive5", "rk4ip", "split-step"}},
      {"method", "tolerance", "Tolerance (local error per step)", kNumber, {}},
      {"method", "min_step_m", "Smallest step (m)", kNumber, {}},
      {"method", "max_step_m", "Largest step (m)", kNumber, {}},
      {"method", "steps", "Steps (fixed)", kNumber, {}},
  };
  return keys;
}

std::optional<std::string> RunFileEditor::Open(const std::string& path, RunFileEditor& editor) {
  // A form edits a file it can write back whole: a regular file, at most 1 MiB (as the reader).
  struct stat info {};
  // Checked before the file is opened, since opening a named pipe for reading would wait for a
  // writer.
  if (::stat(path.c_str(), &info) != 0) return path + ": cannot be opened";
  if (!S_ISREG(info.st_mode)) return path + ": is not a regular file";
  std::ifstream in(path, std::ios::binary);
  if (!in) return path + ": cannot be opened";
  constexpr std::size_t kLargest = 1 << 20;
  // One byte more than the limit is asked for, so a file of exactly 1048576 bytes passes and a
  // longer one shows itself without being read whole.
  std::string text(kLargest + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Only bad() counts as a failure: a file shorter than the buffer sets the eof and fail bits on
  // every good read.
  if (in.bad()) return path + ": cannot be read";
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kLargest) return path + ": is larger than 1 MiB, too large for a run file";
  return FromText(text, path, editor);
}

std::optional<std::string> RunFileEditor::FromText(const std::string& text, const std::string& path,
                                                   RunFileEditor& editor) {
  // Read into an editor of its own, so the caller's stays untouched when the text does not parse.
  RunFileEditor read;
  if (auto error = ReadRunFileLayout(text, path, read.m_layout)) return error;
  read.m_path = path;
  read.m_saved = read.m_text = text;
  // No values are set yet, so this only judges the text as it stands. Its verdict is not returned
  // as an error: a file with refused values still opens, to be mended in the form.
  read.Read();
  editor = std::move(read);
  return std::nullopt;
}

std::string RunFileEditor::Shown(const RunFieldRef& field) const {
  // The form's values come first, as m_layout describes the saved text and knows nothing of them.
  for (const RunFileValue& value : m_values)
    if (value.section == field.section && value.index == field.index && value.key == field.key) {
      // As the form gave it: a string's text again.
      const RunFormKey* key = KeyOf(field.section, field.key);
      const bool quoted = key && (key->kind == RunFormKind::text || key->kind == RunFormKind::choice);
      // Numbers, lists and booleans are held as shown; an empty value is a key taken out and shows
      // as empty.
      if (!quoted || value.value.empty()) return value.value;
      RunFileLayout one;
      // The TOML reader undoes the quoting and escapes: the value is parsed as a one-line file,
      // whose only key stands before any section and so lands in loose.
      if (!ReadRunFileLayout("v = " + value.value, "", one) && !one.loose.empty()) return one.loose.front().text;
      return value.value;
    }
  const RunFileSection* section = m_layout.Find(field.section, field.index);
  const RunFileEntry* entry = section ? section->Find(field.key) : nullptr;
  return entry ? OneLine(*entry) : std::string();
}

void RunFileEditor::Set(const RunFieldRef& field, const std::string& shown) {
  const std::string written = Written(field, shown);
  // The field's earlier value goes first: the list then holds at most one value for a field, and
  // Shown below answers from the saved text rather than from the value being replaced.
  std::erase_if(m_values, [&](const RunFileValue& v) {
    return v.section == field.section && v.index == field.index && v.key == field.key;
  });
  // A value as the saved text has it is no edit.
  const RunFileSection* section = m_layout.Find(field.section, field.index);
  const RunFileEntry* entry = section ? section->Find(field.key) : nullptr;
  // The second test catches a value that is written differently but shown the same, such as a list
  // over several lines: leaving its joined form alone must not rewrite it. An empty text is kept
  // out of that test, so clearing a field the file has counts as an edit. For a key the file
  // lacks, only an empty text is no change.
  const bool same = entry ? entry->written == written || (shown == Shown(field) && !shown.empty()) : written.empty();
  // Added at the end even when the field was set before, as Read puts the blame for a broken text
  // on the last value.
  if (!same) m_values.push_back({field.section, field.index, field.key, written});
  // Needed also when nothing was added, since an earlier value may just have been dropped.
  Read();
}

void RunFileEditor::Read() {
  m_description.reset();
  m_errorField.reset();
  m_error.clear();
  // Always from m_saved, as m_layout was read from that text and would not fit m_text after an
  // edit.
  const RunFileEditResult edited = SetRunFileValues(m_saved, m_layout, m_values);
  if (!edited.error.empty()) {
    // A value the text cannot take (on two lines, ...): the text stays as it was.
    m_error = edited.error;
    if (!m_values.empty()) m_errorField = RunFieldRef{m_values.back().section, m_values.back().index, m_values.back().key};
    return;
  }
  m_text = edited.text;
  const std::filesystem::path folder = std::filesystem::path(m_path).parent_path();
  // A bare file name has no parent path, so the current folder is named instead.
  RunFileResult result = ReadRunText(m_text, m_path, folder.empty() ? "." : folder.string());
  if (result.description) {
    m_description = std::move(result.description);
    return;
  }
  // The message names the file by its name, as the window's title does.
  const std::string name = std::filesystem::path(m_path).filename().string();
  // Swaps the path at the front for the file name: /data/a.toml:3:1: ... becomes a.toml:3:1: ...
  // The lookups below take result.error, as they expect the full path there.
  m_error = result.error.compare(0, m_path.size(), m_path) == 0 ? name + result.error.substr(m_path.size()) : result.error;
  RunFileLayout layout;
  // Lines are looked up in a layout of the edited text, since edits may have moved them from where
  // m_layout has them.
  if (!ReadRunFileLayout(m_text, m_path, layout)) m_errorField = FieldOfError(result.error, m_path, layout);
  // Not TOML any more: each value was read when it was set, so the last one set broke it.
  if (!m_errorField && !m_values.empty() && LineOfError(result.error, m_path) > 0)
    m_errorField = RunFieldRef{m_values.back().section, m_values.back().index, m_values.back().key};
}

std::optional<RunFieldRef> FieldOfError(const std::string& error, const std::string& name, const RunFileLayout& layout) {
  // The line is tried first as the surer hint; an error on a line that holds no key, such as a
  // section header, falls through to the wording.
  if (const int line = LineOfError(error, name); line > 0) {
    for (const RunFileSection& section : layout.sections)
      for (const RunFileEntry& entry : section.entries)
        if (entry.line == line) return RunFieldRef{section.name, section.index, entry.key};
    for (const RunFileEntry& entry : layout.loose)
      if (entry.line == line) return RunFieldRef{"", 0, entry.key};
  }
  // "[pulse] misses the key fwhm_fs (...)", "section [grid] is missing; it needs samples (...)".
  for (const RunFormKey& key : RunFormKeys()) {
    const std::string section = key.section;
    // The blank after the key keeps a key from matching a longer one that begins with it: without
    // it, a message about spectrogram_gate_fwhm_fs would be taken for spectrogram_gate.
    const std::string misses = "[" + section + "] misses the key " + key.key + " ";
    const std::string missing = "section [" + section + "] is missing; it needs " + key.key + " ";
    if (error.find(misses) == std::string::npos && error.find(missing) == std::string::npos) continue;
    // The [[fibre]] section whose header is on the error's line.
    int index = 0;
    if (const int line = LineOfError(error, name); line > 0)
      for (const RunFileSection& s : layout.sections)
        if (s.name == section && s.line == line) index = s.index;
    return RunFieldRef{section, index, key.key};
  }
  return std::nullopt;
}

std::string RunFileEditor::TextToSave(const std::string& path, std::string& why) const {
  namespace fs = std::filesystem;
  RunFileLayout layout;
  // Parsed afresh, because the entries and positions used below must be those of the edited text.
  if (const auto error = ReadRunFileLayout(m_text, m_path, layout)) {
    why = m_error.empty() ? *error : m_error;
    return {};
  }
  // Both folders are made absolute and normal by their text alone, so two spellings such as
  // runs/../runs and runs compare equal, but symbolic links are not followed.
  const fs::path from = fs::absolute(fs::path(m_path)).parent_path().lexically_normal();
  const fs::path to = fs::absolute(fs::path(path)).parent_path().lexically_normal();
  if (from == to) return m_text;
  // The tables named relative to the run file, named from the new folder.
  std::vector<RunFileValue> moved;
  for (const RunFileSection& section : layout.sections)
    for (const RunFileEntry& entry : section.entries) {
      const RunFormKey* key = KeyOf(section.name, entry.key);
      // Only string values of keys marked as tables are renamed; every other entry is left as
      // written.
      if (!key || !key->table || entry.kind != RunValueKind::text || entry.text.empty()) continue;
      const fs::path named(entry.text);
      if (named.is_absolute()) continue;
      // With the file moving from /a/runs to /a/out, tables/d.txt becomes /a/runs/tables/d.txt and
      // then ../runs/tables/d.txt. When no relative path can be formed the result is empty, and
      // the absolute one is written.
      fs::path relative = (from / named).lexically_normal().lexically_relative(to);
      if (relative.empty()) relative = (from / named).lexically_normal();
      moved.push_back({section.name, section.index, entry.key, TomlString(relative.string())});
    }
  // The new names go into the edited text, not the saved one, so the form's edits are kept. The
  // editor itself does not change until Saved is called.
  const RunFileEditResult result = SetRunFileValues(m_text, layout, moved);
  if (!result.error.empty()) {
    why = result.error;
    return {};
  }
  return result.text;
}

void RunFileEditor::Saved(const std::string& path, const std::string& text) {
  // Built aside from the text, which empties the list of set values, gives a layout that fits the
  // new base and makes Modified false. As *this is replaced only at the end, path and text may
  // refer to this editor's own strings.
  RunFileEditor saved;
  if (FromText(text, path, saved)) return;  // TextToSave gave TOML: it parses
  *this = std::move(saved);
}
