/*
 * Maps a run file's TOML text to byte offsets and uses them to change single values while the
 * bytes around each edit stay as they were. ReadRunFileLayout parses the text twice: a placeholder
 * text gives kinds and positions, the real text gives the contents of strings. SetRunFileValues
 * turns the requested values into splices of the original text, so the layout it gets must have
 * been read from that same text; after an edit the offsets are stale and the layout has to be read
 * again. TomlString quotes a string so that it can be passed as a value.
 */
#include "model/RunFileEdit.h"

#include <algorithm>
#include <cstdio>

#include <toml++/toml.h>

#include "model/TomlTextGuard.h"

namespace {

// Byte offsets of each line's start, for toml++'s 1-based lines and columns.
// The positions come from the text with its bytes beyond ASCII replaced
// (TomlTextGuard.h), where toml++'s columns, counted in characters, are bytes.
class Lines {
 public:
  Lines(const std::string& text, std::size_t offset) {
    m_starts.push_back(offset);
    for (std::size_t i = offset; i < text.size(); ++i)
      if (text[i] == '\n') m_starts.push_back(i + 1);
  }
  std::size_t At(const toml::source_position& p) const {
    const std::size_t line = p.line == 0 ? 0 : p.line - 1;
    // A line past the end gives the last line's start; the constructor puts in one entry before
    // any other, so back() is valid.
    if (line >= m_starts.size()) return m_starts.back();
    return m_starts[line] + (p.column == 0 ? 0 : p.column - 1);
  }

 private:
  std::vector<std::size_t> m_starts;
};

std::string Where(const std::string& name, const toml::source_region& region) {
  if (region.begin.line == 0) return name;
  return name + ":" + std::to_string(region.begin.line) + ":" + std::to_string(region.begin.column);
}

// Offsets and kind come from placeholder, the contents of a string from real. real may be null,
// which leaves the entry's text unset.
RunFileEntry EntryOf(const toml::key& key, const toml::node& placeholder, const toml::node* real,
                     const std::string& text, const Lines& lines) {
  RunFileEntry entry;
  entry.key = std::string(key.str());
  entry.line = static_cast<int>(key.source().begin.line);
  entry.keyBegin = lines.At(key.source().begin);
  entry.valueBegin = lines.At(placeholder.source().begin);
  // The offsets are unsigned, so an end before the beginning would wrap to a huge length in the
  // subtraction below; this makes it an empty value instead.
  entry.valueEnd = std::max(entry.valueBegin, lines.At(placeholder.source().end));
  entry.written = text.substr(entry.valueBegin, entry.valueEnd - entry.valueBegin);
  if (placeholder.is_number()) {
    entry.kind = RunValueKind::number;
  } else if (placeholder.is_string()) {
    entry.kind = RunValueKind::text;
    if (real != nullptr && real->is_string()) entry.text = real->as_string()->get();
  } else if (placeholder.is_boolean()) {
    entry.kind = RunValueKind::boolean;
  } else if (placeholder.is_array() && !placeholder.is_array_of_tables()) {
    // Elements are kept as they are written in the file, quotes included, not as parsed values.
    entry.kind = RunValueKind::list;
    for (const toml::node& element : *placeholder.as_array()) {
      const std::size_t begin = lines.At(element.source().begin);
      const std::size_t end = std::max(begin, lines.At(element.source().end));
      entry.elements.push_back(text.substr(begin, end - begin));
    }
  }
  return entry;
}

void AddSection(RunFileLayout& layout, const std::string& name, int index, bool arrayOfTables,
                const toml::table& placeholder, const toml::table* real, const std::string& text, const Lines& lines) {
  RunFileSection section;
  section.name = name;
  section.index = index;
  section.arrayOfTables = arrayOfTables;
  section.inlineTable = placeholder.is_inline();
  section.line = static_cast<int>(placeholder.source().begin.line);
  for (auto&& [key, node] : placeholder)
    section.entries.push_back(EntryOf(key, node, real != nullptr ? real->get(key.str()) : nullptr, text, lines));
  // toml++ iterates a table in the order of its key names. SetRunFileValues takes entries.back()
  // as the last value in the text, so the entries must be in file order.
  std::sort(section.entries.begin(), section.entries.end(),
            [](const RunFileEntry& a, const RunFileEntry& b) { return a.keyBegin < b.keyBegin; });
  layout.sections.push_back(std::move(section));
}

// The offset just past the end of the line holding offset (its line break
// included), and the line break the file uses.
std::size_t PastLine(const std::string& text, std::size_t offset) {
  const std::size_t end = text.find('\n', offset);
  return end == std::string::npos ? text.size() : end + 1;
}
std::size_t LineStart(const std::string& text, std::size_t offset) {
  if (offset == 0) return 0;
  // The search starts one byte before offset, so that a line break at offset itself counts as the
  // end of its own line: in "a\nb\n", offset 3 gives 2.
  const std::size_t before = text.rfind('\n', offset - 1);
  return before == std::string::npos ? 0 : before + 1;
}
// One CRLF anywhere in the text makes the inserted line breaks CRLF.
std::string LineBreakOf(const std::string& text) { return text.find("\r\n") != std::string::npos ? "\r\n" : "\n"; }

}  // namespace

