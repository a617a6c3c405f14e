/*
 * Holds the main window's fixed tables (menu rows, toolbar names and buttons, and status panels)
 * as constexpr arrays, and answers lookups into them. Menu rows are built by small constexpr
 * helpers that fill designated fields. The snap-switch rows and the switch panels are derived from
 * the snap catalogue kSnapKinds, so a switch's menu item, its starting check mark, its flip
 * handler and its panel all come from one catalogue row. RunMenu runs a row by the first route it
 * has: a command of the command table, a handler given an entry number, or a plain handler. The
 * panel tables are checked at compile time so each number from 1 to kStatusPanelCount has exactly
 * one row; the rows are then laid out by number.
 */
#include "mainwindow/core/menus.h"

#include <array>
#include <cstddef>
#include <utility>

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

// A parent row that other rows name in Parent; the table's top menus give an empty parent.
constexpr MenuDef Submenu(std::string_view name, std::string_view parent, std::string_view caption) {
  return {.Name = name, .Parent = parent, .Kind = MenuKind::Submenu, .Caption = caption};
}

// An item that starts command `command` of the command table.
constexpr MenuDef Start(std::string_view name, std::string_view parent, std::string_view caption, int command,
                        std::string_view shortcut = {}) {
  // RunMenu tries the command route first, so for such a row the result it reports is
  // StartCommand's.
  return {.Name = name, .Parent = parent, .Caption = caption, .Shortcut = shortcut, .Command = command};
}

constexpr MenuDef Item(std::string_view name, std::string_view parent, std::string_view caption, Handler run,
                       std::string_view shortcut = {}) {
  // With no command given, RunMenu calls the plain handler and reports true once it returns, or
  // once a failure in it has been trapped.
  return {.Name = name, .Parent = parent, .Caption = caption, .Shortcut = shortcut, .Run = run};
}

constexpr MenuDef Check(std::string_view name, std::string_view parent, std::string_view caption, Handler run,
                        bool checked) {
  // Checked only sets the mark the item starts with; the handler is what changes the setting
  // behind it.
  return {
      .Name = name, .Parent = parent, .Kind = MenuKind::Check, .Caption = caption, .Checked = checked, .Run = run};
}

// Flips snap switch `Field`: the one command of every switch's menu row.
template <bool SnapSettings::*Field>
void FlipSwitch(Program& p) {
  // There is one instantiation per member pointer, so each snap switch gets a plain function that
  // fits Handler, which cannot carry the field itself.
  FlipSnapSwitch(p, Field);
}

template <std::size_t... I>
constexpr std::array<Handler, sizeof...(I)> SwitchFlips(std::index_sequence<I...>) {
  return {FlipSwitch<kSnapKinds[I].Switch>...};
}
// SnapSwitch indexes this by the kind's numeric value, so the flip it picks belongs to the same
// catalogue row only when kind k sits at position k of kSnapKinds.
constexpr auto kSwitchFlips = SwitchFlips(std::make_index_sequence<kSnapKindCount>());

// The menu item of snap switch `kind`, as its catalogue row names it: it
// flips the switch, and its check mark starts as the settings start.
constexpr MenuDef SnapSwitch(SnapKind kind) {
  // Name, parent and caption come from the catalogue row, so each switch's menu text is defined in
  // one place.
  const SnapKindDef& s = SnapKindRow(kind);
  // The starting mark is the field's value in a default-built SnapSettings, so the menu agrees
  // with fresh settings.
  MenuDef row = Check(s.MenuItem, s.MenuParent, s.MenuCaption, kSwitchFlips[static_cast<std::size_t>(kind)],
                      SnapSettings{}.*s.Switch);
  // Switch and Panel let FindSwitchMenu and FindPanelMenu lead back to this row from a setting or
  // from a status panel number.
  row.Switch = s.Switch;
  row.Panel = s.Panel;
  return row;
}

// A separator has no name, and FindMenu refuses an empty name before it searches, so a separator
// can never be found by name.
constexpr MenuDef Separator(std::string_view parent) { return {.Parent = parent, .Kind = MenuKind::Separator}; }

