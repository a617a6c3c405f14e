#include "geometry/commands.h"

#include <string>

#include "geometry/command.h"
#include "geometry/kernel.h"
#include "geometry/valueinput.h"
#include "services/texts.h"

namespace {

using F = CmdFrame;
using B = CmdBand;
constexpr int N = kNoLookFor;

constexpr std::array<CommandDef, 43> kCommands = {{
    {Cmd::Pan, "mnuPanorera_Click", 2071, {2130}, -1, F::None, N, B::None, true},
    {Cmd::ZoomWindow, "mnuZoomFonster_Click", 2070, {2128, 2129}, -1, F::None, N, B::Rectangle, true},
    {Cmd::LineTwoPoints, "mnuLinjelm2a_Click", 2044, {2102, 2103}, 1, F::Shown, 3, B::Line, true},
    {Cmd::LineAngleLength, "mnuLinegpmvol_Click", 2043, {2099, 2119}, 1, F::Shown, 3, B::None, true},
    {Cmd::LineParallels, "mnuLinjepmaoa_Click", 2045, {2109, 2127, 2123}, 0, F::Hidden, 1, B::None, true},
    {Cmd::LineTangentTwoCircles, "mnuLinjet2c_Click", 2046, {2113, 2114, 2111}, 0, F::Hidden, 2, B::None, true},
    {Cmd::LineTangentPointCircle,
     "mnuTangenttcgp_Click",
     2047,
     {2107, 2108, 2111},
     0,
     F::Hidden,
     3,
     B::None,
     true},
    {Cmd::LineTangentAngle, "mnuLinjettcvv_Click", 2042, {2108, 2119, 2111}, 0, F::Hidden, 2, B::None, true},
    {Cmd::LineRectangle, "mnuLinjeR2pt_Click", 2041, {2102, 2103}, 1, F::Shown, 3, B::Rectangle, true},
    {Cmd::LineWidthHeightAngle, "mnuLinjeBHA_Click", 2048, {2099, 2135}, 1, F::Shown, 3, B::None, false},
    {Cmd::CircleCentrePoint, "mnuCirkecoppc_Click", 2004, {2106, 2105}, 1, F::Shown, 3, B::None, true},
    {Cmd::CircleTwoPointsRadius,
     "mnuCirkelg2pmr_Click",
     2003,
     {2102, 2103, 2101, 2110},
     1,
     F::Shown,
     3,
     B::None,
     true},
    {Cmd::CircleDiameter, "mnuCirkelg2pur_Click", 2002, {2102, 2103}, 1, F::Shown, 3, B::None, true},
    {Cmd::CircleThreePoints, "mnuCirkelg3p_Click", 2001, {2102, 2103, 2104}, 1, F::Shown, 3, B::None, true},
    {Cmd::CircleCentreRadius, "mnuCirkeloor_Click", 2000, {2100, 2101}, 2, F::Shown, 3, B::None, true},
    {Cmd::CircleTwoLines, "mnuCirkelt2l_Click", 2010, {2116, 2117, 2101, 2110}, 0, F::Hidden, 1, B::None, true},
    {Cmd::CircleLineCircle,
     "mnuCirkelttloc_Click",
     2009,
     {2109, 2108, 2101, 2110},
     0,
     F::Hidden,
     1,
     B::None,
     true},
    {Cmd::CircleTwoCircles, "mnuCirkelt2c_Click", 2008, {2113, 2114, 2101, 2110}, 0, F::Hidden, 2, B::None, true},
    {Cmd::CirclePointLine, "mnuArcttlogp_Click", 2006, {2107, 2109, 2101, 2110}, 0, F::Hidden, 3, B::None, true},
    {Cmd::CirclePointCircle, "mnuArcttcogp_Click", 2005, {2107, 2108, 2101, 2110}, 0, F::Hidden, 3, B::None, true},
    {Cmd::PointSnapped, "mnuPointP_Click", 2020, {2132}, 1, F::Shown, 3, B::None, true},
    {Cmd::PointFree, "mnuPunktmm_Click", 2022, {2125}, 1, F::Shown, 3, B::None, true},
    {Cmd::PointOnCircle, "mnuPunktppcvv_Click", 2023, {2108, 2120}, 0, F::Shown, 2, B::None, true},
    {Cmd::PointsAlongLine, "mnuPunktpplma_Click", 2024, {2109, 2107, 2122, 2112}, 1, F::Hidden, 1, B::None, true},
    {Cmd::PointSeries, "mnuPunktvaa_Click", 2026, {2099, 2126}, 1, F::Shown, 3, B::None, true},
    {Cmd::PointsOnCircle, "mnuPunktsia_Click", 2025, {2108, 2124}, 0, F::Hidden, 2, B::None, true},
    {Cmd::MoveOrigin, "mnuGeoMoveOrigo_Click", 2063, {2100}, 1, F::Shown, 3, B::None, false},
    {Cmd::MoveEndPoint, "mnuGeoMoveEndpoint_Click", 2065, {2109, 2107, 2131}, 0, F::Shown, 1, B::None, false},
    {Cmd::DeleteLine, "mnuRaderaL_Click", 2061, {2151}, 0, F::Hidden, 1, B::None, true},
    {Cmd::DeleteCircle, "mnuRaderaC_Click", 2062, {2152}, 0, F::Hidden, 2, B::None, true},
    {Cmd::DeletePoint, "mnuRaderaP_Click", 2060, {2150}, 0, F::Hidden, 3, B::None, true},
    {Cmd::DeleteWindow, "mnuRaderaWin_Click", 2064, {2128, 2129}, 0, F::Shown, 0, B::Rectangle, false},
    {Cmd::NCRapid, "mnuNCG0_Click", 2081, {2145}, 0, F::Hidden, 3, B::Line, true},
    {Cmd::NCFeed, "mnuNCg1_Click", 2082, {2146}, 0, F::Hidden, 3, B::Line, true},
    {Cmd::NCArc, "mnuNCG2_Click", 2084, {2147, 2148, 2156}, 0, F::Hidden, 3, B::None, true},
    {Cmd::NCArc2, "mnuNCG3_Click", 2084, {2147, 2148}, 0, F::Hidden, 3, B::None, true},
    {Cmd::NCPoint, "mnuNCGPunkt_Click", 2085, {2149}, 1, F::Hidden, 3, B::Line, false},
    {Cmd::NCText, "mnuNCmanuell_Click", 2086, {2155}, 12, F::Shown, 0, B::None, true},
    {Cmd::NCContour, "mnuNCAutoKontur_Click", 2082, {2146}, 0, F::Hidden, 3, B::ClearLine, false},
    {Cmd::InfoLine, "mnuLinjeInfo_Click", 2040, {2109}, 0, F::Analys, 1, B::None, true},
    {Cmd::InfoCircle, "mnuCirkelInfo_Click", 2007, {2108}, 0, F::Analys, 2, B::None, true},
    {Cmd::InfoPoint, "mnuPunktInfo_Click", 2021, {2107}, 0, F::Analys, 3, B::None, true},
    {Cmd::InfoDistance, "mnuNCDistance_Click", 2080, {2102, 2103}, 0, F::Analys, 3, B::Line, true},
}};

using O = ButtonOp;
constexpr std::array<std::string_view, 8> kToolbars = {"tbr_Circle", "tbr_Lines",  "tbr_points", "tbr_File",
                                                       "tbr_zoom",   "tbr_delete", "tbr_NC",     "tbr_analys"};

constexpr std::array<ToolbarButtonDef, 51> kButtons = {{
    {"tbr_Circle", 1, 500, "Cirkel med centrumpunkt/koordinat och radie", O::Command, Cmd::CircleCentreRadius},
    {"tbr_Circle", 2, 501, "Cirkel med centrumpunkt/koordinat och punkt", O::Command, Cmd::CircleCentrePoint},
    {"tbr_Circle", 3, 502, "Cirkel med 2 punkter utan radie", O::Command, Cmd::CircleDiameter},
    {"tbr_Circle", 4, 503, "Cirkel med 2 punkter med radie", O::Command, Cmd::CircleTwoPointsRadius},
    {"tbr_Circle", 5, 504, "Cirkel med 3 punkter", O::Command, Cmd::CircleThreePoints},
    {"tbr_Circle", 6, 505, "Cirkel tangent till 2 linjer med radie", O::Command, Cmd::CircleTwoLines},
    {"tbr_Circle", 7, 506, "Cirkel tangent till linje och cirkel med radie", O::Command, Cmd::CircleLineCircle},
    {"tbr_Circle", 8, 507, "Cirkel tangent till 2 cirklar med radie", O::Command, Cmd::CircleTwoCircles},
    {"tbr_Circle", 9, 508, "Cirkel tangent till linje och genom punkt med radie", O::Command,
     Cmd::CirclePointLine},
    {"tbr_Circle", 10, 509, "Cirkel tangent till cirkel och genom punkt med radie", O::Command,
     Cmd::CirclePointCircle},
    {"tbr_Lines", 1, 510, "Linje genom punkt med vinkel och längd", O::Command, Cmd::LineAngleLength},
    {"tbr_Lines", 2, 511, "Linje genom 2 punkter", O::Command, Cmd::LineTwoPoints},
    {"tbr_Lines", 3, 512, "Linje tangent till cirkel med vinkel", O::Command, Cmd::LineTangentAngle},
    {"tbr_Lines", 4, 513, "Linje tangent till cirkel genom punkt", O::Command, Cmd::LineTangentPointCircle},
    {"tbr_Lines", 5, 514, "Linje tangent till 2 cirklar", O::Command, Cmd::LineTangentTwoCircles},
    {"tbr_Lines", 6, 515, "Linje parallell till linje med avstånd och antal", O::Command, Cmd::LineParallels},
    {"tbr_Lines", 7, 516, "Linje rektangel med 2 punkter", O::Command, Cmd::LineRectangle},
    {"tbr_points", 1, 520, "Punkt med koordinater/origo", O::Command, Cmd::PointSnapped},
    {"tbr_points", 2, 521, "Punkt på cirkel vid vinkel", O::Command, Cmd::PointOnCircle},
    {"tbr_points", 3, 522, "Punkt på linje med avstånd", O::Command, Cmd::PointsAlongLine},
    {"tbr_points", 4, 523, "Punkter Vinkel, avstånd och antal", O::Command, Cmd::PointSeries},
    {"tbr_points", 5, 524, "Punkter Startvinkel, inkrement och antal på cirkel", O::Command, Cmd::PointsOnCircle},
    {"tbr_points", 6, 525, "Punkt vid muspekaren (skissa)", O::Command, Cmd::PointFree},
    {"tbr_File", 1, 530, "Ny ritning", O::New, 0},
    {"tbr_File", 2, 531, "Öppna ritning", O::Open, 0},
    {"tbr_File", 3, 532, "Spara ritning", O::Save, 0},
    {"tbr_zoom", 1, 540, "Panorera", O::Command, Cmd::Pan},
    {"tbr_zoom", 2, 541, "Zooma in", O::ZoomIn, 0},
    {"tbr_zoom", 3, 542, "Zooma ut", O::ZoomOut, 0},
    {"tbr_zoom", 4, 543, "Zooma anpassa", O::ZoomFit, 0},
    {"tbr_zoom", 5, 544, "Zooma fönster", O::Command, Cmd::ZoomWindow},
    {"tbr_delete", 1, 550, "Radera Punkter", O::Command, Cmd::DeletePoint},
    {"tbr_delete", 2, 551, "Radera Linjer", O::Command, Cmd::DeleteLine},
    {"tbr_delete", 3, 552, "Radera Cirklar", O::Command, Cmd::DeleteCircle},
    {"tbr_delete", 4, 554, "Radera med fönster", O::Command, Cmd::DeleteWindow},
    {"tbr_delete", 5, 553, "Ångra Sista radering", O::UndoDelete, 0},
    {"tbr_NC", 1, 560, "NC Snabbmatning (G0)", O::Command, Cmd::NCRapid},
    {"tbr_NC", 2, 561, "NC Arbetsmatning (G1)", O::Command, Cmd::NCFeed},
    {"tbr_NC", 3, 562, "NC Cirkulär (G2/G3)", O::Command, Cmd::NCArc},
    {"tbr_NC", 4, 563, "", O::Separator, 0},
    {"tbr_NC", 5, 565, "Konturlängd", O::ContourLength, 0},
    {"tbr_NC", 6, 566, "", O::Separator, 0},
    {"tbr_NC", 7, 567, "Visa/Dölj NC kod", O::ToggleNCCode, 0},
    {"tbr_NC", 8, 568, "", O::Separator, 0},
    {"tbr_NC", 9, 569, "Punkt", O::Command, Cmd::NCPoint},
    {"tbr_NC", 10, 570, "Manuell inmatning", O::Command, Cmd::NCText},
    {"tbr_NC", 11, 572, "Ångra sista NC operation", O::UndoLastNC, 0},
    {"tbr_analys", 1, 564, "Avstånd mellan 2 punkter", O::Command, Cmd::InfoDistance},
    {"tbr_analys", 2, 535, "Punkt info", O::Command, Cmd::InfoPoint},
    {"tbr_analys", 3, 536, "Linje info", O::Command, Cmd::InfoLine},
    {"tbr_analys", 4, 537, "Cirkel info", O::Command, Cmd::InfoCircle},
}};

std::string Text(Kernel& k, int id) {
  if (k.GetText) return k.GetText(id);
  return BuiltInText(std::to_string(id)).value_or(std::string());
}

}  // namespace

