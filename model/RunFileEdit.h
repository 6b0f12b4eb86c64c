#pragma once
// A run file's text edited value by value, as a form edits it: each value
// is found where the TOML reader saw it (its line and columns), and a new
// value replaces those bytes alone, so the file's comments, blank lines,
// order and spelling of every other value stay as they were. A key the file
// lacks is added as a line of its own at the end of its section; a key set
// to nothing is removed with its line. Widget-free; the run file reader
// (RunFile.h) judges the values, not this.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// What a value is written as in the file.
enum class RunValueKind { number, text, boolean, list, other };

// One key = value of a section as the file holds it.
struct RunFileEntry {
  std::string key;
  RunValueKind kind = RunValueKind::other;
  // The value as written (a number or list as typed, a string with its
  // quotes); for a string also its text, for a list its elements as written.
  std::string written;
  std::string text;
  std::vector<std::string> elements;
  int line = 0;                // 1-based line of the key
  std::size_t keyBegin = 0;    // byte offsets in the text
  std::size_t valueBegin = 0, valueEnd = 0;
};

// A section: [name], or one of the [[fibre]] sections of a chain.
struct RunFileSection {
  std::string name;
  int index = 0;          // which [[name]] section, from 0; 0 for [name]
  bool arrayOfTables = false;
  bool inlineTable = false;  // name = { ... }: the form cannot add keys to it
  int line = 0;           // the header's line (0: none)
  std::vector<RunFileEntry> entries;  // in the file's order
  const RunFileEntry* Find(const std::string& key) const;
};

struct RunFileLayout {
  std::vector<RunFileSection> sections;  // in the file's order
  // Keys at the top level that are no section (the reader refuses them).
  std::vector<RunFileEntry> loose;
  const RunFileSection* Find(const std::string& name, int index) const;
};

// The layout of text (a run file as read, a leading byte order mark
// allowed); the TOML reader's error otherwise, "name:line:column: reason".
std::optional<std::string> ReadRunFileLayout(const std::string& text, const std::string& name, RunFileLayout& layout);

// One value to set: key of section (its index-th [[section]]) to value,
// the TOML text of a value on one line; an empty value removes the key.
struct RunFileValue {
  std::string section;
  int index = 0;
  std::string key;
  std::string value;
};
// text (whose layout is given) with every value set at once. A key the file
// lacks goes after its section's last value; a section the file lacks is
// added at its end, once, with all its keys. Refused (with the reason) when a
// value spans lines, two values name one key, or a section cannot take a new
// key (an inline table, a [[section]] the file lacks).
struct RunFileEditResult {
  std::string text;
  std::string error;  // empty: done
};
RunFileEditResult SetRunFileValues(const std::string& text, const RunFileLayout& layout,
                                   const std::vector<RunFileValue>& values);

// text as a TOML basic string, "...", with ", \ and the control characters escaped.
std::string TomlString(const std::string& text);
