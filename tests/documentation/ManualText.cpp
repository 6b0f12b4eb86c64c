/*
 * Locates the manual's files and turns the HTML source into a ManualText in a single forward pass
 * of an XML stream reader. Start tags open collectors for cells, code, captions and <pre> blocks,
 * character data goes to each collector that is open, and end tags store the result. The running
 * text is gathered alongside and collapsed once at the end. A file that cannot be opened or parsed
 * is reported in parseError, so callers should check that before relying on the rest.
 */
#include "tests/documentation/ManualText.h"

#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>
#include <cstdlib>

std::string ManualPath(const char* fileName) {
  // The environment names the source tree when ctest runs the suite; the build's
  // own record of it serves when the suite is started by hand.
  const char* root = std::getenv("ZOVA_SOURCE_DIR");
  // An empty variable counts as unset; otherwise the path would start at the file system's root.
  return std::string(root && *root ? root : ZOVA_SOURCE_ROOT) + "/documentation/" + fileName;
}

std::string BuiltManualPath(const std::string& fileName) { return std::string(ZOVA_MANUAL_BUILD_DIR) + "/" + fileName; }

// Remembers a blank and writes it only before the next other character, so blanks at both ends
// vanish: " a \n b " becomes "a b". Only these four characters count; a no-break space is kept.
std::string CollapseWhiteSpace(const std::string& text) {
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

ManualText ReadManual() {
  ManualText manual;
  QFile file(QString::fromStdString(ManualPath("information.html")));
  if (!file.open(QIODevice::ReadOnly)) {
    manual.parseError = "cannot open " + ManualPath("information.html");
    return manual;
  }
  QXmlStreamReader xml(&file);
  std::string raw;
  int preDepth = 0;
  std::string preText;
  std::string cell, codeText, captionText;
  bool inCell = false, inCode = false, inFigure = false, inCaption = false;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      const QString name = xml.name().toString();
      const QXmlStreamAttributes attributes = xml.attributes();
      // Counts nesting so that only the outermost <pre> starts a new block and only its end stores
      // it.
      if (name == QLatin1String("pre") && preDepth++ == 0) preText.clear();
      if (name == QLatin1String("br")) raw += '\n';
      if (name == QLatin1String("table")) manual.tables.emplace_back();
      // Rows go to the table opened last, and cells to that table's last row.
      if (name == QLatin1String("tr") && !manual.tables.empty()) manual.tables.back().emplace_back();
      if (name == QLatin1String("td") || name == QLatin1String("th")) inCell = true, cell.clear();
      if (name == QLatin1String("code")) inCode = true, codeText.clear();
      if (name == QLatin1String("figure")) inFigure = true, manual.figures.emplace_back();
      if (name == QLatin1String("figcaption")) inCaption = true, captionText.clear();
      // A picture the build makes beside the manual is part of it; anything
      // else with a source would load from elsewhere.
      const std::string source = attributes.value(QLatin1String("src")).toString().toStdString();
      // rfind with position 0 tests for a prefix. "pictures/plot-window.png" passes;
      // "pictures/../a.png" or a source with a colon does not, and lands in external below.
      const bool ownPicture = name == QLatin1String("img") && source.rfind("pictures/", 0) == 0 &&
                              source.find("..") == std::string::npos && source.find(':') == std::string::npos;
      if (ownPicture) (inFigure ? manual.figures.back().images : manual.looseImages).push_back(source);
      // Taken from any element, not just <a>; an id attribute does not make an anchor here.
      if (attributes.hasAttribute(QLatin1String("name")))
        manual.anchors.push_back(attributes.value(QLatin1String("name")).toString().toStdString());
      if (attributes.hasAttribute(QLatin1String("href")))
        manual.links.push_back(attributes.value(QLatin1String("href")).toString().toStdString());
      if (name == QLatin1String("script") || name == QLatin1String("link") || name == QLatin1String("iframe") ||
          name == QLatin1String("object") || (attributes.hasAttribute(QLatin1String("src")) && !ownPicture))
        manual.external.push_back(name.toStdString());
    } else if (xml.isEndElement()) {
      if (xml.name() == QLatin1String("pre") && --preDepth == 0) manual.pre.push_back(preText);
      if ((xml.name() == QLatin1String("td") || xml.name() == QLatin1String("th")) && inCell) {
        inCell = false;
        if (!manual.tables.empty() && !manual.tables.back().empty())
          manual.tables.back().back().push_back(CollapseWhiteSpace(cell));
      }
      // Stored as written, without collapsing, so a phrase wrapped over two lines keeps its line
      // break.
      if (xml.name() == QLatin1String("code")) inCode = false, manual.code.push_back(codeText);
      if (xml.name() == QLatin1String("figure")) inFigure = false;
      if (xml.name() == QLatin1String("figcaption") && inCaption && inFigure)
        inCaption = false, manual.figures.back().caption = CollapseWhiteSpace(captionText);
      // Inline elements (b, code, a, sub) run on with their text; blocks end a phrase.
      static const QStringList kBlocks{"p", "td", "th", "li", "pre", "h1", "h2", "h3", "tr", "title", "figcaption"};
      // Keeps neighbouring blocks apart: cells "a" and "b" read "a b" in the text, not "ab".
      if (kBlocks.contains(xml.name().toString())) raw += '\n';
    } else if (xml.isCharacters()) {
      // The reader may deliver one run of text in several pieces, so each is appended, never
      // assigned. Text can belong to several collectors at once, such as <code> inside a cell.
      const std::string chunk = xml.text().toString().toStdString();
      raw += chunk;
      if (preDepth > 0) preText += chunk;
      if (inCell) cell += chunk;
      if (inCode) codeText += chunk;
      if (inCaption) captionText += chunk;
    }
  }
  // An error also ends the loop, so what was read before it stays in the result next to the
  // message.
  if (xml.hasError())
    manual.parseError = "line " + std::to_string(xml.lineNumber()) + ": " + xml.errorString().toStdString();
  manual.text = CollapseWhiteSpace(raw);
  return manual;
}
