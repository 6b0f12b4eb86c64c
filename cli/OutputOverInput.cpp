/*
 * Guards a run's inputs against its own outputs. Each output is compared with every input and then
 * with the outputs before it in the list, and the first clash ends the check with an error text.
 * It only asks the file system and writes nothing, so it has to run before an output is opened.
 */
#include "cli/OutputOverInput.h"

#include <sys/stat.h>

#include <filesystem>

#include "cli/TerminalText.h"

namespace {

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {}, second {};
  // Both stats must succeed. If either name is missing, the spellings decide: "out.h5" and
  // "./out.h5" match before the file exists.
  if (stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0)
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  std::error_code ec;
  const auto absoluteA = std::filesystem::absolute(a, ec).lexically_normal();
  const auto absoluteB = std::filesystem::absolute(b, ec).lexically_normal();
  return absoluteA == absoluteB;
}

// An output that would be replaced: a regular file, or none yet.
bool Replaced(const std::string& path) {
  struct stat status {};
  // A failed stat, whatever the cause, counts as a file yet to be made.
  return stat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode);
}

std::string Named(const RunFileName& file) { return QuotedText(file.path) + " (" + file.role + ")"; }

}  // namespace

std::optional<std::string> CheckOutputsAgainstInputs(const std::vector<RunFileName>& inputs,
                                                     const std::vector<RunFileName>& outputs) {
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const RunFileName& output = outputs[i];
    if (output.path.empty() || output.path == "-") continue;
    if (Replaced(output.path))
      for (const RunFileName& input : inputs)
        if (!input.path.empty() && input.path != "-" && SameFile(output.path, input.path))
          return "the output " + Named(output) + " is the input " + Named(input) +
                 ": it would replace what the run reads; name another file";
    // Stands outside the Replaced test, so a device named for two outputs is refused too. With k
    // below i each pair is met once.
    for (std::size_t k = 0; k < i; ++k)
      if (outputs[k].path != "-" && SameFile(output.path, outputs[k].path))
        return QuotedText(output.path) + " is named for two outputs (" + outputs[k].role + ", " + output.role + ")";
  }
  return std::nullopt;
}
