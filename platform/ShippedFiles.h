#pragma once
// Where the program finds the files it ships, the manual and the example
// parameter files, looked up at the moment of use in this order:
//   documentation: ./documentation of the working folder,
//                  <program folder>/../share/zova/documentation (installed),
//                  <program folder>/../documentation (the build tree, where
//                  bin/ lies beside documentation/);
//   examples:      ./examples of the working folder,
//                  <program folder>/../share/zova/examples (installed),
//                  <program folder>/../share/doc/zova/examples (as the
//                  package installs them with its documentation),
//                  <program folder>/../examples (the build tree, whose
//                  examples/ links to the source tree's).
// Tests set the program folder and the source examples with a
// ShippedFilesOverride.
#include <optional>
#include <string>
#include <vector>
#include <utility>

#include "platform/ScopedOverride.h"

std::vector<std::string> DocumentationFolders();
std::vector<std::string> ExamplesFolders();

// The first folder that holds name as a file, as the full path; nullopt when
// none does.
std::optional<std::string> FindInFolders(const std::vector<std::string>& folders, const std::string& name);

// The first copy of a document in folders that is whole: an HTML page is
// whole when every picture it names beside it (src="pictures/x.png") is
// there. A copy without its pictures (the source copy of a checkout, whose
// pictures the build makes elsewhere) is passed over for a whole one further
// on, and taken only when no folder holds a whole one.
std::optional<std::string> FindDocument(const std::vector<std::string>& folders, const std::string& name);

// A parameter file named as the manual names the examples
// ("examples/fundamental-soliton.zov"), found in the examples folders;
// nullopt for any other name or when no folder holds it.
std::optional<std::string> FindExample(const std::string& name);

class ShippedFilesOverride : public ScopedOverride<ShippedFilesOverride> {
 public:
  ShippedFilesOverride(std::string programFolder, std::string sourceExamples)
      : m_programFolder(std::move(programFolder)), m_sourceExamples(std::move(sourceExamples)) {}
  const std::string& ProgramFolder() const { return m_programFolder; }
  const std::string& SourceExamples() const { return m_sourceExamples; }

 private:
  std::string m_programFolder;
  std::string m_sourceExamples;
};
