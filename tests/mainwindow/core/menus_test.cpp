// The menu table against the tables it must agree with: the language
// file's menu ids, the command table and the plug-in menu arrays; the
// toolbar table's buttons against the menu items they run; and
// MenuCommand's dispatch through it.
#include "mainwindow/core/menus.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Every command of the command table has a menu item that starts it, the
// delete commands two (in the Modifiera menu and in their own menu), and
// only plain items start commands.
TEST(MenuTable, EveryCommandHasItsMenuItem) {
  std::map<int, int> items;
  for (const MenuDef& row : MenuTable()) {
    if (row.Command == kNoMenuCommand) continue;
    SCOPED_TRACE(Str(row.Name));
    EXPECT_EQ(row.Kind, MenuKind::Item);
    EXPECT_TRUE(FindCommand(row.Command));
    ++items[row.Command];
  }
  for (const CommandDef& c : CommandTable()) {
    const bool twice = c.Id == Cmd::DeleteLine || c.Id == Cmd::DeleteCircle || c.Id == Cmd::DeletePoint;
    EXPECT_EQ(items[c.Id], twice ? 2 : 1) << c.Id;
  }
  EXPECT_EQ(items.size(), CommandTable().size());
  const struct {
    const char* menu;
    int id;
  } some[] = {{"mnuLinjelm2a", Cmd::LineTwoPoints},
              {"mnuCirkeloor", Cmd::CircleCentreRadius},
              {"mnuPunktsia", Cmd::PointsOnCircle},
              {"mnuRaderaLinje", Cmd::DeleteLine},
              {"mnuRaderaC", Cmd::DeleteCircle},
              {"mnuRaderaWin", Cmd::DeleteWindow},
              {"mnuNCG3", Cmd::NCArc2},
              {"mnuNCDistance", Cmd::InfoDistance},
              {"mnuPanorera", Cmd::Pan},
              {"mnuZoomFonster", Cmd::ZoomWindow}};
  for (const auto& m : some) {
    const MenuDef* row = FindMenu(m.menu);
    ASSERT_TRUE(row) << m.menu;
    EXPECT_EQ(row->Command, m.id) << m.menu;
  }
}

// Every toolbar button runs a menu item (a separator none), and the
// language file finds each tooltip by a text number of its own.
TEST(ToolbarTable, EveryButtonRunsAMenuItem) {
  for (std::string_view bar : ToolbarNames()) {
    int n = 0;
    for (const ToolbarButtonDef& b : ToolbarButtons()) {
      if (b.Toolbar != bar) continue;
      EXPECT_EQ(b.Index, ++n) << bar;
      EXPECT_EQ(FindToolbarButton(bar, n), &b);
    }
    EXPECT_GT(n, 0) << bar;
  }
  int buttons = 0, separators = 0;
  std::set<int> tags;
  for (const ToolbarButtonDef& b : ToolbarButtons()) {
    SCOPED_TRACE(Str(b.Toolbar) + " " + std::to_string(b.Index));
    EXPECT_EQ(std::count(ToolbarNames().begin(), ToolbarNames().end(), b.Toolbar), 1);
    EXPECT_TRUE(tags.insert(b.Tag).second) << b.Tag;
    if (b.Menu.empty()) {
      ++separators;
      EXPECT_TRUE(b.ToolTip.empty());
      continue;
    }
    ++buttons;
    EXPECT_FALSE(b.ToolTip.empty());
    const MenuDef* row = FindMenu(b.Menu);
    ASSERT_TRUE(row) << b.Menu;
    EXPECT_EQ(row->Kind, MenuKind::Item);
  }
  EXPECT_EQ(buttons, 48);
  EXPECT_EQ(separators, 3);
  EXPECT_EQ(FindToolbarButton("tbr_Lines", 2)->Menu, "mnuLinjelm2a");
  EXPECT_EQ(FindToolbarButton("tbr_delete", 5)->Menu, "mnuUndo");
  EXPECT_TRUE(FindToolbarButton("tbr_NC", 4)->Menu.empty());
  EXPECT_EQ(FindToolbarButton("tbr_analys", 5), nullptr);
  EXPECT_EQ(FindToolbarButton("tbr_analys", 0), nullptr);
  EXPECT_EQ(FindToolbarButton("tbr_none", 1), nullptr);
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

namespace {

// Every snap switch of kSnapKinds has one menu row, which names its
// switch, and its status panel (when it has one) shows it. The row's
// command, and a click on the panel, flip that switch and no other, and
// its check mark and panel show the new state.
TEST_F(MenuDispatch, EachSnapSwitchHasOneMenuRowAndItsPanel) {
  for (const SnapKindDef& kind : kSnapKinds) {
    SCOPED_TRACE(Str(kind.MenuItem));
    int rows = 0;
    for (const MenuDef& row : MenuTable()) rows += row.Switch == kind.Switch;
    EXPECT_EQ(rows, 1);
    const MenuDef* row = FindMenu(kind.MenuItem);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Kind, MenuKind::Check);
    EXPECT_EQ(row->Switch, kind.Switch);
    EXPECT_EQ(row->Parent, kind.MenuParent);
    EXPECT_EQ(row->Checked, SnapSettings{}.*kind.Switch);
    if (kind.Panel != 0) {
      ASSERT_TRUE(FindStatusPanel(kind.Panel));
      EXPECT_EQ(FindStatusPanel(kind.Panel)->Snap, &kind);
      EXPECT_EQ(PanelMenuItem(kind.Panel), kind.MenuItem);
    }
  }

  Program& p = Make();
  Form_Load(p, "");
  for (const SnapKindDef& kind : kSnapKinds) {
    for (const bool byPanel : {false, true}) {
      if (byPanel && kind.Panel == 0) continue;
      SCOPED_TRACE(Str(kind.MenuItem) + (byPanel ? " by its panel" : " by its menu item"));
      const SnapSettings before = p.Settings;
      if (byPanel)
        StatusBar1_PanelClick(p, kind.Panel);
      else
        EXPECT_TRUE(MenuCommand(p, kind.MenuItem));
      const bool on = p.Settings.*kind.Switch;
      EXPECT_NE(on, before.*kind.Switch);
      for (const SnapKindDef& other : kSnapKinds) {
        if (&other != &kind) {
          EXPECT_EQ(p.Settings.*other.Switch, before.*other.Switch) << other.MenuItem;
        }
      }
      EXPECT_EQ(win->Checked[std::string(kind.MenuItem)], on);
      if (kind.Panel != 0) {
        EXPECT_EQ(win->Inset[kind.Panel], on);
      }
    }
  }
}

}  // namespace
