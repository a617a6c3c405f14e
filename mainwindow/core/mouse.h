#pragma once
// The mouse on the drawing surface RitYta, without a window: pans, the zoom
// window's corners, Ctrl and Shift selection, the right button's reset,
// every left click into CheckInput, the info hover into the status panels,
// the pick hover of the running command, the rubber bands and the arc
// preview, the pointer's coordinates in panel 3 and 4, and the double click
// into the value dialog.
//
// The widget hands its events here with surface pixels (y downwards) and
// the buttons and shift keys below. What the handlers draw between paints
// goes to the overlay of the scene (mainwindow/core/scene.h); the next
// paint of the drawing takes it off.
//
// The pointer state (MousePixX, MousePixY, MouseX, MouseY, PanActive) is in
// the view (geometry/view.h); the rest of the handlers' state is MouseState,
// held by the program (Program::Mouse).

struct Program;

// Mouse buttons and shift keys as the handlers take them.
inline constexpr int MouseLeft = 1;
inline constexpr int MouseRight = 2;
inline constexpr int MouseMiddle = 4;
inline constexpr int ShiftKeyDown = 1;
inline constexpr int CtrlKeyDown = 2;
inline constexpr int AltKeyDown = 4;

// What a hover marks: one index per kind of object and for snap points,
// -1 for none.
struct HoverTarget {
  int Point = -1;      // drawing point (Typ 3)
  int SnapPoint = -1;  // snap point
  int Line = -1;       // line (Typ 1)
  int Arc = -1;        // arc or circle (Typ 2)
  bool Any() const { return Point != -1 || SnapPoint != -1 || Line != -1 || Arc != -1; }
  bool operator==(const HoverTarget&) const = default;
};

struct MouseState {
  // Pointer pixel x and negated y, and the view offsets, when the pan
  // started.
  int PanStartX = 0, PanStartY = 0;
  double PanStartOffsetX = 0, PanStartOffsetY = 0;

  // Info hover: the latest move found an object under the pointer; one
  // repaint is due to take its mark off; what is marked now (at most one
  // kind).
  bool HoverShown = false;
  bool HoverClearPending = false;
  HoverTarget Info;

  // Pick hover: the candidates marked for the running command.
  HoverTarget Pick;

  // The command (CommandState::CommandSerial) the two targets belong to,
  // and the overlay clearing (SceneState::Clearings) their marks were added
  // after: a later one has taken them off the screen.
  unsigned CommandSerial = 0;
  unsigned InfoClearings = 0;
  unsigned PickClearings = 0;
};

// A button press: right resets the command; middle starts a pan; left
// starts a pan in the pan command, takes a corner in the zoom window,
// toggles selections with Ctrl (the object under the pointer) or Shift
// (every object of its kind) and goes to CheckInput in world coordinates.
// (x, y) surface pixels, y downwards; shift: ShiftKeyDown | CtrlKeyDown held
// at the press.
void RitYta_MouseDown(Program& p, int button, int shift, double x, double y);
// A pointer move: drags the view during a pan; otherwise the info hover,
// the pick hover, the rubber band and the coordinates. Button and shift
// state are not used.
void RitYta_MouseMove(Program& p, int button, int shift, double x, double y);
// A button release: ends a pan with a full repaint at the new view.
void RitYta_MouseUp(Program& p, int button, int shift, double x, double y);
// A double click (its first press came as a normal press): when the step
// takes coordinates (InputMode 1 or 2), the pointer's machine coordinates
// go to the value dialog, which opens. It never reaches CheckInput itself.
void RitYta_DblClick(Program& p);
