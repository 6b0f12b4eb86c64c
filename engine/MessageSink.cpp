/*
 * Supplies one shared fallback sink that prints to standard error and flushes after each message,
 * so the text appears at once.
 */
#include "engine/MessageSink.h"

#include <cstdio>

namespace {

class StandardErrorSink final : public MessageSink {
 public:
  void ShowMessage(const std::string& text, const std::string& caption, MessageIcon) override {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
  }
};

}  // namespace

MessageSink& DefaultMessageSink() {
  static StandardErrorSink sink;
  return sink;
}
