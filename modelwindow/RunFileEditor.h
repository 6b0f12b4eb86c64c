#pragma once
// A run file opened in the model window's form, widget-free: its text as
// saved and as edited, each field's value, and the run file reader's verdict
// on the edited text (the description it reads, or its message and the field
// the message is about). Every value the form sets is written into the saved
// text where the file has it (model/RunFileEdit.h), so the file keeps its
// comments and layout; the reader re-reads the whole edited text after each
// change, so a field is judged by the reader's own rules, in the light of
// every other.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/RunDescription.h"
#include "model/RunFileEdit.h"

// How the form shows and writes a key's value.
enum class RunFormKind {
  number,   // a number as typed (also the integers)
  text,     // a string, written quoted
  choice,   // one of words, written quoted
  boolean,  // true or false
  list      // a TOML list as typed, [a, b, ...]
};

struct RunFormKey {
  const char* section;
  const char* key;
  const char* label;  // with its unit
  RunFormKind kind;
  std::vector<std::string> choices;  // the words of a choice
  bool table = false;                // names a table the run reads (relative to the run file's folder)
};
// Every key the run file reader takes, section by section in the form's order.
const std::vector<RunFormKey>& RunFormKeys();
// The form's sections in order, with their titles.
struct RunFormSection {
  const char* name;
  const char* title;  // with its mnemonic
};
const std::vector<RunFormSection>& RunFormSections();

// A field of the form: a key of one section ([[fibre]] sections by index).
struct RunFieldRef {
  std::string section;
  int index = 0;
  std::string key;
  bool operator==(const RunFieldRef&) const = default;
};

class RunFileEditor {
 public:
  // Reads the run file at path (at most 1 MiB of TOML); the error names the
  // file with the reader's reason (an unreadable file, TOML that does not
  // parse). A file whose values the reader refuses opens, with the message.
  static std::optional<std::string> Open(const std::string& path, RunFileEditor& editor);
  // The same from text, as if read from path.
  static std::optional<std::string> FromText(const std::string& text, const std::string& path, RunFileEditor& editor);

  const std::string& Path() const { return m_path; }
  const std::string& SavedText() const { return m_saved; }
  const std::string& Text() const { return m_text; }
  bool Modified() const { return m_text != m_saved; }
  // The layout of the saved text (the sections the form shows).
  const RunFileLayout& Layout() const { return m_layout; }

  // The value a field shows: a number or list as written, a string's text;
  // empty when the key is not given.
  std::string Shown(const RunFieldRef& field) const;
  // Sets a field from the form's text (empty: the key goes); the text is
  // edited and read again.
  void Set(const RunFieldRef& field, const std::string& shown);

  // The reader's verdict on the edited text.
  const std::optional<RunDescription>& Description() const { return m_description; }
  // Its message, with the file named by its name; empty when it reads.
  const std::string& Error() const { return m_error; }
  // The field the message is about, when it names one.
  const std::optional<RunFieldRef>& ErrorField() const { return m_errorField; }

  // The edited text as it is to be saved at path: a relative table name
  // made relative to path's folder when that is another folder, so that the
  // file reads the same tables there. Empty with why when the text cannot be
  // saved (it is no TOML, so the form could not open it again).
  std::string TextToSave(const std::string& path, std::string& why) const;
  // The text now stands saved at path (the window's file from now on).
  void Saved(const std::string& path, const std::string& text);

 private:
  void Read();

  std::string m_path, m_saved, m_text;
  RunFileLayout m_layout;
  std::vector<RunFileValue> m_values;  // the form's values over the saved text
  std::optional<RunDescription> m_description;
  std::string m_error;
  std::optional<RunFieldRef> m_errorField;
};

// The field an error of the reader names, found in layout (of the text it
// was given, named name): by its line, or by "[section] key" when it names a
// key the text lacks.
std::optional<RunFieldRef> FieldOfError(const std::string& error, const std::string& name, const RunFileLayout& layout);
