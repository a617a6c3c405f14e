#include "mainwindow/core/print.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/files/ncjob.h"
#include "geometry/geom.h"
#include "mainwindow/core/program.h"
#include "mainwindow/core/scene.h"
#include "mainwindow/core/view_ops.h"
#include "platform/msgbox.h"

namespace {

constexpr const char* kPrintFailed = "Utskriften misslyckades";
constexpr double TwoPi = 2 * Pi;

platform::MsgBox* Box(Program& p) { return p.Box ? p.Box : KernelBox(p.k); }

// A destructor cannot report a failure: a window call that fails in one
// is left undone.
template <class F>
void Attempt(F&& call) noexcept {
  try {
    call();
  } catch (...) {
  }
}

// The hourglass over the main window while a print command runs; the
// normal pointer however the command ends (a failure on the way too).
struct BusyPointer {
  explicit BusyPointer(MainWindowPort& w) : W(w) { W.SetMainPointer(PointerHourglass); }
  ~BusyPointer() {
    Attempt([this] { W.SetMainPointer(PointerDefault); });
  }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;
  MainWindowPort& W;
};

// The view the drawing print borrows for its page fit: put back however
// the print ends (a failure on the way too), and the surface repainted in
// it, so that it shows the view that clicks hit (a repaint that fails here
// is left to the next one).
struct BorrowedView {
  explicit BorrowedView(Program& p)
      : P(p), Skala(p.k.view.Skala), OffsetX(p.k.view.OffsetX), OffsetY(p.k.view.OffsetY) {}
  ~BorrowedView() {
    ViewState& v = P.k.view;
    v.Skala = Skala;
    v.OffsetX = OffsetX;
    v.OffsetY = OffsetY;
    v.RepaintNeeded = true;
    Attempt([this] { Repaint(P.k); });
  }
  BorrowedView(const BorrowedView&) = delete;
  BorrowedView& operator=(const BorrowedView&) = delete;
  Program& P;
  const double Skala, OffsetX, OffsetY;
};

// A cancel by the user is no failure and says nothing.
void ReportPrintFailure(Program& p, const PrintFailure& failure) {
  if (failure.Cancelled) return;
  platform::MsgBox* box = Box(p);
  if (!box) return;
  const std::string& why = failure.Why;
  box->Show(why.empty() ? std::string(kPrintFailed) : std::string(kPrintFailed) + ": " + why, "Fel",
            platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
}

// The figures PrintDrawingPage prints, on `c`; what the pass met is left
// for the caller to report.
PaintProblems DrawPrinted(Program& p, Canvas& c, const PrintOptions& o, bool quiet) {
  const Kernel& k = p.k;
  const ProgramSettings& s = p.Settings;
  const int width = ChosenLineWidth(o);
  // Arcs as the surface shows them: as arcs only in arc mode 0.
  const bool arcs = s.ArcMode == 0;
  Painter sc(p, c);
  sc.Quiet = quiet;
  c.SetPenWidth(width);
  c.SetStyle(PenStyle::Solid);
  const int32_t objColour = o.Color ? s.DrawColor : 0;
  for (int i = 1; i <= k.RitObjCount; ++i) {
    const RitObjekt& obj = k.RitObj[i];
    if (obj.Typ == 1 && o.Lines) DrawLine(sc, obj.X1, obj.Y1, obj.X2, obj.Y2, objColour);
    if (obj.Typ == 2 && o.Circles)
      DrawArc(sc, obj.CX, obj.CY, obj.R, arcs ? obj.V1 : 0, arcs ? obj.V2 : 0, objColour);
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
  return sc.Problems;
}

// A page that draws nothing and takes the extent of the lines and arcs
// drawn on it. Its printer scale is infinite, so point crosses and labels
// shrink to the points they stand at.
struct ExtentCanvas final : NullCanvas {
  bool Empty = true;
  double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;

  const PrinterPage* Page() const override { return &page; }
  void Line(double x1, double y1, double x2, double y2) override {
    Add(x1, y1);
    Add(x2, y2);
  }
  void Rectangle(double x1, double y1, double x2, double y2) override { Line(x1, y1, x2, y2); }
  void Ellipse(double l, double t, double r, double b) override { Line(l, t, r, b); }
  void Arc(double cx, double cy, double r, double a1, double a2) override {
    // Counter-clockwise as seen on the page (y downwards) from a1 over
    // (0, 2 pi]; equal angles: the full circle.
    double span = std::fmod(a2 - a1, TwoPi);
    if (!(span > 0)) span += TwoPi;
    const auto at = [&](double t) { Add(cx + r * std::cos(t), cy - r * std::sin(t)); };
    at(a1);
    at(a1 + span);
    for (int q = 0; q < 4; ++q) {
      double d = std::fmod(q * HalfPi - a1, TwoPi);
      if (d < 0) d += TwoPi;
      if (d <= span) at(q * HalfPi);
    }
  }

 private:
  void Add(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    if (Empty) {
      MinX = MaxX = x;
      MinY = MaxY = y;
      Empty = false;
      return;
    }
    MinX = std::min(MinX, x);
    MaxX = std::max(MaxX, x);
    MinY = std::min(MinY, y);
    MaxY = std::max(MaxY, y);
  }
  PrinterPage page{0, 0, std::numeric_limits<double>::infinity(), 1};
};

}  // namespace

void PrintDrawingPage(Program& p, Canvas& c, const PrintOptions& o) {
  ReportPaintProblems(p, DrawPrinted(p, c, o, false));
}

void FitPrintToPage(Program& p, const PrintOptions& o) {
  AddCallTrace(p.ct, "FitPrintToPage()");
  ViewState& v = p.k.view;
  // Drawn at scale 1 on a page of no size, page units are world units with
  // y turned.
  v.Skala = 1.0;
  v.OffsetX = 0;
  v.OffsetY = 0;
  ExtentCanvas extent;
  DrawPrinted(p, extent, o, true);
  if (!extent.Empty) CalcSkalaWindow(p, extent.MinX, -extent.MaxY, extent.MaxX, -extent.MinY, true);
  v.RepaintNeeded = true;
  Port(p).RefreshSurface();
}

void mnuPrint_Click(Program& p, PrintHost& host) {
  AddCallTrace(p.ct, "mnuPrint_Click()");
  MainWindowPort& w = Port(p);
  PrintFailure failure;
  bool ok = false;
  {
    const BusyPointer busy(w);
    const PrintOptions* o = host.AskOptions(kPrintDrawing);
    if (!o) return;
    const PrintOptions chosen = *o;
    w.SetMainPointer(PointerHourglass);
    const BorrowedView view(p);
    if (Canvas* page = host.BeginDrawingPage(failure)) {
      FitPrintToPage(p, chosen);
      PrintDrawingPage(p, *page, chosen);
      ok = host.EndJob(failure);
    }
  }
  if (!ok) ReportPrintFailure(p, failure);
}

void mnuSkirvNCkod_Click(Program& p, PrintHost& host) {
  AddCallTrace(p.ct, "mnuSkirvNCkod_Click()");
  MainWindowPort& w = Port(p);
  const NCCodeState& nc = p.nc.Window;
  {
    const BusyPointer busy(w);
    GenNCCode(p.nc, p.k);
    host.ShowNCCode();
    if (!nc.Failure.empty() || nc.Text.empty()) {
      w.SetMainPointer(PointerDefault);
      if (platform::MsgBox* box = Box(p)) {
        std::string text = kNoNCProgramToPrint;
        if (!nc.Failure.empty()) text += "\r\n\r\n" + nc.Failure;
        box->Show(text, "Skriv ut", platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
      }
      return;
    }
    if (!host.AskOptions(kPrintNC)) return;
  }
  PrintFailure failure;
  if (!host.PrintText(nc.Text, failure)) ReportPrintFailure(p, failure);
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
