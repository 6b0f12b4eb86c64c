/*
 * Copies the text byte by byte or, for valid UTF-8, sequence by sequence, and escapes what
 * PrintableUtf8Length or the ASCII tests do not accept.
 */
#include "cli/TerminalText.h"

#include <cstdio>

namespace {

// The length of the valid UTF-8 sequence of two to four bytes at text[i]
// that encodes a printable character (not a C1 control, a surrogate or an
// overlong form); 0 when there is none.
size_t PrintableUtf8Length(const std::string& text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  size_t length = 0;
  unsigned long code = 0;
  // 0xc0 and 0xc1 could only begin overlong forms, and bytes above 0xf4 only codes past 0x10ffff.
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
    code = lead & 0x1f;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    code = lead & 0x0f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xc0) != 0x80) return 0;
    // Each following byte adds six bits: 0xc3 0xa9 gives 0x03, then 0x03 << 6 | 0x29 = 0xe9.
    code = (code << 6) | (byte(i + k) & 0x3f);
  }
  const unsigned long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // A code below the smallest of its length is overlong: 0xe0 0x80 0xaf decodes to 0x2f, under
  // 0x800.
  if (code < smallest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
  if (code >= 0x80 && code <= 0x9f) return 0;
  return length;
}

}  // namespace

std::string TerminalText(const std::string& text) {
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // A carriage return without a line feed before it is escaped as \x0d.
    if (c == '\n' && i + 1 < text.size() && text[i + 1] == '\r') {
      shown += '\n';
      ++i;
    } else if (c == '\n' || c == '\t' || (c >= 0x20 && c < 0x7f)) {
      shown += static_cast<char>(c);
    } else if (const size_t length = c >= 0x80 ? PrintableUtf8Length(text, i) : 0; length > 0) {
      shown.append(text, i, length);
      // The loop's own ++i steps over the last byte.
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
