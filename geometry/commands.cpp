/*
 * Keeps every interactive command as one row of a constant table and starts commands from it.
 * StartCommand looks up the row and ends whatever is running with ResetAction. It then writes the
 * new command's id, step 1, title and prompts into the kernel's CommandState and sets up the
 * surface: info and function text, bottom frames, rubber band and pick kind. RunAction, the repeat
 * path, goes through the same starter but only for rows whose Repeat is true. Steps after the
 * first are handled by the command families in CheckInput, which read the Action set here.
 */
#include "geometry/commands.h"

#include <string>

#include "geometry/command.h"
#include "geometry/kernel.h"
#include "geometry/valueinput.h"

namespace {

namespace InputLayout = geometry::InputLayout;
using F = CmdFrame;
using B = CmdBand;
using Fam = CmdFamily;

// One row per command, in id order; a field a row leaves out has its
// default of CommandDef.
// clang-format off
constexpr CommandDef kCommands[] = {
    {.Id = Cmd::Pan, .Title = 2071, .Prompts = {2130}, .Layout = kKeepInputMode, .Frame = F::None},
    {.Id = Cmd::ZoomWindow, .Title = 2070, .Prompts = {2128, 2129}, .Layout = kKeepInputMode, .Frame = F::None, .Band = B::Rectangle},
    {.Id = Cmd::LineTwoPoints, .Title = 2044, .Prompts = {2102, 2103}, .Layout = InputLayout::Point, .Frame = F::Shown, .Pick = LookPoints, .Band = B::Line, .Family = Fam::Lines},
    {.Id = Cmd::LineAngleLength, .Title = 2043, .Prompts = {2099, 2119}, .Layout = InputLayout::Point, .Frame = F::Shown, .Pick = LookPoints, .Family = Fam::Lines},
    {.Id = Cmd::LineParallels, .Title = 2045, .Prompts = {2109, 2127, 2123}, .Pick = LookLines, .Family = Fam::Lines},
    {.Id = Cmd::LineTangentTwoCircles, .Title = 2046, .Prompts = {2113, 2114, 2111}, .Pick = LookCircles, .Family = Fam::Lines},
    {.Id = Cmd::LineTangentPointCircle, .Title = 2047, .Prompts = {2107, 2108, 2111}, .Pick = LookPoints, .Family = Fam::Lines},
    {.Id = Cmd::LineTangentAngle, .Title = 2042, .Prompts = {2108, 2119, 2111}, .Pick = LookCircles, .Family = Fam::Lines},
    {.Id = Cmd::LineRectangle, .Title = 2041, .Prompts = {2102, 2103}, .Layout = InputLayout::Point, .Frame = F::Shown, .Pick = LookPoints, .Band = B::Rectangle, .Family = Fam::Lines},
    {.Id = Cmd::LineWidthHeightAngle, .Title = 2048, .Prompts = {2099, 2135}, .Layout = InputLayout::Point, .Frame = F::Shown, .Pick = LookPoints, .Repeat = false, .Family = Fam::Lines},
    {.Id = Cmd::CircleCentrePoint, .Title = 2004, .Prompts = {2106, 2105}, .Layout = InputLayout::Point, .Frame = F::Shown, .Pick = LookPoints, .Family = Fam::Arcs},
    {.Id = Cmd::CircleTwoPointsRadius, .Title = 2003, .Prompts = {2102, 2103, 2101, 2110}, .Layout = InputLayout::Point, .Frame = F::Shown, .Pick = LookPoints, .Family = Fam::Arcs},
    {.Id = Cmd::CircleDiameter, .Title = 2002, .Prompts = {2102, 2103}, .Layout = InputLayout::Point, .Frame = F::Shown, .Pick = LookPoints, .Family = Fam::Arcs},
    {.Id = Cmd::CircleThreePoints, .Title = 2001, .Prompts = {2102, 2103, 2104}, .Layout = InputLayout::Point, .Frame = F::Shown, .Pick = LookPoints, .Family = Fam::Arcs},
    {.Id = Cmd::CircleCentreRadius, .Title = 2000, .Prompts = {2100, 2101}, .Layout = InputLayout::PointRadius, .Frame = F::Shown, .Pick = LookPoints, .Family = Fam::Arcs},
    {.Id = Cmd::CircleTwoLines, .Title = 2010, .Prompts = {2116, 2117, 2101, 2110}, .Pick = LookLines, .Family = Fam::Arcs},
    {.Id = Cmd::CircleLineCircle, .Title = 2009, .Prompts = {2109, 2108, 2101, 2110}, .Pick = LookLines, .Family = Fam::Arcs},
    {.Id = Cmd::CircleTwoCircles, .Title = 2008, .Prompts = {2113, 2114, 2101, 2110}, .Pick = LookCircles, .Family = Fam::Arcs},
    {.Id = Cmd::CirclePointLine, .Title = 2006, .Prompts = {2107, 2109, 2101, 2110}, .Pick = LookPoints, .Family = Fam::Arcs},
    {.Id = Cmd::CirclePointCircle, .Title = 2005, .Prompts = {2107, 2108, 2101, 2110}, .Pick = LookPoints, .Family = Fam::Arcs},
    {.Id = Cmd::PointSnapped, .Title = 2020, .Prompts = {2132}, .Layout = InputLayout::Point, .Frame = F::Shown, .Pick = LookPoints, .Family = Fam::Points},
    {.Id = Cmd::PointFree, .Title = 2022, .Prompts = {2125}, .Layout = InputLayout::Point, .Frame = F::Shown, .Pick = LookPoints, .Family = Fam::Points},
    {.Id = Cmd::PointOnCircle, .Title = 2023, .Prompts = {2108, 2120}, .Frame = F::Shown, .Pick = LookCircles, .Family = Fam::Points},
    {.Id = Cmd::PointsAlongLine, .Title = 2024, .Prompts = {2109, 2107, 2122, 2112}, .Layout = InputLayout::Point, .Pick = LookLines, .Family = Fam::Points},
    {.Id = Cmd::PointSeries, .Title = 2026, .Prompts = {2099, 2126}, .Layout = InputLayout::Point, .Frame = F::Shown, .Pick = LookPoints, .Family = Fam::Points},
    {.Id = Cmd::PointsOnCircle, .Title = 2025, .Prompts = {2108, 2124}, .Pick = LookCircles, .Family = Fam::Points},
    {.Id = Cmd::MoveOrigin, .Title = 2063, .Prompts = {2100}, .Layout = InputLayout::Point, .Frame = F::Shown, .Pick = LookPoints, .Repeat = false, .Family = Fam::GeoOps},
    {.Id = Cmd::MoveEndPoint, .Title = 2065, .Prompts = {2109, 2107, 2131}, .Frame = F::Shown, .Pick = LookLines, .Repeat = false, .Family = Fam::GeoOps},
    {.Id = Cmd::DeleteLine, .Title = 2061, .Prompts = {2151}, .Pick = LookLines, .Family = Fam::Delete},
    {.Id = Cmd::DeleteCircle, .Title = 2062, .Prompts = {2152}, .Pick = LookCircles, .Family = Fam::Delete},
    {.Id = Cmd::DeletePoint, .Title = 2060, .Prompts = {2150}, .Pick = LookPoints, .Family = Fam::Delete},
    {.Id = Cmd::DeleteWindow, .Title = 2064, .Prompts = {2128, 2129}, .Frame = F::Shown, .Pick = LookNothing, .Band = B::Rectangle, .Repeat = false, .Family = Fam::Delete},
    {.Id = Cmd::NCRapid, .Title = 2081, .Prompts = {2145}, .Pick = LookPoints, .Band = B::Line, .Family = Fam::NC},
    {.Id = Cmd::NCFeed, .Title = 2082, .Prompts = {2146}, .Pick = LookPoints, .Band = B::Line, .Family = Fam::NC},
    {.Id = Cmd::NCArc, .Title = 2084, .Prompts = {2147, 2148, 2156}, .Pick = LookPoints, .Family = Fam::NC},
    {.Id = Cmd::NCArc2, .Title = 2084, .Prompts = {2147, 2148}, .Pick = LookPoints, .Family = Fam::NC},
    {.Id = Cmd::NCPoint, .Title = 2085, .Prompts = {2149}, .Layout = InputLayout::Point, .Pick = LookPoints, .Band = B::Line, .Repeat = false, .Family = Fam::NC},
    {.Id = Cmd::NCText, .Title = 2086, .Prompts = {2155}, .Layout = InputLayout::Text, .Frame = F::Shown, .Pick = LookNothing, .Family = Fam::NC},
    {.Id = Cmd::NCContour, .Title = 2082, .Prompts = {2146}, .Pick = LookPoints, .Band = B::ClearLine, .Repeat = false, .Family = Fam::NC},
    {.Id = Cmd::InfoLine, .Title = 2040, .Prompts = {2109}, .Frame = F::Analys, .Pick = LookLines, .Family = Fam::Analyse},
    {.Id = Cmd::InfoCircle, .Title = 2007, .Prompts = {2108}, .Frame = F::Analys, .Pick = LookCircles, .Family = Fam::Analyse},
    {.Id = Cmd::InfoPoint, .Title = 2021, .Prompts = {2107}, .Frame = F::Analys, .Pick = LookPoints, .Family = Fam::Analyse},
    {.Id = Cmd::InfoDistance, .Title = 2080, .Prompts = {2102, 2103}, .Frame = F::Analys, .Pick = LookPoints, .Band = B::Line, .Family = Fam::Analyse},
};
// clang-format on

}  // namespace