// The place of a plug-in menu array, hidden until the array shows it.
constexpr MenuDef Plugins(std::string_view name, std::string_view parent) {
  // Hidden starts true; Shown clears it for the one plug-in place whose submenu is itself hidden.
  return {.Name = name, .Parent = parent, .Kind = MenuKind::Plugins, .Hidden = true};
}

// Shown and Hidden each take a builder's row by value and return the changed copy, so a single
// flag can be adjusted inside the constexpr table.
constexpr MenuDef Shown(MenuDef row) {
  row.Hidden = false;
  return row;
}

constexpr MenuDef Hidden(MenuDef row) {
  row.Hidden = true;
  return row;
}

// The other windows are asked to close before the main window is.
void Quit(Program& p) {
  Port(p).CloseOtherWindows();
  Port(p).CloseMainWindow();
}
// These wrappers drop a save result or pass p.k, so that each one fits Handler, which is
// void(Program&).
void Save(Program& p) { mnuSpara_Click(p); }
void SaveAs(Program& p) { mnuSparasom_Click(p); }
void Undo(Program& p) { mnuUndo_Click(p.k); }
void HelpIndex(Program& p) { mnuHelpIndex_Click(p); }
void HelpInternet(Program& p) { mnuHelpInternet_Click(p); }
// Serves as the help-on-internet row's Available test; it is true only while MakerWebPage gives a
// non-empty text.
bool HasWebPage() { return !MakerWebPage().empty(); }

