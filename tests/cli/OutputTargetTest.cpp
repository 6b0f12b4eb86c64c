// What an output name stands for decides how zova-run writes it: a FIFO or
// device is written through, a link is followed, a regular file replaced
// whole, the run's own input never. No test here touches the real /dev nodes
// except /dev/stdout, which names the test's own redirection.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/cli/ZovaRunSupport.h"

namespace {

const std::vector<std::string> kSmallRun = {"--set", "samples=64", "--set", "steps=10", "--set", "traces=5", "--quiet"};

std::vector<std::string> With(std::vector<std::string> arguments, const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

}  // namespace

TEST_F(ZovaRun, AFifoIsWrittenThroughAndStaysAFifo) {
  const Outcome reference = Run(With(kSmallRun, {"-o", "-"}));
  ASSERT_EQ(reference.exitCode, 0) << reference.err;
  ASSERT_EQ(mkfifo((m_folder / "pipe").c_str(), 0600), 0);
  // A reader in the background; the runner's write ends when it has all.
  std::string command = "cd " + ShellQuoted(m_folder.string()) + " && (cat pipe > got.txt & " +
                        ShellQuoted(ZOVA_RUN_PATH);
  for (const std::string& a : With(kSmallRun, {"-o", "pipe"})) command += " " + ShellQuoted(a);
  command += "; status=$?; wait; exit $status)";
  const int status = std::system(command.c_str());
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
  EXPECT_TRUE(fs::is_fifo(m_folder / "pipe"));
  EXPECT_EQ(ReadFile(m_folder / "got.txt"), reference.out);
}

TEST_F(ZovaRun, ALinkIsFollowedAndTheFileItNamesReplacedInItsOwnFolder) {
  const Outcome reference = Run(With(kSmallRun, {"-o", "-"}));
  fs::create_directory(m_folder / "results");
  WriteFile(m_folder / "results" / "table.txt", "an earlier table");
  fs::create_symlink("results/table.txt", m_folder / "latest.txt");
  fs::create_symlink("results/new.txt", m_folder / "dangling.txt");  // names a file not made yet
  for (const char* link : {"latest.txt", "dangling.txt"}) {
    const Outcome run = Run(With(kSmallRun, {"-o", link}));
    ASSERT_EQ(run.exitCode, 0) << link << run.err;
    EXPECT_TRUE(fs::is_symlink(m_folder / link)) << link;
    EXPECT_EQ(ReadFile(m_folder / link), reference.out) << link;
  }
  std::vector<std::string> inResults;
  for (const auto& entry : fs::directory_iterator(m_folder / "results")) inResults.push_back(entry.path().filename());
  std::sort(inResults.begin(), inResults.end());
  EXPECT_EQ(inResults, (std::vector<std::string>{"new.txt", "table.txt"}));  // no temporary file left
  // A regular file keeps its permissions when it is replaced.
  WriteFile(m_folder / "shared.txt", "old");
  fs::permissions(m_folder / "shared.txt", fs::perms(0640));
  ASSERT_EQ(Run(With(kSmallRun, {"-o", "shared.txt"})).exitCode, 0);
  EXPECT_EQ(fs::status(m_folder / "shared.txt").permissions(), fs::perms(0640));
}

TEST_F(ZovaRun, StandardOutputByNameIsWrittenAsStandardOutput) {
  const Outcome dash = Run(With(kSmallRun, {"-o", "-"}));
  const Outcome named = Run(With(kSmallRun, {"-o", "/dev/stdout"}));
  ASSERT_EQ(named.exitCode, 0) << named.err;
  EXPECT_EQ(named.out, dash.out);
  // Through a pipe too, where /dev/stdout names no file at all.
  std::string command = ShellQuoted(ZOVA_RUN_PATH);
  for (const std::string& a : With(kSmallRun, {"-o", "/dev/stdout"})) command += " " + ShellQuoted(a);
  command += " | cat > " + ShellQuoted((m_folder / "piped.txt").string());
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadFile(m_folder / "piped.txt"), dash.out);
}

