// The menu table against the tables it must agree with: the language
// file's menu ids, the command table's menu items and the plug-in menu
// arrays; and MenuCommand's dispatch through it.
#include "mainwindow/core/menus.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "geometry/commands.h"
#include "mainwindow/core/dispatch.h"
#include "mainwindow/core/plugin_state.h"
#include "mainwindow/core/program.h"
#include "mainwindow/core/program_fixture.h"
#include "services/texts.h"

namespace {

bool IsCommandItem(MenuKind kind) {
  return kind == MenuKind::Item || kind == MenuKind::Check || kind == MenuKind::Radio;
}

std::string Str(std::string_view s) { return std::string(s); }

}  // namespace

TEST(MenuTable, ParentsComeFirstAndNamesAreUnique) {
  std::set<std::string_view> submenus, names;
  std::vector<std::string_view> top;
  for (const MenuDef& row : MenuTable()) {
    SCOPED_TRACE(Str(row.Name));
    if (row.Parent.empty()) {
      // Only menus sit on the menu bar.
      EXPECT_EQ(row.Kind, MenuKind::Submenu);
      top.push_back(row.Name);
    } else {
      EXPECT_TRUE(submenus.count(row.Parent)) << "parent " << row.Parent << " not listed before";
    }
    if (row.Kind == MenuKind::Separator) {
      EXPECT_TRUE(row.Name.empty());
      continue;
    }
    ASSERT_FALSE(row.Name.empty());
    EXPECT_TRUE(names.insert(row.Name).second) << "twice";
    if (row.Kind == MenuKind::Submenu) submenus.insert(row.Name);
    EXPECT_EQ(row.Caption.empty(), row.Kind == MenuKind::Plugins);
    EXPECT_TRUE(!row.Checked || row.Kind == MenuKind::Check);
  }
  EXPECT_EQ(top, (std::vector<std::string_view>{"mnuFile", "mnuCirkel", "mnuLinje", "mnuPunkt", "mnuModifiera",
                                                "mnuNCData", "mnuZoom", "mnuPlugins", "mnuHelp"}));
  EXPECT_EQ(FindMenu(""), nullptr);
  EXPECT_EQ(FindMenu("mnuNoSuchItem"), nullptr);
}

// The language file relabels menu items by the keys of GetMenuID, the
// one table of menu text numbers: every name it holds is a row of the
// menu table, each number belongs to one row, and the number's text is the
// language file's alone (the row's caption is the only built-in one).
TEST(MenuTable, EveryMenuTextNumberBelongsToOneRow) {
  std::set<std::string> numbers;
  for (const MenuTextId& id : MenuTextIds()) {
    SCOPED_TRACE(id.Name);
    const MenuDef* row = FindMenu(id.Name);
    ASSERT_TRUE(row);
    EXPECT_NE(row->Kind, MenuKind::Separator);
    EXPECT_NE(row->Kind, MenuKind::Plugins);
    EXPECT_EQ(GetMenuID(id.Name), id.Id);
    EXPECT_TRUE(numbers.insert(id.Id).second) << "text number used twice";
    EXPECT_FALSE(BuiltInText(id.Id)) << id.Id;
  }
  int numbered = 0;
  for (const MenuDef& row : MenuTable()) {
    if (row.Name.empty()) continue;
    SCOPED_TRACE(Str(row.Name));
    const std::string key = GetMenuID(Str(row.Name));
    if (key == row.Name) continue;
    ++numbered;
    EXPECT_TRUE(numbers.count(key));
  }
  EXPECT_EQ(numbered, int(MenuTextIds().size()));
}

// Every command of the command table has the menu item its starter is
// named after, and every item that starts a command is one the command
// table knows for it (the delete items of the Linje, Cirkel and Punkt
// menus included).
TEST(MenuTable, CommandTableMenuItemsStartTheirCommands) {
  for (const CommandDef& c : CommandTable()) {
    SCOPED_TRACE(Str(c.Starter));
    ASSERT_TRUE(c.Starter.ends_with("_Click"));
    const MenuDef* row = FindMenu(c.Starter.substr(0, c.Starter.size() - 6));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Command, c.Id);
  }
  int starters = 0;
  for (const MenuDef& row : MenuTable()) {
    SCOPED_TRACE(Str(row.Name));
    const CommandDef* c = row.Name.empty() ? nullptr : FindCommandByMenu(row.Name);
    EXPECT_EQ(c ? c->Id : kNoMenuCommand, row.Command);
    if (row.Command != kNoMenuCommand) {
      ++starters;
      EXPECT_EQ(row.Kind, MenuKind::Item);
    }
  }
  EXPECT_EQ(starters, int(CommandTable().size()) + 3);
}

TEST(MenuTable, EachPluginMenuArrayHasOnePlace) {
  std::map<std::string_view, int> places;
  for (const MenuDef& row : MenuTable())
    if (row.Kind == MenuKind::Plugins) ++places[row.Name];
  ASSERT_EQ(places.size(), std::size_t(kPluginMenuCount));
  for (const char* name : kPluginMenuNames) EXPECT_EQ(places[name], 1) << name;
}

// Items have exactly one command; menus and separators none. MenuCommand
// runs what the row holds and answers whether there was anything to run.
using MenuDispatch = ProgramFixture;

TEST_F(MenuDispatch, ItemsAndOnlyItemsHaveACommand) {
  std::set<std::string_view> shortcuts;
  for (const MenuDef& row : MenuTable()) {
    SCOPED_TRACE(Str(row.Name));
    const int commands = (row.Command != kNoMenuCommand) + (row.Run != nullptr) + (row.RunEntry != nullptr);
    EXPECT_EQ(commands, IsCommandItem(row.Kind) ? 1 : 0);
    EXPECT_EQ(row.RunEntry != nullptr, row.Kind == MenuKind::Radio);
    if (!row.Shortcut.empty()) {
      EXPECT_TRUE(shortcuts.insert(row.Shortcut).second) << row.Shortcut;
    }
  }
  Program& p = Make();
  for (const char* none : {"mnuFile", "mnuShowIntersection", "mnuFilePlugins", "mnuNoSuchItem", ""})
    EXPECT_FALSE(MenuCommand(p, none)) << none;
  p.k.view.Skala = 1;
  EXPECT_TRUE(MenuCommand(p, "mnuZoomin"));
  EXPECT_DOUBLE_EQ(p.k.view.Skala, 0.9);
  EXPECT_TRUE(MenuCommand(p, "mnuRaderaPunkt"));
  EXPECT_EQ(p.k.cmd.Action, Cmd::DeletePoint);
}