// Every explicit Parent here names a Submenu row listed above it, and names are unique, so
// FindMenu and the dispatch by name reach exactly one row. Several items share a command, for
// example both delete-line rows start Cmd::DeleteLine.
constexpr MenuDef kMenus[] = {
    Submenu("mnuFile", "", "&Arkiv"),
    Item("mnuNy", "mnuFile", "Ny (&Radera)", mnuNy_Click, "Ctrl+N"),
    Item("mnuOppna", "mnuFile", "&Öppna...", mnuOppna_Click, "Ctrl+O"),
    Item("mnuSpara", "mnuFile", "&Spara", Save, "Ctrl+S"),
    Item("mnuSparasom", "mnuFile", "Spara so&m...", SaveAs),
    Submenu("mnuImport", "mnuFile", "&Importera"),
    Item("mnuImportDxf", "mnuImport", "DXF (AutoCad kompatibel)", mnuImportDxf_Click),
    Item("mnuImportRit", "mnuImport", "RIT (Brimsoll)", mnuImportRit_Click),
    Submenu("mnuExport", "mnuFile", "&Exportera"),
    Item("mnuExportRit", "mnuExport", "RIT (Brimsoll)", mnuExportRit_Click),
    Separator("mnuFile"),
    Item("mnuSparaNCkod", "mnuFile", "Spara &Nckod...", mnuSparaNCkod_Click),
    Separator("mnuFile"),
    Item("mnuSkirvNCkod", "mnuFile", "Skriv u&t NC program...", mnuSkirvNCkod_Click),
    Item("mnuPrint", "mnuFile", "Skriv &ut ritning...", mnuPrint_Click, "Ctrl+P"),
    Plugins("mnuFilePlugins", "mnuFile"),
    Separator("mnuFile"),
    Item("mnuSettings", "mnuFile", "Inst&ällningar...", mnuSettings_Click),
    Separator("mnuFile"),
    Item("mnuQuit", "mnuFile", "&Avsluta", Quit, "Ctrl+Q"),

    Submenu("mnuCirkel", "", "&Cirkel"),
    Start("mnuCirkeloor", "mnuCirkel", "Origo/Centrumpunkt och Radie", Cmd::CircleCentreRadius),
    Start("mnuCirkecoppc", "mnuCirkel", "Centrumpunkt och Punkt på Cirkel", Cmd::CircleCentrePoint),
    Start("mnuCirkelg2pur", "mnuCirkel", "Genom 2 Punkter utan radie", Cmd::CircleDiameter),
    Start("mnuCirkelg2pmr", "mnuCirkel", "Genom 2 Punkter med radie", Cmd::CircleTwoPointsRadius),
    Start("mnuCirkelg3p", "mnuCirkel", "Genom 3 Punkter", Cmd::CircleThreePoints),
    Start("mnuCirkelt2l", "mnuCirkel", "Tangent 2 Linjer", Cmd::CircleTwoLines),
    Start("mnuCirkelttloc", "mnuCirkel", "Tangent till Linje och Cirkel", Cmd::CircleLineCircle),
    Start("mnuCirkelt2c", "mnuCirkel", "Tangent 2 Cirklar", Cmd::CircleTwoCircles),
    Start("mnuArcttlogp", "mnuCirkel", "Tangent till Linje och genom Punkt", Cmd::CirclePointLine),
    Start("mnuArcttcogp", "mnuCirkel", "Tangent till Cirkel och genom Punkt", Cmd::CirclePointCircle),
    Plugins("mnuArcPlugins", "mnuCirkel"),
    Separator("mnuCirkel"),
    Start("mnuCirkelInfo", "mnuCirkel", "&Cirkel info", Cmd::InfoCircle),
    Separator("mnuCirkel"),
    Start("mnuRaderaCirkel", "mnuCirkel", "&Radera cirkel", Cmd::DeleteCircle),

    Submenu("mnuLinje", "", "&Linje"),
    Start("mnuLinegpmvol", "mnuLinje", "Genom Punkt med vinkel och längd", Cmd::LineAngleLength),
    Start("mnuLinjelm2a", "mnuLinje", "Skapa Linje med 2 ändpunkter", Cmd::LineTwoPoints),
    Start("mnuLinjettcvv", "mnuLinje", "Tangent till Cirkel vid vinkel", Cmd::LineTangentAngle),
    Start("mnuTangenttcgp", "mnuLinje", "Tangent till Cirkel genom Punkt", Cmd::LineTangentPointCircle),
    Start("mnuLinjet2c", "mnuLinje", "Tangent 2 Cirklar", Cmd::LineTangentTwoCircles),
    Start("mnuLinjepmaoa", "mnuLinje", "Parallell med avstånd och antal", Cmd::LineParallels),
    Start("mnuLinjeR2pt", "mnuLinje", "Skapa Rektangel med 2 hörnpunkter", Cmd::LineRectangle),
    Start("mnuLinjeBHA", "mnuLinje", "Skapa linje med Bredd, Höjd och/eller vinkel", Cmd::LineWidthHeightAngle),
    Plugins("mnuLinePlugins", "mnuLinje"),
    Separator("mnuLinje"),
    Start("mnuLinjeInfo", "mnuLinje", "&Linje info", Cmd::InfoLine),
    Separator("mnuLinje"),
    Start("mnuRaderaLinje", "mnuLinje", "&Radera Linje", Cmd::DeleteLine),

    Submenu("mnuPunkt", "", "&Punkt"),
    Start("mnuPointP", "mnuPunkt", "Koordinater för Punkt", Cmd::PointSnapped),
    Start("mnuPunktppcvv", "mnuPunkt", "Punkt på Cirkel vid vinkel", Cmd::PointOnCircle),
    Start("mnuPunktpplma", "mnuPunkt", "Punkt på Linje med avstånd", Cmd::PointsAlongLine),
    Start("mnuPunktvaa", "mnuPunkt", "vinkel, avstånd, antal", Cmd::PointSeries),
    Start("mnuPunktsia", "mnuPunkt", "startv, inkrement, antal på Cirkel", Cmd::PointsOnCircle),
    Plugins("mnuPointPlugins", "mnuPunkt"),
    Separator("mnuPunkt"),
    Start("mnuPunktmm", "mnuPunkt", "Punkt med mus (skissa)", Cmd::PointFree),
    Separator("mnuPunkt"),
    Start("mnuPunktInfo", "mnuPunkt", "Punkt info", Cmd::InfoPoint),
    Separator("mnuPunkt"),
    Start("mnuRaderaPunkt", "mnuPunkt", "Radera Punkt", Cmd::DeletePoint),
    Separator("mnuPunkt"),
    SnapSwitch(SnapKind::PointsOnDemand),
    SnapSwitch(SnapKind::Endpoints),
    SnapSwitch(SnapKind::Centres),
    Submenu("mnuShowIntersection", "mnuPunkt", "Visa skärningspunkter"),
    SnapSwitch(SnapKind::LineLine),
    SnapSwitch(SnapKind::LineCircle),
    SnapSwitch(SnapKind::CircleCircle),
    SnapSwitch(SnapKind::MoreIntersections),
    SnapSwitch(SnapKind::Midpoints),
    SnapSwitch(SnapKind::Quadrants),

    Submenu("mnuModifiera", "", "&Modifiera"),
    Start("mnuGeoMoveOrigo", "mnuModifiera", "Flytta nollpunkt", Cmd::MoveOrigin),
    Start("mnuGeoMoveEndpoint", "mnuModifiera", "Flytta ändpunkt på linje", Cmd::MoveEndPoint),
    Plugins("mnuModifyPlugins", "mnuModifiera"),
    Separator("mnuModifiera"),
    Start("mnuRaderaL", "mnuModifiera", "Radera Linje", Cmd::DeleteLine),
    Start("mnuRaderaC", "mnuModifiera", "Radera Cirkel", Cmd::DeleteCircle),
    Start("mnuRaderaP", "mnuModifiera", "Radera Punkt", Cmd::DeletePoint),
    Start("mnuRaderaWin", "mnuModifiera", "Radera Fönster", Cmd::DeleteWindow),
    Item("mnuUndo", "mnuModifiera", "Ångra radera", Undo, "Ctrl+Z"),

    Submenu("mnuNCData", "", "&NC Data"),
    Start("mnuNCGPunkt", "mnuNCData", "Punkt", Cmd::NCPoint),
    Start("mnuNCG0", "mnuNCData", "Punkt med G0", Cmd::NCRapid),
    Start("mnuNCg1", "mnuNCData", "Punkt med G1", Cmd::NCFeed),
    Start("mnuNCG2", "mnuNCData", "Punkt med G2/G3", Cmd::NCArc),
    Hidden(Start("mnuNCG3", "mnuNCData", "Punkt med G3", Cmd::NCArc2)),
    Hidden(Start("mnuNCAutoKontur", "mnuNCData", "Följ kontur", Cmd::NCContour)),
    Plugins("mnuNCPlugins", "mnuNCData"),
    Separator("mnuNCData"),
    Check("mnuNCIncAbs", "mnuNCData", "&Absolut programmering", mnuNCIncAbs_Click, true),
    Item("mnuNCKonturL", "mnuNCData", "Konturlängd", mnuNCKonturL_Click),
    Start("mnuNCDistance", "mnuNCData", "Avstånd", Cmd::InfoDistance),
    Separator("mnuNCData"),
    Start("mnuNCmanuell", "mnuNCData", "Manuell inmatn.", Cmd::NCText),
    Item("mnuNCVisaNC", "mnuNCData", "Visa NC-Kod", mnuNCVisaNC_Click, "F5"),
    Submenu("mnuNCMachine", "mnuNCData", "Välj maskin"),
    {.Name = "mnuNCMachines",
     .Parent = "mnuNCMachine",
     .Kind = MenuKind::Radio,
     .Caption = "<ingen>",
     .RunEntry = mnuNCMachines_Click},
    Separator("mnuNCData"),
    Item("mnuNCClearAll", "mnuNCData", "Rensa alla operationer", mnuNCClearAll_Click),
    Item("mnuNCundolast", "mnuNCData", "Ångra sista", mnuNCundolast_Click),

    Submenu("mnuZoom", "", "&Zoom"),
    Start("mnuPanorera", "mnuZoom", "Panorera", Cmd::Pan),
    Item("mnuZoomin", "mnuZoom", "Zoom in", mnuZoomin_Click, "F2"),
    Item("mnuZoomut", "mnuZoom", "Zoom ut", mnuZoomut_Click, "F3"),
    Item("mnuZoomScreen", "mnuZoom", "Zoom Anpassa", mnuZoomScreen_Click, "F4"),
    Start("mnuZoomFonster", "mnuZoom", "Zoom Fönster", Cmd::ZoomWindow, "Ctrl+F1"),
    Plugins("mnuZoomPlugins", "mnuZoom"),

    // Nothing shows this menu: entries registered there cannot be reached.
    Hidden(Submenu("mnuPlugins", "", "Plugins")),
    Shown(Plugins("mnuPluginsPlugins", "mnuPlugins")),

    Submenu("mnuHelp", "", "Hjälp"),
    Item("mnuHelpIndex", "mnuHelp", "Hjälp...", HelpIndex),
    {.Name = "mnuHelpInternet",
     .Parent = "mnuHelp",
     .Caption = "Hjälp på internet",
     .Run = HelpInternet,
     .Available = HasWebPage},
    Item("mnuHelpAbout", "mnuHelp", "Om...", mnuHelpAbout_Click),
};

