#pragma once
// The one entry point of every menu item and toolbar button of the main
// window.
//
// The main window hands each triggered menu item (by its object name) and
// each toolbar click (by toolbar name and 1-based button number) to these
// functions. Commands of the command table (geometry/commands.h) start
// through its starter; the view operations and undo run here; items whose
// commands are not built yet answer false and do nothing.
#include <string_view>

struct Program;

// Runs the command of menu item `name` ("mnuZoomin"); false when the item
// has no command here.
bool MenuCommand(Program& p, std::string_view name);

// Runs button `button` (1-based) of toolbar `toolbar` ("tbr_zoom"); false
// when the button has no command here (separators never have one).
bool ToolbarCommand(Program& p, std::string_view toolbar, int button);
