// The manual's words about menus against the menus the windows build from
// their templates: every "Menu / Item" it names exists, every item is named,
// the plot window's menu table lists the plot menu as it is, and the keys it
// gives for menu items are the ones the menus show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <set>

#include "res/ResourceIds.h"
#include "res/Templates.h"
#include "tests/documentation/ManualText.h"

namespace {

const ManualText& Manual() {
  static const ManualText manual = ReadManual();
  return manual;
}

// A menu text as the user reads it: "&" marks the mnemonic ("&&" is an "&"),
// and a tab separates the shortcut the item shows.
std::string Shown(const char* text) {
  std::string shown;
  for (const char* c = text; *c && *c != '\t'; ++c) {
    if (*c == '&' && c[1] == '&') shown += *++c;
    else if (*c != '&') shown += *c;
  }
  return shown;
}

std::string Shortcut(const char* text) {
  const char* tab = std::strchr(text, '\t');
  return tab ? std::string(tab + 1) : std::string();
}

struct Item {
  std::string popup, item, shortcut;
};

std::vector<Item> MenuItems(int menuId) {
  std::vector<Item> items;
  const res::MenuTemplate* menu = res::FindMenuTemplate(menuId);
  if (!menu) return items;
  for (const res::PopupTemplate& popup : menu->popups)
    for (const res::MenuItemTemplate& item : popup.items)
      if (item.text) items.push_back({Shown(popup.title), Shown(item.text), Shortcut(item.text)});
  return items;
}

// Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on
// "literal" + std::string.
std::string InQuotes(const std::string& text) {
  std::string quoted(1, '"');
  quoted.append(text).push_back('"');
  return quoted;
}

bool Quotes(const std::string& text) { return Manual().text.find(InQuotes(text)) != std::string::npos; }

}  // namespace

TEST(ManualMenus, EveryMenuPathItNamesExistsAndEveryItemIsNamed) {
  std::vector<Item> all = MenuItems(res::kMenuSolver);
  const std::vector<Item> plotter = MenuItems(res::kMenuPlotter), model = MenuItems(res::kMenuModel);
  ASSERT_FALSE(all.empty());
  ASSERT_FALSE(plotter.empty());
  ASSERT_FALSE(model.empty());
  all.insert(all.end(), plotter.begin(), plotter.end());
  all.insert(all.end(), model.begin(), model.end());

  std::set<std::string> titles, paths;
  for (const Item& item : all) titles.insert(item.popup), paths.insert(item.popup + " / " + item.item);
  // "Title / Item", quoted or not, wherever the title is one of a menu's.
  const std::regex path("([A-Z][A-Za-z]*) / ([A-Z][A-Za-z ()]*[A-Za-z)])");
  const std::string& text = Manual().text;
  int named = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), path); it != std::sregex_iterator(); ++it) {
    if (!titles.count((*it)[1].str())) continue;
    ++named;
    // The item may run on into the sentence: it must begin with a real item.
    const std::string found = (*it)[0].str();
    const bool exists = std::any_of(paths.begin(), paths.end(), [&](const std::string& p) {
      return found.compare(0, p.size(), p) == 0 && (found.size() == p.size() || found[p.size()] == ' ');
    });
    EXPECT_TRUE(exists) << "the manual names \"" << found << "\", which no menu holds";
  }
  EXPECT_GT(named, 5);
  for (const Item& item : all) EXPECT_TRUE(Quotes(item.item)) << "the manual never names " << item.popup << " / " << item.item;
}

TEST(ManualMenus, TheSolverWindowsMenusAreNamedInTheirOrder) {
  const res::MenuTemplate* menu = res::FindMenuTemplate(res::kMenuSolver);
  ASSERT_NE(menu, nullptr);
  std::vector<std::string> titles;
  for (const res::PopupTemplate& popup : menu->popups) titles.push_back(InQuotes(Shown(popup.title)));
  std::string list = "the menus ";
  for (size_t i = 0; i < titles.size(); ++i)
    list += (i == 0 ? "" : i + 1 == titles.size() ? " and " : ", ") + titles[i];
  EXPECT_NE(Manual().text.find(list), std::string::npos) << "no \"" << list << "\"";
}

TEST(ManualMenus, ThePlotWindowsMenuTableIsThePlotMenu) {
  const auto& tables = Manual().tables;
  const auto table = std::find_if(tables.begin(), tables.end(), [](const auto& rows) {
    return !rows.empty() && rows[0] == std::vector<std::string>{"Menu", "Item", "Effect"};
  });
  ASSERT_NE(table, tables.end());
  // A row of three cells opens a menu (its first cell spans the rows that
  // follow with two).
  std::vector<Item> listed;
  std::string popup;
  for (size_t row = 1; row < table->size(); ++row) {
    const auto& cells = (*table)[row];
    ASSERT_GE(cells.size(), 2u);
    if (cells.size() >= 3) popup = cells[0];
    listed.push_back({popup, cells[cells.size() - 2], ""});
  }
  const std::vector<Item> menu = MenuItems(res::kMenuPlotter);
  ASSERT_EQ(listed.size(), menu.size());
  for (size_t i = 0; i < menu.size(); ++i) {
    EXPECT_EQ(listed[i].popup, InQuotes(menu[i].popup)) << i;
    EXPECT_EQ(listed[i].item, InQuotes(menu[i].item)) << i;
  }
}

TEST(ManualMenus, TheKeysItGivesForMenuItemsAreTheMenusOwn) {
  // The shortcut table: window, keys, effect (a quoted item where the keys
  // stand for one).
  const auto& tables = Manual().tables;
  const auto table = std::find_if(tables.begin(), tables.end(), [](const auto& rows) {
    return !rows.empty() && rows[0] == std::vector<std::string>{"Window", "Keys", "Effect"};
  });
  ASSERT_NE(table, tables.end());
  std::vector<Item> items = MenuItems(res::kMenuSolver);
  const std::vector<Item> plotter = MenuItems(res::kMenuPlotter), model = MenuItems(res::kMenuModel);
  items.insert(items.end(), plotter.begin(), plotter.end());
  items.insert(items.end(), model.begin(), model.end());
  for (const Item& item : items) {
    if (item.shortcut.empty()) continue;
    const bool listed = std::any_of(table->begin(), table->end(), [&](const std::vector<std::string>& cells) {
      return cells.size() >= 2 && cells[cells.size() - 2] == item.shortcut &&
             cells.back().find(InQuotes(item.item)) != std::string::npos;
    });
    EXPECT_TRUE(listed) << item.popup << " / " << item.item << " shows " << item.shortcut
                        << ", which the manual's table of keys does not give for it";
  }
}
