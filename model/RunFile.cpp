/*
 * Turns the TOML text of a run file into a RunDescription in the model's units, or into one
 * message that says where the file is wrong. The text is loaded up to a size limit, parsed twice,
 * and handed to a reader that first checks the names and then fills the description section by
 * section; later sections use values of earlier ones, so the order is fixed. A failed check
 * throws, and the throw is turned into the result's error in one place, so a half-filled
 * description never leaves. The tables a run used are listed afterwards from the finished
 * description.
 */
#include "model/RunFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <toml++/toml.h>

#include "common/NearestName.h"
#include "common/QuotedInput.h"
#include "model/NumberTableReader.h"
#include "model/TomlTextGuard.h"

namespace {

// The finished message of the first error found, thrown from any depth of Section and Reader and
// caught in ReadRunText. It has no base class, so a handler for std::exception does not see it.
struct RunFileError {
  std::string text;
};

}  // namespace

// The keys each section takes; anything else is an error.
const std::map<std::string, std::vector<std::string>>& RunFileKeys() {
  // A key that Reader reads must stand here too, or CheckNames refuses the file before the key is
  // looked up. The map sorts the sections by name, so messages list them alphabetically; the keys
  // of a section are listed as written here.
  static const std::map<std::string, std::vector<std::string>> keys = {
      {"pulse",
       {"shape", "order", "file", "fwhm_fs", "t0_fs", "peak_power_w", "energy_nj", "chirp", "wavelength_nm",
        "spectrum_file", "spectrum_axis", "spectrum_density", "gdd_fs2", "tod_fs3", "fod_fs4"}},
      {"fibre",
       {"length_m", "betas_psk_per_km", "dispersion_file", "dispersion_quantity", "loss_db_per_km", "loss_file",
        "gamma_per_w_km", "n2_m2_per_w", "effective_area_um2", "effective_area_file", "gain_db_per_m", "gain_file",
        "saturation_energy_nj", "name"}},
      {"raman", {"model", "fraction", "tau1_fs", "tau2_fs", "t_r_fs", "discretisation"}},
      {"nonlinearity", {"self_steepening", "shock_time_fs"}},
      {"grid", {"samples", "window_ps"}},
      {"output",
       {"traces", "saves", "table", "pictures", "coherence", "coherence_picture", "spectrogram_at_m",
        "spectrogram_gate", "spectrogram_gate_fwhm_fs", "spectral_density"}},
      {"noise", {"shot_noise", "seed", "shots"}},
      {"method", {"integrator", "tolerance", "min_step_m", "max_step_m", "steps"}},
  };
  return keys;
}

namespace {

std::string JoinWords(const std::vector<std::string>& words) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) text += (i == 0 ? "" : ", ") + words[i];
  return text;
}

std::string Where(const std::string& file, const toml::source_region& region) {
  if (region.begin.line == 0) return file;
  return file + ":" + std::to_string(region.begin.line) + ":" + std::to_string(region.begin.column);
}

// Three significant digits, for limits quoted in messages; the checks themselves compare the full
// value.
std::string ShortReal(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", v);
  return text;
}

// The value as an error message repeats it. Strings go through QuotedInput, while tables and lists
// are named by kind only, so a message does not grow with them. The last branch is reached by the
// date and time types alone, the only kinds of TOML value left. Numbers of the model are shown the
// same way by wrapping them in a toml::value.
std::string Shown(const toml::node& node) {
  std::ostringstream text;
  if (node.is_string()) {
    text << QuotedInput(node.as_string()->get());
  } else if (node.is_table()) {
    text << "a table";
  } else if (node.is_array()) {
    text << (node.as_array()->empty() ? "an empty list" : "a list");
  } else if (node.is_boolean()) {
    text << (node.as_boolean()->get() ? "true" : "false");
  } else if (node.is_integer()) {
    text << node.as_integer()->get();
  } else if (node.is_floating_point()) {
    text << node.as_floating_point()->get();
  } else {
    text << "a date or time";
  }
  return text.str();
}

// One section of the file and the keys read from it.
class Section {
 public:
  // A null table stands for a section the file does not have. It then acts as a section without
  // keys: optional readers return nullopt and required ones end in Missing. The file name is kept
  // by reference and must outlive the Section.
  Section(const toml::table* table, std::string name, const std::string& file)
      : m_table(table), m_name(std::move(name)), m_file(file) {}

  bool Present() const { return m_table != nullptr; }
  bool Has(const std::string& key) const { return Find(key) != nullptr; }
  const std::string& Name() const { return m_name; }

  // Points at the key's value when the key is there and at the section otherwise. It never
  // returns, which is why callers dereference or go on after it without a further test.
  [[noreturn]] void Fail(const std::string& key, const std::string& what) const {
    const toml::node* node = Find(key);
    const toml::source_region region = node != nullptr ? node->source() : SectionRegion();
    throw RunFileError{Where(m_file, region) + ": [" + m_name + "] " + key + ": " + what};
  }
  // Tells a missing section from a missing key, so that the user learns which of the two to add.
  // Like Fail it does not return.
  [[noreturn]] void Missing(const std::string& key, const std::string& expected) const {
    if (!Present())
      throw RunFileError{m_file + ": section [" + m_name + "] is missing; it needs " + key + " (" + expected + ")"};
    throw RunFileError{Where(m_file, SectionRegion()) + ": [" + m_name + "] misses the key " + key + " (" +
                       expected + ")"};
  }

