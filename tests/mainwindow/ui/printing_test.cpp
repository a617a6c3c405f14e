#include "mainwindow/ui/printing_qt.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <fstream>

#include "geometry/geom.h"
#include "geometry/store.h"
#include "mainwindow/core/program_fixture.h"
#include "pdf_pages.h"
#include "platform/filedialog.h"

namespace {

using namespace pdftest;

// A main window that answers the page size from the print host, as the
// real one does.
struct HostPageWindow : FakeMainWindow {
  HostPageWindow(Program& p, QtPrintHost*& h) : FakeMainWindow(p), host(h) {}
  bool PrinterPage(double& w, double& h) override { return host && host->PageSize(w, h); }
  QtPrintHost*& host;
};

struct PdfPrinting : ProgramFixture {
  std::unique_ptr<QtPrintHost> host;
  QtPrintHost* hostPtr = nullptr;
  std::unique_ptr<HostPageWindow> pageWindow;
  PrintOptions options;
  std::string pdf;
  Program& MakeHost() {
    // The window and the host made before go before their program.
    pageWindow.reset();
    host.reset();
    Program& p = Make();
    host = std::make_unique<QtPrintHost>(p, nullptr);
    hostPtr = host.get();
    pageWindow = std::make_unique<HostPageWindow>(p, hostPtr);
    p.Window = pageWindow.get();
    ConnectModules(p);
    pdf = dir.Path("out.pdf");
    host->Device().Select(platform::kPdfPrinterName);
    host->Printer().setOutputFileName(QString::fromStdString(pdf));
    host->AskHook = [this](int) { return &options; };
    return p;
  }
};

TEST_F(PdfPrinting, ADrawingPrintsOnOnePageWithItsLine) {
  if (std::system("command -v pdfinfo >/dev/null && command -v pdftoppm >/dev/null") != 0)
    GTEST_SKIP() << "poppler-utils are not installed";
  Program& p = MakeHost();
  AddLine(p.k, -100, 0, 100, 0);
  AddLine(p.k, 0, -50, 0, 50);
  mnuPrint_Click(p, *host);
  ASSERT_EQ(PdfPages(pdf), 1);
  ASSERT_EQ(std::system(("pdftoppm -r 150 -png -singlefile '" + pdf + "' '" + dir.Path("page") + "'").c_str()), 0);
  QImage img(QString::fromStdString(dir.Path("page.png")));
  ASSERT_FALSE(img.isNull());
  // The horizontal line runs through the page centre; a corner stays white.
  const int cy = img.height() / 2;
  int darkest = 255;
  for (int y = cy - 4; y <= cy + 4; ++y) darkest = std::min(darkest, qGray(img.pixel(img.width() / 4, y)));
  EXPECT_LT(darkest, 200);
  EXPECT_GT(qGray(img.pixel(2, 2)), 200);
  EXPECT_TRUE(box.Calls.empty());
}

// The thinnest pens still leave ink: width 0 is one device dot, width 1
// one 600-dpi dot, both seen on a page rendered without smoothing.
TEST_F(PdfPrinting, HairlinesOfWidthZeroAndOneStayOnPaper) {
  if (std::system("command -v pdftoppm >/dev/null") != 0) GTEST_SKIP() << "poppler-utils are not installed";
  for (int width : {0, 1}) {
    SCOPED_TRACE(width);
    MakeHost();
    double w = 0, h = 0;
    ASSERT_TRUE(host->PageSize(w, h));
    PrintFailure failure;
    Canvas* c = host->BeginDrawingPage(failure);
    ASSERT_TRUE(c) << failure.Why;
    c->SetColor(0);
    c->SetStyle(PenStyle::Solid);
    c->SetPenWidth(width);
    c->Line(0, h / 2, w, h / 2);
    ASSERT_TRUE(host->EndJob(failure)) << failure.Why;
    const std::string stem = dir.Path("line" + std::to_string(width));
    ASSERT_EQ(
        std::system(("pdftoppm -r 100 -aa no -aaVector no -png -singlefile '" + pdf + "' '" + stem + "'").c_str()),
        0);
    QImage img(QString::fromStdString(stem + ".png"));
    ASSERT_FALSE(img.isNull());
    int inked = 0;
    for (int y = 0; y < img.height(); ++y) inked += qGray(img.pixel(img.width() / 2, y)) < 128;
    EXPECT_GE(inked, 1);
    EXPECT_LE(inked, 2);
  }
}

TEST_F(PdfPrinting, ALongNCProgramBreaksIntoPages) {
  if (std::system("command -v pdfinfo >/dev/null") != 0) GTEST_SKIP() << "poppler-utils are not installed";
  MakeHost();
  std::string text;
  for (int i = 1; i <= 400; ++i) text += "N" + std::to_string(i) + " G1 X10 Y20\r\n";
  PrintFailure failure;
  ASSERT_TRUE(host->PrintText(text, failure)) << failure.Why;
  const int pages = PdfPages(pdf);
  // 12-point lines on an A4 or Letter page: 50 to 70 a page.
  EXPECT_GE(pages, 6);
  EXPECT_LE(pages, 8);
  const int perPage = host->TextLinesPerPage();
  EXPECT_GE(perPage, 50);
  EXPECT_LE(perPage, 70);
  EXPECT_EQ(pages, (400 + perPage - 1) / perPage);
}

// A cancel in the PDF file chooser is the user's: the job ends without a
// word and without a file, for the drawing and for the NC program.
TEST_F(PdfPrinting, PdfOutputWithoutAFileAsksAndACancelIsSilent) {
  Program& p = MakeHost();
  host->Printer().setOutputFileName(QString());
  platform::HeadlessFileDialog files;  // empty script: the user cancels
  p.FileDialogs = &files;
  AddLine(p.k, 0, 0, 10, 0);
  mnuPrint_Click(p, *host);
  PrintFailure failure;
  EXPECT_FALSE(host->PrintText("G1 X10\r\n", failure));
  EXPECT_TRUE(failure.Cancelled);
  EXPECT_EQ(files.Calls.size(), 2u);
  EXPECT_TRUE(box.Calls.empty());
  EXPECT_FALSE(std::ifstream(pdf).good());
}

TEST_F(PdfPrinting, EveryPdfJobAsksForItsFileOfferingTheLastOne) {
  Program& p = MakeHost();
  platform::HeadlessFileDialog files;
  const std::string second = dir.Path("second.pdf");
  files.Script = {platform::FileChoice{pdf, 1}, platform::FileChoice{second, 1}};
  p.FileDialogs = &files;
  AddLine(p.k, 0, 0, 10, 0);
  mnuPrint_Click(p, *host);
  mnuPrint_Click(p, *host);
  ASSERT_EQ(files.Calls.size(), 2u);
  EXPECT_EQ(files.Calls[0].Mode, platform::FileDialogMode::Save);
  EXPECT_TRUE(files.Calls[0].ConfirmOverwrite);
  EXPECT_EQ(files.Calls[1].FileName, pdf);
  EXPECT_TRUE(std::ifstream(pdf).good());
  EXPECT_TRUE(std::ifstream(second).good());
  EXPECT_TRUE(box.Calls.empty());
}

// A job that a failure left open (its page begun, never ended) does not
// take the next job: that one goes to the file chosen for it.
TEST_F(PdfPrinting, AJobAFailureLeftOpenIsEndedBeforeTheNext) {
  Program& p = MakeHost();
  platform::HeadlessFileDialog files;
  const std::string second = dir.Path("second.pdf");
  files.Script = {platform::FileChoice{pdf, 1}, platform::FileChoice{second, 1}};
  p.FileDialogs = &files;
  PrintFailure failure;
  ASSERT_TRUE(host->BeginDrawingPage(failure));
  ASSERT_TRUE(host->PrintText("G1 X10\r\n", failure)) << failure.Why;
  EXPECT_TRUE(std::ifstream(second).good());
}

// The NC program is text in black, also after a drawing whose toolpath
// printed in its colour.
TEST_F(PdfPrinting, TheNCProgramPrintsInBlackAfterAColourDrawing) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
  Program& p = MakeHost();
  AddLine(p.k, 0, 0, 100, 0);
  AddVV(p.k, VVRapid, 0, 0);
  AddVV(p.k, VVFeed, 100, 50);
  options.Color = true;
  mnuPrint_Click(p, *host);
  const QImage drawing = PdfPage(pdf, 1, dir.Path("drawing"));
  ASSERT_FALSE(drawing.isNull());
  const QRgb nc = ToRgb(p.Settings.NCColor);
  bool ncColour = false;
  for (int y = 0; y < drawing.height() && !ncColour; ++y)
    for (int x = 0; x < drawing.width() && !ncColour; ++x) ncColour = drawing.pixel(x, y) == nc;
  ASSERT_TRUE(ncColour) << "the toolpath is not in its colour";