// FindToolbarButton matches a button's Toolbar against the caller's string, so these names and the
// rows of kButtons must be spelled alike.
constexpr std::string_view kToolbars[] = {"tbr_Circle", "tbr_Lines",  "tbr_points", "tbr_File",
                                          "tbr_zoom",   "tbr_delete", "tbr_NC",     "tbr_analys"};

// Each row gives a toolbar, a 1-based button number and, last, the menu item it runs. The tbr_NC
// rows 4, 6 and 8 name no item, so FindMenu refuses their empty name and ToolbarCommand returns
// false for them.
constexpr ToolbarButtonDef kButtons[] = {
    {"tbr_Circle", 1, 500, "Cirkel med centrumpunkt/koordinat och radie", "mnuCirkeloor"},
    {"tbr_Circle", 2, 501, "Cirkel med centrumpunkt/koordinat och punkt", "mnuCirkecoppc"},
    {"tbr_Circle", 3, 502, "Cirkel med 2 punkter utan radie", "mnuCirkelg2pur"},
    {"tbr_Circle", 4, 503, "Cirkel med 2 punkter med radie", "mnuCirkelg2pmr"},
    {"tbr_Circle", 5, 504, "Cirkel med 3 punkter", "mnuCirkelg3p"},
    {"tbr_Circle", 6, 505, "Cirkel tangent till 2 linjer med radie", "mnuCirkelt2l"},
    {"tbr_Circle", 7, 506, "Cirkel tangent till linje och cirkel med radie", "mnuCirkelttloc"},
    {"tbr_Circle", 8, 507, "Cirkel tangent till 2 cirklar med radie", "mnuCirkelt2c"},
    {"tbr_Circle", 9, 508, "Cirkel tangent till linje och genom punkt med radie", "mnuArcttlogp"},
    {"tbr_Circle", 10, 509, "Cirkel tangent till cirkel och genom punkt med radie", "mnuArcttcogp"},
    {"tbr_Lines", 1, 510, "Linje genom punkt med vinkel och längd", "mnuLinegpmvol"},
    {"tbr_Lines", 2, 511, "Linje genom 2 punkter", "mnuLinjelm2a"},
    {"tbr_Lines", 3, 512, "Linje tangent till cirkel med vinkel", "mnuLinjettcvv"},
    {"tbr_Lines", 4, 513, "Linje tangent till cirkel genom punkt", "mnuTangenttcgp"},
    {"tbr_Lines", 5, 514, "Linje tangent till 2 cirklar", "mnuLinjet2c"},
    {"tbr_Lines", 6, 515, "Linje parallell till linje med avstånd och antal", "mnuLinjepmaoa"},
    {"tbr_Lines", 7, 516, "Linje rektangel med 2 punkter", "mnuLinjeR2pt"},
    {"tbr_points", 1, 520, "Punkt med koordinater/origo", "mnuPointP"},
    {"tbr_points", 2, 521, "Punkt på cirkel vid vinkel", "mnuPunktppcvv"},
    {"tbr_points", 3, 522, "Punkt på linje med avstånd", "mnuPunktpplma"},
    {"tbr_points", 4, 523, "Punkter Vinkel, avstånd och antal", "mnuPunktvaa"},
    {"tbr_points", 5, 524, "Punkter Startvinkel, inkrement och antal på cirkel", "mnuPunktsia"},
    {"tbr_points", 6, 525, "Punkt vid muspekaren (skissa)", "mnuPunktmm"},
    {"tbr_File", 1, 530, "Ny ritning", "mnuNy"},
    {"tbr_File", 2, 531, "Öppna ritning", "mnuOppna"},
    {"tbr_File", 3, 532, "Spara ritning", "mnuSpara"},
    {"tbr_zoom", 1, 540, "Panorera", "mnuPanorera"},
    {"tbr_zoom", 2, 541, "Zooma in", "mnuZoomin"},
    {"tbr_zoom", 3, 542, "Zooma ut", "mnuZoomut"},
    {"tbr_zoom", 4, 543, "Zooma anpassa", "mnuZoomScreen"},
    {"tbr_zoom", 5, 544, "Zooma fönster", "mnuZoomFonster"},
    {"tbr_delete", 1, 550, "Radera Punkter", "mnuRaderaP"},
    {"tbr_delete", 2, 551, "Radera Linjer", "mnuRaderaL"},
    {"tbr_delete", 3, 552, "Radera Cirklar", "mnuRaderaC"},
    {"tbr_delete", 4, 554, "Radera med fönster", "mnuRaderaWin"},
    {"tbr_delete", 5, 553, "Ångra Sista radering", "mnuUndo"},
    {"tbr_NC", 1, 560, "NC Snabbmatning (G0)", "mnuNCG0"},
    {"tbr_NC", 2, 561, "NC Arbetsmatning (G1)", "mnuNCg1"},
    {"tbr_NC", 3, 562, "NC Cirkulär (G2/G3)", "mnuNCG2"},
    {"tbr_NC", 4, 563},
    {"tbr_NC", 5, 565, "Konturlängd", "mnuNCKonturL"},
    {"tbr_NC", 6, 566},
    {"tbr_NC", 7, 567, "Visa/Dölj NC kod", "mnuNCVisaNC"},
    {"tbr_NC", 8, 568},
    {"tbr_NC", 9, 569, "Punkt", "mnuNCGPunkt"},
    {"tbr_NC", 10, 570, "Manuell inmatning", "mnuNCmanuell"},
    {"tbr_NC", 11, 572, "Ångra sista NC operation", "mnuNCundolast"},
    {"tbr_analys", 1, 564, "Avstånd mellan 2 punkter", "mnuNCDistance"},
    {"tbr_analys", 2, 535, "Punkt info", "mnuPunktInfo"},
    {"tbr_analys", 3, 536, "Linje info", "mnuLinjeInfo"},
    {"tbr_analys", 4, 537, "Cirkel info", "mnuCirkelInfo"},
};