  // A number (integer or real) that passes valid, described by expected.
  template <typename Valid>
  std::optional<double> Number(const std::string& key, const std::string& expected, Valid valid) const {
    // An absent key gives nullopt and leaves the default to the caller; a key of the wrong type or
    // range is an error and never falls back to that default.
    const toml::node* node = Find(key);
    if (node == nullptr) return std::nullopt;
    if (!node->is_number()) Fail(key, "expected " + expected + ", found " + Shown(*node));
    const double value = *node->value<double>();
    // TOML can write inf and nan as numbers, and Any would let them through, so finiteness is
    // tested here for every number, before the caller's own check.
    if (!std::isfinite(value) || !valid(value)) Fail(key, "expected " + expected + ", found " + Shown(*node));
    return value;
  }
  template <typename Valid>
  double RequiredNumber(const std::string& key, const std::string& expected, Valid valid) const {
    const auto value = Number(key, expected, valid);
    if (!value) Missing(key, expected);
    return *value;
  }
  template <typename Valid>
  std::optional<std::int64_t> Integer(const std::string& key, const std::string& expected, Valid valid) const {
    // No conversion from a real: samples = 1024.0 is refused although its value is whole. The
    // range check runs only once the type is known to be an integer.
    const toml::node* node = Find(key);
    if (node == nullptr) return std::nullopt;
    if (!node->is_integer() || !valid(node->as_integer()->get()))
      Fail(key, "expected " + expected + ", found " + Shown(*node));
    return node->as_integer()->get();
  }
  std::optional<std::string> Text(const std::string& key, const std::string& expected) const {
    const toml::node* node = Find(key);
    if (node == nullptr) return std::nullopt;
    if (!node->is_string()) Fail(key, "expected " + expected + ", found " + Shown(*node));
    return node->as_string()->get();
  }
  // The name of a file: no longer than a path may be (PATH_MAX), so that a
  // message naming it stays a message.
  std::optional<std::string> FileName(const std::string& key, const std::string& expected) const {
    auto text = Text(key, expected);
    if (text) CheckName(key, expected, *text);
    return text;
  }
  std::optional<std::vector<std::string>> FileNames(const std::string& key, const std::string& expected) const {
    auto texts = Texts(key, expected);
    if (texts)
      for (const std::string& text : *texts) CheckName(key, expected, text);
    return texts;
  }
  // One of the given words.
  std::optional<std::string> Choice(const std::string& key, const std::vector<std::string>& words) const {
    // Words must match exactly, upper and lower case included. What comes back is always one of
    // the given words, so callers can test for all but one of them and take the remaining case for
    // granted.
    const auto text = Text(key, "one of " + JoinWords(words));
    if (!text) return std::nullopt;
    for (const std::string& word : words)
      if (*text == word) return text;
    Fail(key, "expected one of " + JoinWords(words) + ", found " + QuotedInput(*text));
  }
  std::optional<bool> Boolean(const std::string& key) const {
    const toml::node* node = Find(key);
    if (node == nullptr) return std::nullopt;
    if (!node->is_boolean()) Fail(key, "expected true or false, found " + Shown(*node));
    return node->as_boolean()->get();
  }
  // A list of numbers (at least one), each finite.
  std::optional<std::vector<double>> Numbers(const std::string& key, const std::string& expected) const {
    const toml::node* node = Find(key);
    if (node == nullptr) return std::nullopt;
    // An empty list is refused here, so a caller that gets a list may rely on at least one
    // element.
    if (!node->is_array() || node->as_array()->empty())
      Fail(key, "expected a list of " + expected + ", found " + Shown(*node));
    std::vector<double> values;
    for (const toml::node& element : *node->as_array()) {
      // Integers and reals may be mixed in a list; each element is stored as a double, and the
      // first one that is no finite number is the one the message shows.
      if (!element.is_number() || !std::isfinite(*element.value<double>()))
        Fail(key, "expected a list of " + expected + ", found " + Shown(element) + " in it");
      values.push_back(*element.value<double>());
    }
    return values;
  }
  std::optional<std::vector<std::string>> Texts(const std::string& key, const std::string& expected) const {
    const toml::node* node = Find(key);
    if (node == nullptr) return std::nullopt;
    // Unlike Numbers this accepts an empty list: pictures = [] asks for no pictures and is no
    // error.
    if (!node->is_array()) Fail(key, "expected a list of " + expected + ", found " + Shown(*node));
    std::vector<std::string> values;
    for (const toml::node& element : *node->as_array()) {
      if (!element.is_string()) Fail(key, "expected a list of " + expected + ", found " + Shown(element) + " in it");
      values.push_back(element.as_string()->get());
    }
    return values;
  }
  // Counts bytes, not characters: 4096 pass and 4097 are refused. Whether the file exists is not
  // looked at here; for tables that shows when they are read.
  void CheckName(const std::string& key, const std::string& expected, const std::string& text) const {
    constexpr std::size_t kLongestName = 4096;
    if (text.size() > kLongestName)
      Fail(key, "expected " + expected + ", found " + QuotedInput(text) + ", " + std::to_string(text.size()) +
                    " bytes long (a path has at most " + std::to_string(kLongestName) + ")");
  }
  // Two keys that say the same thing in other units: at most one may be given.
  void AtMostOne(const std::string& first, const std::string& second) const {
    // The error is placed at the second key as the caller orders them, not as they stand in the
    // file.
    if (Has(first) && Has(second)) Fail(second, "give " + first + " or " + second + ", not both");
  }
  // Refuses a key that the other choices in the file leave without effect. Ignoring it silently
  // would let the user believe that it counted.
  void NotWith(const std::string& key, const std::string& reason) const {
    if (Has(key)) Fail(key, reason);
  }

 private:
  // Every lookup of a key passes through here, so this one null test is what lets all the readers
  // work on a missing section.
  const toml::node* Find(const std::string& key) const {
    return m_table != nullptr ? m_table->get(key) : nullptr;
  }
  toml::source_region SectionRegion() const { return m_table != nullptr ? m_table->source() : toml::source_region{}; }

  const toml::table* m_table;
  std::string m_name;
  // Refers to Reader's m_file, so a Section may not outlive the Reader that made it.
  const std::string& m_file;
};

// The range checks handed to Number. Any is for parameters of either sign, such as the chirp;
// infinities and NaN have been refused before one of these is called.
bool Positive(double v) { return v > 0; }
bool NotNegative(double v) { return v >= 0; }
bool Any(double) { return true; }

// Walks the parsed root table and writes into the RunDescription passed along. The section readers
// change nothing in the Reader itself, so what one needs from another travels through that
// description.
class Reader {
 public:
  Reader(const toml::table& root, std::string file, std::string folder)
      : m_root(root), m_file(std::move(file)), m_folder(std::move(folder)) {}

  // The order matters. ReadNonlinearity takes the carrier from the pulse; ReadOutput takes the
  // length from the fibre and the window and sample count from the grid; ReadNoise looks at the
  // chain, and ReadMethod at the length. Moved ahead of its source, a reader would see the
  // defaults, for instance a length of 0 or a division by 0 samples.
  RunDescription Read() {
    CheckNames();
    RunDescription run;
    run.path = m_file;
    ReadPulse(run);
    ReadFibre(run);
    ReadRaman(run);
    ReadNonlinearity(run);
    ReadGrid(run);
    ReadOutput(run);
    ReadNoise(run);
    ReadMethod(run);
    // Checked here and not in ReadOutput, because the number of shots is known only after
    // ReadNoise. Since shots defaults to 1, a coherence file without a [noise] section is refused
    // as well.
    for (const auto& [key, value] : {std::pair{"coherence", run.output.coherence},
                                     std::pair{"coherence_picture", run.output.coherencePicture}})
      if (!value.empty() && run.noise.shots < 2) Get("output").Fail(key, "needs an ensemble: [noise] shots of 2 or more");
    return run;
  }

 private:
  // as_table gives null for a node that is no table. CheckNames has already refused such nodes,
  // except for an array of [[fibre]] sections, which ReadFibre handles before it would come here.
  Section Get(const std::string& name) const {
    const toml::node* node = m_root.get(name);
    return Section(node != nullptr ? node->as_table() : nullptr, name, m_file);
  }

