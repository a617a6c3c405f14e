/*
 * Zoom steps, fitting, panning and wheel input all work on the view's scale and offsets. Each one
 * records a call trace and runs inside TrapErrors, and the scale and offsets it stores pass
 * Checked. ZoomScreen gathers a box around the drawing objects and the toolpath and hands it to
 * CalcSkalaWindow, which picks the scale and centres the box. ZoomIn with AtMouse first calls
 * PanTo, so the scaling keeps the point under the mouse at the centre.
 */
#include "mainwindow/core/view_ops.h"

#include <cmath>
#include <cstdlib>

#include "geometry/command.h"
#include "geometry/commands.h"
#include "geometry/geom.h"
#include "mainwindow/core/program.h"

namespace {

// Only finite results are stored in the view.
double Checked(double v) {
  if (!std::isfinite(v)) throw RunError(ErrOverflow);
  return v;
}

// The smallest box around the drawing's figures.
struct Box {
  bool Empty = true;
  double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;

  void Add(double x, double y) {
    // The first point sets both corners, so a box of a single point has zero size.
    if (Empty) {
      MinX = MaxX = x;
      MinY = MaxY = y;
      Empty = false;
      return;
    }
    if (x > MaxX) MaxX = x;
    if (x < MinX) MinX = x;
    if (y > MaxY) MaxY = y;
    if (y < MinY) MinY = y;
  }
  // A circle counts by its bounding square: centre (5, 5) with radius 2 adds (3, 3) and (7, 7).
  void AddCircle(double cx, double cy, double r) {
    Add(cx - r, cy - r);
    Add(cx + r, cy + r);
  }
};

}  // namespace

void ZoomIn(Program& p, bool AtMouse) {
  AddCallTrace(p.ct, "ZoomIn()");
  TrapErrors(p.ct, [&] {
    ViewState& v = p.k.view;
    // The limit is tested before the step: at Skala 0.00011 one more step still runs and gives
    // 0.000099.
    if (v.Skala < ZoomInLimit) return;
    if (AtMouse) PanTo(p, v.MousePixX, v.MousePixY, false);
    v.Skala = Checked(v.Skala * 0.9);
    // The offset is the centre point divided by Skala, so it grows by 1/0.9 to keep that point
    // fixed. With Skala 2 and OffsetX -50, the step gives 1.8 and -55.56, and -55.56 × 1.8 is
    // still -100.
    v.OffsetX = Checked(v.OffsetX * 1.11111111111111);
    v.OffsetY = Checked(v.OffsetY * 1.11111111111111);
    v.RepaintNeeded = true;
    Port(p).StartPaintTimer();
  });
}

void mnuZoomin_Click(Program& p) { ZoomIn(p, false); }

void mnuZoomut_Click(Program& p) {
  AddCallTrace(p.ct, "mnuZoomut_Click()");
  TrapErrors(p.ct, [&] {
    ViewState& v = p.k.view;
    if (v.Skala > ZoomOutLimit) return;
    v.Skala = Checked(v.Skala * 1.1);
    v.OffsetX = Checked(v.OffsetX * 0.909090909090909);
    v.OffsetY = Checked(v.OffsetY * 0.909090909090909);
    v.RepaintNeeded = true;
    Port(p).StartPaintTimer();
  });
}

void ZoomScreen(Program& p, bool ForPrinter) {
  AddCallTrace(p.ct, "ZoomScreen");
  TrapErrors(p.ct, [&] {
    const Kernel& k = p.k;
    Box box;
    // Toolpath elements are only added when drawing objects exist; without any the box stays empty
    // and the view resets.
    if (k.RitObjCount > 0) {
      for (int i = 1; i <= k.RitObjCount; ++i) {
        const RitObjekt& o = k.RitObj[i];
        switch (o.Typ) {
          case 3: box.Add(o.X1, o.Y1); break;
          case 1:
            box.Add(o.X1, o.Y1);
            box.Add(o.X2, o.Y2);
            break;
          case 2: box.AddCircle(o.CX, o.CY, o.R); break;
          default: break;
        }
      }
      for (int i = 1; i <= k.VVCount; ++i) {
        const VVElement& e = k.VVList[i];
        // Rapid and feed moves add only their first point.
        if (e.Typ == VVRapid || e.Typ == VVFeed)
          box.Add(e.X1, e.Y1);
        else if (e.Typ == VVArcCW || e.Typ == VVArcCCW)
          box.AddCircle(e.CX, e.CY, e.R);
      }
    }
    if (box.Empty) {
      p.k.view.Skala = 1.0;
      p.k.view.OffsetX = 0;
      p.k.view.OffsetY = 0;
    } else {
      CalcSkalaWindow(p, box.MinX, box.MinY, box.MaxX, box.MaxY, ForPrinter);
    }
    p.k.view.RepaintNeeded = true;
    Port(p).RefreshSurface();
  });
}