// The pointer points into entries, so it holds only as long as that vector is left unchanged.
const RunFileEntry* RunFileSection::Find(const std::string& key) const {
  for (const RunFileEntry& entry : entries)
    if (entry.key == key) return &entry;
  return nullptr;
}

const RunFileSection* RunFileLayout::Find(const std::string& name, int index) const {
  for (const RunFileSection& section : sections)
    if (section.name == name && section.index == index) return &section;
  return nullptr;
}

// Returns nothing on success and the error text on failure; layout is assigned only at the end, so
// a failed read leaves it as it was.
std::optional<std::string> ReadRunFileLayout(const std::string& text, const std::string& name, RunFileLayout& layout) {
  const std::size_t offset = text.compare(0, 3, "\xef\xbb\xbf") == 0 ? 3 : 0;
  const std::string body = text.substr(offset);
  toml::table placeholder, real;
  try {
    placeholder = toml::parse(AsciiPlaceholders(body), name);
  } catch (const toml::parse_error& error) {
    return Where(name, error.source()) + ": " + std::string(error.description());
  }
  // The values themselves from the text as the reader takes it; the
  // structure is the same as the placeholder text's.
  try {
    real = toml::parse(EscapeAfterLineEndingBackslashes(body), name);
  } catch (const toml::parse_error& error) {
    return Where(name, error.source()) + ": " + std::string(error.description());
  }
  const Lines lines(text, offset);
  RunFileLayout read;
  for (auto&& [key, node] : placeholder) {
    const toml::node* realNode = real.get(key.str());
    const std::string section(key.str());
    if (node.is_table()) {
      AddSection(read, section, 0, false, *node.as_table(), realNode ? realNode->as_table() : nullptr, text, lines);
    } else if (node.is_array_of_tables()) {
      const toml::array& tables = *node.as_array();
      const toml::array* realTables = realNode ? realNode->as_array() : nullptr;
      for (std::size_t i = 0; i < tables.size(); ++i)
        AddSection(read, section, static_cast<int>(i), true, *tables[i].as_table(),
                   realTables && i < realTables->size() ? (*realTables)[i].as_table() : nullptr, text, lines);
    } else {
      read.loose.push_back(EntryOf(key, node, realNode, text, lines));
    }
  }
  // Tables of one array can start on the same line when written inline; the index then decides
  // their order.
  std::sort(read.sections.begin(), read.sections.end(), [](const RunFileSection& a, const RunFileSection& b) {
    return a.line != b.line ? a.line < b.line : a.index < b.index;
  });
  layout = std::move(read);
  return std::nullopt;
}