// The panels that show no switch: 1 the mode (sketch, incremental), 2 to 6
// the mouse's coordinates or the object under it, 14 (empty) and the info
// mode's.
constexpr StatusPanelDef kOtherPanels[] = {
    {.Number = 1, .Width = 48, .Inset = true},
    {.Number = 2, .Width = 96, .Stretch = true, .Inset = true},
    {.Number = 3, .Width = 96, .Stretch = true, .Inset = true},
    {.Number = 4, .Width = 96, .Stretch = true, .Inset = true},
    {.Number = 5, .Width = 96, .Stretch = true, .Inset = true},
    {.Number = 6, .Width = 96, .Stretch = true, .Inset = true},
    {.Number = 14, .Width = 48, .Inset = true},
    {.Number = kInfoPanel, .Text = "OT", .Tip = "Analys", .Width = 28},
};

// Snap points back into the constexpr catalogue, which lives for the whole program, so the pointer
// held in kPanels stays valid.
constexpr StatusPanelDef SwitchPanel(const SnapKindDef& s) {
  return {.Number = s.Panel, .Text = s.PanelText, .Tip = s.PanelTip, .Width = s.PanelWidth, .Snap = &s};
}

// Every number from 1 to kStatusPanelCount has one row, in one of the two
// tables.
constexpr bool EachPanelOnce() {
  // Slot 0 stays unused so that each panel number counts in its own slot.
  int rows[kStatusPanelCount + 1] = {};
  // Counts a number that is in range and reports whether it was; a number out of range fails the
  // whole check at once.
  auto count = [&](int n) {
    if (n >= 1 && n <= kStatusPanelCount) ++rows[n];
    return n >= 1 && n <= kStatusPanelCount;
  };
  for (const StatusPanelDef& p : kOtherPanels)
    if (!count(p.Number)) return false;
  // A snap kind with Panel 0 has no panel and is skipped.
  for (const SnapKindDef& s : kSnapKinds)
    if (s.Panel != 0 && !count(s.Panel)) return false;
  // This catches both a gap and a duplicate: two rows numbered 14 leave rows[14] at 2, and a
  // missing number leaves its slot at 0.
  for (int n = 1; n <= kStatusPanelCount; ++n)
    if (rows[n] != 1) return false;
  return true;
}
// A table error stops the build, so kPanels can never be left with a blank slot or a slot written
// twice.
static_assert(EachPanelOnce(), "each status panel is defined once");

