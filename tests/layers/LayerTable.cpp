/*
 * Turns the README's Markdown table into one LayerRow per folder, then holds include lines and
 * link lists against those rows. ReadLayerTable has to run first; both checks take its result by
 * const reference, look a folder's row up by name and return their findings as text, an empty list
 * meaning nothing was forbidden. Neither check looks at the table's error, so a caller tests that
 * beforehand. The names in kLibraries tie the parts together: the parser, the include check and
 * LibraryOfLink must spell a library alike, or a permission in the table would not be found.
 */
#include "tests/layers/LayerTable.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The libraries the table can name, and how an include of each begins.
struct Library {
  const char* name;
  // Takes the text between the quotes or angle brackets, without them.
  bool (*matches)(const std::string& header);
};
// Qt headers are told by a Q followed by a capital or a t: QString and QtCore/qglobal.h match,
// Queue.h does not. The cast is needed because isupper is undefined for negative char values.
const Library kLibraries[] = {
    {"Qt", [](const std::string& h) { return h.size() > 1 && h[0] == 'Q' && (std::isupper(static_cast<unsigned char>(h[1])) || h[1] == 't'); }},
    {"toml++", [](const std::string& h) { return h.rfind("toml++/", 0) == 0 || h == "toml.hpp"; }},
    {"HDF5", [](const std::string& h) { return h.rfind("H5", 0) == 0 || h.rfind("hdf5", 0) == 0; }},
};

// Drops everything up to the first bar, so "| a | b | c |" gives exactly three cells, " a ", " b "
// and " c ": the closing bar adds no empty fourth. Blanks around the text stay.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::stringstream in(line.substr(line.find('|') + 1));
  std::string cell;
  while (std::getline(in, cell, '|')) cells.push_back(cell);
  return cells;
}

// The folders a cell names in backticks: `engine/` -> engine.
std::set<std::string> FoldersIn(const std::string& cell) {
  std::set<std::string> folders;
  // The slash must stand right before the closing backtick, so a nested path such as `a/b/` or a
  // file name yields no folder.
  static const std::regex folder("`([a-z][a-z0-9_]*)/`");
  for (std::sregex_iterator it(cell.begin(), cell.end(), folder), end; it != end; ++it) folders.insert((*it)[1]);
  return folders;
}

// The plain words of a cell, backticked names left out.
std::set<std::string> WordsIn(std::string cell) {
  // Each backticked name becomes a blank rather than nothing, which keeps the words on either side
  // of it apart.
  cell = std::regex_replace(cell, std::regex("`[^`]*`"), " ");
  std::set<std::string> words;
  // The plus sign belongs to a word so that toml++ comes out whole and equals its name in
  // kLibraries.
  static const std::regex word("[A-Za-z0-9+]+");
  for (std::sregex_iterator it(cell.begin(), cell.end(), word), end; it != end; ++it) words.insert(it->str());
  return words;
}

bool IsSource(const fs::path& path) {
  static const std::set<std::string> kinds{".h", ".hpp", ".cpp", ".cc", ".cxx"};
  return kinds.count(path.extension().string()) > 0;
}

bool IsSkipped(const fs::path& folder) {
  const std::string name = folder.filename().string();
  return name.empty() || name[0] == '.' || fs::exists(folder / "CMakeCache.txt");
}

// The C++ sources below folder, build trees and hidden folders left out.
std::vector<fs::path> SourcesBelow(const fs::path& folder) {
  std::vector<fs::path> sources;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_directory() && IsSkipped(it->path())) {
      // Keeps the iterator from entering this folder on its next step; the walk goes on with its
      // siblings.
      it.disable_recursion_pending();
    } else if (it->is_regular_file() && IsSource(it->path())) {
      sources.push_back(it->path());
    }
  }
  // Directory order is unspecified, so sorting is what keeps the report the same from run to run.
  std::sort(sources.begin(), sources.end());
  return sources;
}

// Why row forbids the include of header ("engine/Complex.h" or <QString>) from
// folder, or empty when it allows it.
std::string Forbidden(const std::string& folder, const LayerRow& row, const LayerTable& table,
                      const std::string& header) {
  // A path that climbs ("../solver/X.h", "engine/../solver/X.h") or starts at
  // the root names a layer the check cannot see: refused in every folder.
  if (!header.empty() && header[0] == '/') return "an include path starts at the root";
  for (const fs::path& part : fs::path(header)) {
    if (part == "..") return "an include path climbs with ..";
  }
  // Comes after the path checks on purpose: "everything" lifts the limits on layers and libraries,
  // not the ban on climbing or rooted paths.
  if (row.everything) return {};
  const std::size_t slash = header.find('/');
  // The first path component counts as a layer only when it has a row. For "engine/Complex.h" that
  // is engine; something like <sys/types.h> falls through to the library test.
  if (slash != std::string::npos && table.rows.count(header.substr(0, slash)) > 0) {
    const std::string used = header.substr(0, slash);
    if (used == folder || row.folders.count(used) > 0) return {};
    return folder + "/ may not use " + used + "/";
  }
  // A header that no library claims, such as <vector>, ends up allowed.
  for (const Library& library : kLibraries) {
    if (library.matches(header) && row.libraries.count(library.name) == 0) {
      return folder + "/ may not use " + library.name;
    }
  }
  return {};
}

}  // namespace