  PrintFailure failure;
  ASSERT_TRUE(host->PrintText("N10 G1 X100 Y50\r\nN20 G0 X0 Y0\r\n", failure)) << failure.Why;
  const QImage text = PdfPage(pdf, 1, dir.Path("text"));
  ASSERT_FALSE(text.isNull());
  int ink = 0;
  for (int y = 0; y < text.height(); ++y)
    for (int x = 0; x < text.width(); ++x) {
      const QRgb c = text.pixel(x, y);
      if (c == qRgb(255, 255, 255)) continue;
      ++ink;
      ASSERT_EQ(c, qRgb(0, 0, 0)) << x << "," << y;
    }
  EXPECT_GT(ink, 100);
}

// A quarter arc on paper as the surface shows it: an arc in arc mode 0,
// its whole circle in arc mode 1; either is fitted to the page. The row through the middle of the ink meets the
// arc once and the circle twice.
TEST_F(PdfPrinting, ArcsPrintAsTheSurfaceShowsThem) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    Program& p = MakeHost();
    p.Settings.ArcMode = static_cast<int16_t>(mode);
    AddArc(p.k, 0, 0, 0, HalfPi, 50.0);
    mnuPrint_Click(p, *host);
    const QImage page = PdfPage(pdf, 1, dir.Path("arc" + std::to_string(mode)));
    ASSERT_FALSE(page.isNull());
    const QRect ink = InkBox(page);
    ASSERT_FALSE(ink.isEmpty()) << "nothing printed";
    EXPECT_NEAR(ink.width(), ink.height(), 3);
    EXPECT_GT(ink.width(), page.width() * 0.7);
    EXPECT_LT(ink.width(), page.width() / 1.1);
    int crossings = 0;
    const int row = ink.center().y();
    for (int x = ink.left(); x <= ink.right(); ++x)
      if (Dark(page, x, row) && (x == ink.left() || !Dark(page, x - 1, row))) ++crossings;
    EXPECT_EQ(crossings, mode == 0 ? 1 : 2);
  }
  EXPECT_TRUE(box.Calls.empty());
}