  // Unknown sections and keys first, so that a misspelt key is named as such
  // rather than reported as a missing one.
  void CheckNames() const {
    const auto& known = RunFileKeys();
    std::vector<std::string> sections;
    // The bracketed names serve only the message for a name that resembles none of the known ones.
    for (const auto& [name, keys] : known) sections.push_back("[" + name + "]");
    for (auto&& [key, node] : m_root) {
      const std::string name(key.str());
      const auto entry = known.find(name);
      if (entry == known.end()) {
        std::vector<std::string> names;
        for (const auto& [section, keys] : known) names.push_back(section);
        const auto near = NearestName(name, names);
        throw RunFileError{Where(m_file, key.source()) + ": unknown section or key " + QuotedInput(name) + " (" +
                           (near ? "did you mean [" + *near + "]?" : "expected " + JoinWords(sections)) + ")"};
      }
      // One [section] gives one table to check, and [[fibre]] gives one per section of the chain;
      // both then pass through the same loop over keys.
      std::vector<const toml::table*> tables;
      // Only fibre may be repeated. Any other section written with double brackets falls through
      // to the error below, as does a plain value such as pulse = 3 at the top of the file.
      if (name == "fibre" && node.is_array_of_tables()) {
        for (auto&& element : *node.as_array()) tables.push_back(element.as_table());
      } else if (node.is_table()) {
        tables.push_back(node.as_table());
      } else {
        throw RunFileError{Where(m_file, key.source()) + ": \"" + name + "\" must be a section [" + name + "]" +
                           (name == "fibre" ? " or sections [[fibre]]" : "")};
      }
      for (const toml::table* table : tables)
      for (auto&& [inner, value] : *table) {
        const std::string innerName(inner.str());
        bool found = false;
        for (const std::string& k : entry->second) found = found || k == innerName;
        if (!found) {
          // A close match is proposed alone; without one the message lists every key the section
          // takes.
          const auto near = NearestName(innerName, entry->second);
          throw RunFileError{Where(m_file, inner.source()) + ": [" + name + "] unknown key " + QuotedInput(innerName) + " (" +
                             (near ? "did you mean " + *near + "?" : "expected one of " + JoinWords(entry->second)) +
                             ")"};
        }
      }
    }
  }

  // The key must be present, since the optional name is dereferenced unchecked; each caller tests
  // Has first.
  NumberTable Table(const Section& section, const std::string& key, const TableShape& shape) const {
    const std::string name = *section.FileName(key, "the name of a table file");
    // A relative name is taken from the folder given with the run file, not from the working
    // directory, so a run file and its tables can be moved together.
    const std::filesystem::path path = std::filesystem::path(name).is_absolute()
                                           ? std::filesystem::path(name)
                                           : std::filesystem::path(m_folder) / name;
    NumberTable table;
    // The table reader's own message is passed on, placed at the key that named the file.
    if (const auto error = ReadNumberTableFile(path.string(), shape, table)) section.Fail(key, *error);
    return table;
  }

  // Reads what all shapes share first, then branches: file and spectrum return early, as their
  // table gives the pulse, and the remaining shapes go on to a width and a power.
  void ReadPulse(RunDescription& run) const {
    const Section pulse = Get("pulse");
    PulseDescription& p = run.pulse;
    const std::string shape =
        pulse.Choice("shape", {"sech", "gaussian", "super-gaussian", "file", "spectrum"}).value_or("sech");
    // Choice has refused all other words, so the last branch stands for sech alone, given or by
    // default.
    p.shape = shape == "gaussian"         ? PulseShape::gaussian
              : shape == "super-gaussian" ? PulseShape::superGaussian
              : shape == "file"           ? PulseShape::file
              : shape == "spectrum"       ? PulseShape::spectrum
                                          : PulseShape::sech;
    p.wavelength = pulse.RequiredNumber("wavelength_nm", "the carrier wavelength in nm, above 0", Positive);
    // Must come before the early returns below, so that the spectral phase is also read for the
    // shapes file and spectrum.
    ReadSpectralPhase(pulse, p);
    if (p.shape != PulseShape::spectrum)
      for (const char* key : {"spectrum_file", "spectrum_axis", "spectrum_density"})
        pulse.NotWith(key, "only with shape = \"spectrum\"");
    if (p.shape == PulseShape::file) {
      for (const char* key : {"fwhm_fs", "t0_fs", "peak_power_w", "energy_nj", "chirp", "order"})
        pulse.NotWith(key, "not used with shape = \"file\" (the table gives the field)");
      if (!pulse.Has("file")) pulse.Missing("file", "a table of time in fs and |A| in sqrt(W), or re and im of A");
      p.file = Table(pulse, "file", TableShape{2, 3, 2, true});
      return;
    }
    pulse.NotWith("file", "only with shape = \"file\"");
    if (p.shape == PulseShape::spectrum) {
      ReadSpectrum(pulse, p);
      return;
    }
    if (p.shape == PulseShape::superGaussian) {
      // The order has to be set before the width and the energy are converted, because FwhmPerT0
      // and EnergyPerPowerAndT0 read it from p.
      p.order = static_cast<int>(
          pulse.Integer("order", "an integer order from 1 to 20", [](std::int64_t v) { return v >= 1 && v <= 20; })
              .value_or(3));
    } else {
      pulse.NotWith("order", "only with shape = \"super-gaussian\"");
    }
    pulse.AtMostOne("fwhm_fs", "t0_fs");
    if (const auto fwhm = pulse.Number("fwhm_fs", "the intensity FWHM in fs, above 0", Positive)) {
      // From fs to ps, then from FWHM to T0. For a sech of 100 fs: 0.1 ps / 1.763 = 0.0567 ps.
      p.t0 = *fwhm * 1e-3 / FwhmPerT0(p);
    } else if (const auto t0 = pulse.Number("t0_fs", "the width T0 in fs, above 0", Positive)) {
      p.t0 = *t0 * 1e-3;
    } else {
      pulse.Missing("fwhm_fs", "the intensity FWHM in fs; or t0_fs");
    }
    pulse.AtMostOne("peak_power_w", "energy_nj");
    if (const auto power = pulse.Number("peak_power_w", "the peak power in W, 0 or above", NotNegative)) {
      p.peakPower = *power;
    } else if (const auto energy = pulse.Number("energy_nj", "the pulse energy in nJ, 0 or above", NotNegative)) {
      // Needs t0, set just above and never 0 since both width keys must lie above 0. The energy
      // goes from nJ to pJ, which is W ps: 1 nJ in a sech with T0 = 0.0567 ps gives 1000 / 2 /
      // 0.0567, a peak of about 8.8 kW.
      p.peakPower = *energy * 1e3 / EnergyPerPowerAndT0(p) / p.t0;
    } else {
      pulse.Missing("peak_power_w", "the peak power in W; or energy_nj");
    }
    p.chirp = pulse.Number("chirp", "the chirp parameter C, a number", Any).value_or(0.0);
  }

