/*
 * Turns a menu item name, or a toolbar and button number, into its menu-table row, then runs that
 * row through RunMenu.
 */
#include "mainwindow/core/dispatch.h"

#include "mainwindow/core/menus.h"

bool MenuCommand(Program& p, std::string_view name) {
  const MenuDef* row = FindMenu(name);
  return row && RunMenu(p, *row);
}

bool ToolbarCommand(Program& p, std::string_view toolbar, int button) {
  const ToolbarButtonDef* b = FindToolbarButton(toolbar, button);
  return b && MenuCommand(p, b->Menu);
}
