// No route of zova-run lets an output replace an input of its run: each case
// is refused before the run with exit status 2, the message names both
// files, and the input is left as it was.
#include "tests/cli/ZovaRunSupport.h"

namespace {

// The cases edit this text by searching for pieces of it, so a changed spelling here makes find
// return npos and replace throw. It ends inside [output], which lets a case append a key such as
// table directly.
const char* kRunFile = R"([pulse]
t0_fs = 100
peak_power_w = 1538.46
wavelength_nm = 1550
[fibre]
length_m = 0.1
dispersion_file = "disp.txt"
gamma_per_w_km = 1.3
[grid]
samples = 256
window_ps = 4
[output]
traces = 3
)";

const char* kDispersion = "1000 -20\n1400 10\n1550 17\n1700 22\n2000 30\n";
const char* kShot = "a shot's spectrum (never read: the guard comes first)\n";

TEST_F(ZovaRun, NoOutputOfAnyRouteMayReplaceAnInputOfTheRun) {
  const std::string runText = kRunFile;
  // Opens a table of its own, so it must follow every [output] key; the coherence case therefore
  // puts its key between runText and this.
  const std::string noise = "[noise]\nshot_noise = \"one-photon-per-mode\"\nshots = 2\n";
  const std::string ensemble = runText + noise;
  std::string withGain = runText;
  // Length 0 inserts without removing anything: the new key lands before gamma_per_w_km, still
  // within [fibre].
  withGain.replace(withGain.find("gamma_per_w_km"), 0, "gain_file = \"gain.txt\"\n");
  // Two fibres, the second with the table.
  std::string chainRun = runText;
  const std::string oneFibre = "[fibre]\nlength_m = 0.1\ndispersion_file = \"disp.txt\"\n";
  // The gamma_per_w_km line after the replaced block stays and so falls to the second [[fibre]].
  // The message counts fibres from 1, hence "[fibre 2]" in that case.
  chainRun.replace(chainRun.find(oneFibre), oneFibre.size(),
                   "[[fibre]]\nlength_m = 0.05\nbetas_psk_per_km = [-20]\ngamma_per_w_km = 1.3\n"
                   "[[fibre]]\nlength_m = 0.05\ndispersion_file = \"disp.txt\"\n");
  std::string spectrumRun = runText;
  // 11 is the length of "t0_fs = 100". Its newline is kept, so the new text ends without one.
  spectrumRun.replace(spectrumRun.find("t0_fs = 100"), 11,
                      "shape = \"spectrum\"\nspectrum_file = \"measured.txt\"\nspectrum_axis = \"wavelength_nm\"\n"
                      "spectrum_density = \"per-frequency\"");
  // Each case gives the files to write, the command line, the input that must survive and a piece
  // of the expected message. Where the output is a link, input names the file behind it, since
  // that is what a write would destroy.
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // name, content
    std::vector<std::string> arguments;
    const char* input;   // the file that must stay
    const char* named;   // both names in the message
  } cases[] = {
      {"-o over the run file", {{"case.toml", runText}}, {"case.toml", "-o", "case.toml"}, "case.toml",
       "(-o) is the input \"case.toml\" (the run file)"},
      {"-o over the dispersion table", {{"case.toml", runText}}, {"case.toml", "-o", "disp.txt"}, "disp.txt",
       "\"disp.txt\" (-o) is the input \"./disp.txt\" ([fibre] dispersion_file)"},
      {"a picture over the dispersion table", {{"case.toml", runText}},
       {"case.toml", "-o", "out.txt", "--plot", "io-time=disp.png"}, "disp.txt", "([fibre] dispersion_file)"},
      {"-o over the gain table",
       {{"case.toml", withGain}, {"gain.txt", "1000 1\n2000 1\n"}},
       {"case.toml", "-o", "gain.txt"}, "gain.txt", "(-o) is the input \"./gain.txt\" ([fibre] gain_file)"},
      {"-o over the measured spectrum",
       {{"measured.toml", spectrumRun}, {"measured.txt", "1540 0\n1550 1\n1560 0\n"}},
       {"measured.toml", "-o", "measured.txt"}, "measured.txt", "(-o) is the input \"./measured.txt\" ([pulse] spectrum_file)"},
      {"-o over the second fibre's dispersion table of a chain", {{"chain.toml", chainRun}},
       {"chain.toml", "-o", "disp.txt"}, "disp.txt", "(-o) is the input \"./disp.txt\" ([fibre 2] dispersion_file)"},
      {"[output] table over its own run file",
       {{"self.toml", runText + "table = \"self.toml\"\n"}}, {"self.toml"}, "self.toml",
       "\"self.toml\" ([output] table) is the input \"self.toml\" (the run file)"},
      {"[output] coherence over the run file",
       {{"ens.toml", runText + "coherence = \"ens.toml\"\n" + noise}}, {"ens.toml"}, "ens.toml", "(the run file)"},
      {"--spectrum-out over the run file", {{"run.toml", ensemble}},
       {"run.toml", "--shot", "0", "--spectrum-out", "run.toml"}, "run.toml",
       "\"run.toml\" (--spectrum-out) is the input \"run.toml\" (the run file)"},
      {"--combine -o over a shot", {{"s0.txt", kShot}, {"s1.txt", kShot}}, {"--combine", "s0.txt", "s1.txt", "-o", "s0.txt"},
       "s0.txt", "\"s0.txt\" (-o) is the input \"s0.txt\" (a shot's spectrum)"},
      {"--combine --picture over a shot", {{"s0.txt", kShot}, {"s1.txt", kShot}},
       {"--combine", "s0.txt", "s1.txt", "-o", "g12.txt", "--picture", "s1.txt"}, "s1.txt", "(--picture) is the input"},
      {"-o over the parameter file", {{"in.zov", ReadFile(Example("fundamental-soliton.zov"))}},
       {"in.zov", "-o", "in.zov"}, "in.zov", "\"in.zov\" (-o) is the input \"in.zov\" (the parameter file)"},
      {"--plot over the parameter file through a link", {{"in.zov", ReadFile(Example("fundamental-soliton.zov"))}},
       {"in.zov", "--plot", "io-time=alias.png"}, "in.zov", "(the parameter file)"},
      {"--plot over the --from file", {{"saved.h5", "a results file (never read: the guard comes first)"}},
       {"--from", "saved.h5", "--plot", "io-time=saved.png"}, "saved.h5", "(the --from file)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty folder, so no file of an earlier case can change what an
    // output name stands for.
    fs::remove_all(m_folder);
    fs::create_directory(m_folder);
    // Written for every case, needed or not, which is why the cases that read the table do not
    // list it among their files.
    WriteFile(m_folder / "disp.txt", kDispersion);
    // Pictures end in .png: these links name inputs under such names.
    fs::create_symlink("disp.txt", m_folder / "disp.png");
    // A link may be made before its target exists. This one dangles until the case writes in.zov
    // below, and stays dangling in cases that have no such file. Its name has nothing in common
    // with in.zov, so only following the link shows that both are one file.
    fs::create_symlink("in.zov", m_folder / "alias.png");
    fs::create_symlink("saved.h5", m_folder / "saved.png");
    for (const auto& [name, content] : c.files) WriteFile(m_folder / name, content);
    // Read after the case's files are written and before the run, so it holds exactly what the run
    // was given.
    const std::string before = ReadFile(m_folder / c.input);
    const Outcome run = Run(c.arguments);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    // Status 2 also answers other refusals, such as an unknown format, so the message is what
    // proves that this guard stopped the run.
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    // Comparing the content, not mere existence, also catches an input that was truncated or
    // rewritten before the refusal.
    EXPECT_EQ(ReadFile(m_folder / c.input), before);
  }
}

}  // namespace
