#pragma once
// What the TOML reader (toml++ 3.3) is given of a run file. toml++ has a
// fault: asked whether a character beyond ASCII is white space, it reaches
// a point it marks unreachable (undefined behaviour) for most characters
// from U+00A1 to U+0499 (Greek and Cyrillic among them), U+2F2E to U+3327
// and U+FC26 to U+FEFE. It asks that of every character outside strings
// and comments, and inside a multi-line basic string of the first character
// after a line-ending backslash.
//
// So a run file is read in two passes. First its text with every byte
// beyond ASCII replaced by '~' (AsciiPlaceholders): that text cannot reach
// the fault, and '~' is allowed only in strings and comments, so when it
// parses, toml++'s own lexing has put every character beyond ASCII into a
// string or a comment; no scan of ours has to agree with it. When it does
// not parse, the error is reported, as TOML's error where it lies on such a
// character. Then the text itself, with the one place left inside strings
// rewritten by EscapeAfterLineEndingBackslashes, which gives the same
// string values.
#include <string>

// text with each byte from 0x80 on replaced by '~'; the bytes and lines
// keep their places.
std::string AsciiPlaceholders(const std::string& text);

// For text that is valid TOML (its placeholder form parsed): the first
// character after each line-ending backslash of a multi-line basic string
// (after the white space and line breaks that the backslash trims), when it
// is beyond ASCII, written as its escape \uXXXX or \UXXXXXXXX, which stands
// for the same character. Bytes that are no valid UTF-8 stay as they are
// (the reader refuses them).
std::string EscapeAfterLineEndingBackslashes(const std::string& text);

// Whether the byte at the 1-based line and byte column of text lies beyond
// ASCII.
bool BeyondAsciiAt(const std::string& text, int line, int byteColumn);

// The 1-based column, counted in UTF-8 characters, of the 1-based byte
// column on line of text.
int CharacterColumn(const std::string& text, int line, int byteColumn);