  // The spectral phase added to any shape: GDD, TOD and FOD.
  static void ReadSpectralPhase(const Section& pulse, PulseDescription& p) {
    // A femtosecond is 1e-3 ps, so the factor is that number to the power of the order: 500 fs^2
    // become 5e-4 ps^2. A key left out gives 0, no added phase.
    p.gdd = pulse.Number("gdd_fs2", "the group-delay dispersion in fs^2, a number", Any).value_or(0.0) * 1e-6;
    p.tod = pulse.Number("tod_fs3", "the third-order dispersion in fs^3, a number", Any).value_or(0.0) * 1e-9;
    p.fod = pulse.Number("fod_fs4", "the fourth-order dispersion in fs^4, a number", Any).value_or(0.0) * 1e-12;
  }

  // shape = "spectrum": a measured spectrum and its phase, scaled by the
  // peak power or the energy given (the file's own scale is not used).
  void ReadSpectrum(const Section& pulse, PulseDescription& p) const {
    for (const char* key : {"fwhm_fs", "t0_fs", "chirp", "order"})
      pulse.NotWith(key, "not used with shape = \"spectrum\" (the spectrum file gives the pulse)");
    const std::string columns = "a table of wavelength in nm or frequency in THz, intensity, and phase in rad";
    if (!pulse.Has("spectrum_file")) pulse.Missing("spectrum_file", columns);
    const auto axis = pulse.Choice("spectrum_axis", {"wavelength_nm", "frequency_thz"});
    if (!axis) pulse.Missing("spectrum_axis", "what the first column is: \"wavelength_nm\" or \"frequency_thz\"");
    SpectrumDescription& spectrum = p.spectrum;
    spectrum.overWavelength = *axis == "wavelength_nm";
    const auto density = pulse.Choice("spectrum_density", {"per-frequency", "per-wavelength"});
    // Over wavelength the two densities differ by a factor that varies along the axis as
    // 1/lambda^2, so the file has to say which one it holds. Over frequency the key may be left
    // out, and per frequency is taken.
    if (spectrum.overWavelength && !density)
      pulse.Missing("spectrum_density",
                    "\"per-frequency\" (as a retrieved |E(w)|^2 is) or \"per-wavelength\" (as a spectrometer's)");
    if (!spectrum.overWavelength && density && *density == "per-wavelength")
      pulse.Fail("spectrum_density", "\"per-wavelength\" only with spectrum_axis = \"wavelength_nm\"");
    spectrum.perWavelength = density && *density == "per-wavelength";
    // Up to five columns: some programs add the real and imaginary parts,
    // which say nothing the intensity and phase do not.
    spectrum.table = Table(pulse, "spectrum_file", TableShape{2, 5, 2, true});
    // The rows are checked before the power keys, so that a bad table is reported at
    // spectrum_file. The largest intensity is kept only to find a spectrum that is 0 throughout,
    // which no factor could scale to a given peak or energy.
    double largest = 0;
    for (const auto& row : spectrum.table.rows) {
      if (row[0] <= 0)
        pulse.Fail("spectrum_file", std::string(spectrum.overWavelength ? "wavelengths" : "frequencies") +
                                        " must lie above 0");
      if (row[1] < 0) pulse.Fail("spectrum_file", "intensities must be 0 or above");
      largest = std::max(largest, row[1]);
    }
    if (largest == 0) pulse.Fail("spectrum_file", "the intensity is 0 throughout");
    pulse.AtMostOne("peak_power_w", "energy_nj");
    // Exactly one of peakPower and energy is filled. The energy cannot be turned into a peak here
    // as for the closed shapes, because the ratio depends on the field the table gives; it is
    // passed on in pJ.
    if (const auto power = pulse.Number("peak_power_w", "the peak power in W, 0 or above", NotNegative)) {
      p.peakPower = *power;
    } else if (const auto energy = pulse.Number("energy_nj", "the pulse energy in nJ, 0 or above", NotNegative)) {
      p.energy = *energy * 1e3;
    } else {
      pulse.Missing("peak_power_w", "the peak power in W; or energy_nj");
    }
  }

  // Intensity FWHM over T0, and the energy over P0 T0, for each shape.
  static double FwhmPerT0(const PulseDescription& p) {
    // Twice the time, in units of T0, at which the intensity has fallen to one half. For sech^2
    // that is cosh t = sqrt 2, t = 0.881, so 1.763; for exp(-t^2) it is t = 0.833, so 1.665.
    switch (p.shape) {
      case PulseShape::sech: return 2 * std::acosh(std::sqrt(2.0));
      case PulseShape::gaussian: return 2 * std::sqrt(std::log(2.0));
      // Solves t^(2 order) = ln 2. Order 1 gives the Gaussian's 1.665 again and order 3 gives
      // 1.88.
      case PulseShape::superGaussian: return 2 * std::pow(std::log(2.0), 1.0 / (2 * p.order));
      // These shapes have no T0, and ReadPulse returns before it would ask for their factor.
      case PulseShape::file:
      case PulseShape::spectrum: break;
    }
    return 1;
  }
  static double EnergyPerPowerAndT0(const PulseDescription& p) {
    // The integral over time of the intensity for T0 = 1 and P0 = 1: 2 for sech^2 and sqrt(pi) =
    // 1.772 for the Gaussian.
    switch (p.shape) {
      case PulseShape::sech: return 2;
      case PulseShape::gaussian: return std::sqrt(kPi);
      // The integral of exp(-t^(2 order)). Order 1 gives 2 Gamma(1.5) = 1.772, the Gaussian's
      // value, and order 3 gives about 1.855.
      case PulseShape::superGaussian: return 2 * std::tgamma(1 + 1.0 / (2 * p.order));
      case PulseShape::file:
      case PulseShape::spectrum: break;
    }
    return 1;
  }

  // [fibre], or [[fibre]] sections one after another.
  void ReadFibre(RunDescription& run) const {
    const toml::node* node = m_root.get("fibre");
    // A missing section takes this path too, so that ReadFibreSection reports it as missing by way
    // of its first required key.
    if (node == nullptr || !node->is_array_of_tables()) {
      const Section fibre = Get("fibre");
      fibre.NotWith("name", "only in sections [[fibre]] of a chain");
      ReadFibreSection(fibre, run.fibre);
      return;
    }
    const toml::array& sections = *node->as_array();
    for (std::size_t i = 0; i < sections.size(); ++i) {
      // Made from the element itself and not through Get, so that positions in messages are those
      // of this section of the chain.
      const Section fibre(sections[i].as_table(), "fibre", m_file);
      FibreDescription f;
      ReadFibreSection(fibre, f);
      std::string name = fibre.Text("name", "the section's name, a string").value_or("fibre " + std::to_string(i + 1));
      // The limit of 200 counts bytes. Line breaks, tabs and semicolons are refused wherever they
      // stand in the name.
      if (name.empty() || name.size() > 200 || name.find_first_of("\n\r\t;") != std::string::npos)
        fibre.Fail("name", "expected a name of 1 to 200 characters on one line, without \";\"");
      run.chain.push_back(std::move(f));
      run.chainNames.push_back(std::move(name));
    }
    // There is a first element, because toml++ does not count an empty array as an array of
    // tables. This is a copy, so the total length written below leaves the length in chain.front()
    // as it was.
    run.fibre = run.chain.front();
    // A single [[fibre]] is treated as a plain [fibre] and its name is dropped. Because of this a
    // chain that is not empty has at least two sections, which ReadNoise and TablesOfRun build on.
    if (run.chain.size() == 1) {
      run.chain.clear();
      run.chainNames.clear();
      return;
    }
    double length = 0;
    // Sections of 2 m and 3 m give run.fibre a length of 5 m, while its other values stay those of
    // the first section. The distances in [output] and the step limits in [method] are checked
    // against this total.
    for (const FibreDescription& f : run.chain) length += f.length;
    run.fibre.length = length;
  }

