#include "mainwindow/ui/printing_qt.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "geometry/store.h"
#include "mainwindow/core/program_fixture.h"
#include "platform/filedialog.h"

namespace {

// pdfinfo's page count of a PDF file; -1 when it cannot be read.
int PdfPages(const std::string& file) {
  const std::string cmd = "pdfinfo '" + file + "' 2>/dev/null";
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return -1;
  char line[512];
  int pages = -1;
  while (fgets(line, sizeof line, f))
    if (std::sscanf(line, "Pages: %d", &pages) == 1) break;
  pclose(f);
  return pages;
}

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
    Program& p = Make();
    host = std::make_unique<QtPrintHost>(p, nullptr);
    hostPtr = host.get();
    pageWindow = std::make_unique<HostPageWindow>(p, hostPtr);
    p.Window = pageWindow.get();
    ConnectModules(p);
    pdf = dir.Path("out.pdf");
    host->Device().Select(kPdfPrinterName);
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
    std::string error;
    Canvas* c = host->BeginDrawingPage(error);
    ASSERT_TRUE(c) << error;
    c->SetColor(0);
    c->SetStyle(PenStyle::Solid);
    c->SetPenWidth(width);
    c->Line(0, h / 2, w, h / 2);
    ASSERT_TRUE(host->EndJob(error)) << error;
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
  std::string error;
  ASSERT_TRUE(host->PrintText(text, error)) << error;
  const int pages = PdfPages(pdf);
  // 12-point lines on an A4 or Letter page: 50 to 70 a page.
  EXPECT_GE(pages, 6);
  EXPECT_LE(pages, 8);
  const int perPage = host->TextLinesPerPage();
  EXPECT_GE(perPage, 50);
  EXPECT_LE(perPage, 70);
  EXPECT_EQ(pages, (400 + perPage - 1) / perPage);
}

TEST_F(PdfPrinting, PdfOutputWithoutAFileAsksAndACancelFailsTheJob) {
  Program& p = MakeHost();
  host->Printer().setOutputFileName(QString());
  HeadlessFileDialog files;  // empty script: the user cancels
  p.FileDialogs = &files;
  AddLine(p.k, 0, 0, 10, 0);
  mnuPrint_Click(p, *host);
  EXPECT_EQ(files.Calls.size(), 1u);
  ASSERT_EQ(box.Calls.size(), 1u);
  EXPECT_EQ(box.Calls[0].Text, "Utskriften misslyckades: avbruten");
}

TEST_F(PdfPrinting, EveryPdfJobAsksForItsFileOfferingTheLastOne) {
  Program& p = MakeHost();
  HeadlessFileDialog files;
  const std::string second = dir.Path("second.pdf");
  files.Script = {FileChoice{pdf, 1}, FileChoice{second, 1}};
  p.FileDialogs = &files;
  AddLine(p.k, 0, 0, 10, 0);
  mnuPrint_Click(p, *host);
  mnuPrint_Click(p, *host);
  ASSERT_EQ(files.Calls.size(), 2u);
  EXPECT_EQ(files.Calls[0].Mode, FileDialogMode::Save);
  EXPECT_TRUE(files.Calls[0].ConfirmOverwrite);
  EXPECT_EQ(files.Calls[1].FileName, pdf);
  EXPECT_TRUE(std::ifstream(pdf).good());
  EXPECT_TRUE(std::ifstream(second).good());
  EXPECT_TRUE(box.Calls.empty());
}

}  // namespace
