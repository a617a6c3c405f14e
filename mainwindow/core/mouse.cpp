#include "mainwindow/core/mouse.h"

#include <optional>
#include <string>

#include "geometry/cmd_report.h"
#include "geometry/commands.h"
#include "geometry/geom.h"
#include "geometry/hittest.h"
#include "geometry/store.h"
#include "geometry/valueinput.h"
#include "mainwindow/core/program.h"
#include "mainwindow/core/scene.h"
#include "mainwindow/core/view_ops.h"
#include "services/helpers.h"

namespace {

// A pixel as a 16-bit whole number, halves to even.
int PixelInt(double v) {
  const double r = WholePixel(v);
  if (!(r > -32768)) return -32768;
  if (!(r < 32767)) return 32767;
  return static_cast<int>(r);
}

// Pointer pixels (y negated, growing upwards) into the mouse state.
void MapPixels(Program& p, double x, double y) {
  ViewState& v = p.k.view;
  v.MousePixX = PixelInt(x);
  v.MousePixY = PixelInt(-y);
}

// The pointer into the mouse state: pixels and the world point under it,
// the latter as 32-bit floats (the precision a click travels with).
void MapPointer(Program& p, double x, double y) {
  MapPixels(p, x, y);
  ViewState& v = p.k.view;
  v.MouseX = static_cast<float>(ViewWorldX(v, x, v.Width));
  v.MouseY = static_cast<float>(ViewWorldY(v, y, v.Height));
}

void StartPan(Program& p) {
  ViewState& v = p.k.view;
  MouseState& m = p.Mouse;
  v.PanActive = true;
  m.PanStartX = static_cast<int>(v.MousePixX);
  m.PanStartY = static_cast<int>(v.MousePixY);
  m.PanStartOffsetX = v.OffsetX;
  m.PanStartOffsetY = v.OffsetY;
}

bool ValidObject(const Kernel& k, int i) { return i >= 1 && i <= k.RitObjCount; }

// The kind of the first object under the pointer in the order drawing
// point, arc, line: its index and Typ (Typ 0: none).
struct Hit {
  int Index = -1;
  int Typ = 0;
};
Hit SelectionHit(Kernel& k, double X, double Y) {
  if (int i = CheckRitPointHit(k, X, Y); i != -1) return {i, 3};
  if (int i = CheckArcHit(k, X, Y); i != -1) return {i, 2};
  if (int i = CheckLineHit(k, X, Y); i != -1) return {i, 1};
  return {};
}

// Step 2 of the zoom window: one corner per click, the zoom after the
// second; the command then waits for the next window.
void ZoomWindowCorner(Program& p) {
  Kernel& k = p.k;
  CommandState& c = k.cmd;
  MainWindowPort& w = Port(p);
  if (c.ActionStep < 1 || c.ActionStep > 2) c.ActionStep = 1;
  c.InputPoints[c.ActionStep].X = k.view.MouseX;
  c.InputPoints[c.ActionStep].Y = k.view.MouseY;
  ++c.ActionStep;
  w.SetInfoText(c.StepPrompt[c.ActionStep]);
  if (c.ActionStep != 3) return;
  CalcSkalaWindow(p, c.InputPoints[1].X, c.InputPoints[1].Y, c.InputPoints[2].X, c.InputPoints[2].Y, false);
  c.ActionStep = 1;
  k.view.RepaintNeeded = true;
  w.SetInfoText(c.StepPrompt[1]);
  w.RefreshSurface();
}

// A new command (or a restart) forgets what the hovers marked for the old
// one; its reset has repainted.
void FollowCommand(Program& p) {
  MouseState& m = p.Mouse;
  if (m.CommandSerial == p.k.cmd.CommandSerial) return;
  m.CommandSerial = p.k.cmd.CommandSerial;
  m.Pick = {};
  m.Info = {};
}

// ---- info hover ----

std::string Num(const Kernel& k, double v, int decimals) { return DisplayNumber(k, v, decimals); }

void ShowInfoPanels(Program& p, const HoverTarget& t) {
  Kernel& k = p.k;
  const geometry::ValueInputAxes a = KernelAxes(k);
  const std::string n1 = a.Mark1 + a.Name1, n2 = a.Mark2 + a.Name2;
  std::string text[7];
  if (t.Point != -1 || t.SnapPoint != -1) {
    double x, y;
    if (t.Point != -1) {
      x = k.RitObj[t.Point].X1;
      y = k.RitObj[t.Point].Y1;
    } else {
      x = k.snap.Points[t.SnapPoint].X;
      y = k.snap.Points[t.SnapPoint].Y;
    }
    text[2] = "P";
    text[3] = n1 + ":" + Num(k, x * a.Factor1, 3);
    text[4] = n2 + ":" + Num(k, y * a.Factor2, 3);
  } else if (t.Line != -1) {
    const RitObjekt& o = k.RitObj[t.Line];
    text[2] = "L";
    text[3] = n1 + "1:" + Num(k, o.X1 * a.Factor1, 3);
    text[4] = n2 + "1:" + Num(k, o.Y1 * a.Factor2, 3);
    text[5] = n1 + "2:" + Num(k, o.X2 * a.Factor1, 3);
    text[6] = n2 + "2:" + Num(k, o.Y2 * a.Factor2, 3);
  } else {
    const RitObjekt& o = k.RitObj[t.Arc];
    text[2] = "C";
    text[3] = a.Mark1 + "C" + a.Name1 + ":" + Num(k, o.CX * a.Factor1, 3);
    text[4] = a.Mark2 + "C" + a.Name2 + ":" + Num(k, o.CY * a.Factor2, 3);
    text[5] = "R:" + Num(k, o.R, 3);
  }
  MainWindowPort& w = Port(p);
  for (int i = 2; i <= 6; ++i) w.SetPanelText(i, text[i]);
}

// The mark of the info hover: the object as it would be painted selected
// (a line selected and highlighted), a snap point boxed. An object that is
// selected already shows so and gets none. The store's flags are left
// alone, so nothing stays selected once the pointer has moved on.
std::optional<OverlayMark> InfoMark(const Program& p, const HoverTarget& t) {
  const Kernel& k = p.k;
  const ProgramSettings& s = p.Settings;
  if (t.SnapPoint != -1) {
    const GeoPoint& pt = k.snap.Points[t.SnapPoint];
    return BoxMark(pt.X, pt.Y, s.SelectedColor);
  }
  const int i = t.Point != -1 ? t.Point : t.Line != -1 ? t.Line : t.Arc;
  const RitObjekt& o = k.RitObj[i];
  if (o.Selected) return std::nullopt;
  if (t.Point != -1) return PointMark(o.X1, o.Y1, s.SelectedColor);
  if (t.Line != -1) return LineMark(o.X1, o.Y1, o.X2, o.Y2, s.HighLightColor);
  return ArcMark(o.CX, o.CY, o.R, o.V1, o.V2, s.SelectedColor);
}

// Marks the hovered object; a repaint takes the previous mark off first.
void MarkInfo(Program& p, const HoverTarget& t) {
  MouseState& m = p.Mouse;
  const bool shown = p.Scene.Clearings == m.InfoClearings;
  if (t == m.Info && shown) return;
  const bool replace = m.Info.Any() && shown;
  if (t.SnapPoint != -1 && t != m.Info) ClearHover(p.k);
  m.Info = t;
  if (replace) Repaint(p.k);
  m.InfoClearings = p.Scene.Clearings;
  if (const std::optional<OverlayMark> mark = InfoMark(p, t)) AddMark(p, *mark);
}

// Block C: object data of the first object under the pointer in panels 2
// to 6 (drawing point, snap point, line, arc).
void InfoHover(Program& p) {
  Kernel& k = p.k;
  MouseState& m = p.Mouse;
  const double X = k.view.MouseX, Y = k.view.MouseY;
  m.HoverShown = false;
  HoverTarget t;
  if ((t.Point = CheckRitPointHit(k, X, Y)) == -1)
    if ((t.SnapPoint = CheckPointHit(k, X, Y)) == -1)
      if ((t.Line = CheckLineHit(k, X, Y)) == -1) t.Arc = CheckArcHit(k, X, Y);
  if (t.Any()) {
    ShowInfoPanels(p, t);
    m.HoverShown = true;
    MarkInfo(p, t);
    m.HoverClearPending = true;
    return;
  }
  ClearHover(k);
  MainWindowPort& w = Port(p);
  for (int i = 2; i <= 6; ++i) w.SetPanelText(i, "");
  m.Info = {};
  if (m.HoverClearPending) {
    m.HoverClearPending = false;
    Repaint(k);
  }
}

// The info hover does not run on this move: a mark it left goes.
void EndInfoHover(Program& p) {
  MouseState& m = p.Mouse;
  if (!m.Info.Any()) return;
  const bool shown = p.Scene.Clearings == m.InfoClearings;
  m.Info = {};
  if (shown) Repaint(p.k);
}

// ---- pick hover ----

void AddPickMarks(Program& p, const HoverTarget& t) {
  const Kernel& k = p.k;
  const int32_t c = p.Settings.HighLightColor;
  if (t.Point != -1) AddMark(p, BoxMark(k.RitObj[t.Point].X1, k.RitObj[t.Point].Y1, c));
  if (t.SnapPoint != -1) AddMark(p, BoxMark(k.snap.Points[t.SnapPoint].X, k.snap.Points[t.SnapPoint].Y, c));
  if (t.Line != -1) {
    const RitObjekt& o = k.RitObj[t.Line];
    AddMark(p, LineMark(o.X1, o.Y1, o.X2, o.Y2, c));
  }
  if (t.Arc != -1) {
    const RitObjekt& o = k.RitObj[t.Arc];
    AddMark(p, ArcMark(o.CX, o.CY, o.R, o.V1, o.V2, c));
  }
}

// Block D: the candidates of the kinds the running command looks for. One
// index per kind, so with every kind looked for they do not undo each
// other's marks; the surface repaints only when a candidate changes.
void PickHover(Program& p) {
  Kernel& k = p.k;
  const CommandState& c = k.cmd;
  MouseState& m = p.Mouse;
  const bool shown = p.Scene.Clearings == m.PickClearings;
  const double X = k.view.MouseX, Y = k.view.MouseY;
  HoverTarget t;
  if (c.LookForPoints && (t.Point = CheckRitPointHit(k, X, Y)) == -1) t.SnapPoint = CheckPointHit(k, X, Y);
  if (c.LookForLines) t.Line = CheckLineHit(k, X, Y);
  if (c.LookForArcs) t.Arc = CheckArcHit(k, X, Y);
  if (t == m.Pick) {
    // A paint of the drawing took the marks off: put them back.
    if (!shown && t.Any()) {
      m.PickClearings = p.Scene.Clearings;
      AddPickMarks(p, t);
    }
    return;
  }
  const bool wasMarked = m.Pick.Any();
  m.Pick = t;
  if (!t.Any() && !wasMarked) return;
  ClearHover(k);
  if (t.SnapPoint != -1) {
    const GeoPoint& pt = k.snap.Points[t.SnapPoint];
    if (ValidObject(k, pt.Obj1)) k.RitObj[pt.Obj1].Highlight = true;
    if (ValidObject(k, pt.Obj2)) k.RitObj[pt.Obj2].Highlight = true;
  }
  Repaint(k);
  m.PickClearings = p.Scene.Clearings;
  AddPickMarks(p, t);
}

// ---- rubber bands ----

// The move type of the arc preview from a_S to a_E with the pointer at a_M
// (degrees counter-clockwise): 3 counter-clockwise, 2 clockwise, 0 when the
// pointer is on either end or the ends coincide.
int PreviewType(double aS, double aE, double aM) {
  if (aS < aE) {
    if (aS < aM && aM < aE) return 3;
    if (aM < aS || aM > aE) return 2;
  } else if (aS > aE) {
    if (aM > aS || aM < aE) return 3;
    if (aE < aM && aM < aS) return 2;
  }
  return 0;
}

// The preview of a circular move along the circle under the pointer, when
// that circle passes through the last NC point and the picked end point.
std::optional<OverlayMark> ArcPreview(Program& p) {
  Kernel& k = p.k;
  const int i = p.Mouse.Pick.Arc;
  if (!ValidObject(k, i) || k.RitObj[i].Typ != 2) return std::nullopt;
  const RitObjekt& o = k.RitObj[i];
  const VVElement& last = k.VVList[k.VVCount];
  const GeoPoint& e = k.cmd.InputPoints[1];
  if (!IsEqual(LineLen(k, o.CX, o.CY, last.X1, last.Y1).Length, o.R)) return std::nullopt;
  if (!IsEqual(LineLen(k, o.CX, o.CY, e.X, e.Y).Length, o.R)) return std::nullopt;
  const double aS = DirectionDeg(k, o.CX, o.CY, last.X1, last.Y1);
  const double aE = DirectionDeg(k, o.CX, o.CY, e.X, e.Y);
  const double aM = DirectionDeg(k, o.CX, o.CY, k.view.MouseX, k.view.MouseY);
  return ArcMoveMark(PreviewType(aS, aE, aM), last.X1, last.Y1, e.X, e.Y, o.CX, o.CY, o.R, p.Settings.NCTempColor);
}

// Block E: the band of the running command to the pointer, replacing the
// previous one (InputPoints(2) is its moving end); no band, none shown.
void RubberBand(Program& p) {
  Kernel& k = p.k;
  CommandState& c = k.cmd;
  const ProgramSettings& s = p.Settings;
  const double X = k.view.MouseX, Y = k.view.MouseY;
  const int a = c.Action;
  std::optional<OverlayMark> band;
  bool moving = false;  // a band whose end follows the pointer
  if (c.LineDrawMode && (a == Cmd::NCRapid || a == Cmd::NCFeed || a == Cmd::NCPoint) &&
      !IsFirstMove(k, k.VVCount + 1)) {
    const VVElement& last = k.VVList[k.VVCount];
    band = LineMark(last.X1, last.Y1, X, Y, s.NCColor);
    moving = true;
  }
  if (c.LineDrawMode && (a == Cmd::InfoDistance || a == Cmd::LineTwoPoints) && c.ActionStep == 2) {
    band = LineMark(c.InputPoints[1].X, c.InputPoints[1].Y, X, Y, s.EndpointColor);
    moving = true;
  }
  if ((a == Cmd::NCArc || a == Cmd::NCArc2) && c.ActionStep == 2 && p.Mouse.Pick.Arc != -1)
    if (std::optional<OverlayMark> preview = ArcPreview(p)) band = preview;
  if (c.RectDrawMode && c.ActionStep == 2) {
    band = RectMark(c.InputPoints[1].X, c.InputPoints[1].Y, X, Y, s.EndpointColor);
    moving = true;
  }
  if (moving) {
    c.InputPoints[2].X = X;
    c.InputPoints[2].Y = Y;
    k.view.RepaintNeeded = false;
  }
  if (band || p.Scene.Band) SetBand(p, band);
}

// Block F: the pointer's machine coordinates, one decimal.
void ShowCoordinates(Program& p) {
  Kernel& k = p.k;
  const geometry::ValueInputAxes a = KernelAxes(k);
  MainWindowPort& w = Port(p);
  w.SetPanelText(3, a.Mark1 + a.Name1 + ": " + Num(k, k.view.MouseX * a.Factor1, 1));
  w.SetPanelText(4, a.Mark2 + a.Name2 + ": " + Num(k, k.view.MouseY * a.Factor2, 1));
}

}  // namespace

