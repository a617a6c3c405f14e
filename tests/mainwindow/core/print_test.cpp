#include "mainwindow/core/print.h"

#include <gtest/gtest.h>

#include "geometry/store.h"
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

struct FakePrintHost : PrintHost {
  std::optional<PrintOptions> Answer = PrintOptions();
  std::vector<int> Asked;
  RecordingCanvas Page;
  bool StartFails = false, EndFails = false;
  int Jobs = 0, NCShown = 0;
  std::vector<std::string> Texts;
  const PrintOptions* AskOptions(int style) override {
    Asked.push_back(style);
    return Answer ? &*Answer : nullptr;
  }
  Canvas* BeginDrawingPage(std::string& error) override {
    if (StartFails) {
      error = "ingen skrivare";
      return nullptr;
    }
    Page.Printer = PrinterPage{6000, 4000, 2.5, 1};
    return &Page;
  }
  bool EndJob(std::string& error) override {
    ++Jobs;
    if (EndFails) error = "papper slut";
    return !EndFails;
  }
  bool PrintText(const std::string& text, std::string&) override {
    Texts.push_back(text);
    return true;
  }
  void ShowNCCode() override { ++NCShown; }
};

struct Printing : ProgramFixture {
  FakePrintHost host;
  std::unique_ptr<PageWindow> page;
  Program& MakePrinting() {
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
  AddArc(p.k, 50, 50, 1, 2, r);  // an arc prints as its full circle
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

TEST_F(Printing, AFailedJobIsReportedAndChangesNothing) {
  Program& p = MakePrinting();
  AddLine(p.k, 0, 0, 100, 0);
  for (bool startFails : {true, false}) {
    box.Calls.clear();
    host.StartFails = startFails;
    host.EndFails = !startFails;
    mnuPrint_Click(p, host);
    ASSERT_EQ(box.Calls.size(), 1u);
    EXPECT_EQ(box.Calls[0].Text.rfind("Utskriften misslyckades", 0), 0u);
    EXPECT_EQ(p.k.view.Skala, 0.5);
    EXPECT_EQ(p.k.view.OffsetX, 12);
  }
}

TEST_F(Printing, TheNCProgramIsGeneratedShownAndPrinted) {
  Program& p = MakePrinting();
  mnuSkirvNCkod_Click(p, host);
  EXPECT_EQ(host.NCShown, 1);
  EXPECT_EQ(host.Asked, std::vector<int>{kPrintNC});
  ASSERT_EQ(host.Texts.size(), 1u);
  EXPECT_EQ(host.Texts[0], p.nc.Window.Text);
  host.Answer.reset();
  mnuSkirvNCkod_Click(p, host);
  EXPECT_EQ(host.Texts.size(), 1u);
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
