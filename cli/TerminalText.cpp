/*
 * Copies what a terminal can show and spells out the other bytes in hex, one character per pass.
 */
#include "cli/TerminalText.h"

#include <cstdio>

#include "common/QuotedInput.h"  // PrintableUtf8Length

std::string TerminalText(const std::string& text) {
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Tested before the plain line break, which would leave the '\r' to come out as \x0d.
    if (c == '\n' && i + 1 < text.size() && text[i + 1] == '\r') {
      shown += '\n';
      ++i;
    } else if (c == '\n' || c == '\t' || (c >= 0x20 && c < 0x7f)) {
      shown += static_cast<char>(c);
    } else if (const size_t length = c >= 0x80 ? PrintableUtf8Length(text, i) : 0; length > 0) {
      shown.append(text, i, length);
      // The loop's own ++i supplies the last step.
      i += length - 1;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      shown += escaped;
    }
  }
  return shown;
}

std::string QuotedText(const std::string& text) { return "\"" + text + "\""; }
