#pragma once
// Text for a terminal from what may hold anything: file names and words of a
// parameter file are bytes, and an escape sequence among them would set the
// terminal's title or clear the screen, a NUL would cut a message short.
#include <string>

// text with the program's "\n\r" line pairs as line breaks, every other
// control byte, DEL, C1 control and byte outside valid UTF-8 as \xHH;
// printable ASCII, tabs, line breaks and valid UTF-8 stay as they are.
std::string TerminalText(const std::string& text);

// "\"" + text + "\"", for names and words quoted in messages.
std::string QuotedText(const std::string& text);
