#include "mainwindow/core/dispatch.h"

#include <string>

#include "geometry/store.h"
#include "geometry/valueinput.h"
#include "mainwindow/core/program.h"
#include "mainwindow/core/view_calls.h"

bool MenuCommand(Program& p, std::string_view name) {
  if (name == "mnuQuit") {
    Port(p).CloseMainWindow();
  } else if (name == "mnuZoomin") {
    mnuZoomin_Click(p);
  } else if (name == "mnuZoomut") {
    mnuZoomut_Click(p);
  } else if (name == "mnuZoomScreen") {
    mnuZoomScreen_Click(p);
  } else if (name == "mnuZoomFonster") {
    mnuZoomFonster_Click(p);
  } else if (name == "mnuUndo") {
    mnuUndo_Click(p.k);
  } else {
    return false;
  }
  return true;
}

bool ToolbarCommand(Program& p, std::string_view toolbar, int button) {
  if (toolbar == "tbr_zoom") {
    switch (button) {
      case 1: return MenuCommand(p, "mnuPanorera");
      case 2: return MenuCommand(p, "mnuZoomin");
      case 3: return MenuCommand(p, "mnuZoomut");
      case 4: return MenuCommand(p, "mnuZoomScreen");
      case 5: return MenuCommand(p, "mnuZoomFonster");
      default: return false;
    }
  }
  if (toolbar == "tbr_delete" && button == 5) return MenuCommand(p, "mnuUndo");
  return false;
}

void StartCommand(Program& p, int id) {
  if (id == 2) mnuZoomFonster_Click(p);
}

void RunAction(Program& p, int id) {
  const bool repeatable = id == 0 || id == 2 || (id >= 16 && id <= 22) || (id >= 32 && id <= 41) ||
                          (id >= 48 && id <= 53) || (id >= 80 && id <= 82) || (id >= 112 && id <= 115) ||
                          id == 117 || (id >= 160 && id <= 163);
  if (repeatable) StartCommand(p, id);
}

void ValuesButton_Click(Program& p) {
  std::string e1, e2, e3;
  geometry::ValueInput(p.k, e1, e2, e3, 0);
}