const std::array<CommandDef, 43>& CommandTable() { return kCommands; }

const CommandDef* FindCommand(int id) {
  if (id < 0) return nullptr;
  for (const auto& c : kCommands)
    if (c.Id == id) return &c;
  return nullptr;
}

const CommandDef* FindCommandByMenu(std::string_view menuItem) {
  if (menuItem == "mnuRaderaLinje") return FindCommand(Cmd::DeleteLine);
  if (menuItem == "mnuRaderaCirkel") return FindCommand(Cmd::DeleteCircle);
  if (menuItem == "mnuRaderaPunkt") return FindCommand(Cmd::DeletePoint);
  for (const auto& c : kCommands) {
    if (c.Starter.size() == menuItem.size() + 6 && c.Starter.substr(0, menuItem.size()) == menuItem &&
        c.Starter.substr(menuItem.size()) == "_Click")
      return &c;
  }
  return nullptr;
}

const std::array<std::string_view, 8>& ToolbarNames() { return kToolbars; }
const std::array<ToolbarButtonDef, 51>& ToolbarButtons() { return kButtons; }

const ToolbarButtonDef* FindToolbarButton(std::string_view toolbar, int index) {
  for (const auto& b : kButtons)
    if (b.Toolbar == toolbar && b.Index == index) return &b;
  return nullptr;
}

