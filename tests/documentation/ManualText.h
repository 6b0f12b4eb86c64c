#pragma once
// The user manual as the tests read it: parsed as XHTML, its running text with
// white space collapsed (so that quotes may wrap across source lines), and
// the contents of its <pre> blocks as they stand.
#include <string>
#include <vector>

struct ManualText {
  std::string parseError;            // empty when the file is well-formed XHTML
  std::string text;                  // all character data, runs of white space made one blank
  std::vector<std::string> pre;      // each <pre> block verbatim
  std::vector<std::string> anchors;  // values of name= attributes
  std::vector<std::string> links;    // values of href= attributes
  std::vector<std::string> external; // elements or attributes that would load something
  std::vector<std::string> code;     // each <code> phrase
  // Every table as rows of cell texts (white space collapsed).
  std::vector<std::vector<std::vector<std::string>>> tables;
  // Every <figure>: the src of each of its images and its caption's text.
  struct Figure {
    std::vector<std::string> images;
    std::string caption;
  };
  std::vector<Figure> figures;
  std::vector<std::string> looseImages;  // <img> outside any <figure>
};

std::string ManualPath(const char* fileName);  // documentation/<fileName> in the source tree
std::string BuiltManualPath(const std::string& fileName);  // <build>/documentation/<fileName>
ManualText ReadManual();
std::string CollapseWhiteSpace(const std::string& text);