TEST_F(ZovaRun, NamesAreTheBytesTheSystemGives) {
  // Neither name is valid UTF-8; each must reach the file system unchanged.
  const std::string input = "in\xff.zov", output = "out\xff.txt";
  WriteFile(m_folder / input, ReadFile(Example("fundamental-soliton.zov")));
  const Outcome run = Run({input, "--set", "samples=64", "--set", "steps=10", "--set", "traces=5", "-o", output});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ParseTable(ReadFile(m_folder / output)).n, 64);
  std::vector<std::string> names = Files();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{input, output}));
  // In a message such a byte is shown escaped.
  const Outcome missing = Run({"gone\xff.zov"});
  EXPECT_NE(missing.err.find("\"gone\\xff.zov\""), std::string::npos) << missing.err;

  // The run file's route as well.
  for (const std::string& name : names) fs::remove(m_folder / name);
  const std::string runFile = "\xff\xfe.toml", table = "\xff-out.txt";
  WriteFile(m_folder / runFile,
            "[pulse]\nt0_fs = 100\npeak_power_w = 1\nwavelength_nm = 1550\n[fibre]\nlength_m = 0.01\n"
            "betas_psk_per_km = [-20]\ngamma_per_w_km = 1.3\n[grid]\nsamples = 64\nwindow_ps = 4\n[output]\ntraces = 2\n");
  const Outcome model = Run({runFile, "-qo", table});
  ASSERT_EQ(model.exitCode, 0) << model.err;
  EXPECT_EQ(ParseTable(ReadFile(m_folder / table)).n, 64);
  names = Files();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{table, runFile}));
}

namespace {

// Runs zova-run in folder as an unprivileged user: as the test's own user,
// or, when the test runs as root (as CI does), as "nobody" (uid and gid
// 65534) in a child that gives up root before it starts the runner. Root
// may write any file, so only such a user can show a refusal by permission.
Outcome RunUnprivileged(const fs::path& folder, const std::vector<std::string>& arguments) {
  const fs::path out = folder / ".stdout", err = folder / ".stderr";
  Outcome outcome;
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0) {
      constexpr uid_t kNobody = 65534;
      if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(120);
    }
    const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (outFd < 0 || errFd < 0 || chdir(folder.c_str()) != 0) _exit(121);
    dup2(outFd, STDOUT_FILENO);
    dup2(errFd, STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(ZOVA_RUN_PATH)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(ZOVA_RUN_PATH, argv.data());
    _exit(122);
  }
  int status = 0;
  waitpid(child, &status, 0);
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.out = ReadFile(out);
  outcome.err = ReadFile(err);
  fs::remove(out);
  fs::remove(err);
  return outcome;
}

}  // namespace

TEST_F(ZovaRun, AWriteProtectedOutputIsRefusedBeforeTheRun) {
  // The scratch folder is open to the unprivileged user; the file is not.
  fs::permissions(m_folder, fs::perms::all);
  WriteFile(m_folder / "in.zov", ReadFile(Example("fundamental-soliton.zov")));
  fs::permissions(m_folder / "in.zov", fs::perms(0644));
  WriteFile(m_folder / "protected.txt", "kept");
  fs::permissions(m_folder / "protected.txt", fs::perms(0444));
  fs::create_symlink("protected.txt", m_folder / "link.txt");
  for (const char* output : {"protected.txt", "link.txt"}) {
    const Outcome run = RunUnprivileged(m_folder, {"in.zov", "--quiet", "-o", output});
    EXPECT_EQ(run.exitCode, 2) << output << run.err;
    EXPECT_NE(run.err.find("cannot write \"" + std::string(output) + "\": it is write-protected"), std::string::npos)
        << run.err;
    EXPECT_EQ(ReadFile(m_folder / "protected.txt"), "kept");
  }
  // The folder keeps no temporary file of the refused writes; a file the user may write is replaced.
  std::vector<std::string> names = Files();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"in.zov", "link.txt", "protected.txt"}));
  const Outcome writable = RunUnprivileged(m_folder, {"in.zov", "--quiet", "--set", "samples=64", "-o", "new.txt"});
  EXPECT_EQ(writable.exitCode, 0) << writable.err;
}

TEST_F(ZovaRun, TemporaryFilesAKilledRunLeftForTheTargetAreRemovedOnItsNextWrite) {
  const auto now = fs::file_time_type::clock::now();
  const struct {
    const char* name;
    fs::file_time_type written;
    bool stays;
  } cases[] = {
      {".out.txt.0123456789ab.tmp", now - std::chrono::hours(1), false},  // a killed run's
      {".out.txt.abcdefabcdef.tmp", now + std::chrono::hours(1), true},   // newer than the run: a writer at work
      {".other.txt.0123456789ab.tmp", now - std::chrono::hours(1), true}, // another target's
      {".out.txt.0123456789ab.tmp.keep", now - std::chrono::hours(1), true},  // not the program's pattern
      {".out.txt.0123456789AB.tmp", now - std::chrono::hours(1), true},
  };
  for (const auto& c : cases) {
    WriteFile(m_folder / c.name, "left");
    fs::last_write_time(m_folder / c.name, c.written);
  }
  const Outcome run = Run(With(kSmallRun, {"-o", "out.txt"}));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const auto& c : cases) EXPECT_EQ(fs::exists(m_folder / c.name), c.stays) << c.name;
}