bool StartCommand(Kernel& k, int id) {
  const CommandDef* row = FindCommand(id);
  if (!row) return false;
  CommandState& c = k.cmd;
  CommandSurface& s = Surface(k);

  ResetAction(k);
  c.ActionStep = 1;
  c.Action = id;
  c.LastAction = id;
  if (row->InputMode >= 0) c.InputMode = row->InputMode;
  s.ShowLogoFrame(false);
  c.FunctionTitle = Text(k, row->Title);
  for (int i = 0; i < 4; ++i)
    if (row->Prompts[i] != 0) c.StepPrompt[i + 1] = Text(k, row->Prompts[i]);
  s.SetInfoText(c.StepPrompt[1]);
  s.SetFunctionText(c.FunctionTitle);
  switch (row->Frame) {
    case CmdFrame::Shown: s.ShowInputFrame(true); break;
    case CmdFrame::Hidden: s.ShowInputFrame(false); break;
    case CmdFrame::Analys:
      s.ShowInputFrame(false);
      s.ShowAnalysFrame(true);
      break;
    case CmdFrame::None: break;
  }
  switch (row->Band) {
    case CmdBand::Line:
      c.LineDrawMode = true;
      k.view.RepaintNeeded = true;
      break;
    case CmdBand::Rectangle:
      c.RectDrawMode = true;
      k.view.RepaintNeeded = true;
      break;
    case CmdBand::ClearLine: c.LineDrawMode = false; break;
    case CmdBand::None: break;
  }
  if (row->Pick != kNoLookFor) {
    LookFor(k, row->Pick);
  } else if (id == Cmd::Pan) {
    s.SetSurfacePointer(PointerMove);
  }
  if (id == Cmd::NCText) {
    std::string e1, e2, e3;
    geometry::ValueInput(k, e1, e2, e3, 0);
  }
  return true;
}

bool IsRepeatable(int id) {
  const CommandDef* row = FindCommand(id);
  return row && row->Repeat;
}

void RunAction(Kernel& k, int id) {
  if (IsRepeatable(id)) StartCommand(k, id);
}

void ValuesButton_Click(Kernel& k) {
  std::string e1, e2, e3;
  geometry::ValueInput(k, e1, e2, e3, 0);
}