void mnuZoomScreen_Click(Program& p) { ZoomScreen(p, false); }

void CalcSkalaWindow(Program& p, double X1, double Y1, double X2, double Y2, bool ForPrinter) {
  AddCallTrace(p.ct, "CalcSkalaWindow()");
  TrapErrors(p.ct, [&] {
    ViewState& v = p.k.view;
    double w = v.Width, h = v.Height;
    if (ForPrinter) {
      double pw = 0, ph = 0;
      if (!Port(p).PrinterPage(pw, ph)) return;
      // The page is read as 32-bit floats.
      w = static_cast<float>(pw);
      h = static_cast<float>(ph);
    }
    // A box 200 by 50 on a 400 by 100 surface gives sx 0.5 and sy 0.5, so skala is 0.5 × 1.1 =
    // 0.55.
    const double sx = w > 0 ? Checked(std::fabs(X2 - X1)) / w : 0;
    const double sy = h > 0 ? Checked(std::fabs(Y2 - Y1)) / h : 0;
    double skala = Checked((sx > sy ? sx : sy) * 1.1);
    // A zero-size box, or a surface of zero size, gives 0; scale 1 stands in for it so the
    // divisions below stay finite.
    if (skala == 0) skala = 1.0;
    v.Skala = skala;
    const SegmentInfo mid = LineLen(p.k, X1, Y1, X2, Y2);
    // The midpoint divided by the scale and negated puts it at the centre: midpoint 100 at scale
    // 0.55 gives OffsetX -181.8.
    v.OffsetX = Checked(-mid.MidX / v.Skala);
    v.OffsetY = Checked(-mid.MidY / v.Skala);
  });
}

void PanTo(Program& p, double X, double Y, bool UseArgs) {
  AddCallTrace(p.ct, "PanTo()");
  TrapErrors(p.ct, [&] {
    ViewState& v = p.k.view;
    const double w = v.Width, h = v.Height;
    double dx, dy;
    if (UseArgs) {
      dx = w / 2 - X;
      dy = h / 2 - Y;
    } else {
      dx = w / 2 - v.MousePixX;
      // Here the mouse Y enters with the opposite sign to the argument Y in the branch above.
      dy = h / 2 + v.MousePixY;
    }
    v.OffsetX = Checked(v.OffsetX + dx);
    v.OffsetY = Checked(v.OffsetY - dy);
    v.RepaintNeeded = true;
    if (!UseArgs) {
      Port(p).MovePointerBy(dx, dy);
      // The pointer now stands over the centre: a second step before the
      // window reports the move must not pan again.
      v.MousePixX += dx;
      v.MousePixY -= dy;
    }
  });
}

void mnuZoomFonster_Click(Program& p) { StartCommand(p.k, Cmd::ZoomWindow); }

void MouseWheel(Program& p, int, int zDelta, int, int) {
  if (p.k.view.PanActive) return;
  if (zDelta < 0)
    mnuZoomut_Click(p);
  else if (zDelta > 0)
    ZoomIn(p, true);
}

int WheelNotches(int& rest, int delta) {
  // A change of direction drops the remainder: rest 60 with delta -30 gives sum -30, no notch, and
  // rest -30.
  if ((rest > 0 && delta < 0) || (rest < 0 && delta > 0)) rest = 0;
  const long long sum = static_cast<long long>(rest) + delta;
  // A sum of 150 gives one notch and rest 30; a sum of -250 gives -2 notches and rest -10.
  const long long notches = sum / WheelNotch;  // truncates towards zero
  rest = static_cast<int>(sum - notches * WheelNotch);
  return static_cast<int>(notches);
}
