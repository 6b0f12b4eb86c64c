// The run file reader: units, the example files, and the errors that name
// the key, its line and what was expected.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/RunFile.h"
#include "tests/support/UniqueFolder.h"

namespace fs = std::filesystem;

namespace {

// A complete, small run file; tests replace lines of it.
const char* kBase = R"([pulse]
shape = "sech"
fwhm_fs = 176.27
peak_power_w = 100
wavelength_nm = 1550

[fibre]
length_m = 10
betas_psk_per_km = [-20, 0.1]
loss_db_per_km = 0.2
gamma_per_w_km = 1.3

[grid]
samples = 1024
window_ps = 20

[output]
traces = 11
)";

// The fixed name "run.toml" is what the expected errors below begin with. The folder is where a
// relative file name inside the text, such as a dispersion table, is looked up.
RunFileResult Read(const std::string& text, const std::string& folder = ".") {
  return ReadRunText(text, "run.toml", folder);
}

// Changes the first occurrence only. EXPECT_NE does not stop the test, but with from absent the
// replace gets npos as its position and throws std::out_of_range, so a stale from cannot pass as
// an unchanged run file.
std::string Replaced(const std::string& from, const std::string& to) {
  std::string text = kBase;
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

TEST(RunFile, ConvertsTheUnitsOfTheKeysIntoTheModelsOwn) {
  const RunFileResult result = Read(kBase);
  ASSERT_TRUE(result.description) << result.error;
  const RunDescription& run = *result.description;
  // sech: FWHM = 2 acosh(sqrt 2) T0 = 1.7627 T0.
  EXPECT_NEAR(run.pulse.t0, 0.1, 1e-5);
  EXPECT_DOUBLE_EQ(run.fibre.betas[0], -0.02);  // ps^2/m
  EXPECT_DOUBLE_EQ(run.fibre.betas[1], 1e-4);   // ps^3/m
  EXPECT_NEAR(run.fibre.loss, 0.2 * std::log(10.0) / 10 / 1000, 1e-15);  // 1/m of power
  EXPECT_DOUBLE_EQ(run.fibre.gamma, 1.3e-3);
  EXPECT_EQ(run.raman.model, RamanModel::none);
  EXPECT_EQ(run.method.integrator, Integrator::adaptive);
  EXPECT_EQ(run.output.traces, 11);

  // The energy of a sech pulse is 2 P0 T0.
  const RunFileResult energy = Read(Replaced("peak_power_w = 100", "energy_nj = 0.02"));
  ASSERT_TRUE(energy.description) << energy.error;
  EXPECT_NEAR(2 * energy.description->pulse.peakPower * energy.description->pulse.t0, 20.0, 1e-9);  // W ps = pJ

  // Self-steepening at the carrier: tau = 1 / w0 = lambda / (2 pi c).
  const RunFileResult shock = Read(std::string(kBase) + "[nonlinearity]\nself_steepening = true\n");
  ASSERT_TRUE(shock.description) << shock.error;
  EXPECT_NEAR(shock.description->shockTime, 1550 / (2 * M_PI * 299792.458), 1e-15);

  // The response's closed-form transform unless the sampled one is asked for.
  for (const std::string choice : {"", "discretisation = \"sampled\"\n"}) {
    const RunFileResult raman = Read(std::string(kBase) + "[raman]\nmodel = \"blow-wood\"\n" + choice);
    ASSERT_TRUE(raman.description) << raman.error;
    EXPECT_EQ(raman.description->raman.discretisation,
              choice.empty() ? RamanDiscretisation::analytic : RamanDiscretisation::sampled);
  }
}

TEST(RunFile, ReadsEveryExampleRunFile) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(ZOVA_SOURCE_DIR "/examples")) {
    if (entry.path().extension() != ".toml") continue;
    const RunFileResult result = ReadRunFile(entry.path().string());
    EXPECT_TRUE(result.description) << entry.path() << ": " << result.error;
    ++files;
  }
  // Without a least count the loop would also pass over a folder that holds no run files.
  EXPECT_GE(files, 4);
}

