/*
 * Drains standard input on the first call into a function-local static, so later calls return that
 * same text or error, and tells a text's kind by its first significant character.
 */
#include "cli/StandardInput.h"

#include <cstdio>

const StandardInputText& ReadStandardInput() {
  static const StandardInputText input = [] {
    constexpr std::size_t kLargest = 1 << 20;
    StandardInputText read;
    std::string& text = read.text;
    char block[1 << 16];
    // Text may pass 1 MiB by up to one 64 KiB block, which tells an oversized input from one of
    // exactly 1 MiB.
    std::size_t got = 0;
    while (text.size() <= kLargest && (got = std::fread(block, 1, sizeof block, stdin)) > 0) text.append(block, got);
    if (std::ferror(stdin)) {
      read.error = std::string(kStandardInputName) + ": cannot be read";
    } else if (text.size() > kLargest) {
      read.error = std::string(kStandardInputName) + ": holds more than 1 MiB, too much for a parameter file, a run "
                                                     "file or a shot's spectrum";
    }
    return read;
  }();
  return input;
}

bool LooksLikeRunFile(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++at;
    } else if (c == '#') {
      const std::size_t end = text.find('\n', at);
      // An unended comment ends the loop, giving false.
      at = end == std::string::npos ? text.size() : end + 1;
    } else {
      return c == '[';
    }
  }
  return false;
}