  // Fills one section; f must be freshly made, as the betas are appended to it. Dispersion and
  // nonlinearity have to be given in one of their forms, while loss and gain may be left out and
  // are then 0.
  void ReadFibreSection(const Section& fibre, FibreDescription& f) const {
    f.length = fibre.RequiredNumber("length_m", "the fibre length in m, above 0", Positive);

    fibre.AtMostOne("betas_psk_per_km", "dispersion_file");
    if (const auto betas = fibre.Numbers("betas_psk_per_km", "numbers beta2, beta3, ... in ps^k/km")) {
      f.dispersion = DispersionSource::betas;
      // Only the unit of length changes, so the factor is the same for every order: beta2 = -20
      // ps^2/km is stored as -0.02 ps^2/m. The first element is beta2; there is no place for beta0
      // or beta1.
      for (const double beta : *betas) f.betas.push_back(beta * 1e-3);
      fibre.NotWith("dispersion_quantity", "only with dispersion_file");
    } else if (fibre.Has("dispersion_file")) {
      const std::string quantity = fibre.Choice("dispersion_quantity", {"D", "effective-index"}).value_or("D");
      f.dispersion = quantity == "D" ? DispersionSource::dTable : DispersionSource::indexTable;
      f.dispersionTable = Table(fibre, "dispersion_file", TableShape{2, 2, 4, true});
      for (const auto& row : f.dispersionTable.rows)
        if (row[0] <= 0) fibre.Fail("dispersion_file", "wavelengths must lie above 0 nm");
      // An index has to be positive, whereas D may take either sign and is left unchecked.
      if (quantity == "effective-index")
        for (const auto& row : f.dispersionTable.rows)
          if (row[1] <= 0) fibre.Fail("dispersion_file", "effective indices must lie above 0");
    } else {
      fibre.Missing("betas_psk_per_km", "the list beta2, beta3, ... in ps^k/km; or dispersion_file");
    }

    fibre.AtMostOne("loss_db_per_km", "loss_file");
    // A power ratio in dB is 10 log10, so 1 dB is ln(10)/10 = 0.2303 in the exponent; the 1e-3
    // turns per km into per m. A loss of 0.2 dB/km becomes 4.6e-5 1/m.
    const double dbToNeper = std::log(10.0) / 10 * 1e-3;  // dB/km -> 1/m of power
    if (const auto loss = fibre.Number("loss_db_per_km", "the loss in dB/km, 0 or above (no gain)", NotNegative)) {
      f.loss = *loss * dbToNeper;
    } else if (fibre.Has("loss_file")) {
      f.lossTable = Table(fibre, "loss_file", TableShape{2, 2, 2, true});
      for (auto& row : f.lossTable->rows) {
        if (row[1] < 0) fibre.Fail("loss_file", "losses must be 0 dB/km or above (no gain)");
        // Converted in place after the check: from here on the second column holds 1/m and no
        // longer the file's dB/km, so it must not be converted again.
        row[1] *= dbToNeper;
      }
    }
    ReadGain(fibre, f);

    fibre.AtMostOne("gamma_per_w_km", "n2_m2_per_w");
    // gamma may be 0, which is how a fibre without nonlinearity is asked for; n2 must lie above 0.
    // One of the two has to be given, so a forgotten nonlinearity does not pass as 0.
    if (const auto gamma = fibre.Number("gamma_per_w_km", "gamma in 1/(W km), 0 or above", NotNegative)) {
      f.gamma = *gamma * 1e-3;
      fibre.NotWith("effective_area_um2", "only with n2_m2_per_w");
      fibre.NotWith("effective_area_file", "only with n2_m2_per_w");
    } else if (const auto n2 = fibre.Number("n2_m2_per_w", "n2 in m^2/W, above 0", Positive)) {
      // Tells the model to work gamma out from n2 and the area; f.gamma then stays 0. The area
      // comes either as one number or as a table, and areaTable is set only in the second case.
      f.gammaFromArea = true;
      f.n2 = *n2;
      fibre.AtMostOne("effective_area_um2", "effective_area_file");
      if (const auto area = fibre.Number("effective_area_um2", "the effective area in um^2, above 0", Positive)) {
        f.effectiveArea = *area;
      } else if (fibre.Has("effective_area_file")) {
        f.areaTable = Table(fibre, "effective_area_file", TableShape{2, 2, 2, true});
        for (const auto& row : f.areaTable->rows)
          if (row[1] <= 0) fibre.Fail("effective_area_file", "effective areas must lie above 0 um^2");
      } else {
        fibre.Missing("effective_area_um2", "the effective area in um^2; or effective_area_file");
      }
    } else {
      fibre.Missing("gamma_per_w_km", "gamma in 1/(W km); or n2_m2_per_w with an effective area");
    }
  }

  // Gain of the power in dB/m, flat or over wavelength, and its saturation.
  void ReadGain(const Section& fibre, FibreDescription& f) const {
    fibre.AtMostOne("gain_db_per_m", "gain_file");
    // Without the factor 1e-3 of the loss, since gain is given per metre: 10 dB/m become 2.303
    // 1/m.
    const double dbToNeper = std::log(10.0) / 10;  // dB/m -> 1/m of power
    if (const auto gain = fibre.Number("gain_db_per_m", "the gain in dB/m, 0 or above", NotNegative)) {
      f.gain = *gain * dbToNeper;
    } else if (fibre.Has("gain_file")) {
      f.gainTable = Table(fibre, "gain_file", TableShape{2, 2, 2, true});
      for (auto& row : f.gainTable->rows) {
        if (row[0] <= 0) fibre.Fail("gain_file", "wavelengths must lie above 0 nm");
        // As with the loss table, the second column is in 1/m from here on.
        row[1] *= dbToNeper;
      }
    }
    if (const auto energy =
            fibre.Number("saturation_energy_nj", "the saturation energy in nJ, above 0", Positive)) {
      // Saturation acts on a gain, so without one the key would do nothing and is refused. When
      // the key is left out the energy stays 0, which means no saturation; that is why the file
      // may not give 0 itself.
      if (!fibre.Has("gain_db_per_m") && !fibre.Has("gain_file"))
        fibre.Fail("saturation_energy_nj", "only with gain_db_per_m or gain_file");
      f.saturationEnergy = *energy * 1e3;
    }
  }