// The library a link names, or nullptr for one the table does not know.
const char* LibraryOfLink(std::string link) {
  if (link.rfind("Qt6::", 0) == 0 || link.rfind("Qt::", 0) == 0) return "Qt";
  std::transform(link.begin(), link.end(), link.begin(), [](unsigned char c) { return std::tolower(c); });
  if (link.find("toml") != std::string::npos) return "toml++";
  if (link.find("hdf5") != std::string::npos) return "HDF5";
  return nullptr;
}

// Empty text gives no parts and a trailing separator adds none, so "engine<TAB>name<TAB>" splits
// into two fields; empty parts in between are kept.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

LayerTable ReadLayerTable(std::istream& readme) {
  LayerTable table;
  std::string line;
  bool inLayout = false, inTable = false;
  while (std::getline(readme, line)) {
    if (line.rfind("## ", 0) == 0) {
      if (inLayout) break;
      inLayout = line == "## Layout";
      continue;
    }
    if (!inLayout) continue;
    // Prose before the table is skipped, but the first line without a leading bar after it ends
    // the reading.
    if (line.rfind("|", 0) != 0) {
      if (inTable) break;
      continue;
    }
    const std::vector<std::string> cells = Cells(line);
    const bool header = !inTable;
    inTable = true;
    if (header || line.find("---") != std::string::npos) continue;
    // Needed before cells[2] is read. Rows parsed so far stay in the table, so the error alone
    // tells that it is incomplete.
    if (cells.size() < 3) {
      table.error = "a row of the Layout table has fewer than three columns: " + line;
      return table;
    }
    LayerRow row;
    row.folders = FoldersIn(cells[2]);
    const std::set<std::string> words = WordsIn(cells[2]);
    row.everything = words.count("everything") > 0;
    for (const Library& library : kLibraries) {
      if (words.count(library.name) > 0) row.libraries.insert(library.name);
    }
    // Folders sharing a first cell each get their own copy of the row; a folder named again later
    // takes the later row.
    for (const std::string& folder : FoldersIn(cells[0])) table.rows[folder] = row;
  }
  if (table.rows.empty()) table.error = "no \"## Layout\" table with folder rows";
  return table;
}

std::vector<std::string> ForbiddenIncludes(const fs::path& root, const LayerTable& table) {
  std::vector<std::string> found;
  // Anchored at the line start, with blanks allowed around the hash, so "  #  include" is seen
  // while an include behind // is not.
  static const std::regex include(R"(^\s*#\s*include\s*["<]([^">]+)[">])");
  std::vector<fs::path> folders;
  for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
    if (entry.is_directory() && !IsSkipped(entry.path())) folders.push_back(entry.path());
  }
  std::sort(folders.begin(), folders.end());
  for (const fs::path& folder : folders) {
    const std::string name = folder.filename().string();
    const std::vector<fs::path> sources = SourcesBelow(folder);
    const auto row = table.rows.find(name);
    // Reported once for the whole folder, since there is no row to judge its single includes by. A
    // folder without C++ sources needs none.
    if (row == table.rows.end()) {
      if (!sources.empty()) found.push_back(name + "/: holds C++ sources but has no row in the layer table");
      continue;
    }
    for (const fs::path& source : sources) {
      std::ifstream in(source);
      std::string line;
      for (long number = 1; std::getline(in, line); ++number) {
        std::smatch match;
        if (!std::regex_search(line, match, include)) continue;
        const std::string why = Forbidden(name, row->second, table, match[1]);
        if (!why.empty()) {
          found.push_back(fs::relative(source, root).string() + ":" + std::to_string(number) + ": " + line + "  (" +
                          why + ")");
        }
      }
    }
  }
  return found;
}

std::vector<std::string> ForbiddenLinks(std::istream& targets, const LayerTable& table) {
  struct Target {
    std::string folder, name;
    std::vector<std::string> links;
  };
  std::vector<Target> all;
  std::map<std::string, std::string> folderOf;
  std::string line;
  while (std::getline(targets, line)) {
    const std::vector<std::string> fields = Split(line, '\t');
    if (fields.size() < 2) continue;
    all.push_back({fields[0], fields[1], fields.size() > 2 ? Split(fields[2], ';') : std::vector<std::string>{}});
    // This map must be complete before any link is judged, because a target may link one listed
    // further down; hence the two passes.
    folderOf[fields[1]] = fields[0];
  }
  std::vector<std::string> found;
  for (const Target& target : all) {
    const auto row = table.rows.find(target.folder);
    if (row == table.rows.end()) {
      found.push_back(target.name + ": its folder " + target.folder + "/ has no row in the layer table");
      continue;
    }
    if (row->second.everything) continue;
    for (const std::string& link : target.links) {
      const auto layer = folderOf.find(link);
      // Layer targets are looked up before libraries, so a target of the tree whose name happens
      // to contain "toml" or "hdf5" is judged by its folder.
      if (layer != folderOf.end()) {
        if (layer->second != target.folder && row->second.folders.count(layer->second) == 0) {
          found.push_back(target.name + ": links " + link + " (" + target.folder + "/ may not use " + layer->second + "/)");
        }
      } else if (const char* library = LibraryOfLink(link); library && row->second.libraries.count(library) == 0) {
        found.push_back(target.name + ": links " + link + " (" + target.folder + "/ may not use " + library + ")");
      }
    }
  }
  return found;
}
