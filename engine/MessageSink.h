#pragma once
// How the engine reports a failure that the user must see. The engine has no
// window system; whoever drives a run hands it a sink. The desktop program
// shows a modal box and returns once it is dismissed (which blocks the run,
// as the user expects); the headless runner prints the text.
#include <string>

#include "common/MessageIcon.h"

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // Returns after the user has seen the message. Texts are kept exactly as
  // written, including "\n\r" line pairs; the display decides how to show them.
  virtual void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) = 0;
};

// The sink used when none is given: writes "caption: text" to standard error.
MessageSink& DefaultMessageSink();