  // Keys that belong to another model are refused first; then each model reads its own values,
  // with its own default for the fraction.
  void ReadRaman(RunDescription& run) const {
    const Section raman = Get("raman");
    RamanDescription& r = run.raman;
    const std::string model =
        raman.Choice("model", {"none", "linear", "blow-wood", "lin-agrawal", "hollenbeck-cantrell"}).value_or("none");
    r.model = model == "linear"                ? RamanModel::linear
              : model == "blow-wood"           ? RamanModel::blowWood
              : model == "lin-agrawal"         ? RamanModel::linAgrawal
              : model == "hollenbeck-cantrell" ? RamanModel::hollenbeckCantrell
                                               : RamanModel::none;
    const auto unitRange = [](double v) { return v >= 0 && v <= 1; };
    if (r.model != RamanModel::blowWood) {
      raman.NotWith("tau1_fs", "only with model = \"blow-wood\"");
      raman.NotWith("tau2_fs", "only with model = \"blow-wood\"");
    }
    if (r.model != RamanModel::linear) raman.NotWith("t_r_fs", "only with model = \"linear\"");
    if (r.model == RamanModel::none || r.model == RamanModel::linear) {
      raman.NotWith("discretisation", "only with a response: model = \"blow-wood\", \"lin-agrawal\" or \"hollenbeck-cantrell\"");
    } else if (raman.Choice("discretisation", {"analytic", "sampled"}).value_or("analytic") == "sampled") {
      r.discretisation = RamanDiscretisation::sampled;
    }
    switch (r.model) {
      // For none and linear the fraction stays 0, as the description sets it.
      case RamanModel::none:
        raman.NotWith("fraction", "no Raman response with model = \"none\"");
        break;
      case RamanModel::linear:
        raman.NotWith("fraction", "the linear model takes t_r_fs only");
        // The only Raman value without a default: a file that chooses the linear model has to give
        // its time.
        r.ramanTime = raman.RequiredNumber("t_r_fs", "the Raman time T_R in fs, 0 or above", NotNegative) * 1e-3;
        break;
      case RamanModel::blowWood:
        r.fraction = raman.Number("fraction", "the Raman fraction f_R from 0 to 1", unitRange).value_or(0.18);
        // The default stands in fs, as the key does, and is converted together with a given value:
        // 12.2 fs become 0.0122 ps.
        r.tau1 = raman.Number("tau1_fs", "tau1 in fs, above 0", Positive).value_or(12.2) * 1e-3;
        r.tau2 = raman.Number("tau2_fs", "tau2 in fs, above 0", Positive).value_or(32.0) * 1e-3;
        break;
      case RamanModel::linAgrawal:
        r.fraction = raman.Number("fraction", "the Raman fraction f_R from 0 to 1", unitRange).value_or(0.245);
        break;
      case RamanModel::hollenbeckCantrell:
        r.fraction = raman.Number("fraction", "the Raman fraction f_R from 0 to 1", unitRange).value_or(0.2);
        break;
    }
  }

  void ReadNonlinearity(RunDescription& run) const {
    const Section section = Get("nonlinearity");
    section.AtMostOne("self_steepening", "shock_time_fs");
    // The test is whether the key is present, not whether it is true: self_steepening = false
    // enters this branch and sets a shock time of 0. With neither key the time stays 0 as well.
    if (const auto atCarrier = section.Boolean("self_steepening")) {
      run.shockAtCarrier = *atCarrier;
      // 1/w0 for the carrier read in ReadPulse, which has to have run. The wavelength lies above 0
      // by then.
      run.shockTime = *atCarrier ? 1.0 / CarrierFrequency(run.pulse.wavelength) : 0.0;
    } else if (const auto shock = section.Number("shock_time_fs", "the shock time in fs, 0 or above", NotNegative)) {
      run.shockTime = *shock * 1e-3;
    }
  }

  void ReadGrid(RunDescription& run) const {
    const Section grid = Get("grid");
    const std::string samplesExpected = "a power of two from 16 to 2^22";
    // v & (v - 1) clears the lowest set bit, so it is 0 only when a single bit is set: 1024 & 1023
    // = 0, but 1000 & 999 = 992. The lower limit also keeps out 0, which would pass the bit test.
    // The upper limit makes the cast to int below exact.
    const auto samples = grid.Integer("samples", samplesExpected, [](std::int64_t v) {
      return v >= 16 && v <= (1 << 22) && (v & (v - 1)) == 0;
    });
    if (!samples) grid.Missing("samples", samplesExpected);
    run.samples = static_cast<int>(*samples);
    run.window = grid.RequiredNumber("window_ps", "the whole time window in ps, above 0", Positive);
  }

  void ReadOutput(RunDescription& run) const {
    const Section output = Get("output");
    // traces and saves are two names for the same number; with neither, the description's default
    // stays.
    output.AtMostOne("traces", "saves");
    const auto valid = [](std::int64_t v) { return v >= 2 && v <= 100000; };
    const std::string expected = "the number of recorded distances, 2 to 100000 (the input and the end included)";
    if (const auto traces = output.Integer("traces", expected, valid)) {
      run.output.traces = static_cast<int>(*traces);
    } else if (const auto saves = output.Integer("saves", expected, valid)) {
      run.output.traces = static_cast<int>(*saves);
    }
    // An empty text means that no such file is written, so table = "" is the same as leaving the
    // key out.
    run.output.table = output.FileName("table", "the name of the results table file").value_or("");
    run.output.pictures = output.FileNames("pictures", "\"KIND-DOMAIN=FILE.png\" texts").value_or(std::vector<std::string>{});
    run.output.coherence = output.FileName("coherence", "the name of the coherence table file").value_or("");
    run.output.coherencePicture =
        output.FileName("coherence_picture", "the name of the coherence picture file (PNG, SVG or PDF)").value_or("");
    ReadSpectrogramKeys(output, run);
  }