TEST(RunFile, EveryKeyIsInTheManualsTable) {
  std::ifstream in(ZOVA_SOURCE_DIR "/documentation/information.html");
  std::stringstream text;
  text << in.rdbuf();
  const std::string manual = text.str();
  const std::size_t section = manual.find("<a name=\"runfile\">");
  // The finds below start at this position. From npos each of them would fail, so the test stops
  // here with one clear failure instead.
  ASSERT_NE(section, std::string::npos);
  for (const auto& [name, keys] : RunFileKeys()) {
    EXPECT_NE(manual.find("[" + name + "]", section), std::string::npos) << name;
    // A key is looked for together with its code tags, so a longer key that merely contains it
    // does not count as a match.
    for (const std::string& key : keys)
      EXPECT_NE(manual.find("<code>" + key + "</code>", section), std::string::npos) << "[" << name << "] " << key;
  }
}

// One edit and the message it must lead to. The run file cases replace from by to in kBase; the
// table cases leave from empty and give the whole table as to.
struct BadCase {
  const char* from;
  const char* to;
  const char* expected;  // a part of the error text
};

TEST(RunFile, NamesTheLineTheKeyAndWhatWasExpected) {
  const BadCase cases[] = {
      // unknown key, with the keys the section takes
      {"fwhm_fs = 176.27", "fwhm = 176.27", "run.toml:3:1: [pulse] unknown key \"fwhm\" (expected one of shape,"},
      {"[grid]", "[grids]", "run.toml:13:2: unknown section or key \"grids\" (did you mean [grid]?)"},
      {"fwhm_fs = 176.27", "fwhm_sf = 176.27", "run.toml:3:1: [pulse] unknown key \"fwhm_sf\" (did you mean fwhm_fs?)"},
      // missing key
      {"length_m = 10\n", "", "run.toml:7:1: [fibre] misses the key length_m (the fibre length in m, above 0)"},
      {"samples = 1024\n", "", "[grid] misses the key samples (a power of two"},
      // wrong type
      {"samples = 1024", "samples = \"1024\"", "run.toml:14:11: [grid] samples: expected a power of two from 16 "
                                               "to 2^22, found \"1024\""},
      {"samples = 1024", "samples = 1024.0", "[grid] samples: expected a power of two"},
      {"betas_psk_per_km = [-20, 0.1]", "betas_psk_per_km = []",
       "run.toml:9:20: [fibre] betas_psk_per_km: expected a list of numbers beta2, beta3, ... in ps^k/km, found "
       "an empty list"},
      {"betas_psk_per_km = [-20, 0.1]", "betas_psk_per_km = [-20, \"x\"]",
       "run.toml:9:20: [fibre] betas_psk_per_km: expected a list of numbers beta2, beta3, ... in ps^k/km, found "
       "\"x\" in it"},
      {"shape = \"sech\"", "shape = \"lorentzian\"", "run.toml:2:9: [pulse] shape: expected one of sech, gaussian, "
                                                     "super-gaussian, file, spectrum, found \"lorentzian\""},
      // out of range
      {"samples = 1024", "samples = 1000", "[grid] samples: expected a power of two from 16 to 2^22, found 1000"},
      {"length_m = 10", "length_m = -1", "run.toml:8:12: [fibre] length_m: expected the fibre length in m, above 0"},
      {"length_m = 10", "length_m = nan", "[fibre] length_m: expected the fibre length in m, above 0, found nan"},
      {"loss_db_per_km = 0.2", "loss_db_per_km = -0.2", "[fibre] loss_db_per_km: expected the loss in dB/km, 0 or "
                                                        "above (no gain)"},
      {"traces = 11", "traces = 1", "[output] traces: expected the number of recorded distances, 2 to 100000"},
      // a tolerance below the rounding of a step, a step bound that asks for more than 10^8 steps
      {"traces = 11", "traces = 11\n[method]\ntolerance = 1e-20",
       "[method] tolerance: expected the relative local error per step, from 1e-14 to 0.1 (below 1e-14 a step's own "
       "rounding in double precision outweighs the error it is asked to keep), found 1e-20"},
      {"traces = 11", "traces = 11\n[method]\nmax_step_m = 1e-300",
       "[method] max_step_m: expected the largest step in m, at least 1e-07 (the fibre's 10 m in at most 10^8 steps)"},
      {"traces = 11", "traces = 11\n[method]\nmax_step_m = 9.9e-8", "[method] max_step_m: expected the largest step"},
      // spectrograms beyond the fibre, and a gate's width without its Gaussian (or the other way round)
      {"traces = 11", "traces = 11\nspectrogram_at_m = [5, 11]",
       "[output] spectrogram_at_m: expected distances from 0 to the fibre's length (10 m), found 11"},
      {"traces = 11", "traces = 11\nspectrogram_gate_fwhm_fs = 30",
       "[output] spectrogram_gate_fwhm_fs: goes with spectrogram_gate = \"gaussian\""},
      {"traces = 11", "traces = 11\nspectrogram_gate = \"gaussian\"",
       "[output] misses the key spectrogram_gate_fwhm_fs (the Gaussian gate's intensity FWHM in fs)"},
      {"traces = 11", "traces = 11\nspectrogram_gate = \"gaussian\"\nspectrogram_gate_fwhm_fs = 0.5",
       "[output] spectrogram_gate_fwhm_fs: expected a gate at least two of the grid's samples wide ("},
      {"traces = 11", "traces = 11\nspectrogram_gate = \"gaussian\"\nspectrogram_gate_fwhm_fs = 1e9",
       "[output] spectrogram_gate_fwhm_fs: expected a gate within the time window ("},
      {"traces = 11", "traces = 11\nspectral_density = \"nm\"",
       "[output] spectral_density: expected one of frequency, wavelength, found \"nm\""},
      // two keys for one value
      {"fwhm_fs = 176.27", "fwhm_fs = 176.27\nt0_fs = 100", "[pulse] t0_fs: give fwhm_fs or t0_fs, not both"},
      // a key that belongs to another choice
      {"shape = \"sech\"", "shape = \"sech\"\norder = 4", "[pulse] order: only with shape = \"super-gaussian\""},
      // gain: no negative flat gain (that is loss), saturation only of a gain
      {"loss_db_per_km = 0.2", "gain_db_per_m = -1", "[fibre] gain_db_per_m: expected the gain in dB/m, 0 or above"},
      {"loss_db_per_km = 0.2", "saturation_energy_nj = 1",
       "[fibre] saturation_energy_nj: only with gain_db_per_m or gain_file"},
      // a measured spectrum: its file, what its columns are, and no width or chirp of a built-in shape
      {"shape = \"sech\"\nfwhm_fs = 176.27", "shape = \"spectrum\"",
       "[pulse] misses the key spectrum_file (a table of wavelength in nm or frequency in THz, intensity, and phase "
       "in rad)"},
      {"shape = \"sech\"\nfwhm_fs = 176.27", "shape = \"spectrum\"\nspectrum_file = \"s.txt\"",
       "[pulse] misses the key spectrum_axis"},
      {"shape = \"sech\"\nfwhm_fs = 176.27",
       "shape = \"spectrum\"\nspectrum_file = \"s.txt\"\nspectrum_axis = \"wavelength_nm\"",
       "[pulse] misses the key spectrum_density (\"per-frequency\" (as a retrieved |E(w)|^2 is) or"},
      {"shape = \"sech\"\nfwhm_fs = 176.27",
       "shape = \"spectrum\"\nspectrum_file = \"s.txt\"\nspectrum_axis = \"frequency_thz\"\n"
       "spectrum_density = \"per-wavelength\"",
       "[pulse] spectrum_density: \"per-wavelength\" only with spectrum_axis = \"wavelength_nm\""},
      {"shape = \"sech\"", "shape = \"spectrum\"", "[pulse] fwhm_fs: not used with shape = \"spectrum\""},
      {"shape = \"sech\"", "shape = \"sech\"\nspectrum_file = \"s.txt\"",
       "[pulse] spectrum_file: only with shape = \"spectrum\""},
      // not TOML at all
      {"peak_power_w = 100", "peak_power_w = = 100", "run.toml:4:"},
      // beyond ASCII outside a string or comment (TOML allows it only there)
      {"peak_power_w = 100", "peak_power_w = 100\u00e9", "run.toml:4:19: a character beyond ASCII outside a string"},
  };
  for (const BadCase& c : cases) {
    const RunFileResult result = Read(Replaced(c.from, c.to));
    EXPECT_FALSE(result.description) << c.to;
    EXPECT_NE(result.error.find(c.expected), std::string::npos) << c.to << "\n  gave: " << result.error;
  }
  // Inside strings and comments such characters are fine.
  const RunFileResult inStrings = Read(Replaced("traces = 11", "traces = 11 # \u00b5m \"\ntable = \"r\u00e9sultat.txt\"\n"
                                                               "pictures = [\"\"\"io-time=\u00e9\"\"\"\"\"]"));
  EXPECT_TRUE(inStrings.description) << inStrings.error;
  const RunFileResult noSection = Read("[pulse]\nwavelength_nm = 800\nfwhm_fs = 50\npeak_power_w = 1\n");
  EXPECT_NE(noSection.error.find("run.toml: section [fibre] is missing; it needs length_m"), std::string::npos)
      << noSection.error;
  const RunFileResult raman = Read(std::string(kBase) + "[raman]\nmodel = \"none\"\nfraction = 0.18\n");
  EXPECT_NE(raman.error.find("[raman] fraction: no Raman response with model = \"none\""), std::string::npos)
      << raman.error;
  // The bounds themselves are taken.
  for (const char* method : {"tolerance = 1e-14", "max_step_m = 1e-7"}) {
    const RunFileResult bound = Read(std::string(kBase) + "[method]\n" + method + "\n");
    EXPECT_TRUE(bound.description) << method << ": " << bound.error;
  }
  const RunFileResult linear =
      Read(std::string(kBase) + "[raman]\nmodel = \"linear\"\nt_r_fs = 3\ndiscretisation = \"sampled\"\n");
  EXPECT_NE(linear.error.find("[raman] discretisation: only with a response"), std::string::npos) << linear.error;
  const RunFileResult method = Read(std::string(kBase) + "[method]\nintegrator = \"adaptive\"\nsteps = 100\n");
  EXPECT_NE(method.error.find("[method] steps: a fixed number of steps needs integrator"), std::string::npos)
      << method.error;
  // The fifth-order pair takes the adaptive keys, and refuses fixed steps as the other does.
  const RunFileResult fifth =
      Read(std::string(kBase) + "[method]\nintegrator = \"adaptive5\"\ntolerance = 1e-11\nmax_step_m = 0.01\n");
  ASSERT_TRUE(fifth.description) << fifth.error;
  EXPECT_EQ(fifth.description->method.integrator, Integrator::adaptive5);
  EXPECT_EQ(fifth.description->method.tolerance, 1e-11);
  // Unnamed, the integrator follows the tolerance: the fifth-order pair from
  // 1e-12 down, where it is the faster; a named one is kept at any tolerance.
  const struct {
    const char* method;
    Integrator integrator;
  } defaults[] = {{"tolerance = 2e-12", Integrator::adaptive},
                  {"tolerance = 1e-12", Integrator::adaptive5},
                  {"tolerance = 1e-14", Integrator::adaptive5},
                  {"integrator = \"adaptive\"\ntolerance = 1e-13", Integrator::adaptive}};
  for (const auto& c : defaults) {
    const RunFileResult read = Read(std::string(kBase) + "[method]\n" + c.method + "\n");
    ASSERT_TRUE(read.description) << c.method << ": " << read.error;
    EXPECT_EQ(read.description->method.integrator, c.integrator) << c.method;
  }
  const RunFileResult fifthSteps = Read(std::string(kBase) + "[method]\nintegrator = \"adaptive5\"\nsteps = 100\n");
  EXPECT_NE(fifthSteps.error.find("[method] steps: a fixed number of steps needs integrator"), std::string::npos)
      << fifthSteps.error;
}

