#pragma once
// The command engine core: the running command's state, reset and restart,
// the repaint request, the input dispatcher CheckInput, the hit tests and
// the step functions GetPoint, GetLine and GetArc.
//
// A command is a small state machine: its starter (main window) resets the
// state and sets Action, ActionStep 1, the title, the prompts, InputMode and
// the pick kind (LookFor). Every left click and every accepted value dialog
// then becomes one CheckInput call, which runs the command families in a
// fixed order; each family acts only on its own Action ids and takes its
// inputs with the step functions, testing its last step first so that one
// event fills at most one step.
//
// The engine reaches the main window only through CommandSurface
// (geometry/surface.h). With no surface set it talks to a silent stand-in.
#include <cstdint>
#include <string>

#include "geometry/hittest.h"
#include "geometry/records.h"
#include "geometry/surface.h"

struct Kernel;

// Action values with a meaning of their own (16..163 are the command ids of
// the command table).
constexpr int ActionPan = 0;
constexpr int ActionZoomWindow = 2;
constexpr int ActionKeepCircles = 144;
constexpr int ActionKeepLines = 145;
constexpr int ActionKeepPoints = 146;
constexpr int ActionPickArc = 176;    // plug-in pick of a circle
constexpr int ActionPickLine = 177;   // plug-in pick of a line
constexpr int ActionPickPoint = 178;  // plug-in pick of a point
constexpr int ActionPickDone = 254;
constexpr int ActionIdle = 255;

// LookFor kinds.
constexpr int LookNothing = 0;
constexpr int LookLines = 1;
constexpr int LookCircles = 2;
constexpr int LookPoints = 3;
constexpr int LookAll = 4;

struct CommandState {
  int Action = ActionIdle;      // the running command
  int ActionStep = 1;           // the step it waits for, from 1
  int LastAction = ActionIdle;  // the last started command (repeat key)
  int InputMode = 0;            // value-dialog layout of the current step; 0 none
  std::string FunctionTitle;
  std::string StepPrompt[5];  // index = step; 1..4 used
  GeoPoint InputPoints[11];   // point taken in each step (X, Y)
  int PickIndex[11] = {};     // drawing object taken in each step
  bool TypedInput = false;    // the current event's coordinates were typed
  bool LookForPoints = false, LookForLines = false, LookForArcs = false;
  // The drawing surface's custom pointer: the cursor the look-for switch
  // loaded last (PointerCross while none has been loaded).
  int CustomPointer = PointerCross;
  bool RectDrawMode = false, LineDrawMode = false;  // rubber bands
  int32_t PickedIndex = -1;                         // answer to a plug-in pick; -1 none
  double PickedX = 0, PickedY = 0;
  bool SketchMode = false;  // every event counts as typed
  // Counts the ends and restarts of commands (ResetAction, RestartCommand),
  // so that state kept for one command (the pick hover) can see it end.
  unsigned CommandSerial = 0;

  // Colour of the marker of a taken point (setting TempColor; the main
  // window copies it from the settings).
  int32_t TempColor = 16214377;

  // The main window; nullptr: the silent stand-in below.
  CommandSurface* Surface = nullptr;
  SilentSurface Silent;
};

// The surface the engine talks to.
CommandSurface& Surface(Kernel& k);

// Ends any running command: back to idle, frames and prompt cleared,
// candidates and deleted objects removed (CleanDeletedObjects), marks
// cleared, logo shown, cross pointer, two repaints. LastAction,
// LineDrawMode, SketchMode, the step arrays and the title line keep their
// values.
void ResetAction(Kernel& k);

// Sends the running command back to step 1 (it stays running); clears the
// typed-input, look-for and rectangle flags and asks for a full repaint.
// The caller shows StepPrompt[1], sets the look-for kind again and repaints.
void RestartCommand(Kernel& k);

// Full repaint now: RepaintNeeded and a synchronous refresh of the surface.
void Repaint(Kernel& k);

// Enables or disables the undo menu item and its toolbar button.
void EnableUndo(Kernel& k, bool on);

// The look-for switch behind the surface's LookFor: sets the three flags
// for `what` (0 nothing, 1 lines, 2 circles, 3 points, 4 all; any other
// value sets none); for 3 with points on demand rebuilds the snap points and
// refreshes the surface. Each kind loads its cursor as the custom pointer.
// Returns the pointer the surface is to show: PointerCross for 0, else the
// custom pointer, so an unknown value keeps the cursor loaded last.
int ApplyLookFor(Kernel& k, int what);

// Asks the surface to switch the look-for kind (families and plug-ins).
void LookFor(Kernel& k, int what);

// The input dispatcher: one call per click (values 0, Txt "") or accepted
// value dialog. In sketch mode the event counts as typed. Runs, always all
// and in this order: CheckDelete, CheckVV, CheckPoints, CheckLines,
// CheckArcs, CheckAnalyse, CheckGeoOps (the last with zero values). Each
// sees the state the earlier ones left. Neither repaints nor clears
// TypedInput.
void CheckInput(Kernel& k, double X, double Y, double V1, double V2, double V3, const std::string& Txt);

// Step functions: each acts only when ActionStep == step, then stores what
// it took, raises ActionStep by one, shows the next prompt and returns true.
//
// GetPoint: a drawing point near the click wins unless the coordinates were
// typed; else with free false and nothing typed a snap point near the click
// (none: false, nothing changes); else the event's own coordinates as they
// came (typed values keep their double precision). Marks the point in TempColor and
// clears TypedInput.
bool GetPoint(Kernel& k, double X, double Y, int step, bool free);
// GetLine / GetArc: the line / circle under the click goes to
// PickIndex[step] and is marked Selected. No marker, no repaint.
bool GetLine(Kernel& k, double X, double Y, int step);
bool GetArc(Kernel& k, double X, double Y, int step);
