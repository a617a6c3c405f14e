#pragma once
// The entry points of the main window's menu items and toolbar buttons.
//
// Menu items run through the menu table (mainwindow/core/menus.h): by
// their row, as the window does, or by object name here. A toolbar button
// runs the menu item its row names, here by toolbar name and 1-based
// button number.
#include <string_view>

struct Program;

// Runs the command of menu item `name` ("mnuZoomin"); false when there is
// no such item or it has no command (a submenu, a separator).
bool MenuCommand(Program& p, std::string_view name);

// Runs button `button` (1-based) of toolbar `toolbar` ("tbr_zoom"); false
// when the button has no command here (separators never have one).
bool ToolbarCommand(Program& p, std::string_view toolbar, int button);
