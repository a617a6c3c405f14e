#pragma once
// The command table: every interactive command of the editor as data, and
// the one starter that the menus, the toolbar buttons, the keys, the repeat
// key and the plug-ins all go through.
//
// A starter ends the running command (ResetAction), puts the command into
// its first step with its title and prompts, shows or hides the bottom
// frames its row names, sets its rubber band and tells the drawing surface
// what a click may pick. The steps after that are the command families'
// (CheckInput).
#include <array>
#include <span>

#include "geometry/valueinput.h"

struct Kernel;

// Command ids (the values of Action).
namespace Cmd {
inline constexpr int Pan = 0;
inline constexpr int ZoomWindow = 2;
inline constexpr int LineTwoPoints = 16;
inline constexpr int LineAngleLength = 17;
inline constexpr int LineParallels = 18;
inline constexpr int LineTangentTwoCircles = 19;
inline constexpr int LineTangentPointCircle = 20;
inline constexpr int LineTangentAngle = 21;
inline constexpr int LineRectangle = 22;
inline constexpr int LineWidthHeightAngle = 23;
inline constexpr int CircleCentrePoint = 32;
inline constexpr int CircleTwoPointsRadius = 33;
inline constexpr int CircleDiameter = 34;
inline constexpr int CircleThreePoints = 35;
inline constexpr int CircleCentreRadius = 36;
inline constexpr int CircleTwoLines = 37;
inline constexpr int CircleLineCircle = 38;
inline constexpr int CircleTwoCircles = 39;
inline constexpr int CirclePointLine = 40;
inline constexpr int CirclePointCircle = 41;
inline constexpr int PointSnapped = 48;
inline constexpr int PointFree = 49;
inline constexpr int PointOnCircle = 50;
inline constexpr int PointsAlongLine = 51;
inline constexpr int PointSeries = 52;
inline constexpr int PointsOnCircle = 53;
inline constexpr int MoveOrigin = 64;
inline constexpr int MoveEndPoint = 65;
inline constexpr int DeleteLine = 80;
inline constexpr int DeleteCircle = 81;
inline constexpr int DeletePoint = 82;
inline constexpr int DeleteWindow = 83;
inline constexpr int NCRapid = 112;
inline constexpr int NCFeed = 113;
inline constexpr int NCArc = 114;
inline constexpr int NCArc2 = 115;
inline constexpr int NCPoint = 116;
inline constexpr int NCText = 117;
inline constexpr int NCContour = 118;
inline constexpr int InfoLine = 160;
inline constexpr int InfoCircle = 161;
inline constexpr int InfoPoint = 162;
inline constexpr int InfoDistance = 163;
}  // namespace Cmd

// What a starter does with the value-input frame InputFrame.
enum class CmdFrame {
  None,    // leaves it (pan, zoom window)
  Shown,   // shows it
  Hidden,  // hides it
  Analys,  // shows AnalysFrame (InputFrame stays hidden)
};

// The rubber band a starter switches on.
enum class CmdBand {
  None,
  Line,       // LineDrawMode
  Rectangle,  // RectDrawMode
  ClearLine,  // LineDrawMode cleared
};

// The family of CheckInput (geometry/cmd_families.h) that takes a command's
// clicks and typed values after its starter.
enum class CmdFamily {
  None,  // no family: the drawing surface's own (pan, zoom window)
  Delete,
  NC,
  Points,
  Lines,
  Arcs,
  Analyse,
  GeoOps,
};

// The pick kind of a starter that does not call LookFor.
inline constexpr int kNoLookFor = -1;

// The layout of a starter that leaves InputMode as ResetAction left it.
inline constexpr int kKeepInputMode = -1;

// A command's row. Rows name only what differs from these defaults: no
// value dialog, the value-input frame hidden, no pick, no rubber band,
// restarted by the repeat key, taken by no family.
struct CommandDef {
  int Id = 0;
  int Title = 0;                             // text id of the title
  std::array<int, 4> Prompts = {};           // text ids of the step prompts 1..4 (0: none)
  int Layout = geometry::InputLayout::None;  // the value dialog's layout at step 1, or kKeepInputMode
  CmdFrame Frame = CmdFrame::Hidden;
  int Pick = kNoLookFor;  // LookFor kind (LookLines, ...), or kNoLookFor
  CmdBand Band = CmdBand::None;
  bool Repeat = true;  // the repeat key restarts it
  CmdFamily Family = CmdFamily::None;
};

// Every command, in id order.
std::span<const CommandDef> CommandTable();
// The row of command id, nullptr when there is none.
const CommandDef* FindCommand(int id);

// The starter: ends the running command and starts command id as its row
// says (command 117 then opens the value dialog at once). An id without a
// row does nothing and answers false.
bool StartCommand(Kernel& k, int id);

// The repeat key's table: the command ids that RunAction starts again.
bool IsRepeatable(int id);
// Starts command id again when it is repeatable; otherwise does nothing.
void RunAction(Kernel& k, int id);

// "Värden...": the value dialog for the current InputMode; its answer goes
// to the running command.
void ValuesButton_Click(Kernel& k);
