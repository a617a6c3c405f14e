/*
 * Turns a parsed batch into drawing objects in two passes. The first pass counts the arcs the
 * store's bounds refuse and the records the other items need; only when those fit does the second
 * pass add them. Polyline bulge segments become arcs through BulgeArc, and ImportArcAccepted is
 * applied in both passes, so the same arcs are left out each time. ReportRefusedArcs then tells
 * the user in one message.
 */
#include "app/files/import_batch.h"

#include "app/files/drawingfile.h"
#include "geometry/geom.h"
#include "geometry/kernel.h"
#include "geometry/store.h"
#include "platform/msgbox.h"

#include <cmath>
#include <string>
#include <utility>

// Every other kind takes one record, including a polyline arc, whether it is added as an arc or as
// its chord.
int ImportRecordCount(const ImportItem& item) { return item.kind == ImportItem::Kind::Ellipse ? 36 : 1; }

bool BulgeArc(const ImportItem& segment, ImportItem& arc) {
  const double x1 = segment.a, y1 = segment.b, x2 = segment.c, y2 = segment.d, bulge = segment.e;
  const double dx = x2 - x1, dy = y2 - y1;
  const double chord = std::hypot(dx, dy);
  if (bulge == 0 || !(chord > 0) || !std::isfinite(chord) || !std::isfinite(bulge)) return false;
  // The centre lies on the chord's left normal for a positive bulge, at
  // (1 - b^2) / (4 b) chords from its midpoint; the radius is
  // chord (1 + b^2) / (4 |b|).
  const double h = (1 - bulge * bulge) / (4 * bulge);
  // Example: from (0,0) to (2,0) with bulge 0.5, h = 0.375, so the centre is (1, 0.75) and r = 2 *
  // 1.25 / 2 = 1.25, which is the distance from the centre to both ends.
  const double cx = (x1 + x2) / 2 - dy * h, cy = (y1 + y2) / 2 + dx * h;
  const double r = chord * (1 + bulge * bulge) / (4 * std::fabs(bulge));
  auto angle = [&](double x, double y) {
    double a = std::atan2(y - cy, x - cx);
    if (a < 0) a += 2 * Pi;
    return a;
  };
  double v1 = angle(x1, y1), v2 = angle(x2, y2);
  // The angles always bound a counter-clockwise arc, so a negative (clockwise) bulge runs from the
  // end's angle to the start's.
  if (bulge < 0) std::swap(v1, v2);
  // Equal angles would give an arc of no length. On every false return, arc is left untouched.
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r) || !std::isfinite(v1) || !std::isfinite(v2) ||
      v1 == v2)
    return false;
  arc = {ImportItem::Kind::Arc, cx, cy, v1, v2, r};
  return true;
}

bool ImportArcAccepted(const ImportItem& item, double minRadius, double maxValue) {
  const double r = std::fabs(item.e);
  if (!std::isfinite(r) || !std::isfinite(item.a) || !std::isfinite(item.b)) return false;
  return !(r < minRadius || r > maxValue || std::fabs(item.a) > maxValue || std::fabs(item.b) > maxValue);
}

ImportOutcome AppendImport(Kernel& k, DocumentState* replace, const ImportBatch& batch) {
  ImportOutcome out;
  long long records = 0;
  for (const ImportItem& it : batch.items) {
    if (it.kind == ImportItem::Kind::Arc && !ImportArcAccepted(it, k.MinRadius, k.MaxValue)) {
      ++out.refusedArcs;
      continue;
    }
    records += ImportRecordCount(it);
  }
  // A replaced drawing starts empty, so only an appended-to drawing's current objects count
  // against MaxStoreCount.
  if ((replace ? 0 : k.RitObjCount) + records > MaxStoreCount) {
    out.refusedArcs = 0;
    return out;
  }
  if (replace) NewGEO(k, *replace);
  for (const ImportItem& it : batch.items) {
    switch (it.kind) {
      case ImportItem::Kind::Point: AddRitPoint(k, it.a, it.b, false, true, false); break;
      case ImportItem::Kind::Line: AddLine(k, it.a, it.b, it.c, it.d, false, true, false); break;
      case ImportItem::Kind::Arc:
        if (ImportArcAccepted(it, k.MinRadius, k.MaxValue)) {
          double r = it.e;
          AddArc(k, it.a, it.b, it.c, it.d, r, false, true, false);
        }
        break;
      case ImportItem::Kind::PolylineArc: {
        ImportItem arc;
        // A bulge segment whose arc cannot be built, or falls outside the bounds, is added as its
        // straight chord and is not counted in refusedArcs.
        if (BulgeArc(it, arc) && ImportArcAccepted(arc, k.MinRadius, k.MaxValue))
          AddArc(k, arc.a, arc.b, arc.c, arc.d, arc.e, false, true, false);
        else
          AddLine(k, it.a, it.b, it.c, it.d, false, true, false);
        break;
      }
      case ImportItem::Kind::Ellipse: {
        // Semi-axes from the major axis: its length L and direction A.
        SegmentInfo s = LineLen(k, it.a, it.b, it.c, it.d);
        double rot = s.AngleDeg;
        AddEllipse(k, it.a, it.b, it.e * s.Length, s.Length, rot, false, true, false);
        break;
      }
    }
  }
  out.appended = true;
  // batch.entities counts a polyline once, so the refused arcs are subtracted from the reader's
  // count, not from the number of items.
  out.entities = batch.entities - out.refusedArcs;
  return out;
}

void ReportRefusedArcs(Kernel& k, int n, int others) {
  if (n <= 0 && others <= 0) return;
  platform::MsgBox* box = KernelBox(k);
  if (!box) return;
  std::string text;
  if (n > 0) {
    text = k.GetText ? k.GetText(1060) : std::string("Ogiltlig storlek/koordinater på cirkeln");
    // Example: n = 2 adds a blank line and then "2 cirklar importerades inte." after the heading
    // text.
    text += "\r\n\r\n" + std::to_string(n) + (n == 1 ? " cirkel" : " cirklar") + " importerades inte.";
  }
  if (others > 0) {
    if (!text.empty()) text += "\r\n";
    text += std::to_string(others) + " ritobjekt med ogiltiga talvärden importerades inte.";
  }
  std::string title = k.GetText ? k.GetText(1066) : std::string("Fel");
  box->Show(text, title, platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
}
