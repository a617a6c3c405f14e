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
#include <string_view>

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

// The pick kind of a starter that does not call LookFor.
inline constexpr int kNoLookFor = -1;

struct CommandDef {
  int Id;
  std::string_view Starter;    // the menu item's handler ("mnuLinjelm2a_Click")
  int Title;                   // text id of the title
  std::array<int, 4> Prompts;  // text ids of the step prompts 1..4 (0: none)
  int InputMode;               // the value dialog's layout at step 1 (-1: not written)
  CmdFrame Frame;
  int Pick;  // LookFor value, or kNoLookFor
  CmdBand Band;
  bool Repeat;  // the repeat key restarts it
};

// Every command, in id order.
const std::array<CommandDef, 43>& CommandTable();
// The row of command id, nullptr when there is none.
const CommandDef* FindCommand(int id);
// The row whose starter is carried by menu item `menuItem` ("mnuLinjelm2a"),
// also the delete entries of the Linje, Cirkel and Punkt menus.
const CommandDef* FindCommandByMenu(std::string_view menuItem);

// The toolbars' buttons. A button starts a command, runs one of the
// window's operations, or is a separator.
enum class ButtonOp {
  Command,  // Arg: the command id
  New,
  Open,
  Save,        // tbr_File
  UndoDelete,  // tbr_delete 5
  ZoomIn,
  ZoomOut,
  ZoomFit,  // tbr_zoom 2..4
  ContourLength,
  ToggleNCCode,
  UndoLastNC,  // tbr_NC
  Separator,
};

struct ToolbarButtonDef {
  std::string_view Toolbar;  // "tbr_Lines"
  int Index;                 // 1-based
  int Tag;                   // text id of its tooltip
  std::string_view ToolTip;  // the built-in tooltip (empty for separators)
  ButtonOp Op;
  int Arg;  // the command id for ButtonOp::Command
};

// The toolbars in their start order on the top bar (tbr_File begins a
// second row).
const std::array<std::string_view, 8>& ToolbarNames();
// Every toolbar button, toolbar by toolbar, in button order.
const std::array<ToolbarButtonDef, 51>& ToolbarButtons();
// Button `index` of `toolbar`, nullptr when there is none.
const ToolbarButtonDef* FindToolbarButton(std::string_view toolbar, int index);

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