// toml++ 3.3 reaches a point it marks unreachable when it asks whether some
// characters beyond ASCII (Greek, Cyrillic, ...) are white space: outside
// strings, and inside a multi-line string right after a line-ending
// backslash. The refused cases and the first three read ones each went
// there before; the sanitizer build stops on it.
TEST(RunFile, ReadsCharactersBeyondAsciiWhereTomlAllowsThemAndRefusesThemElsewhere) {
  struct Case {
    const char* from;
    const char* to;
    const char* error;  // a part of the error; nullptr: read, [output] table as given
    const char* table;
  };
  const Case cases[] = {
      // An apostrophe or a quote after a number starts no string.
      {"wavelength_nm = 1550", "wavelength_nm = 1'\u039c", "run.toml:5:18: ", nullptr},
      {"wavelength_nm = 1550", "wavelength_nm = 1\"\u039c\"", "run.toml:5:18: ", nullptr},
      {"wavelength_nm = 1550", "wavelength_nm = \u039c",
       "run.toml:5:17: a character beyond ASCII outside a string or a comment", nullptr},
      {"wavelength_nm = 1550", "wavelength_nm = 1550\n\u0416 = 1", "run.toml:6:1: a character beyond ASCII", nullptr},
      {"traces = 11", "traces = 11\ntable = \"a\" \"\u039c\"", "run.toml:19:", nullptr},
      // The column counts characters.
      {"traces = 11", "traces = 11\ntable = \"\u039c\u039c\" \u039c", "run.toml:19:14: a character beyond ASCII",
       nullptr},
      // After a line-ending backslash the blanks and line breaks go and the
      // next character stays; U+00A0 is no white space in TOML.
      {"traces = 11", "traces = 11\ntable = \"\"\"x\\\n\u039cy\"\"\"", nullptr, "x\u039cy"},
      {"traces = 11", "traces = 11\ntable = \"\"\"x\\  \r\n\n  \u3001y\"\"\"", nullptr, "x\u3001y"},
      {"traces = 11", "traces = 11\ntable = \"\"\"x\\\n\u00a0y\"\"\"", nullptr, "x\u00a0y"},
      {"traces = 11", "traces = 11\ntable = \"\"\"x\\\n\U0001f600\"\"\"", nullptr, "x\U0001f600"},
      {"traces = 11", "traces = 11\ntable = \"\"\"\\\\\n\u039c\"\"\"", nullptr, "\\\n\u039c"},
      {"traces = 11", "traces = 11\ntable = \"\"\"x\\\n\xce\"\"\"", "run.toml:", nullptr},
      // Strings of both kinds and forms, and comments, take them.
      {"traces = 11", "traces = 11 # it's \u039c \"\ntable = '\u039c'", nullptr, "\u039c"},
      {"traces = 11", "traces = 11\ntable = '''\u039c''\u0416'''", nullptr, "\u039c''\u0416"},
      {"traces = 11", "traces = 11\ntable = \"\\\"\u039c\"", nullptr, "\"\u039c"},
      // A byte order mark before the first line.
      {"[pulse]", "\xef\xbb\xbf[pulse]", nullptr, ""},
  };
  for (const Case& c : cases) {
    const RunFileResult result = Read(Replaced(c.from, c.to));
    if (c.error != nullptr) {
      EXPECT_FALSE(result.description) << c.to;
      EXPECT_NE(result.error.find(c.error), std::string::npos) << c.to << "\n  gave: " << result.error;
    } else {
      ASSERT_TRUE(result.description) << c.to << "\n  gave: " << result.error;
      EXPECT_EQ(result.description->output.table, c.table) << c.to;
    }
  }
}