void RitYta_MouseDown(Program& p, int button, int shift, double x, double y) {
  AddCallTrace(p.ct, "RitYta_MouseDown()");
  TrapErrors(p.ct, [&] {
    Kernel& k = p.k;
    MapPointer(p, x, y);
    if (button == MouseRight) {
      ResetAction(k);
      return;
    }
    if (button == MouseMiddle) {
      StartPan(p);
      Port(p).SetSurfacePointer(PointerMove);
      return;
    }
    if (button != MouseLeft) return;
    const double X = k.view.MouseX, Y = k.view.MouseY;
    if (k.cmd.Action == ActionPan) StartPan(p);
    if (k.cmd.Action == ActionZoomWindow) ZoomWindowCorner(p);
    if (shift & CtrlKeyDown) {
      const Hit h = SelectionHit(k, X, Y);
      if (h.Typ != 0) {
        k.RitObj[h.Index].Selected = !k.RitObj[h.Index].Selected;
        Repaint(k);
      }
    }
    if (shift & ShiftKeyDown) {
      const Hit h = SelectionHit(k, X, Y);
      if (h.Typ != 0) {
        for (int i = 1; i <= k.RitObjCount; ++i)
          if (k.RitObj[i].Typ == h.Typ) k.RitObj[i].Selected = !k.RitObj[i].Selected;
        Repaint(k);
      }
    }
    CheckInput(k, X, Y, 0, 0, 0, "");
  });
}

