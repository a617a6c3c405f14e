/*
 * Keeps the drawing objects, the toolpath elements and the undo stack as vectors indexed from 1,
 * with slot 0 unused and the matching count naming the last live entry. Each drawing-object append
 * checks its values, appends through NewObject and then calls Finish, which sets Modified and
 * rebuilds the snap points unless NoUpdate is set. Undo entries hold copies of objects, and
 * mnuUndo_Click re-adds them through the same appends. The public operations run inside
 * TrapErrors, except AddVV, which throws to its caller.
 */
#include "geometry/store.h"

#include <cmath>
#include <string>

#include "geometry/geom.h"
#include "platform/msgbox.h"

namespace {

bool Finite(double v) { return std::isfinite(v); }

// Append steps 1 and 2: record o at the end of the drawing.
void NewObject(Kernel& k, const RitObjekt& o) {
  // Trimming the vector to count + 1 before push_back puts the new object at index count + 1, even
  // if stale entries lie beyond the count.
  if (k.RitObjCount >= MaxStoreCount) throw RunError(ErrOverflow);
  k.RitObj.resize(k.RitObjCount + 1);  // drops any stale slot beyond the count
  k.RitObj.push_back(o);
  ++k.RitObjCount;
}

// Throws on the first non-finite value, so a single NaN or infinity stops the append before
// anything is stored.
void CheckFinite(std::initializer_list<double> vs) {
  for (double v : vs)
    if (!Finite(v)) throw RunError(ErrOverflow);
}

// Runs only after a successful append; with NoUpdate the snap table keeps its old points until a
// later rebuild.
void Finish(Kernel& k, bool NoUpdate) {
  k.Modified = true;
  if (!NoUpdate) UpdatePoints(k);
}

// Keeps the kernel's flag and the window's undo controls in step.
void SetUndo(Kernel& k, bool on) {
  k.UndoEnabled = on;
  EnableUndo(k, on);
}

}  // namespace

void AddUndo(Kernel& k, int action, int index) {
  AddCallTrace(k.ct, "AddUndo()");
  TrapErrors(k.ct, [&] {
    // The object is copied into the entry, so later edits or compaction of the drawing do not
    // change what undo restores.
    if (index < 1 || index > k.RitObjCount) throw RunError(ErrSubscript);
    if (k.UndoCount >= MaxStoreCount) throw RunError(ErrOverflow);
    UndoEntry e;
    e.Kind = action;
    e.Obj = k.RitObj[index];
    k.UndoList.resize(k.UndoCount + 1);
    k.UndoList.push_back(e);
    ++k.UndoCount;
    SetUndo(k, true);
  });
}

void AddRitPoint(Kernel& k, double X, double Y, bool tmp, bool NoUpdate, bool Deleted) {
  AddCallTrace(k.ct, "AddRitPoint()");
  TrapErrors(k.ct, [&] {
    CheckFinite({X, Y});
    NewObject(k, {.Typ = 3, .X1 = X, .Y1 = Y, .Temp = tmp, .Deleted = Deleted});
    Finish(k, NoUpdate);
  });
}

void AddLine(Kernel& k, double x1, double y1, double x2, double y2, bool tmp, bool NoUpdate, bool Deleted) {
  AddCallTrace(k.ct, "AddLine()");
  TrapErrors(k.ct, [&] {
    CheckFinite({x1, y1, x2, y2});
    NewObject(k, {.Typ = 1, .X1 = x1, .Y1 = y1, .X2 = x2, .Y2 = y2, .Temp = tmp, .Deleted = Deleted});
    Finish(k, NoUpdate);
  });
}

void AddArc(Kernel& k, double cx, double cy, double v1, double v2, double& r, bool tmp, bool NoUpdate,
            bool Deleted) {
  AddCallTrace(k.ct, "AddArc()");
  TrapErrors(k.ct, [&] {
    // r is made non-negative before the checks, so a radius of -5 is stored and written back as 5.
    r = std::fabs(r);
    bool ok = Finite(cx) && Finite(cy) && Finite(v1) && Finite(v2) && Finite(r) && r >= k.MinRadius &&
              r <= k.MaxValue && std::fabs(cx) <= k.MaxValue && std::fabs(cy) <= k.MaxValue;
    // A refused arc is reported only when a message box is available, and it appends nothing,
    // which is how mnuUndo_Click detects the refusal.
    if (!ok) {
      if (platform::MsgBox* box = KernelBox(k))
        box->Show(KernelText(k, 1060), KernelText(k, 1066), platform::MsgButtons::OK,
                  platform::MsgIcon::Exclamation);
      ResetAction(k);
      return;
    }
    NewObject(k, {.Typ = 2, .CX = cx, .CY = cy, .R = r, .V1 = v1, .V2 = v2, .Temp = tmp, .Deleted = Deleted});
    Finish(k, NoUpdate);
  });
}

void AddArc(Kernel& k, double cx, double cy, double v1, double v2, const double& r, bool tmp, bool NoUpdate,
            bool Deleted) {
  // The local copy lets the writing form run without changing the caller's constant.
  double rr = r;
  AddArc(k, cx, cy, v1, v2, rr, tmp, NoUpdate, Deleted);
}