// A message quotes at most about forty characters of what it was given,
// escaped: never a line of megabytes, never a byte a terminal would obey.
void ExpectShortAndPrintable(const std::string& error, const std::string& expected) {
  EXPECT_NE(error.find(expected), std::string::npos) << expected << "\n  gave: " << error.substr(0, 400);
  EXPECT_LT(error.size(), 400u) << error.substr(0, 400);
  for (const char c : error) ASSERT_GE(static_cast<unsigned char>(c), 0x20) << error.substr(0, 400);
}

TEST(RunFile, QuotesAtMostFortyCharactersOfTheFileEscaped) {
  const std::string word(100000, 'w');
  const std::string cut = "\"" + std::string(40, 'w') + "\u2026\"";
  struct Case {
    std::string from, to, expected;
  };
  const Case cases[] = {
      {"shape = \"sech\"", "shape = \"" + word + "\"", "[pulse] shape: expected one of sech, gaussian, "
                                                     "super-gaussian, file, spectrum, found " + cut},
      {"samples = 1024", "samples = \"" + word + "\"", "found " + cut},
      {"fwhm_fs = 176.27", "\"" + word + "\" = 1", "[pulse] unknown key " + cut},
      {"[grid]", "[\"" + word + "\"]", "unknown section or key " + cut},
      {"shape = \"sech\"", "shape = \"\\u001b]0;title\\u0007\"", "found \"\\x1b]0;title\\x07\""},
      {"traces = 11", "traces = 11\ntable = \"" + word + "\"",
       "[output] table: expected the name of the results table file, found " + cut + ", 100000 bytes long"},
      {"betas_psk_per_km = [-20, 0.1]", "dispersion_file = \"" + word + "\"", "found " + cut},
      // A name that could be a path, but longer than any one would type.
      {"betas_psk_per_km = [-20, 0.1]", "dispersion_file = \"" + word.substr(0, 1000) + "\"",
       "[fibre] dispersion_file: ./" + std::string(38, 'w') + "\u2026: cannot be opened"},
      // toml++'s own messages quote keys (up to its buffer's 512 bytes).
      {"[grid]", "[\"" + word + "\"]\n[\"" + word + "\"]\n[grid]",
       "cannot redefine existing table '\"" + std::string(39, 'w') + "\u2026"},
  };
  for (const Case& c : cases) {
    const RunFileResult result = Read(Replaced(c.from, c.to));
    EXPECT_FALSE(result.description);
    ExpectShortAndPrintable(result.error, c.expected);
  }
}

