#include "mainwindow/core/dispatch.h"

#include "geometry/commands.h"
#include "geometry/store.h"
#include "mainwindow/core/file_menu.h"
#include "mainwindow/core/menus.h"
#include "mainwindow/core/nc_menu.h"
#include "mainwindow/core/program.h"
#include "mainwindow/core/view_ops.h"

bool MenuCommand(Program& p, std::string_view name) {
  const MenuDef* row = FindMenu(name);
  return row && RunMenu(p, *row);
}

bool ToolbarCommand(Program& p, std::string_view toolbar, int button) {
  const ToolbarButtonDef* b = FindToolbarButton(toolbar, button);
  if (!b) return false;
  switch (b->Op) {
    case ButtonOp::Command: return StartCommand(p.k, b->Arg);
    case ButtonOp::New: mnuNy_Click(p); return true;
    case ButtonOp::Open: mnuOppna_Click(p); return true;
    case ButtonOp::Save: mnuSpara_Click(p); return true;
    case ButtonOp::UndoDelete: mnuUndo_Click(p.k); return true;
    case ButtonOp::ZoomIn: mnuZoomin_Click(p); return true;
    case ButtonOp::ZoomOut: mnuZoomut_Click(p); return true;
    case ButtonOp::ZoomFit: mnuZoomScreen_Click(p); return true;
    case ButtonOp::ContourLength: mnuNCKonturL_Click(p); return true;
    case ButtonOp::ToggleNCCode: mnuNCVisaNC_Click(p); return true;
    case ButtonOp::UndoLastNC: mnuNCundolast_Click(p); return true;
    case ButtonOp::Separator: return false;
  }
  return false;
}