// An empty value removes its key, and removing an absent key does nothing. Other values are
// inserted as raw TOML without being parsed, so a string must arrive already quoted. The first
// error ends the call before result.text is set.
RunFileEditResult SetRunFileValues(const std::string& text, const RunFileLayout& layout,
                                   const std::vector<RunFileValue>& values) {
  RunFileEditResult result;
  const std::string lineBreak = LineBreakOf(text);
  // Each edit of the original text: bytes [at, at + erase) become insert.
  struct Edit {
    std::size_t at, erase;
    std::string insert;
  };
  std::vector<Edit> edits;
  std::vector<std::pair<std::string, std::string>> newSections;  // name, its lines
  for (std::size_t v = 0; v < values.size(); ++v) {
    const RunFileValue& value = values[v];
    // Edits at one offset are joined further down, so setting a key to both 50 and 60 would write
    // 5060.
    for (std::size_t w = 0; w < v; ++w)
      if (values[w].section == value.section && values[w].index == value.index && values[w].key == value.key) {
        result.error = "[" + value.section + "] " + value.key + " is set twice";
        return result;
      }
    if (value.value.find_first_of("\r\n") != std::string::npos) {
      result.error = "[" + value.section + "] " + value.key + ": a value goes on one line";
      return result;
    }
    const RunFileSection* section = layout.Find(value.section, value.index);
    const RunFileEntry* entry = section ? section->Find(value.key) : nullptr;
    const std::string line = value.key + " = " + value.value;
    if (entry != nullptr && value.value.empty()) {
      // The key's whole lines go (a comment at the end of its line with it).
      const std::size_t from = LineStart(text, entry->keyBegin);
      // The end is taken from valueEnd, not from the key's line, so that a list spread over
      // several lines goes as a whole.
      edits.push_back({from, PastLine(text, entry->valueEnd) - from, {}});
    } else if (entry != nullptr) {
      edits.push_back({entry->valueBegin, entry->valueEnd - entry->valueBegin, value.value});
    } else if (value.value.empty()) {
      // Nothing to remove.
    } else if (section != nullptr) {
      if (section->inlineTable) {
        result.error = "[" + value.section + "] is written as an inline table; add " + value.key + " in the file's text";
        return result;
      }
      // After the section's last value, or after its header.
      std::size_t at = 0;
      if (!section->entries.empty()) {
        at = PastLine(text, section->entries.back().valueEnd);
      } else {
        for (int l = 1; l < section->line && at < text.size(); ++l) at = PastLine(text, at);
        at = PastLine(text, at);
      }
      // The last line may lack its line break.
      edits.push_back({at, 0, (at > 0 && text[at - 1] != '\n' ? lineBreak : std::string()) + line + lineBreak});
    } else if (value.index == 0) {
      // Values for the same absent section are gathered under one name, since TOML does not allow
      // a second [name] header.
      auto found = std::find_if(newSections.begin(), newSections.end(),
                                [&](const auto& s) { return s.first == value.section; });
      if (found == newSections.end()) found = newSections.insert(newSections.end(), {value.section, {}});
      found->second += line + lineBreak;
    } else {
      result.error = "the file has no [[" + value.section + "]] section " + std::to_string(value.index + 1);
      return result;
    }
  }
  // From the end backwards, so that each edit's offsets still hold; edits at
  // one offset keep their order.
  std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at > b.at; });
  std::string edited = text;
  for (std::size_t i = 0; i < edits.size();) {
    std::size_t j = i;
    std::string inserted;
    std::size_t erase = 0;
    // Two keys added to one section share an offset. Spliced one by one, the second would land
    // before the first, so their texts are joined in order and spliced once.
    for (; j < edits.size() && edits[j].at == edits[i].at; ++j) {
      inserted += edits[j].insert;
      erase = std::max(erase, edits[j].erase);
    }
    edited.replace(edits[i].at, erase, inserted);
    i = j;
  }
  // New sections go at the end of the file, after the splices, so they shift no offset still in
  // use.
  for (const auto& [name, lines] : newSections) {
    if (!edited.empty() && edited.back() != '\n') edited += lineBreak;
    edited += lineBreak + "[" + name + "]" + lineBreak + lines;
  }
  result.text = std::move(edited);
  return result;
}

std::string TomlString(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    // Where char is signed, bytes of UTF-8 characters are negative and would count as below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (c == '\t') {
      quoted += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      // The escape takes six characters and the terminating null, so 8 bytes are enough.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}
