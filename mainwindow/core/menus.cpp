#include "mainwindow/core/menus.h"

#include "geometry/commands.h"
#include "geometry/store.h"
#include "mainwindow/core/file_menu.h"
#include "mainwindow/core/nc_menu.h"
#include "mainwindow/core/print.h"
#include "mainwindow/core/program.h"
#include "mainwindow/core/view_menu.h"
#include "mainwindow/core/view_ops.h"

namespace {

using Handler = void (*)(Program&);

constexpr MenuDef Submenu(std::string_view name, std::string_view parent, int text, std::string_view caption) {
  return {.Name = name, .Parent = parent, .Kind = MenuKind::Submenu, .TextId = text, .Caption = caption};
}

// An item that starts command `command` of the command table.
constexpr MenuDef Start(std::string_view name, std::string_view parent, int text, std::string_view caption,
                        int command, std::string_view shortcut = {}) {
  return {.Name = name,
          .Parent = parent,
          .TextId = text,
          .Caption = caption,
          .Shortcut = shortcut,
          .Command = command};
}

constexpr MenuDef Item(std::string_view name, std::string_view parent, int text, std::string_view caption,
                       Handler run, std::string_view shortcut = {}) {
  return {.Name = name, .Parent = parent, .TextId = text, .Caption = caption, .Shortcut = shortcut, .Run = run};
}

constexpr MenuDef Check(std::string_view name, std::string_view parent, int text, std::string_view caption,
                        Handler run, bool checked) {
  return {.Name = name,
          .Parent = parent,
          .Kind = MenuKind::Check,
          .TextId = text,
          .Caption = caption,
          .Checked = checked,
          .Run = run};
}

constexpr MenuDef Separator(std::string_view parent) { return {.Parent = parent, .Kind = MenuKind::Separator}; }

// The place of a plug-in menu array, hidden until the array shows it.
constexpr MenuDef Plugins(std::string_view name, std::string_view parent) {
  return {.Name = name, .Parent = parent, .Kind = MenuKind::Plugins, .Hidden = true};
}

constexpr MenuDef Shown(MenuDef row) {
  row.Hidden = false;
  return row;
}

constexpr MenuDef Hidden(MenuDef row) {
  row.Hidden = true;
  return row;
}

void Quit(Program& p) {
  Port(p).CloseOtherWindows();
  Port(p).CloseMainWindow();
}
void Save(Program& p) { mnuSpara_Click(p); }
void SaveAs(Program& p) { mnuSparasom_Click(p); }
void Undo(Program& p) { mnuUndo_Click(p.k); }
void HelpIndex(Program& p) { mnuHelpIndex_Click(p); }
void HelpInternet(Program& p) { mnuHelpInternet_Click(p); }
bool HasWebPage() { return !MakerWebPage().empty(); }

constexpr MenuDef kMenus[] = {
    Submenu("mnuFile", "", 300, "&Arkiv"),
    Item("mnuNy", "mnuFile", 301, "Ny (&Radera)", mnuNy_Click, "Ctrl+N"),
    Item("mnuOppna", "mnuFile", 302, "&Öppna...", mnuOppna_Click, "Ctrl+O"),
    Item("mnuSpara", "mnuFile", 303, "&Spara", Save, "Ctrl+S"),
    Item("mnuSparasom", "mnuFile", 304, "Spara so&m...", SaveAs),
    Submenu("mnuImport", "mnuFile", 0, "&Importera"),
    Item("mnuImportDxf", "mnuImport", 0, "DXF (AutoCad kompatibel)", mnuImportDxf_Click),
    Item("mnuImportRit", "mnuImport", 0, "RIT (Brimsoll)", mnuImportRit_Click),
    Submenu("mnuExport", "mnuFile", 0, "&Exportera"),
    Item("mnuExportRit", "mnuExport", 0, "RIT (Brimsoll)", mnuExportRit_Click),
    Separator("mnuFile"),
    Item("mnuSparaNCkod", "mnuFile", 306, "Spara &Nckod...", mnuSparaNCkod_Click),
    Separator("mnuFile"),
    Item("mnuSkirvNCkod", "mnuFile", 308, "Skriv u&t NC program...", mnuSkirvNCkod_Click),
    Item("mnuPrint", "mnuFile", 309, "Skriv &ut ritning...", mnuPrint_Click, "Ctrl+P"),
    Plugins("mnuFilePlugins", "mnuFile"),
    Separator("mnuFile"),
    Item("mnuSettings", "mnuFile", 311, "Inst&ällningar...", mnuSettings_Click),
    Separator("mnuFile"),
    Item("mnuQuit", "mnuFile", 313, "&Avsluta", Quit, "Ctrl+Q"),

    Submenu("mnuCirkel", "", 314, "&Cirkel"),
    Start("mnuCirkeloor", "mnuCirkel", 315, "Origo/Centrumpunkt och Radie", Cmd::CircleCentreRadius),
    Start("mnuCirkecoppc", "mnuCirkel", 316, "Centrumpunkt och Punkt på Cirkel", Cmd::CircleCentrePoint),
    Start("mnuCirkelg2pur", "mnuCirkel", 317, "Genom 2 Punkter utan radie", Cmd::CircleDiameter),
    Start("mnuCirkelg2pmr", "mnuCirkel", 318, "Genom 2 Punkter med radie", Cmd::CircleTwoPointsRadius),
    Start("mnuCirkelg3p", "mnuCirkel", 319, "Genom 3 Punkter", Cmd::CircleThreePoints),
    Start("mnuCirkelt2l", "mnuCirkel", 320, "Tangent 2 Linjer", Cmd::CircleTwoLines),
    Start("mnuCirkelttloc", "mnuCirkel", 321, "Tangent till Linje och Cirkel", Cmd::CircleLineCircle),
    Start("mnuCirkelt2c", "mnuCirkel", 322, "Tangent 2 Cirklar", Cmd::CircleTwoCircles),
    Start("mnuArcttlogp", "mnuCirkel", 323, "Tangent till Linje och genom Punkt", Cmd::CirclePointLine),
    Start("mnuArcttcogp", "mnuCirkel", 324, "Tangent till Cirkel och genom Punkt", Cmd::CirclePointCircle),
    Plugins("mnuArcPlugins", "mnuCirkel"),
    Separator("mnuCirkel"),
    Start("mnuCirkelInfo", "mnuCirkel", 326, "&Cirkel info", Cmd::InfoCircle),
    Separator("mnuCirkel"),
    Start("mnuRaderaCirkel", "mnuCirkel", 328, "&Radera cirkel", Cmd::DeleteCircle),

    Submenu("mnuLinje", "", 329, "&Linje"),
    Start("mnuLinegpmvol", "mnuLinje", 330, "Genom Punkt med vinkel och längd", Cmd::LineAngleLength),
    Start("mnuLinjelm2a", "mnuLinje", 331, "Skapa Linje med 2 ändpunkter", Cmd::LineTwoPoints),
    Start("mnuLinjettcvv", "mnuLinje", 332, "Tangent till Cirkel vid vinkel", Cmd::LineTangentAngle),
    Start("mnuTangenttcgp", "mnuLinje", 333, "Tangent till Cirkel genom Punkt", Cmd::LineTangentPointCircle),
    Start("mnuLinjet2c", "mnuLinje", 334, "Tangent 2 Cirklar", Cmd::LineTangentTwoCircles),
    Start("mnuLinjepmaoa", "mnuLinje", 335, "Parallell med avstånd och antal", Cmd::LineParallels),
    Start("mnuLinjeR2pt", "mnuLinje", 336, "Skapa Rektangel med 2 hörnpunkter", Cmd::LineRectangle),
    Start("mnuLinjeBHA", "mnuLinje", 0, "Skapa linje med Bredd, Höjd och/eller vinkel", Cmd::LineWidthHeightAngle),
    Plugins("mnuLinePlugins", "mnuLinje"),
    Separator("mnuLinje"),
    Start("mnuLinjeInfo", "mnuLinje", 338, "&Linje info", Cmd::InfoLine),
    Separator("mnuLinje"),
    Start("mnuRaderaLinje", "mnuLinje", 340, "&Radera Linje", Cmd::DeleteLine),

    Submenu("mnuPunkt", "", 341, "&Punkt"),
    Start("mnuPointP", "mnuPunkt", 342, "Koordinater för Punkt", Cmd::PointSnapped),
    Start("mnuPunktppcvv", "mnuPunkt", 343, "Punkt på Cirkel vid vinkel", Cmd::PointOnCircle),
    Start("mnuPunktpplma", "mnuPunkt", 344, "Punkt på Linje med avstånd", Cmd::PointsAlongLine),
    Start("mnuPunktvaa", "mnuPunkt", 345, "vinkel, avstånd, antal", Cmd::PointSeries),
    Start("mnuPunktsia", "mnuPunkt", 346, "startv, inkrement, antal på Cirkel", Cmd::PointsOnCircle),
    Plugins("mnuPointPlugins", "mnuPunkt"),
    Separator("mnuPunkt"),
    Start("mnuPunktmm", "mnuPunkt", 348, "Punkt med mus (skissa)", Cmd::PointFree),
    Separator("mnuPunkt"),
    Start("mnuPunktInfo", "mnuPunkt", 350, "Punkt info", Cmd::InfoPoint),
    Separator("mnuPunkt"),
    Start("mnuRaderaPunkt", "mnuPunkt", 352, "Radera Punkt", Cmd::DeletePoint),
    Separator("mnuPunkt"),
    Check("mnuShowPointsOnDemand", "mnuPunkt", 0, "Visa endast punkter när de behövs", mnuShowPointsOnDemand_Click,
          false),
    Check("mnuShowEndpoints", "mnuPunkt", 354, "Visa ändpunkter", mnuShowEndpoints_Click, true),
    Check("mnuShowCenterPoints", "mnuPunkt", 355, "Visa centrumpunkter", mnuShowCenterPoints_Click, true),
    Submenu("mnuShowIntersection", "mnuPunkt", 356, "Visa skärningspunkter"),
    Check("mnuIntersectionLL", "mnuShowIntersection", 357, "Linje - Linje", mnuIntersectionLL_Click, true),
    Check("mnuIntersectionLC", "mnuShowIntersection", 358, "Linje - Cirkel", mnuIntersectionLC_Click, true),
    Check("mnuIntersectionCC", "mnuShowIntersection", 359, "Cirkel - Cirkel", mnuIntersectionCC_Click, true),
    Check("mnuIntersecMore", "mnuShowIntersection", 360, "Fler punkter", mnuIntersecMore_Click, false),
    Check("mnuShowMiddlepoints", "mnuPunkt", 361, "Visa mittpunkter", mnuShowMiddlepoints_Click, false),
    Check("mnuShowQuadrantPoints", "mnuPunkt", 362, "Visa kvadrantpunkter", mnuShowQuadrantPoints_Click, false),

    Submenu("mnuModifiera", "", 363, "&Modifiera"),
    Start("mnuGeoMoveOrigo", "mnuModifiera", 393, "Flytta nollpunkt", Cmd::MoveOrigin),
    Start("mnuGeoMoveEndpoint", "mnuModifiera", 394, "Flytta ändpunkt på linje", Cmd::MoveEndPoint),
    Plugins("mnuModifyPlugins", "mnuModifiera"),
    Separator("mnuModifiera"),
    Start("mnuRaderaL", "mnuModifiera", 364, "Radera Linje", Cmd::DeleteLine),
    Start("mnuRaderaC", "mnuModifiera", 365, "Radera Cirkel", Cmd::DeleteCircle),
    Start("mnuRaderaP", "mnuModifiera", 366, "Radera Punkt", Cmd::DeletePoint),
    Start("mnuRaderaWin", "mnuModifiera", 395, "Radera Fönster", Cmd::DeleteWindow),
    Item("mnuUndo", "mnuModifiera", 368, "Ångra radera", Undo, "Ctrl+Z"),

    Submenu("mnuNCData", "", 369, "&NC Data"),
    Start("mnuNCGPunkt", "mnuNCData", 370, "Punkt", Cmd::NCPoint),
    Start("mnuNCG0", "mnuNCData", 371, "Punkt med G0", Cmd::NCRapid),
    Start("mnuNCg1", "mnuNCData", 372, "Punkt med G1", Cmd::NCFeed),
    Start("mnuNCG2", "mnuNCData", 373, "Punkt med G2/G3", Cmd::NCArc),
    Hidden(Start("mnuNCG3", "mnuNCData", 374, "Punkt med G3", Cmd::NCArc2)),
    Hidden(Start("mnuNCAutoKontur", "mnuNCData", 0, "Följ kontur", Cmd::NCContour)),
    Plugins("mnuNCPlugins", "mnuNCData"),
    Separator("mnuNCData"),
    Check("mnuNCIncAbs", "mnuNCData", 396, "&Absolut programmering", mnuNCIncAbs_Click, true),
    Item("mnuNCKonturL", "mnuNCData", 376, "Konturlängd", mnuNCKonturL_Click),
    Start("mnuNCDistance", "mnuNCData", 377, "Avstånd", Cmd::InfoDistance),
    Separator("mnuNCData"),
    Start("mnuNCmanuell", "mnuNCData", 379, "Manuell inmatn.", Cmd::NCText),
    Item("mnuNCVisaNC", "mnuNCData", 380, "Visa NC-Kod", mnuNCVisaNC_Click, "F5"),
    Submenu("mnuNCMachine", "mnuNCData", 457, "Välj maskin"),
    {.Name = "mnuNCMachines",
     .Parent = "mnuNCMachine",
     .Kind = MenuKind::Radio,
     .Caption = "<ingen>",
     .RunEntry = mnuNCMachines_Click},
    Separator("mnuNCData"),
    Item("mnuNCClearAll", "mnuNCData", 0, "Rensa alla operationer", mnuNCClearAll_Click),
    Item("mnuNCundolast", "mnuNCData", 382, "Ångra sista", mnuNCundolast_Click),

    Submenu("mnuZoom", "", 383, "&Zoom"),
    Start("mnuPanorera", "mnuZoom", 384, "Panorera", Cmd::Pan),
    Item("mnuZoomin", "mnuZoom", 385, "Zoom in", mnuZoomin_Click, "F2"),
    Item("mnuZoomut", "mnuZoom", 386, "Zoom ut", mnuZoomut_Click, "F3"),
    Item("mnuZoomScreen", "mnuZoom", 387, "Zoom Anpassa", mnuZoomScreen_Click, "F4"),
    Start("mnuZoomFonster", "mnuZoom", 388, "Zoom Fönster", Cmd::ZoomWindow, "Ctrl+F1"),
    Plugins("mnuZoomPlugins", "mnuZoom"),

    // Nothing shows this menu: entries registered there cannot be reached.
    Hidden(Submenu("mnuPlugins", "", 0, "Plugins")),
    Shown(Plugins("mnuPluginsPlugins", "mnuPlugins")),

    Submenu("mnuHelp", "", 389, "Hjälp"),
    Item("mnuHelpIndex", "mnuHelp", 390, "Hjälp...", HelpIndex),
    {.Name = "mnuHelpInternet",
     .Parent = "mnuHelp",
     .TextId = 391,
     .Caption = "Hjälp på internet",
     .Run = HelpInternet,
     .Available = HasWebPage},
    Item("mnuHelpAbout", "mnuHelp", 392, "Om...", mnuHelpAbout_Click),
};

}  // namespace

std::span<const MenuDef> MenuTable() { return kMenus; }

const MenuDef* FindMenu(std::string_view name) {
  if (name.empty()) return nullptr;
  for (const MenuDef& row : kMenus)
    if (row.Name == name) return &row;
  return nullptr;
}

bool RunMenu(Program& p, const MenuDef& row, int entry) {
  if (row.Command != kNoMenuCommand) return StartCommand(p.k, row.Command);
  if (row.RunEntry) {
    row.RunEntry(p, entry);
    return true;
  }
  if (!row.Run) return false;
  row.Run(p);
  return true;
}
