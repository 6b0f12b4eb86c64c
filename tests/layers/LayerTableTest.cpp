// The tree holds the layer table of README.md: no include line crosses a
// layer the table does not allow, and every folder of sources has a row.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/layers/LayerTable.h"
#include "tests/support/UniqueFolder.h"

namespace fs = std::filesystem;

namespace {

// The stream is a temporary, so the file is flushed and closed when the statement ends, before a
// check reads it.
void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// A README that cannot be opened reads as empty, which ReadLayerTable reports as an error, so the
// first assertion catches that too.
TEST(LayerTable, EveryIncludeOfTheTreeIsAnArrowTheReadmeAllows) {
  std::ifstream readme(fs::path(ZOVA_SOURCE_DIR) / "README.md");
  const LayerTable table = ReadLayerTable(readme);
  ASSERT_EQ(table.error, "");
  // The engine sees no window system and no layer but the shared plain types.
  ASSERT_EQ(table.rows.count("engine"), 1u);
  // Compares the whole set, so granting the engine one more folder fails here even if no include
  // uses it yet.
  EXPECT_EQ(table.rows.at("engine").folders, std::set<std::string>{"common"});
  EXPECT_TRUE(table.rows.at("engine").libraries.empty());
  // The run layer sits between the front ends and the numerics: neither it,
  // nor what it uses of the solver window's values, nor zova-run uses the
  // windows' folder; the windows reach the engine's run through it.
  for (const char* below : {"parameters", "run", "cli"}) {
    // Asserted first because at() would throw for a missing row.
    ASSERT_EQ(table.rows.count(below), 1u) << below;
    EXPECT_EQ(table.rows.at(below).folders.count("solver"), 0u) << below << "/ uses solver/";
  }
  EXPECT_EQ(table.rows.at("solver").folders.count("run"), 1u);

  const std::vector<std::string> forbidden = ForbiddenIncludes(ZOVA_SOURCE_DIR, table);
  std::string listed;
  for (const std::string& line : forbidden) listed += line + "\n";
  EXPECT_TRUE(forbidden.empty()) << "includes the Layout table of README.md forbids:\n" << listed;
}

TEST(LayerTable, EveryLayerTargetLinksOnlyWhatItsRowAllows) {
  std::ifstream readme(fs::path(ZOVA_SOURCE_DIR) / "README.md");
  const LayerTable table = ReadLayerTable(readme);
  std::ifstream targets(ZOVA_LAYER_TARGETS);
  // Without this an unreadable list would yield no findings and look like a pass.
  ASSERT_TRUE(targets.is_open()) << ZOVA_LAYER_TARGETS;
  // Copied whole because the text is used twice: str() searches it without moving the read
  // position, and ForbiddenLinks then reads it from the start.
  std::stringstream text;
  text << targets.rdbuf();
  EXPECT_NE(text.str().find("engine\tzova_engine\t"), std::string::npos) << "the build lists its layer targets";
  EXPECT_THAT(ForbiddenLinks(text, table), testing::IsEmpty());
}

TEST(LayerTable, ForbiddenLinksAreNamedByTarget) {
  std::istringstream readme(
      "## Layout\n| folder | what | may use |\n|---|---|---|\n"
      "| `engine/` | numbers | nothing |\n| `platform/` | windows | `engine/`, Qt |\n");
  const LayerTable table = ReadLayerTable(readme);
  // Covers the links that must stay silent as well: zova_engine_fft shares its folder with the
  // target linking it and is listed after it, and pthread is neither a layer target nor a library
  // of the table.
  std::istringstream targets(
      "engine\tzova_engine\tzova_engine_fft;Qt6::Core;pthread\n"
      "engine\tzova_engine_fft\t\n"
      "platform\tzova_platform\tzova_engine;Qt6::Widgets;hdf5::hdf5\n"
      "stray\tzova_stray\t\n");
  EXPECT_THAT(ForbiddenLinks(targets, table),
              testing::ElementsAre("zova_engine: links Qt6::Core (engine/ may not use Qt)",
                                   "zova_platform: links hdf5::hdf5 (platform/ may not use HDF5)",
                                   "zova_stray: its folder stray/ has no row in the layer table"));
}

TEST(LayerTable, ForbiddenArrowsAreNamedByFileAndLine) {
  const fs::path root = MakeUniqueFolder("layer-table");
  // The stray/ row stands under the next heading, so it must not count. The prose in the third
  // column names no library for the engine, and "Qt 6 (Core, Gui)" must still grant Qt.
  std::istringstream readme(
      "# X\n\n## Layout\n\n"
      "| folder | what lives there | may use |\n"
      "|---|---|---|\n"
      "| `engine/` | numbers | the C++ standard library |\n"
      "| `platform/` | windows | `engine/`, Qt 6 (Core, Gui) |\n"
      "| `tests/` | suites | everything |\n"
      "\n## Next\n| `stray/` | not a row of the table | everything |\n");
  const LayerTable table = ReadLayerTable(readme);
  ASSERT_EQ(table.error, "");
  Write(root / "engine/Step.cpp",
        "#include \"engine/Step.h\"\n"
        "#include <vector>\n"
        "  #  include \"platform/Canvas.h\"\n"
        "// #include \"platform/Commented.h\"\n"
        "#include <QString>\n"
        "#include \"../platform/Canvas.h\"\n"
        "#include \"engine/../platform/Canvas.h\"\n");
  Write(root / "engine/Step.h", "#pragma once\n");
  Write(root / "platform/Box.h", "#include \"engine/Step.h\"\n#include <QWidget>\n#include \"tests/Helper.h\"\n");
  // The row allows everything, so the first two includes pass, yet the climbing and the rooted
  // path are refused here as well.
  Write(root / "tests/engine/StepTest.cpp",
        "#include \"platform/Box.h\"\n#include <QTest>\n#include \"../../engine/Step.h\"\n#include \"/usr/include/x.h\"\n");
  Write(root / "stray/Loose.cpp", "int main() {}\n");
  // A folder with no row and no C++ source, which must not be reported.
  Write(root / "examples/run.zov", "1024\n");
  // The cache file alone marks build/ as a build tree; otherwise it would be reported for its
  // missing row.
  Write(root / "build/CMakeCache.txt", "");
  Write(root / "build/moc/moc_Box.cpp", "#include <QObject>\n#include \"platform/../engine/Step.h\"\n");

  // ElementsAre also fixes the order: folders by name, then files, then lines. Each entry quotes
  // the source line unchanged, so the third line keeps its two leading blanks after the separating
  // one.
  EXPECT_THAT(ForbiddenIncludes(root, table),
              testing::ElementsAre("engine/Step.cpp:3:   #  include \"platform/Canvas.h\"  (engine/ may not use platform/)",
                                   "engine/Step.cpp:5: #include <QString>  (engine/ may not use Qt)",
                                   "engine/Step.cpp:6: #include \"../platform/Canvas.h\"  (an include path climbs with ..)",
                                   "engine/Step.cpp:7: #include \"engine/../platform/Canvas.h\"  (an include path climbs with ..)",
                                   "platform/Box.h:3: #include \"tests/Helper.h\"  (platform/ may not use tests/)",
                                   "stray/: holds C++ sources but has no row in the layer table",
                                   "tests/engine/StepTest.cpp:3: #include \"../../engine/Step.h\"  (an include path climbs with ..)",
                                   "tests/engine/StepTest.cpp:4: #include \"/usr/include/x.h\"  (an include path starts at the root)"));
  // The check above is an EXPECT, which does not return on failure, so the folder is removed
  // either way.
  fs::remove_all(root);
}

// The first text has no Layout heading and so gives no rows. The second has one, but its engine
// row splits into two cells where three are required.
TEST(LayerTable, AReadmeWithoutTheTableIsAnErrorNotAnEmptyRuleSet) {
  for (const char* text : {"# X\n\nno table\n", "## Layout\n\n| folder | what |\n|---|---|\n| `engine/` | numbers |\n"}) {
    std::istringstream readme(text);
    EXPECT_NE(ReadLayerTable(readme).error, "") << text;
  }
}

}  // namespace