void AddEllipse(Kernel& k, double cx, double cy, double r1, double r2, double& rot, bool tmp, bool NoUpdate,
                bool Deleted) {
  AddCallTrace(k.ct, "AddEllipse()");
  TrapErrors(k.ct, [&] {
    // For example, rot 0 becomes -90, so the lines are turned, while rot -90 becomes 0 and they
    // are left unturned.
    rot = -rot - 90;
    const double rotp = rot;
    auto P = [&](int i, double& x, double& y) {
      // Corner i lies at 10·i degrees, so corners 0 and 36 are the same point and the 36 lines
      // close the ring.
      double a = Rad(10.0 * i);
      x = cx + r1 * std::sin(a);
      y = cy + r2 * std::cos(a);
    };
    // Every corner is checked before the first line is appended, so a bad
    // ellipse leaves nothing half drawn.
    for (int i = 0; i <= 36; ++i) {
      double x, y;
      P(i, x, y);
      CheckFinite({x, y, rotp});
    }
    for (int i = 1; i <= 36; ++i) {
      double xa, ya, xb, yb;
      P(i - 1, xa, ya);
      P(i, xb, yb);
      NewObject(k, {.Typ = 1, .X1 = xa, .Y1 = ya, .X2 = xb, .Y2 = yb, .Temp = tmp, .Deleted = Deleted});
      if (rotp != 0) {
        // Each end is turned about (cx, cy) by rotp, keeping its distance from the centre as
        // LineLen reports it.
        auto turn = [&](double& ex, double& ey) {
          SegmentInfo s = LineLen(k, cx, cy, ex, ey);
          double b = Rad(s.AngleDeg - rotp);
          ex = cx + s.Length * std::cos(b);
          ey = cy - s.Length * std::sin(b);
        };
        // LineLen may not keep a reference into the array across a call.
        double ex1 = xa, ey1 = ya, ex2 = xb, ey2 = yb;
        turn(ex1, ey1);
        turn(ex2, ey2);
        // The line just appended is the entry at RitObjCount.
        RitObjekt& t = k.RitObj[k.RitObjCount];
        t.X1 = ex1;
        t.Y1 = ey1;
        t.X2 = ex2;
        t.Y2 = ey2;
      }
    }
    Finish(k, NoUpdate);
  });
}

void AddEllipse(Kernel& k, double cx, double cy, double r1, double r2, const double& rot, bool tmp, bool NoUpdate,
                bool Deleted) {
  double rr = rot;
  AddEllipse(k, cx, cy, r1, r2, rr, tmp, NoUpdate, Deleted);
}

void AddVV(Kernel& k, int typ, double x1, double y1, double x2, double y2, double cx, double cy, double r,
           bool inc) {
  // With inc the type is shifted by VVIncrement, and the base type must be one of -1..3.
  int t = typ + (inc ? VVIncrement : 0);
  bool known = (t >= -1 && t <= 3) || (t >= 5 && t <= 9) || t == VVText;
  if (!known || (inc && (typ < -1 || typ > 3))) throw RunError(ErrInvalidCall);
  CheckFinite({x1, y1, x2, y2, cx, cy, r});
  if (k.VVCount >= MaxStoreCount) throw RunError(ErrOverflow);
  VVElement e;
  e.Typ = t;
  e.X1 = x1;
  e.Y1 = y1;
  e.X2 = x2;
  e.Y2 = y2;
  e.CX = cx;
  e.CY = cy;
  e.R = r;
  // The name numbers the new element, so with 4 elements present it is "P5".
  e.Name = "P" + std::to_string(k.VVCount + 1);
  k.VVList.resize(k.VVCount + 1);
  k.VVList.push_back(std::move(e));
  ++k.VVCount;
}

void mnuUndo_Click(Kernel& k) {
  AddCallTrace(k.ct, "mnuUndo_Click()");
  TrapErrors(k.ct, [&] {
    if (k.UndoCount > 0) {
      const UndoEntry e = k.UndoList[k.UndoCount];  // a copy: the re-add may run other code
      const int before = k.RitObjCount;
      bool known = true;
      switch (e.Kind) {
        case UndoLine: AddLine(k, e.Obj.X1, e.Obj.Y1, e.Obj.X2, e.Obj.Y2); break;
        case UndoArc: AddArc(k, e.Obj.CX, e.Obj.CY, e.Obj.V1, e.Obj.V2, e.Obj.R); break;
        case UndoPoint: AddRitPoint(k, e.Obj.X1, e.Obj.Y1); break;
        default: known = false; break;
      }
      // An entry whose object the store refused stays on the stack, so the
      // deleted object is not lost.
      if (!known || k.RitObjCount > before) {
        --k.UndoCount;
        k.UndoList.resize(k.UndoCount + 1);
      }
    }
    // Runs even when the stack was already empty, so undo ends up disabled.
    if (k.UndoCount == 0) SetUndo(k, false);
    Repaint(k);
  });
}

void CleanDeletedObjects(Kernel& k) {
  AddCallTrace(k.ct, "CleanDeletedObjects()");
  TrapErrors(k.ct, [&] {
    int n = 0;
    for (int i = 1; i <= k.RitObjCount; ++i)
      if (!k.RitObj[i].Deleted) k.RitObj[++n] = k.RitObj[i];
    k.RitObjCount = n;
    k.RitObj.resize(n + 1);
    UpdatePoints(k);
  });
}

void ClearMarks(Kernel& k) {
  for (int i = 1; i <= k.RitObjCount; ++i) {
    RitObjekt& o = k.RitObj[i];
    o.Selected = false;
    o.Temp = false;
    o.Highlight = false;
  }
}

void ClearHover(Kernel& k) {
  for (int i = 1; i <= k.RitObjCount; ++i) k.RitObj[i].Highlight = false;
}

void EmptyStore(Kernel& k) {
  // Leaves only the unused slot 0 in each vector, and does not touch the undo controls or the snap
  // table.
  k.RitObj.assign(1, RitObjekt{});
  k.RitObjCount = 0;
  k.VVList.assign(1, VVElement{});
  k.VVCount = 0;
  k.UndoList.assign(1, UndoEntry{});
  k.UndoCount = 0;
}
