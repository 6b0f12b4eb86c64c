#pragma once
// Opening documents with the desktop's programs, without waiting for them.
// The path reaches the program unchanged. Tests install a DocumentOpenerOverride
// (which a section's page reaches as its address).
#include <functional>
#include <string>

#include "platform/ScopedOverride.h"

enum class DocumentKind {
  webPage,   // opened by the desktop's web browser
  document,  // opened by the program registered for its type
};

// Hears, later and on the UI thread, that no program could open the
// document; reason says why in a few words.
using DocumentFailure = std::function<void(const std::string& reason)>;

// The desktop's opener (xdg-open) runs as a process of its own. When it
// cannot be started or reports that it found no program for the document,
// failed is called; a viewer that starts is the desktop's business.
void OpenDocument(const std::string& path, DocumentKind kind, DocumentFailure failed = {});

// A web page opened at one of its sections (<a name="section">): the
// browser is handed the page's file:// address with the section as its
// fragment, which DocumentSectionAddress makes. An opener that drops the
// fragment (xdg-open without a desktop of its own) shows the page's top.
void OpenDocumentSection(const std::string& path, const std::string& section, DocumentFailure failed = {});
std::string DocumentSectionAddress(const std::string& path, const std::string& section);

class DocumentOpenerOverride : public ScopedOverride<DocumentOpenerOverride> {
 public:
  using Opener = std::function<void(const std::string& path, DocumentKind kind, const DocumentFailure& failed)>;
  explicit DocumentOpenerOverride(Opener opener) : m_opener(std::move(opener)) {}
  void Open(const std::string& path, DocumentKind kind, const DocumentFailure& failed) {
    m_opener(path, kind, failed);
  }

 private:
  Opener m_opener;
};
