#include "mainwindow/core/print.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>

#include "geometry/geom.h"
#include "geometry/store.h"
#include "geometry/view.h"
#include "mainwindow/core/program_fixture.h"
#include "mainwindow/core/scene_fakes.h"

namespace {

// A main window whose printer page is 6000 x 4000 page units.
struct PageWindow : FakeMainWindow {
  using FakeMainWindow::FakeMainWindow;
  bool PrinterPage(double& w, double& h) override {
    w = 6000;
    h = 4000;
    return true;
  }
};

// Where the host runs out of memory.
enum class HostThrows { Never, InTheDialog, AtTheStart, AtTheEnd, InTheText };

struct FakePrintHost : PrintHost {
  std::optional<PrintOptions> Answer = PrintOptions();
  std::vector<int> Asked;
  RecordingCanvas Page;
  bool StartFails = false, EndFails = false, StartCancelled = false;
  HostThrows Throws = HostThrows::Never;
  int Jobs = 0, NCShown = 0;
  std::vector<std::string> Texts;
  void ThrowAt(HostThrows where) const {
    if (Throws == where) throw std::bad_alloc();
  }
  const PrintOptions* AskOptions(int style) override {
    Asked.push_back(style);
    ThrowAt(HostThrows::InTheDialog);
    return Answer ? &*Answer : nullptr;
  }
  Canvas* BeginDrawingPage(PrintFailure& failure) override {
    ThrowAt(HostThrows::AtTheStart);
    if (StartCancelled) {
      failure.Cancelled = true;
      return nullptr;
    }
    if (StartFails) {
      failure.Why = "ingen skrivare";
      return nullptr;
    }
    Page.Printer = PrinterPage{6000, 4000, 2.5, 1};
    return &Page;
  }
  bool EndJob(PrintFailure& failure) override {
    ThrowAt(HostThrows::AtTheEnd);
    ++Jobs;
    if (EndFails) failure.Why = "papper slut";
    return !EndFails;
  }
  bool PrintText(const std::string& text, PrintFailure& failure) override {
    ThrowAt(HostThrows::InTheText);
    if (StartCancelled) {
      failure.Cancelled = true;
      return false;
    }
    Texts.push_back(text);
    return true;
  }
  void ShowNCCode() override { ++NCShown; }
};

struct Printing : ProgramFixture {
  FakePrintHost host;
  std::unique_ptr<PageWindow> page;
  Program& MakePrinting() {
    page.reset();  // a window made before goes before its program
    Program& p = Make();
    page = std::make_unique<PageWindow>(p);
    p.Window = page.get();
    ConnectModules(p);
    p.k.view.Width = 800;
    p.k.view.Height = 600;
    p.k.view.Skala = 0.5;
    p.k.view.OffsetX = 12;
    p.k.view.OffsetY = -7;
    return p;
  }
};

TEST_F(Printing, CancelPrintsNothingAndLeavesTheView) {
  Program& p = MakePrinting();
  AddLine(p.k, 0, 0, 100, 0);
  host.Answer.reset();
  mnuPrint_Click(p, host);
  EXPECT_EQ(host.Asked, std::vector<int>{kPrintDrawing});
  EXPECT_EQ(host.Jobs, 0);
  EXPECT_TRUE(host.Page.Ops.empty());
  EXPECT_EQ(p.k.view.Skala, 0.5);
  EXPECT_EQ(p.k.view.OffsetX, 12);
}

TEST_F(Printing, TheDrawingIsFittedToThePageAndTheViewComesBackRepainted) {
  Program& p = MakePrinting();
  AddLine(p.k, 0, 0, 100, 0);
  AddLine(p.k, 0, 0, 0, 50);
  const int refreshes = page->Refreshes;
  mnuPrint_Click(p, host);
  EXPECT_EQ(host.Jobs, 1);
  EXPECT_EQ(p.k.view.Skala, 0.5);
  EXPECT_EQ(p.k.view.OffsetX, 12);
  EXPECT_EQ(p.k.view.OffsetY, -7);
  EXPECT_GE(page->Refreshes, refreshes + 2);  // the page fit, then the restored view
  // 100 wide on 6000 page units with the 1.1 margin: the line spans 6000 / 1.1.
  const auto strokes = host.Page.Strokes();
  ASSERT_GE(strokes.size(), 2u);
  EXPECT_NEAR(std::fabs(strokes[0].C - strokes[0].A), 6000 / 1.1, 1e-6);
  EXPECT_EQ(strokes[0].Colour, 0);  // black without colour
  EXPECT_EQ(strokes[0].Width, 1);
  EXPECT_TRUE(box.Calls.empty());
}

TEST_F(Printing, ChoicesPickTheKindsColoursAndWidths) {
  Program& p = MakePrinting();
  AddLine(p.k, 0, 0, 100, 0);
  double r = 10;
  AddArc(p.k, 50, 50, 1, 2, r);  // an arc prints as its full circle in arc mode 1
  AddRitPoint(p.k, 20, 20);
  AddVV(p.k, VVFeed, 0, 0);
  AddVV(p.k, VVFeed, 100, 0);
  AddVV(p.k, VVFeed, 100, 50, 0, 0, 0, 0, 0, true);  // incremental: printed too
  struct Row {
    const char* name;
    std::function<void(PrintOptions&)> set;
    std::function<void(const RecordingCanvas&)> check;
  };
  const Row rows[] = {
      {"nothing chosen", [](PrintOptions& o) { o.Points = o.Lines = o.Circles = o.NC = false; },
       [](const RecordingCanvas& c) { EXPECT_TRUE(c.Ops.empty()); }},
      {"circles only: full circle", [](PrintOptions& o) { o.Points = o.Lines = o.NC = false; },
       [](const RecordingCanvas& c) {
         const auto arcs = c.Of(CanvasOp::Arc);
         ASSERT_EQ(arcs.size(), 1u);
         EXPECT_EQ(arcs[0].D, 0);
         EXPECT_EQ(arcs[0].E, 0);
       }},
      {"colour and width 3",
       [&p](PrintOptions& o) {
         o.Color = true;
         o.NC = true;
         o.LineWidthIndex = 2;
         (void)p;
       },
       [&p](const RecordingCanvas& c) {
         const auto strokes = c.Strokes();
         ASSERT_FALSE(strokes.empty());
         EXPECT_EQ(strokes[0].Colour, p.Settings.DrawColor);
         EXPECT_EQ(strokes[0].Width, 3);
         int ncMoves = 0;
         for (const auto& s : strokes)
           if (s.Colour == p.Settings.NCColor && s.Width == 6) ++ncMoves;
         EXPECT_EQ(ncMoves, 2);  // the second feed move and the incremental one, doubled width
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    host.Page.Ops.clear();
    PrintOptions o;
    o.Endpoints = o.IntersecPoints = false;
    row.set(o);
    host.Answer = o;
    mnuPrint_Click(p, host);
    row.check(host.Page);
  }
}

// A job that fails is reported; one the user cancels (the PDF file
// chooser) is not. Neither changes the view.
TEST_F(Printing, AFailedJobIsReportedACancelledOneIsNot) {
  Program& p = MakePrinting();
  AddLine(p.k, 0, 0, 100, 0);
  struct Case {
    const char* name;
    bool startFails, endFails, cancelled;
    std::vector<std::string> boxes;
  } cases[] = {
      {"no start", true, false, false, {"Utskriften misslyckades: ingen skrivare"}},
      {"failed end", false, true, false, {"Utskriften misslyckades: papper slut"}},
      {"cancelled", false, false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box.Calls.clear();
    host.StartFails = c.startFails;
    host.EndFails = c.endFails;
    host.StartCancelled = c.cancelled;
    mnuPrint_Click(p, host);
    EXPECT_EQ(BoxTexts(), c.boxes);
    EXPECT_EQ(p.k.view.Skala, 0.5);
    EXPECT_EQ(p.k.view.OffsetX, 12);
  }
}

// Circles and arcs on paper as the surface shows them: an arc record as
// an arc in arc mode 0, as its full circle in the others.
TEST_F(Printing, ArcsPrintAsTheArcModeShowsThem) {
  Program& p = MakePrinting();
  AddArc(p.k, 50, 50, 1, 2, 10.0);
  for (int mode = 0; mode <= 4; ++mode) {
    SCOPED_TRACE(mode);
    p.Settings.ArcMode = static_cast<int16_t>(mode);
    host.Page.Ops.clear();
    mnuPrint_Click(p, host);
    const auto arcs = host.Page.Of(CanvasOp::Arc);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_FLOAT_EQ(arcs[0].D, mode == 0 ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(arcs[0].E, mode == 0 ? 2.0f : 0.0f);
  }
}

// The page is fitted to what is printed, whatever kinds it holds: on the
// 6000 x 4000 page the box of the printed figures fills the page less
// the 1.1 margin, centred. Nothing printed: scale 1 about the origin.
TEST_F(Printing, ThePageIsFittedToWhatIsPrinted) {
  struct Case {
    const char* name;
    std::function<void(Program&)> fill;
    std::function<void(PrintOptions&)> choose;
    double minX, minY, maxX, maxY;  // the printed box; all 0: nothing printed
  };
  const Case cases[] = {
      {"a toolpath square only",
       [](Program& p) {
         AddVV(p.k, VVRapid, 0, 0);
         AddVV(p.k, VVFeed, 100, 0);
         AddVV(p.k, VVFeed, 100, 100);
         AddVV(p.k, VVFeed, 0, 100);
         AddVV(p.k, VVFeed, 0, 0);
       },
       nullptr, 0, 0, 100, 100},
      {"NC points only",
       [](Program& p) {
         AddVV(p.k, VVPoint, 10, 10);
         AddVV(p.k, VVPoint, 110, 60);
       },
       nullptr, 10, 10, 110, 60},
      {"drawing points only",
       [](Program& p) {
         AddRitPoint(p.k, -20, 5);
         AddRitPoint(p.k, 180, 45);
       },
       nullptr, -20, 5, 180, 45},
      {"one point: scale 1 about it", [](Program& p) { AddRitPoint(p.k, 30, 40); }, nullptr, 30, 40, 30, 40},
      {"a quarter of a toolpath circle and its centre",
       [](Program& p) {
         AddVV(p.k, VVRapid, 10, 0);
         AddVV(p.k, VVArcCCW, 0, 10, 0, 0, 0, 0, 10);
       },
       nullptr, 0, 0, 10, 10},
      {"a quarter arc in arc mode 0",
       [](Program& p) {
         p.Settings.ArcMode = 0;
         AddArc(p.k, 0, 0, 0, HalfPi, 10.0);
       },
       nullptr, 0, 0, 10, 10},
      {"a quarter arc in arc mode 1: its circle", [](Program& p) { AddArc(p.k, 0, 0, 0, HalfPi, 10.0); }, nullptr,
       -10, -10, 10, 10},
      {"lines not chosen: the toolpath",
       [](Program& p) {
         AddLine(p.k, -500, -500, 500, 500);
         AddVV(p.k, VVRapid, 0, 0);
         AddVV(p.k, VVFeed, 60, 30);
       },
       [](PrintOptions& o) { o.Lines = false; }, 0, 0, 60, 30},
      {"nothing chosen", [](Program& p) { AddLine(p.k, 0, 0, 100, 0); },
       [](PrintOptions& o) { o.Lines = o.Circles = o.Points = o.NC = false; }, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program& p = MakePrinting();
    c.fill(p);
    PrintOptions o;
    if (c.choose) c.choose(o);
    FitPrintToPage(p, o);
    const ViewState& v = p.k.view;
    const double w = c.maxX - c.minX, h = c.maxY - c.minY;
    const double skala = w == 0 && h == 0 ? 1 : std::max(w / 6000, h / 4000) * 1.1;
    // Arc ends are drawn at 32-bit angles: a little off the quadrant.
    EXPECT_NEAR(v.Skala / skala, 1, 1e-6);
    EXPECT_NEAR(ViewPixelX(v, (c.minX + c.maxX) / 2, 6000), 3000, 0.01);
    EXPECT_NEAR(ViewPixelY(v, (c.minY + c.maxY) / 2, 4000), 2000, 0.01);
  }
  EXPECT_TRUE(box.Calls.empty());
}

// A machine chosen in the NC window's list, and an engine script in its
// place that writes the program or fails (the script never reads the
// machine file).
void OneMachine(Program& p, testutil::TempDir& dir, const std::string& engine) {
  p.nc.Machines.Slot[1] = {"Annan", dir.Write("annan.qdp", "[MACHINE]\r\nNamn=Annan\r\n")};
  p.nc.Window.MachineNames = {"Annan"};
  p.nc.Window.ListIndex = 0;
  dir.WriteProgram("qdengine", engine);
}

TEST_F(Printing, TheNCProgramIsGeneratedShownAndPrinted) {
  Program& p = MakePrinting();
  OneMachine(p, dir, "#!/bin/sh\nprintf 'G1 X10\\r\\n' > pp.nc\n");
  mnuSkirvNCkod_Click(p, host);
  EXPECT_EQ(host.NCShown, 1);
  EXPECT_EQ(host.Asked, std::vector<int>{kPrintNC});
  ASSERT_EQ(host.Texts.size(), 1u);
  EXPECT_EQ(host.Texts[0], "G1 X10\r\n");
  host.Answer.reset();
  mnuSkirvNCkod_Click(p, host);
  EXPECT_EQ(host.Texts.size(), 1u);
  host.Answer = PrintOptions();
  host.StartCancelled = true;  // the user cancels the job after the dialog
  mnuSkirvNCkod_Click(p, host);
  EXPECT_TRUE(box.Calls.empty());
}

// No machine chosen, or an engine that made no program: the NC window
// shows why, the user is told there is nothing to print, and neither the
// dialog nor a job follows.
TEST_F(Printing, WithoutAnNCProgramNothingIsAskedOrPrinted) {
  struct Case {
    const char* name;
    const char* engine;  // nullptr: no machine chosen
    std::string text;
  } cases[] = {
      {"no machine", nullptr, "Det finns inget NC-program att skriva ut."},
      {"engine failed", "#!/bin/sh\necho 'Maskinfilen kunde inte l\xc3\xa4sas.' >&2\nexit 1\n",
       "Det finns inget NC-program att skriva ut.\r\n\r\nMaskinfilen kunde inte l\xc3\xa4sas."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program& p = MakePrinting();
    host = FakePrintHost();
    box.Calls.clear();
    if (c.engine) OneMachine(p, dir, c.engine);
    AddVV(p.k, VVRapid, 0, 0);
    mnuSkirvNCkod_Click(p, host);
    EXPECT_EQ(host.NCShown, 1);
    EXPECT_TRUE(host.Asked.empty());
    EXPECT_TRUE(host.Texts.empty());
    ASSERT_EQ(box.Calls.size(), 1u);
    EXPECT_EQ(box.Calls[0].Text, c.text);
    EXPECT_EQ(box.Calls[0].Title, "Skriv ut");
  }
}

// A failure that leaves a print half way (memory running out in the
// dialog, at the start or at the end of the job) goes on to the command's
// report, and the view and the normal pointer are back as they were, the
// surface repainted in the view.
TEST_F(Printing, AFailureOnTheWayPutsTheViewAndThePointerBack) {
  Program& p = MakePrinting();
  AddLine(p.k, 0, 0, 100, 0);
  OneMachine(p, dir, "#!/bin/sh\nprintf 'G1 X10\\r\\n' > pp.nc\n");
  struct Case {
    const char* name;
    HostThrows where;
    void (*command)(Program&, PrintHost&);
  } cases[] = {
      {"the drawing's dialog", HostThrows::InTheDialog, mnuPrint_Click},
      {"the drawing's start", HostThrows::AtTheStart, mnuPrint_Click},
      {"the drawing's end", HostThrows::AtTheEnd, mnuPrint_Click},
      {"the program's dialog", HostThrows::InTheDialog, mnuSkirvNCkod_Click},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.Throws = c.where;
    const int refreshes = page->Refreshes;
    EXPECT_THROW(c.command(p, host), std::bad_alloc);
    EXPECT_EQ(p.k.view.Skala, 0.5);
    EXPECT_EQ(p.k.view.OffsetX, 12);
    EXPECT_EQ(p.k.view.OffsetY, -7);
    EXPECT_EQ(page->MainPointer, PointerDefault);
    if (c.where == HostThrows::AtTheEnd) {
      EXPECT_GE(page->Refreshes, refreshes + 2);  // the page fit, then the view put back
    }
  }
}

TEST(PaginateText, SplitsLinesIntoPages) {
  struct Row {
    std::string text;
    int perPage;
    std::vector<size_t> sizes;
  } rows[] = {{"", 10, {0}},
              {"a\r\nb\r\n", 10, {2}},
              {"a\r\nb\r\nc", 2, {2, 1}},
              {"1\n2\n3\n4\n", 2, {2, 2}},
              {"x\ny", 0, {1, 1}}};
  for (const auto& r : rows) {
    const auto pages = PaginateText(r.text, r.perPage);
    ASSERT_EQ(pages.size(), r.sizes.size()) << r.text;
    for (size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i].size(), r.sizes[i]) << r.text;
  }
  EXPECT_EQ(PaginateText("ab\r\ncd", 5)[0][1], "cd");
  std::string big;
  for (int i = 0; i < 250; ++i) big += "N" + std::to_string(i) + "\r\n";
  EXPECT_EQ(PaginateText(big, 60).size(), 5u);
}

}  // namespace
