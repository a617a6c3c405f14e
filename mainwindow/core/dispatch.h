#pragma once
// The one entry point of every menu item, toolbar button and command key.
//
// The main window hands each triggered menu item (by its object name) and
// each toolbar click (by toolbar name and 1-based button number) to these
// functions; keys and the repeat key start commands through StartCommand.
// Items whose commands are not built yet answer false and do nothing.
#include <string_view>

struct Program;

// Runs the command of menu item `name` ("mnuZoomin"); false when the item
// has no command here.
bool MenuCommand(Program& p, std::string_view name);

// Runs button `button` (1-based) of toolbar `toolbar` ("tbr_zoom"); false
// when the button has no command here (separators never have one).
bool ToolbarCommand(Program& p, std::string_view toolbar, int button);

// Starts command `id` of the command table (keys "0".."3", the repeat key).
void StartCommand(Program& p, int id);

// The repeat key: starts `id` again when it is one of the repeatable
// commands (0, 2, 16-22, 32-41, 48-53, 80-82, 112-115, 117, 160-163); any
// other value does nothing.
void RunAction(Program& p, int id);

// "Värden...": the value dialog of the running command's input mode.
void ValuesButton_Click(Program& p);
