#include "app/files/import_batch.h"

#include "app/files/drawingfile.h"
#include "geometry/geom.h"
#include "geometry/kernel.h"
#include "geometry/store.h"
#include "platform/msgbox.h"

#include <cmath>
#include <string>

int ImportRecordCount(const ImportItem& item) { return item.kind == ImportItem::Kind::Ellipse ? 36 : 1; }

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
    text += "\r\n\r\n" + std::to_string(n) + (n == 1 ? " cirkel" : " cirklar") + " importerades inte.";
  }
  if (others > 0) {
    if (!text.empty()) text += "\r\n";
    text += std::to_string(others) + " ritobjekt med ogiltiga talvärden importerades inte.";
  }
  std::string title = k.GetText ? k.GetText(1066) : std::string("Fel");
  box->Show(text, title, platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
}
