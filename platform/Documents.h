#pragma once
// Opening documents with the desktop's programs, without waiting for them.
// The path reaches the program unchanged. Tests install a DocumentOpenerOverride.
#include <functional>
#include <string>

#include "platform/ScopedOverride.h"

enum class DocumentKind {
  webPage,   // opened by the desktop's web browser
  document,  // opened by the program registered for its type
};

void OpenDocument(const std::string& path, DocumentKind kind);

class DocumentOpenerOverride : public ScopedOverride<DocumentOpenerOverride> {
 public:
  using Opener = std::function<void(const std::string& path, DocumentKind kind)>;
  explicit DocumentOpenerOverride(Opener opener) : m_opener(std::move(opener)) {}
  void Open(const std::string& path, DocumentKind kind) { m_opener(path, kind); }

 private:
  Opener m_opener;
};
