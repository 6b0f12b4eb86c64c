#pragma once
// Modal message boxes. Texts are kept exactly as the program states them,
// "\n\r" pairs included; the display shows each such pair as one line break.
// While a MessageRecorder exists, boxes are recorded instead of shown (and
// questions answered as it says), so no test ever blocks on one.
#include <string>
#include <vector>

#include "common/MessageIcon.h"
#include "platform/ScopedOverride.h"

class QWidget;

// owner: the window the box is modal to; nullptr for a box without owner.
void ShowMessageBox(QWidget* owner, const std::string& text, const std::string& caption, MessageIcon icon);

// The text as shown on screen: every "\n\r" pair becomes one "\n".
std::string DisplayText(const std::string& text);

// A question with the buttons Save, Don't Save and Cancel (Escape: Cancel),
// as asked before a window with unsaved changes closes.
enum class SaveAnswer { save, discard, cancel };
SaveAnswer AskToSave(QWidget* owner, const std::string& text, const std::string& caption);

struct RecordedMessage {
  std::string text;
  std::string caption;
  MessageIcon icon = MessageIcon::information;
  bool hadOwner = false;
};

class MessageRecorder : public ScopedOverride<MessageRecorder> {
 public:
  const std::vector<RecordedMessage>& Messages() const { return m_messages; }
  void Clear() { m_messages.clear(); }
  void Record(RecordedMessage message) { m_messages.push_back(std::move(message)); }
  // The answer a question gets while recorded (Cancel unless told: nothing is lost).
  SaveAnswer Answer() const { return m_answer; }
  void SetAnswer(SaveAnswer answer) { m_answer = answer; }

 private:
  std::vector<RecordedMessage> m_messages;
  SaveAnswer m_answer = SaveAnswer::cancel;
};
