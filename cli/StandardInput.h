#pragma once
// "-" where zova-run reads a file: the parameter file, the run file or one
// shot's spectrum of --combine come from standard input. It is read once,
// whole (at most 1 MiB: each of these is a page of text), and kept.
#include <optional>
#include <string>

inline constexpr const char* kStandardInputName = "standard input";

// The text of standard input, or the error text (unreadable, too large).
struct StandardInputText {
  std::string text;
  std::optional<std::string> error;
};
const StandardInputText& ReadStandardInput();

// Whether text is a run file rather than a parameter file: a run file's
// first line that is neither blank nor a comment opens a section ("[pulse]"),
// as every run file must; a parameter file's holds a number.
bool LooksLikeRunFile(const std::string& text);
