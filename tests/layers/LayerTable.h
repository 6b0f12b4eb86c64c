#pragma once
// The layer table of README.md ("## Layout": folder | what lives there | may
// use) and the check of the tree's include lines against it.
//
// A row names its folders in backticks (`engine/`) in the first column; the
// third names, in backticks, the folders they may include from, and in plain
// words the libraries (Qt, toml++, HDF5); "everything" allows all. A folder
// may always include its own headers.
#include <filesystem>
#include <istream>
#include <map>
#include <set>
#include <string>
#include <vector>

struct LayerRow {
  std::set<std::string> folders;    // may include "folder/..."
  std::set<std::string> libraries;  // "Qt", "toml++", "HDF5"
  bool everything = false;
};

struct LayerTable {
  std::map<std::string, LayerRow> rows;  // by folder name, without the slash
  std::string error;                     // why the table could not be read; empty when it was
};

LayerTable ReadLayerTable(std::istream& readme);

// Every include line of the tree below root that its folder's row forbids,
// and every top-level folder holding C++ sources without a row, as
// "path:line: text" (paths relative to root). Build trees (a folder holding
// CMakeCache.txt) and hidden folders are not read.
std::vector<std::string> ForbiddenIncludes(const std::filesystem::path& root, const LayerTable& table);

// Every link of a layer target that its folder's row forbids, as
// "target: links other (why)". targets holds a line per layer target,
// "folder<TAB>target<TAB>link;link;...", as the build writes it
// (layers/targets.txt): links to other layer targets, and to libraries the
// table names (Qt6::..., toml++, HDF5), are checked; others are not.
std::vector<std::string> ForbiddenLinks(std::istream& targets, const LayerTable& table);