// A drawing of nothing but a toolpath (or NC points) fills the page as
// any drawing does, not a speck at scale 1.
TEST_F(PdfPrinting, AToolpathAloneFillsThePage) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
  struct Case {
    const char* name;
    int typ;
  } cases[] = {{"moves", VVFeed}, {"NC points", VVPoint}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program& p = MakeHost();
    AddVV(p.k, c.typ == VVFeed ? VVRapid : VVPoint, 0, 0);
    AddVV(p.k, c.typ, 100, 0);
    AddVV(p.k, c.typ, 100, 100);
    AddVV(p.k, c.typ, 0, 100);
    AddVV(p.k, c.typ, 0, 0);
    mnuPrint_Click(p, *host);
    const QImage page = PdfPage(pdf, 1, dir.Path(std::string("path") + std::to_string(c.typ)));
    ASSERT_FALSE(page.isNull());
    const QRect ink = InkBox(page);
    ASSERT_FALSE(ink.isEmpty()) << "nothing printed";
    // The square, its end markers and the labels right of and below it.
    EXPECT_GT(ink.width(), page.width() * 0.7);
    EXPECT_LT(ink.width(), page.width());
    EXPECT_NEAR(ink.center().y(), page.height() / 2, page.height() * 0.05);
  }
  EXPECT_TRUE(box.Calls.empty());
}

}  // namespace
