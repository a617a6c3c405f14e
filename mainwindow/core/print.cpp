#include "mainwindow/core/print.h"

#include <algorithm>

#include "app/files/ncjob.h"
#include "mainwindow/core/program.h"
#include "mainwindow/core/scene.h"
#include "mainwindow/core/view_ops.h"
#include "platform/msgbox.h"

namespace {

constexpr const char* kPrintFailed = "Utskriften misslyckades";

void ReportPrintFailure(Program& p, const std::string& why) {
  MsgBox* box = p.Box ? p.Box : KernelBox(p.k);
  if (!box) return;
  box->Show(why.empty() ? std::string(kPrintFailed) : std::string(kPrintFailed) + ": " + why, "Fel",
            MsgButtons::OK, MsgIcon::Exclamation);
}

}  // namespace

void PrintDrawingPage(Program& p, Canvas& c, const PrintOptions& o) {
  const Kernel& k = p.k;
  const ProgramSettings& s = p.Settings;
  const int width = ChosenLineWidth(o);
  PaintProblems problems;
  {
    Painter sc(p, c);
    c.SetPenWidth(width);
    c.SetStyle(PenStyle::Solid);
    const int32_t objColour = o.Color ? s.DrawColor : 0;
    for (int i = 1; i <= k.RitObjCount; ++i) {
      const RitObjekt& obj = k.RitObj[i];
      if (obj.Typ == 1 && o.Lines) DrawLine(sc, obj.X1, obj.Y1, obj.X2, obj.Y2, objColour);
      if (obj.Typ == 2 && o.Circles) DrawArc(sc, obj.CX, obj.CY, obj.R, 0, 0, objColour);
      if (obj.Typ == 3 && o.Points) DrawPoint(sc, obj.X1, obj.Y1, objColour);
    }
    for (int i = 1; i <= k.snap.PointCount; ++i) {
      const GeoPoint& pt = k.snap.Points[i];
      const bool endpoint = pt.Color == s.EndpointColor;
      const bool intersection = !endpoint && pt.Color == s.IntersecColor;
      if ((endpoint && o.Endpoints) || (intersection && o.IntersecPoints))
        DrawPoint(sc, pt.X, pt.Y, o.Color ? pt.Color : 0);
    }
    if (o.NC) {
      // Every move is printed, the incremental ones too, as on the screen.
      bool motionSeen = false;
      for (int i = 1; i <= k.VVCount; ++i) {
        c.SetPenWidth(width);
        DrawMove(sc, k.VVList[i - 1], k.VVList[i], i, motionSeen);
      }
    }
    problems = sc.Problems;
  }
  ReportPaintProblems(p, problems);
}

void mnuPrint_Click(Program& p, PrintHost& host) {
  AddCallTrace(p.ct, "mnuPrint_Click()");
  MainWindowPort& w = Port(p);
  w.SetMainPointer(PointerHourglass);
  const PrintOptions* o = host.AskOptions(kPrintDrawing);
  if (!o) {
    w.SetMainPointer(PointerDefault);
    return;
  }
  const PrintOptions chosen = *o;
  w.SetMainPointer(PointerHourglass);
  ViewState& v = p.k.view;
  const double skala = v.Skala, offsetX = v.OffsetX, offsetY = v.OffsetY;
  std::string error;
  bool ok = false;
  if (Canvas* page = host.BeginDrawingPage(error)) {
    ZoomScreen(p, true);
    PrintDrawingPage(p, *page, chosen);
    ok = host.EndJob(error);
  }
  v.Skala = skala;
  v.OffsetX = offsetX;
  v.OffsetY = offsetY;
  // The surface shows the view that clicks hit.
  Repaint(p.k);
  w.SetMainPointer(PointerDefault);
  if (!ok) ReportPrintFailure(p, error);
}

void mnuSkirvNCkod_Click(Program& p, PrintHost& host) {
  AddCallTrace(p.ct, "mnuSkirvNCkod_Click()");
  MainWindowPort& w = Port(p);
  w.SetMainPointer(PointerHourglass);
  GenNCCode(p.nc, p.k);
  host.ShowNCCode();
  const PrintOptions* o = host.AskOptions(kPrintNC);
  w.SetMainPointer(PointerDefault);
  if (!o) return;
  std::string error;
  if (!host.PrintText(p.nc.Window.Text, error)) ReportPrintFailure(p, error);
}

void mnuPrint_Click(Program& p) {
  if (p.Printing) mnuPrint_Click(p, *p.Printing);
}

void mnuSkirvNCkod_Click(Program& p) {
  if (p.Printing) mnuSkirvNCkod_Click(p, *p.Printing);
}

std::vector<std::vector<std::string_view>> PaginateText(std::string_view text, int linesPerPage) {
  linesPerPage = std::max(linesPerPage, 1);
  std::vector<std::vector<std::string_view>> pages(1);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    const size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (static_cast<int>(pages.back().size()) == linesPerPage) pages.emplace_back();
    pages.back().push_back(line);
    start = next;
  }
  return pages;
}
