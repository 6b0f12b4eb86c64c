#pragma once
// Text from an input (a word of a table, a value or key of a run file, a
// name) as a message shows it: such text may hold anything, a line of ten
// megabytes, NUL bytes, escape sequences that would set a terminal's title,
// bytes that are no UTF-8. A message quotes at most kQuotedCharacters
// characters of it and shows every byte that does not print as \xHH.
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

inline constexpr std::size_t kQuotedCharacters = 40;

// The length of the valid UTF-8 sequence of two to four bytes at text[i]
// that encodes a printable character (not a C1 control, a surrogate or an
// overlong form); 0 when there is none.
inline std::size_t PrintableUtf8Length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  unsigned long code = 0;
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
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xc0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3f);
  }
  const unsigned long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < smallest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
  if (code >= 0x80 && code <= 0x9f) return 0;
  return length;
}

// At most `characters` characters of text (all of it when characters is
// npos), printable ASCII and printable UTF-8 as they are, every other byte
// (control bytes, tabs and line breaks among them) as \xHH. Sets cut when
// text went on.
inline std::string EscapedInput(std::string_view text, std::size_t characters, bool& cut) {
  std::string shown;
  std::size_t count = 0, i = 0;
  for (; i < text.size() && count < characters; ++count) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7f) {
      shown += static_cast<char>(c);
      ++i;
    } else if (const std::size_t length = c >= 0x80 ? PrintableUtf8Length(text, i) : 0; length > 0) {
      shown.append(text, i, length);
      i += length;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      shown += escaped;
      ++i;
    }
  }
  cut = i < text.size();
  return shown;
}

// A file name as a message shows it, escaped: whole up to
// kLongestShownName characters (any path one would type), else its first
// kQuotedCharacters characters and "…".
inline constexpr std::size_t kLongestShownName = 256;
inline std::string ShownName(std::string_view name) {
  bool cut = false;
  std::string shown = EscapedInput(name, kLongestShownName, cut);
  if (!cut) return shown;
  shown = EscapedInput(name, kQuotedCharacters, cut);
  return shown + "\u2026";
}

// "\"" + the first kQuotedCharacters characters of text, escaped, + "…"
// when there is more + "\"".
inline std::string QuotedInput(std::string_view text) {
  bool cut = false;
  std::string quoted = "\"";
  quoted += EscapedInput(text, kQuotedCharacters, cut);
  if (cut) quoted += "\u2026";
  quoted += '"';
  return quoted;
}