// Panel n goes to slot n-1; by the check above each slot is written exactly once, so no slot keeps
// its default value.
constexpr auto kPanels = [] {
  std::array<StatusPanelDef, kStatusPanelCount> panels{};
  for (const StatusPanelDef& p : kOtherPanels) panels[static_cast<std::size_t>(p.Number - 1)] = p;
  for (const SnapKindDef& s : kSnapKinds)
    if (s.Panel != 0) panels[static_cast<std::size_t>(s.Panel - 1)] = SwitchPanel(s);
  return panels;
}();

}  // namespace

std::span<const MenuDef> MenuTable() { return kMenus; }

// Returns the first row with the name; since names are unique in the table, that is the only row
// with it.
const MenuDef* FindMenu(std::string_view name) {
  if (name.empty()) return nullptr;
  for (const MenuDef& row : kMenus)
    if (row.Name == name) return &row;
  return nullptr;
}

// The null test keeps a null field from matching the many rows that have no Switch.
const MenuDef* FindSwitchMenu(bool SnapSettings::*field) {
  for (const MenuDef& row : kMenus)
    if (row.Switch && row.Switch == field) return &row;
  return nullptr;
}

// Panel 0 means no panel, which most rows have, so it is refused before the search.
const MenuDef* FindPanelMenu(int panel) {
  if (panel == 0) return nullptr;
  for (const MenuDef& row : kMenus)
    if (row.Panel == panel) return &row;
  return nullptr;
}