  // The spectrograms the results file holds, their gate, and the density
  // the spectra are given in beside the field (pictures and results file).
  void ReadSpectrogramKeys(const Section& output, RunDescription& run) const {
    if (const auto at = output.Numbers("spectrogram_at_m", "distances in m, 0 or above")) {
      // Each spectrogram takes up to 32 MB while the file is written.
      if (at->size() > kMostSpectrograms)
        output.Fail("spectrogram_at_m", "expected at most " + std::to_string(kMostSpectrograms) + " distances, found " +
                                            std::to_string(at->size()));
      // The end is compared with a little slack because a chain's length is a rounded sum:
      // sections of 0.7 m and 0.1 m add up to 0.7999999999999999 in double precision, and a
      // distance written as 0.8 must still pass. The distances are kept in the order given.
      for (const double z : *at)
        if (z < 0 || z > run.fibre.length * (1 + 1e-12))
          output.Fail("spectrogram_at_m", "expected distances from 0 to the fibre's length (" +
                                              Shown(toml::value<double>(run.fibre.length)) + " m), found " +
                                              Shown(toml::value<double>(z)));
      run.output.spectrogramAt = *at;
    }
    const std::string gate = output.Choice("spectrogram_gate", {"input", "gaussian"}).value_or("input");
    // Read before the kind of gate is looked at, so that a width given without the Gaussian gate
    // can be refused below instead of being ignored.
    const auto fwhm = output.Number("spectrogram_gate_fwhm_fs", "the gate's intensity FWHM in fs, above 0",
                                    [](double v) { return v > 0; });
    if (gate == "gaussian") {
      if (!fwhm) output.Missing("spectrogram_gate_fwhm_fs", "the Gaussian gate's intensity FWHM in fs");
      // The spectrogram refuses a gate within two samples (model/Spectrogram.h): refused before the run.
      const double twoSamples = 2e3 * run.window / run.samples;
      // Two sample spacings in fs, from the window in ps: 20 ps over 8192 samples give 2 * 20000 /
      // 8192 = 4.9 fs. A width equal to the limit is accepted.
      if (*fwhm < twoSamples)
        output.Fail("spectrogram_gate_fwhm_fs", "expected a gate at least two of the grid's samples wide (" +
                                                    Shown(toml::value<double>(twoSamples)) + " fs), found " +
                                                    Shown(toml::value<double>(*fwhm)));
      if (*fwhm > 1e3 * run.window)
        output.Fail("spectrogram_gate_fwhm_fs", "expected a gate within the time window (" +
                                                    Shown(toml::value<double>(1e3 * run.window)) + " fs), found " +
                                                    Shown(toml::value<double>(*fwhm)));
      run.output.spectrogramGate = {SpectrogramGateKind::gaussian, *fwhm * 1e-3};
    } else if (fwhm) {
      output.Fail("spectrogram_gate_fwhm_fs", "goes with spectrogram_gate = \"gaussian\" (the input pulse is its own width)");
    }
    run.output.perWavelength =
        output.Choice("spectral_density", {"frequency", "wavelength"}).value_or("frequency") == "wavelength";
  }

  void ReadNoise(RunDescription& run) const {
    const Section noise = Get("noise");
    // Only two words can come back from Choice, so anything but none means one photon per mode.
    run.noise.shotNoise = noise.Choice("shot_noise", {"none", "one-photon-per-mode"}).value_or("none") != "none";
    // The range check makes the change to an unsigned type exact. TOML integers are signed with 64
    // bits, so seeds go up to 2^63 - 1.
    run.noise.seed = static_cast<std::uint64_t>(
        noise.Integer("seed", "an integer seed, 0 or above", [](std::int64_t v) { return v >= 0; }).value_or(1));
    run.noise.shots = static_cast<int>(
        noise.Integer("shots", "the number of shots, 1 to 100000", [](std::int64_t v) { return v >= 1 && v <= 100000; })
            .value_or(1));
    // Relies on ReadFibre having emptied the chain of a single [[fibre]], which may therefore run
    // an ensemble.
    if (run.noise.shots > 1 && !run.chain.empty())
      noise.Fail("shots", "a chain of [[fibre]] sections runs one shot (shots = 1)");
    if (run.noise.shots > 1 && !run.noise.shotNoise)
      noise.Fail("shots", "an ensemble needs shot_noise = \"one-photon-per-mode\" (without noise every shot is the same)");
  }

  // Splits by the kind of step. Adaptive integrators take a tolerance and step limits, the fixed
  // ones a number of steps, and the keys of the other kind are refused in both branches.
  void ReadMethod(RunDescription& run) const {
    const Section method = Get("method");
    MethodDescription& m = run.method;
    const std::string integrator = method.Choice("integrator", {"adaptive", "adaptive5", "rk4ip", "split-step"}).value_or("adaptive");
    m.integrator = integrator == "rk4ip"        ? Integrator::rk4ip
                   : integrator == "split-step" ? Integrator::splitStep
                   : integrator == "adaptive5"  ? Integrator::adaptive5
                                                : Integrator::adaptive;
    if (IsAdaptive(m.integrator)) {
      method.NotWith("steps", "a fixed number of steps needs integrator = \"rk4ip\" or \"split-step\"");
      // The test uses the same constant that the message quotes, so the two cannot drift apart.
      m.tolerance = method
                        .Number("tolerance",
                                "the relative local error per step, from " + ShortReal(kSmallestTolerance) +
                                    " to 0.1 (" + kSmallestToleranceWhy + ")",
                                [](double v) { return v >= kSmallestTolerance && v <= 0.1; })
                        .value_or(1e-6);
      m.minStep = method.Number("min_step_m", "the smallest step in m, above 0", Positive).value_or(0.0);
      // The largest step sets the fewest steps the run takes: a bound that
      // asks for more steps than a fixed run may have would never end.
      const double length = run.fibre.length;
      // For a fibre of 1000 m the smallest value accepted is 1e-5 m, as 1000 / 1e-5 is 1e8 steps;
      // for a chain the length is that of all its sections. v > 0 is tested before the division.
      // Without the key 0 is stored, which stands for the fibre's length.
      m.maxStep = method
                      .Number("max_step_m",
                              "the largest step in m, at least " + ShortReal(length / kLargestStepCount) +
                                  " (the fibre's " + ShortReal(length) + " m in at most 10^8 steps)",
                              [&](double v) { return v > 0 && length / v <= kLargestStepCount; })
                      .value_or(0.0);
      // 0 means not given, so the two limits are compared only when the file sets both.
      if (m.minStep > 0 && m.maxStep > 0 && m.minStep > m.maxStep)
        method.Fail("min_step_m", "must not exceed max_step_m");
      // Unnamed, the integrator is the faster pair at the tolerance asked.
      if (!method.Has("integrator") && m.tolerance <= kFifthOrderTolerance) m.integrator = Integrator::adaptive5;
    } else {
      for (const char* key : {"tolerance", "min_step_m", "max_step_m"})
        method.NotWith(key, "only with integrator = \"adaptive\" or \"adaptive5\"");
      const std::string stepsExpected = "the number of steps, 1 to 100000000";
      const auto steps =
          method.Integer("steps", stepsExpected, [](std::int64_t v) { return v >= 1 && v <= 100000000; });
      // There is no default number of steps, so choosing a fixed-step integrator makes the key
      // required. The upper limit of 1e8 fits an int.
      if (!steps) method.Missing("steps", stepsExpected);
      m.steps = static_cast<int>(*steps);
    }
  }

  // Held by reference: the parsed table must live as long as the Reader. In ReadRunText it is a
  // local that does.
  const toml::table& m_root;
  std::string m_file;
  std::string m_folder;
};

