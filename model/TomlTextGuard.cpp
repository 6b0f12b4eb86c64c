#include "model/TomlTextGuard.h"

#include <cstdio>
#include <cstring>

namespace {

// The code point of the valid UTF-8 sequence at text[i] (two to four bytes,
// no overlong form, no surrogate) and its length; length 0 when there is none.
struct Decoded {
  unsigned long code = 0;
  std::size_t length = 0;
};

Decoded DecodeUtf8(const std::string& text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  Decoded d;
  if (lead >= 0xc2 && lead <= 0xdf) {
    d = {lead & 0x1fu, 2};
  } else if (lead >= 0xe0 && lead <= 0xef) {
    d = {lead & 0x0fu, 3};
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    d = {lead & 0x07u, 4};
  } else {
    return {};
  }
  if (i + d.length > text.size()) return {};
  for (std::size_t k = 1; k < d.length; ++k) {
    if ((byte(i + k) & 0xc0) != 0x80) return {};
    d.code = (d.code << 6) | (byte(i + k) & 0x3f);
  }
  const unsigned long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (d.code < smallest[d.length] || d.code > 0x10ffff || (d.code >= 0xd800 && d.code <= 0xdfff)) return {};
  return d;
}

// The byte offset where the 1-based line starts; npos past the last line.
std::size_t LineStart(const std::string& text, int line) {
  std::size_t at = 0;
  for (int l = 1; l < line; ++l) {
    at = text.find('\n', at);
    if (at == std::string::npos) return at;
    ++at;
  }
  return at;
}

}  // namespace

std::string AsciiPlaceholders(const std::string& text) {
  std::string ascii = text;
  for (char& c : ascii)
    if (static_cast<unsigned char>(c) >= 0x80) c = '~';
  return ascii;
}

std::string EscapeAfterLineEndingBackslashes(const std::string& text) {
  // In valid TOML a quote outside strings and comments always opens a
  // string, so following strings and comments is exact here.
  enum class In { other, comment, basic, literal, multiBasic, multiLiteral };
  In in = In::other;
  std::string out;
  out.reserve(text.size());
  const std::size_t n = text.size();
  const auto starts = [&](std::size_t i, const char* what) { return text.compare(i, std::strlen(what), what) == 0; };
  const auto isBlank = [&](std::size_t i) { return i < n && (text[i] == ' ' || text[i] == '\t'); };
  const auto isBreak = [&](std::size_t i) { return i < n && (text[i] == '\n' || starts(i, "\r\n")); };
  std::size_t i = 0;
  while (i < n) {
    const char c = text[i];
    switch (in) {
      case In::other:
        if (c == '#') {
          in = In::comment;
        } else if (starts(i, "\"\"\"") || starts(i, "'''")) {
          in = c == '"' ? In::multiBasic : In::multiLiteral;
          out.append(text, i, 3);
          i += 3;
          continue;
        } else if (c == '"') {
          in = In::basic;
        } else if (c == '\'') {
          in = In::literal;
        }
        break;
      case In::comment:
        if (c == '\n') in = In::other;
        break;
      case In::basic:
        if (c == '\\' && i + 1 < n) {
          out.append(text, i, 2);
          i += 2;
          continue;
        }
        if (c == '"') in = In::other;
        break;
      case In::literal:
        if (c == '\'') in = In::other;
        break;
      case In::multiBasic:
      case In::multiLiteral: {
        const char quote = in == In::multiBasic ? '"' : '\'';
        if (c == quote && starts(i, in == In::multiBasic ? "\"\"\"" : "'''")) {
          // The closing triple, after at most two quotes of the content.
          std::size_t run = 3;
          while (run < 5 && i + run < n && text[i + run] == quote) ++run;
          out.append(text, i, run);
          i += run;
          in = In::other;
          continue;
        }
        if (in == In::multiBasic && c == '\\') {
          std::size_t j = i + 1;
          while (isBlank(j)) ++j;
          if (!isBreak(j)) {  // an escape: the backslash and the character it escapes
            out.append(text, i, 2);
            i += 2;
            continue;
          }
          // A line-ending backslash: blanks and line breaks up to the next
          // character are trimmed, and that character is the one toml++ asks
          // about.
          while (isBlank(j) || isBreak(j)) j += text[j] == '\r' ? 2 : 1;
          out.append(text, i, j - i);
          i = j;
          if (i < n && static_cast<unsigned char>(text[i]) >= 0x80) {
            if (const Decoded d = DecodeUtf8(text, i); d.length > 0) {
              char escape[16];
              if (d.code <= 0xffff)
                std::snprintf(escape, sizeof escape, "\\u%04lX", d.code);
              else
                std::snprintf(escape, sizeof escape, "\\U%08lX", d.code);
              out += escape;
              i += d.length;
            }
          }
          continue;
        }
        break;
      }
    }
    out += c;
    ++i;
  }
  return out;
}

bool BeyondAsciiAt(const std::string& text, int line, int byteColumn) {
  const std::size_t start = LineStart(text, line);
  if (start == std::string::npos || byteColumn < 1) return false;
  const std::size_t at = start + static_cast<std::size_t>(byteColumn - 1);
  return at < text.size() && static_cast<unsigned char>(text[at]) >= 0x80;
}

int CharacterColumn(const std::string& text, int line, int byteColumn) {
  const std::size_t start = LineStart(text, line);
  if (start == std::string::npos) return byteColumn;
  int column = 1;
  for (std::size_t k = start; k < text.size() && k < start + static_cast<std::size_t>(byteColumn - 1); ++k)
    if ((static_cast<unsigned char>(text[k]) & 0xc0) != 0x80) ++column;  // continuation bytes add no column
  return column;
}
