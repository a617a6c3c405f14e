#pragma once
// The main window's menu tree, toolbars and status panels as data: every
// menu, item and separator in the order the window shows them, each with
// its object name, the menu it sits in, its built-in caption, shortcut,
// kind and command; every toolbar button with the menu item it runs; and
// every panel of the status bar.
//
// The window builds its menus and toolbars from these tables and hands
// every triggered item and clicked button to RunMenu: a menu item's object
// name is the one identity of an action. The language file relabels the
// items by object name: a row's text number is GetMenuID of its name
// (services/texts.h), the one table of menu text numbers.
#include <span>
#include <string_view>

#include "services/snap_settings.h"

struct Program;

enum class MenuKind {
  Submenu,    // a menu; on the menu bar when Parent is empty
  Item,       // a command
  Check,      // a command with a check mark; its command sets the mark
  Radio,      // the first entry of a list with at most one check mark (the
              // machine list); the window adds the others at run time
  Separator,  // a line
  Plugins,    // where a plug-in menu array's entries go: a separator named
              // after the array (kPluginMenuNames)
};

// No command of the command table.
inline constexpr int kNoMenuCommand = -1;

struct MenuDef {
  std::string_view Name = {};    // object name ("mnuOppna"); empty for a plain separator
  std::string_view Parent = {};  // the submenu the row is in; empty: the menu bar
  MenuKind Kind = MenuKind::Item;
  std::string_view Caption = {};   // the built-in caption, '&' before the access key
  std::string_view Shortcut = {};  // "Ctrl+N", "F5"; empty: none
  bool Checked = false;            // the design check mark (Check)
  bool Hidden = false;             // exists, but the window does not show it
  int Command = kNoMenuCommand;    // the command table's id the item starts
  void (*Run)(Program&) = nullptr;
  // A Radio list's entry `entry` (0-based) was chosen.
  void (*RunEntry)(Program&, int entry) = nullptr;
  // Whether the item can do anything in this build; nullptr: always. An
  // item that cannot is shown disabled.
  bool (*Available)() = nullptr;
  // A snap switch (Check): the settings field its command flips and its
  // check mark shows, and the status panel that shows it too (0: none).
  bool SnapSettings::*Switch = nullptr;
  int Panel = 0;
};

// Every row, parents before their children, siblings in their order.
std::span<const MenuDef> MenuTable();

// The row named `name`, nullptr when there is none (and for "").
const MenuDef* FindMenu(std::string_view name);

// The row of snap switch `field`, and the row a click on status panel
// `panel` runs; nullptr when there is none.
const MenuDef* FindSwitchMenu(bool SnapSettings::*field);
const MenuDef* FindPanelMenu(int panel);
// The row whose handler is `run`, nullptr when there is none.
const MenuDef* FindMenuRunning(void (*run)(Program&));

// Runs the row's command: its command table entry, its handler, or for a
// Radio list the handler of entry `entry`. False when the row has no
// command (submenus and separators). Whatever fails in the command is
// reported (TrapErrors) and never leaves RunMenu.
bool RunMenu(Program& p, const MenuDef& row, int entry = 0);

// ---- Toolbars --------------------------------------------------------------

// A toolbar button: it runs the menu item `Menu`, or is a separator.
struct ToolbarButtonDef {
  std::string_view Toolbar = {};  // "tbr_Lines"
  int Index = 0;                  // 1-based
  int Tag = 0;                    // text id of its tooltip
  std::string_view ToolTip = {};  // the built-in tooltip; empty for a separator
  std::string_view Menu = {};     // the menu row it runs ("mnuLinjelm2a"); empty: a separator
};

// The toolbars in their start order on the top bar (tbr_File begins a
// second row).
std::span<const std::string_view> ToolbarNames();
// Every toolbar button, toolbar by toolbar, in button order.
std::span<const ToolbarButtonDef> ToolbarButtons();
// Button `index` of `toolbar`, nullptr when there is none.
const ToolbarButtonDef* FindToolbarButton(std::string_view toolbar, int index);

// ---- Status bar ------------------------------------------------------------

// A panel of the status bar. Its number is its place from the left and its
// object name ("Panel7").
struct StatusPanelDef {
  int Number = 0;
  std::string_view Text = {};  // the design text
  std::string_view Tip = {};   // the tooltip
  int Width = 0;               // the width it asks for
  bool Stretch = false;        // shares what room is left with the others that do
  bool Inset = false;          // inset at start (a switch's panel: raised until its switch shows)
  // The snap switch it shows, whose menu item a click on it runs; nullptr:
  // none.
  const SnapKindDef* Snap = nullptr;
};

inline constexpr int kStatusPanelCount = 16;
// "OT": a click toggles the info mode, which the panel's bevel shows.
inline constexpr int kInfoPanel = 15;

// Panels 1 to kStatusPanelCount, in their order: the switches' panels from
// kSnapKinds, the others from the menu table's own rows.
std::span<const StatusPanelDef> StatusPanels();
// Panel `number`, nullptr when there is none.
const StatusPanelDef* FindStatusPanel(int number);
