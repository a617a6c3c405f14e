#include "mainwindow/core/dispatch.h"

#include "geometry/commands.h"
#include "geometry/store.h"
#include "mainwindow/core/file_menu.h"
#include "mainwindow/core/nc_menu.h"
#include "mainwindow/core/print.h"
#include "mainwindow/core/program.h"
#include "mainwindow/core/view_menu.h"
#include "mainwindow/core/view_ops.h"

namespace {

// The document commands of the File menu; the view options, help and
// settings.
struct FileItem {
  std::string_view Name;
  void (*Run)(Program&);
};
constexpr FileItem kFileItems[] = {
    {"mnuNy", mnuNy_Click},
    {"mnuOppna", mnuOppna_Click},
    {"mnuSpara", [](Program& p) { mnuSpara_Click(p); }},
    {"mnuSparasom", [](Program& p) { mnuSparasom_Click(p); }},
    {"mnuImportDxf", mnuImportDxf_Click},
    {"mnuImportRit", mnuImportRit_Click},
    {"mnuExportRit", mnuExportRit_Click},
    {"mnuSettings", mnuSettings_Click},
    {"mnuShowEndpoints", mnuShowEndpoints_Click},
    {"mnuShowCenterPoints", mnuShowCenterPoints_Click},
    {"mnuShowMiddlepoints", mnuShowMiddlepoints_Click},
    {"mnuShowQuadrantPoints", mnuShowQuadrantPoints_Click},
    {"mnuIntersectionLL", mnuIntersectionLL_Click},
    {"mnuIntersectionLC", mnuIntersectionLC_Click},
    {"mnuIntersectionCC", mnuIntersectionCC_Click},
    {"mnuShowPointsOnDemand", mnuShowPointsOnDemand_Click},
    {"mnuIntersecMore", mnuIntersecMore_Click},
    {"mnuHelpIndex", [](Program& p) { mnuHelpIndex_Click(p); }},
    {"mnuHelpInternet", [](Program& p) { mnuHelpInternet_Click(p); }},
    {"mnuHelpAbout", mnuHelpAbout_Click},
};

const FileItem* FindFileItem(std::string_view name) {
  for (const FileItem& item : kFileItems)
    if (item.Name == name) return &item;
  return nullptr;
}

}  // namespace

bool MenuCommand(Program& p, std::string_view name) {
  if (name == "mnuQuit") {
    Port(p).CloseMainWindow();
  } else if (name == "mnuZoomin") {
    mnuZoomin_Click(p);
  } else if (name == "mnuZoomut") {
    mnuZoomut_Click(p);
  } else if (name == "mnuZoomScreen") {
    mnuZoomScreen_Click(p);
  } else if (name == "mnuUndo") {
    mnuUndo_Click(p.k);
  } else if (name == "mnuPrint") {
    if (p.Printing) mnuPrint_Click(p, *p.Printing);
  } else if (name == "mnuSkirvNCkod") {
    if (p.Printing) mnuSkirvNCkod_Click(p, *p.Printing);
  } else if (name == "mnuNCIncAbs") {
    mnuNCIncAbs_Click(p);
  } else if (name == "mnuNCKonturL") {
    mnuNCKonturL_Click(p);
  } else if (name == "mnuNCVisaNC") {
    mnuNCVisaNC_Click(p);
  } else if (name == "mnuNCMachines") {
    mnuNCMachines_Click(p, 0);  // the first item; the others carry their index
  } else if (name == "mnuNCClearAll") {
    mnuNCClearAll_Click(p);
  } else if (name == "mnuNCundolast") {
    mnuNCundolast_Click(p);
  } else if (name == "mnuSparaNCkod") {
    mnuSparaNCkod_Click(p);
  } else if (const FileItem* item = FindFileItem(name)) {
    item->Run(p);
  } else if (const CommandDef* row = FindCommandByMenu(name)) {
    StartCommand(p.k, row->Id);
  } else {
    return false;
  }
  return true;
}

bool ToolbarCommand(Program& p, std::string_view toolbar, int button) {
  const ToolbarButtonDef* b = FindToolbarButton(toolbar, button);
  if (!b) return false;
  switch (b->Op) {
    case ButtonOp::Command: return StartCommand(p.k, b->Arg);
    case ButtonOp::New: return MenuCommand(p, "mnuNy");
    case ButtonOp::Open: return MenuCommand(p, "mnuOppna");
    case ButtonOp::Save: return MenuCommand(p, "mnuSpara");
    case ButtonOp::UndoDelete: return MenuCommand(p, "mnuUndo");
    case ButtonOp::ZoomIn: return MenuCommand(p, "mnuZoomin");
    case ButtonOp::ZoomOut: return MenuCommand(p, "mnuZoomut");
    case ButtonOp::ZoomFit: return MenuCommand(p, "mnuZoomScreen");
    case ButtonOp::ContourLength: return MenuCommand(p, "mnuNCKonturL");
    case ButtonOp::ToggleNCCode: return MenuCommand(p, "mnuNCVisaNC");
    case ButtonOp::UndoLastNC: return MenuCommand(p, "mnuNCundolast");
    case ButtonOp::Separator: return false;
  }
  return false;
}