// Returns the first row with this plain handler; a null handler is refused because every row
// without one holds a null Run.
const MenuDef* FindMenuRunning(void (*run)(Program&)) {
  if (!run) return nullptr;
  for (const MenuDef& row : kMenus)
    if (row.Run == run) return &row;
  return nullptr;
}

// A row with none of the three routes, such as a separator or a plain submenu, does nothing and
// reports false.
bool RunMenu(Program& p, const MenuDef& row, int entry) {
  if (row.Command == kNoMenuCommand && !row.RunEntry && !row.Run) return false;
  // A failure that leaves the item's handler ends there, in the error
  // report: the window and the drawing go on.
  bool ran = true;
  // The routes are tried in a fixed order: the command, then the per-entry handler with its entry
  // number (as for the mnuNCMachines radio row), then the plain handler.
  TrapErrors(p.ct, [&] {
    if (row.Command != kNoMenuCommand)
      ran = StartCommand(p.k, row.Command);
    else if (row.RunEntry)
      row.RunEntry(p, entry);
    else
      row.Run(p);
  });
  // This is false only when StartCommand refuses the command. If StartCommand or a handler throws,
  // ran keeps its starting true.
  return ran;
}

std::span<const StatusPanelDef> StatusPanels() { return kPanels; }

// A number outside 1 to kStatusPanelCount gives null; a number inside it always has its panel in
// slot number-1, as the static_assert ensures.
const StatusPanelDef* FindStatusPanel(int number) {
  if (number < 1 || number > kStatusPanelCount) return nullptr;
  return &kPanels[static_cast<std::size_t>(number - 1)];
}

std::span<const std::string_view> ToolbarNames() { return kToolbars; }
std::span<const ToolbarButtonDef> ToolbarButtons() { return kButtons; }

// Index is the 1-based button number, not a position in kButtons; a toolbar and number pair that
// is not in the table gives null.
const ToolbarButtonDef* FindToolbarButton(std::string_view toolbar, int index) {
  for (const ToolbarButtonDef& b : kButtons)
    if (b.Toolbar == toolbar && b.Index == index) return &b;
  return nullptr;
}