// toml++'s description of a parse error, which quotes keys and words of the
// file whole: each quoted part cut to a few words and escaped.
std::string BoundedDescription(std::string_view description) {
  std::string bounded;
  bool quoted = false;
  while (true) {
    const std::size_t quote = description.find('\'');
    const std::string_view part = description.substr(0, quote);
    // toml++'s own words run to a line at most; anything longer is the file's.
    bool cut = false;
    // Text outside quotes is kept whole up to 200 bytes, and escaped like the rest; quoted text
    // always gets the short limit.
    bounded += EscapedInput(part, quoted || part.size() > 200 ? kQuotedCharacters : part.size(), cut);
    if (cut) bounded += "\u2026";
    // Without a further quote, part was the rest of the text, so it has been added and the loop
    // ends here; otherwise the quote itself is put back and skipped.
    if (quote == std::string_view::npos) break;
    bounded += '\'';
    description.remove_prefix(quote + 1);
    quoted = !quoted;
  }
  return bounded;
}

// A parse error of the first pass as this reader reports it. toml++ counts
// columns in characters, so in the placeholder text they are bytes of text:
// the column is given in characters of text, and an error on a placeholder
// is named as the character beyond ASCII it stands for.
std::string PlaceholderParseError(const toml::parse_error& error, const std::string& text, const std::string& name) {
  const toml::source_position at = error.source().begin;
  // Without a position there is neither a column to convert nor a character to look up, so only
  // the file is named.
  if (at.line == 0) return name + ": " + BoundedDescription(error.description());
  const int line = static_cast<int>(at.line), byteColumn = static_cast<int>(at.column);
  const std::string where =
      name + ":" + std::to_string(line) + ":" + std::to_string(CharacterColumn(text, line, byteColumn)) + ": ";
  // Asked about the original text, not the placeholder text that was parsed. The parser's own
  // words would describe a placeholder that the user never wrote.
  if (BeyondAsciiAt(text, line, byteColumn))
    return where + "a character beyond ASCII outside a string or a comment (TOML allows them only there)";
  return where + BoundedDescription(error.description());
}

// The text parsed in the two passes of TomlTextGuard.h.
std::optional<std::string> ParseRunToml(const std::string& text, const std::string& name, toml::table& root) {
  try {
    // The table is thrown away: this pass serves only to find errors, and the values come from the
    // second pass, which sees the real characters.
    const toml::table checked = toml::parse(AsciiPlaceholders(text), name);
  } catch (const toml::parse_error& error) {
    return PlaceholderParseError(error, text, name);
  }
  const std::string escaped = EscapeAfterLineEndingBackslashes(text);
  try {
    // The positions that later messages of Section quote are those of this pass.
    root = toml::parse(escaped, name);
  } catch (const toml::parse_error& error) {
    return Where(name, error.source()) + ": " + BoundedDescription(error.description());
  }
  return std::nullopt;
}

}  // namespace

// name appears only in messages and as the description's path, and is not opened here; folder is
// where relative table names start. On return either the description is set or the error is, not
// both.
RunFileResult ReadRunText(const std::string& text, const std::string& name, const std::string& folder) {
  RunFileResult result;
  toml::table root;
  // A byte order mark, as some editors write before UTF-8, is no part of
  // the first line's columns.
  const bool marked = text.compare(0, 3, "\xef\xbb\xbf") == 0;
  if (auto error = ParseRunToml(marked ? text.substr(3) : text, name, root)) {
    result.error = std::move(*error);
    return result;
  }
  // Catches this reader's own errors only; anything else thrown, such as a failed allocation, goes
  // on to the caller.
  try {
    result.description = Reader(root, name, folder).Read();
  } catch (const RunFileError& error) {
    result.error = error.text;
  }
  return result;
}

// Returns the error, or nullopt with the bytes in text. Binary mode keeps line endings as they are
// in the file.
std::optional<std::string> ReadRunFileText(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return path + ": cannot be opened";
  // At most 1 MiB: a run file is a page of text, and a device named as one
  // must not be read for ever.
  constexpr std::size_t kLargest = 1 << 20;
  // One byte more than allowed, so that a file that is too large shows by filling it, without
  // asking for its size, which a device may not have.
  text.assign(kLargest + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Reaching the end before the buffer is full sets the stream's fail bit and is the normal case,
  // so only bad, a real read error, counts.
  if (in.bad()) return path + ": cannot be read";
  // Cuts the zeros after the bytes read. A file of exactly 1048576 bytes passes; one byte more is
  // refused below.
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kLargest) return path + ": is larger than 1 MiB, too large for a run file";
  return std::nullopt;
}

std::string RunFileFolder(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare name such as run.toml has no parent path, which is given as the current folder;
  // runs/a.toml gives runs.
  return folder.empty() ? "." : folder.string();
}

RunFileResult ReadRunFile(const std::string& path) {
  std::string text;
  if (auto error = ReadRunFileText(path, text)) return RunFileResult{std::nullopt, std::move(*error)};
  // The path as the caller wrote it also serves as the name in messages, and its folder is where
  // the tables are looked for.
  return ReadRunText(text, path, RunFileFolder(path));
}

// Works from the description, so it lists the tables the run uses: the pulse's first, then those
// of each fibre section in order.
std::vector<NamedTable> TablesOfRun(const RunDescription& run) {
  std::vector<NamedTable> tables;
  if (run.pulse.shape == PulseShape::file) tables.push_back({"file", "pulse", run.pulse.file.path, "pulse_file"});
  if (run.pulse.shape == PulseShape::spectrum)
    tables.push_back({"spectrum_file", "pulse", run.pulse.spectrum.table.path, "spectrum_file"});
  // The first section is run.fibre; a chain's later ones follow, numbered.
  for (std::size_t i = 0; i == 0 || i < run.chain.size(); ++i) {
    // The loop always runs for i = 0, so a run without a chain lists its one fibre. In a chain
    // run.fibre differs from the first section only in its length, so the table paths are the
    // same.
    const FibreDescription& fibre = i == 0 ? run.fibre : run.chain[i];
    const std::string number = i == 0 ? std::string() : std::to_string(i + 1);
    const std::string section = i == 0 ? std::string("fibre") : "fibre " + number;
    const auto add = [&](const char* key, const std::string& path) {
      // The number keeps the last field different between sections: loss_file for the first,
      // loss_file_2 in section "fibre 2" for the second. The key itself stays as the run file
      // writes it.
      tables.push_back({key, section, path, number.empty() ? std::string(key) : key + ("_" + number)});
    };
    if (fibre.dispersion != DispersionSource::betas) add("dispersion_file", fibre.dispersionTable.path);
    if (fibre.lossTable) add("loss_file", fibre.lossTable->path);
    if (fibre.areaTable) add("effective_area_file", fibre.areaTable->path);
    if (fibre.gainTable) add("gain_file", fibre.gainTable->path);
  }
  return tables;
}