// The span covers all 43 rows. FindCommand searches them linearly, so lookup does not depend on
// their order.
std::span<const CommandDef> CommandTable() { return kCommands; }

const CommandDef* FindCommand(int id) {
  // No row has a negative id, so negative ids such as the -1 markers of the table return nullptr
  // at once.
  if (id < 0) return nullptr;
  for (const auto& c : kCommands)
    if (c.Id == id) return &c;
  return nullptr;
}

// The id is looked up before anything else, so an unknown id leaves the running command untouched.
bool StartCommand(Kernel& k, int id) {
  const CommandDef* row = FindCommand(id);
  if (!row) return false;
  CommandState& c = k.cmd;
  CommandSurface& s = Surface(k);

  // ResetAction has to come first: it clears the previous command's frames, prompt, marks and
  // candidates, and the lines below then overwrite only what this command needs.
  ResetAction(k);
  c.ActionStep = 1;
  c.Action = id;
  // LastAction is what the repeat key restarts later through RunAction.
  c.LastAction = id;
  // Pan and zoom window carry kKeepInputMode (-1), so they keep the InputMode that ResetAction
  // left; every other row writes its own layout.
  if (row->Layout != kKeepInputMode) c.InputMode = row->Layout;
  // This hides the logo again, which ResetAction has just shown.
  s.ShowLogoFrame(false);
  c.FunctionTitle = KernelText(k, row->Title);
  // Prompt i of the row goes to StepPrompt[i + 1], so the first prompt belongs to step 1. For
  // example, zoom window's {2128, 2129} fill StepPrompt[1] and [2]. Zero ids are skipped, so those
  // entries are not written here.
  for (int i = 0; i < 4; ++i)
    if (row->Prompts[i] != 0) c.StepPrompt[i + 1] = KernelText(k, row->Prompts[i]);
  s.SetInfoText(c.StepPrompt[1]);
  s.SetFunctionText(c.FunctionTitle);
  // Analys hides InputFrame and shows AnalysFrame. None leaves both frames as ResetAction set
  // them.
  switch (row->Frame) {
    case F::Shown: s.ShowInputFrame(true); break;
    case F::Hidden: s.ShowInputFrame(false); break;
    case F::Analys:
      s.ShowInputFrame(false);
      s.ShowAnalysFrame(true);
      break;
    case F::None: break;
  }
  // Line and Rectangle set their mode and request a repaint so that the band gets drawn. ClearLine
  // exists because ResetAction keeps LineDrawMode, so a line band from an earlier command would
  // otherwise stay on.
  switch (row->Band) {
    case B::Line:
      c.LineDrawMode = true;
      k.view.RepaintNeeded = true;
      break;
    case B::Rectangle:
      c.RectDrawMode = true;
      k.view.RepaintNeeded = true;
      break;
    case B::ClearLine: c.LineDrawMode = false; break;
    case B::None: break;
  }
  // Rows without a pick kind skip LookFor. Pan then gets the move pointer, while zoom window keeps
  // the cross pointer that ResetAction set.
  if (row->Pick != kNoLookFor) {
    LookFor(k, row->Pick);
  } else if (id == Cmd::Pan) {
    s.SetSurfacePointer(PointerMove);
  }
  if (id == Cmd::NCText) {
    std::string e1, e2, e3;
    geometry::ValueInput(k, e1, e2, e3, 0);
  }
  // The function answers true only after a row was found and applied.
  return true;
}

// An unknown id has no row and answers false. Six rows set Repeat false: width-height-angle, move
// origin, move end point, delete window, NC point and NC contour.
bool IsRepeatable(int id) {
  const CommandDef* row = FindCommand(id);
  return row && row->Repeat;
}

void RunAction(Kernel& k, int id) {
  // For a command that cannot be repeated, nothing happens and the running command continues at
  // its current step.
  if (IsRepeatable(id)) StartCommand(k, id);
}

// This makes the same dialog call the NC text start makes, so the dialog uses whatever InputMode
// the current command's row or its family last set.
void ValuesButton_Click(Kernel& k) {
  std::string e1, e2, e3;
  geometry::ValueInput(k, e1, e2, e3, 0);
}