// Every test of this fixture gets a folder of its own, removed with its contents afterwards, so
// tables left by one test cannot reach another.
class RunFileTables : public ::testing::Test {
 protected:
  void SetUp() override { m_folder = MakeUniqueFolder("zova-run-file"); }
  void TearDown() override { fs::remove_all(m_folder); }
  // The temporary stream is destroyed at the end of its statement, which flushes and closes d.txt
  // before Read opens it. Each call overwrites the table of the call before.
  RunFileResult WithTable(const std::string& table) {
    std::ofstream(m_folder / "d.txt") << table;
    return Read(Replaced("betas_psk_per_km = [-20, 0.1]", "dispersion_file = \"d.txt\""), m_folder.string());
  }
  fs::path m_folder;
};

TEST_F(RunFileTables, ReadsATableBesideTheRunFileAndRefusesABadOne) {
  const RunFileResult good = WithTable("# nm  ps/(nm km)\n1500 15\n1550, 17\n1600\t19\n1650 21\n");
  ASSERT_TRUE(good.description) << good.error;
  EXPECT_EQ(good.description->fibre.dispersion, DispersionSource::dTable);
  EXPECT_EQ(good.description->fibre.dispersionTable.rows.size(), 4u);
  // A falling table is turned round.
  const RunFileResult falling = WithTable("1650 21\n1600 19\n1550 17\n1500 15\n");
  ASSERT_TRUE(falling.description) << falling.error;
  EXPECT_EQ(falling.description->fibre.dispersionTable.rows.front()[0], 1500);

  const BadCase tables[] = {
      {"", "1500 15\n1600 19\n1550 17\n1650 21\n", "the first column must rise or fall throughout; data row 3"},
      {"", "1500 15\n1550 17\n", "expected at least 4 rows of 2 numbers, found 2"},
      {"", "1500 15\n1550 nan\n1600 19\n1650 21\n", "d.txt:2: \"nan\" is not a finite number"},
      {"", "1500 15\n1550 17 3\n1600 19\n1650 21\n", "d.txt:2: expected 2 numbers in a row, found 3"},
      {"", "1500 15\n1550 1,7x\n", "d.txt:2: \"7x\" is not a number"},
      {"", "-1500 15\n1550 17\n1600 19\n1650 21\n", "wavelengths must lie above 0 nm"},
  };
  for (const BadCase& c : tables) {
    const RunFileResult result = WithTable(c.to);
    EXPECT_FALSE(result.description);
    EXPECT_NE(result.error.find("[fibre] dispersion_file: "), std::string::npos) << result.error;
    EXPECT_NE(result.error.find(c.expected), std::string::npos) << c.to << "\n  gave: " << result.error;
  }
  // One line of column names before the first row, as spreadsheets and
  // instruments export a table, is skipped; text anywhere else is an error.
  struct HeaderCase {
    std::string table;
    const char* error;  // nullptr: read, 4 rows from 1500 nm
  };
  const HeaderCase headers[] = {
      {"wavelength_nm,D\n1500,15\n1550,17\n1600,19\n1650,21\n", nullptr},
      {"\xef\xbb\xbf\"Wavelength (nm)\",\"D (ps/(nm km))\"\r\n1500,15\r\n1550,17\r\n1600,19\r\n1650,21\r\n", nullptr},
      {"# fibre X\n\nlambda\tD\n1500 15\n1550 17\n1600 19\n1650 21\n", nullptr},
      {"lambda D\nnm ps/(nm*km)\n1500 15\n1550 17\n1600 19\n1650 21\n", "d.txt:2: \"nm\" is not a number"},
      {"1500 15\nlambda D\n1550 17\n1600 19\n1650 21\n", "d.txt:2: \"lambda\" is not a number"},
      {"1500 1x5\n1550 17\n1600 19\n1650 21\n", "d.txt:1: \"1x5\" is not a number"},
      {"lambda D\n", "found 0 (line 1 was taken for a line of column names)"},
  };
  for (const HeaderCase& c : headers) {
    const RunFileResult result = WithTable(c.table);
    if (c.error != nullptr) {
      EXPECT_NE(result.error.find(c.error), std::string::npos) << c.table << "\n  gave: " << result.error;
    } else {
      ASSERT_TRUE(result.description) << c.table << "\n  gave: " << result.error;
      ASSERT_EQ(result.description->fibre.dispersionTable.rows.size(), 4u) << c.table;
      EXPECT_EQ(result.description->fibre.dispersionTable.rows[0][0], 1500) << c.table;
    }
  }

  // Messages quote a few words of the table, escaped, whatever it holds.
  const std::string word(100000, 'w');
  const std::string environment("HOME=/root\0PATH=/bin\0\x1b[2J", 26);
  const std::pair<std::string, std::string> hostile[] = {
      {"1500 15\n" + word + "\n", "d.txt:2: \"" + std::string(40, 'w') + "\u2026\" is not a number"},
      {"1500 15\n1550 " + environment + "\n", "d.txt:2: \"HOME=/root\\x00PATH=/bin\\x00\\x1b[2J\\x00\" is not a number"},
      {"1500 15\n1550 \xff\xfe\n", "d.txt:2: \"\\xff\\xfe\" is not a number"},
  };
  for (const auto& [table, expected] : hostile) ExpectShortAndPrintable(WithTable(table).error, expected);

  fs::remove(m_folder / "d.txt");
  const RunFileResult missing =
      Read(Replaced("betas_psk_per_km = [-20, 0.1]", "dispersion_file = \"d.txt\""), m_folder.string());
  EXPECT_NE(missing.error.find("d.txt: cannot be opened"), std::string::npos) << missing.error;
}

}  // namespace