void RitYta_MouseMove(Program& p, int, int, double x, double y) {
  AddCallTrace(p.ct, "RitYta_MouseMove()");
  TrapErrors(p.ct, [&] {
    Kernel& k = p.k;
    ViewState& v = k.view;
    MouseState& m = p.Mouse;
    MapPointer(p, x, y);
    if (v.PanActive) {
      v.OffsetX = (x - m.PanStartX) + m.PanStartOffsetX;
      v.OffsetY = (-y - m.PanStartY) + m.PanStartOffsetY;
      v.RepaintNeeded = true;
      Port(p).StartPaintTimer();
      return;
    }
    FollowCommand(p);
    const CommandState& c = k.cmd;
    const bool picking = c.LookForPoints || c.LookForLines || c.LookForArcs;
    if (p.InfoMode && !picking)
      InfoHover(p);
    else
      EndInfoHover(p);
    PickHover(p);
    RubberBand(p);
    if (!m.HoverShown) ShowCoordinates(p);
  });
}

void RitYta_MouseUp(Program& p, int, int, double x, double y) {
  MapPixels(p, x, y);
  ViewState& v = p.k.view;
  if (!v.PanActive) return;
  v.PanActive = false;
  v.RepaintNeeded = true;
  MainWindowPort& w = Port(p);
  w.RefreshSurface();
  w.SetSurfacePointer(p.k.cmd.Action != ActionPan ? PointerCross : PointerMove);
}

void RitYta_DblClick(Program& p) {
  Kernel& k = p.k;
  if (k.cmd.InputMode != 1 && k.cmd.InputMode != 2) return;
  const geometry::ValueInputAxes a = KernelAxes(k);
  k.vi.InputValues.X = RoundValue(k.view.MouseX * a.Factor1, 3);
  k.vi.InputValues.Y = RoundValue(k.view.MouseY * a.Factor2, 3);
  std::string e1, e2, e3;
  geometry::ValueInput(k, e1, e2, e3);
}
