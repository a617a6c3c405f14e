// The print menu items of the real main window under the offscreen
// platform: the print options dialog answered as a user would, PDF output
// to a file the headless file dialog names, the pages read back with
// poppler's tools, and the window's view and picture after the job.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/ui/frm_nccode.h"
#include "app/ui/frm_print.h"
#include "app/ui/nctextbox.h"
#include "geometry/hittest.h"
#include "geometry/store.h"
#include "mainwindow/core/program.h"
#include "mainwindow/ui/frm_main.h"
#include "mainwindow/ui/printing_qt.h"
#include "mainwindow/ui/rityta.h"
#include "pdf_pages.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/qt/printer_qt.h"
#include "support/tempdir.h"
#include "window_fixture.h"

namespace {

using namespace pdftest;

// How the user answers the print options dialog.
enum class Answer { PdfOK, PdfLandscapeOK, Cancel };

// Answers the print options dialog once it is up as the modal window:
// PDF output chosen in cbPrinter, then "Skriv ut"; or "Avbryt". `during`
// first looks at the dialog as the user meets it. Gives up after about
// five seconds or when `owner` goes; the result turns true once it has
// answered.
std::shared_ptr<bool> AnswerPrintDialog(QObject* owner, Answer answer,
                                        std::function<void(frm_print&)> during = nullptr) {
  auto answered = std::make_shared<bool>(false);
  auto* timer = new QTimer(owner);
  auto ticks = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, ticks, answer, answered, during] {
    auto* d = qobject_cast<frm_print*>(QApplication::activeModalWidget());
    if (!d) {
      if (++*ticks > 500) timer->deleteLater();
      return;
    }
    timer->stop();
    timer->deleteLater();
    *answered = true;
    if (during) during(*d);
    if (answer == Answer::Cancel) {
      QTest::mouseClick(d->CancelButton, Qt::LeftButton);
      return;
    }
    const int pdf = d->cbPrinter->findText(platform::kPdfPrinterName);
    d->cbPrinter->setCurrentIndex(pdf);
    emit d->cbPrinter->activated(pdf);
    if (answer == Answer::PdfLandscapeOK) QTest::mouseClick(d->obLandscape, Qt::LeftButton);
    QTest::mouseClick(d->OKButton, Qt::LeftButton);
  });
  timer->start(10);
  return answered;
}

struct PrintMenu : WindowFixture {
  std::string pdf;

  void SetUp() override {
    CopyEngine();
    pdf = dir.Path("out.pdf");
    Open("[Program]\nMaskinAsk=False\nLoadLastDrawing=0\n").show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  }

  // A square of side 100 about the origin with a circle of radius 25 in
  // it, shown fitted and then zoomed in once, so that the screen's view
  // is neither the page fit nor the screen fit.
  void SquareAndCircle() {
    AddLine(p->k, -50, -50, 50, -50);
    AddLine(p->k, 50, -50, 50, 50);
    AddLine(p->k, 50, 50, -50, 50);
    AddLine(p->k, -50, 50, -50, -50);
    AddArc(p->k, 0, 0, 0, 0, 25.0);
    w->MenuItem("mnuZoomScreen")->trigger();
    w->MenuItem("mnuZoomin")->trigger();
    Settle();
  }
  // Lets the deferred repaints run.
  void Settle() {
    QTest::qWait(60);
    QApplication::processEvents();
  }
  // Triggers a print menu item with the dialog answered so.
  bool Print(const char* item, Answer answer, std::function<void(frm_print&)> during = nullptr) {
    const std::shared_ptr<bool> answered = AnswerPrintDialog(w.get(), answer, std::move(during));
    w->MenuItem(item)->trigger();
    Settle();
    return *answered;
  }
};

struct ViewNow {
  double Skala, OffsetX, OffsetY;
  bool operator==(const ViewNow&) const = default;
};
ViewNow View(const Program& p) { return {p.k.view.Skala, p.k.view.OffsetX, p.k.view.OffsetY}; }

TEST_F(PrintMenu, DrawingPrintsFittedOnOnePageAndTheScreenShowsItsOwnView) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
  SquareAndCircle();
  const ViewNow before = View(*p);
  const QImage screen = w->RitYta->SceneImage().copy();

  files.Script = {platform::FileChoice{pdf, 1}};
  ASSERT_TRUE(Print("mnuPrint", Answer::PdfOK));
  EXPECT_TRUE(BoxTexts().empty());
  ASSERT_EQ(files.Calls.size(), 1u);
  ASSERT_EQ(PdfPages(pdf), 1);

  // On paper: the square's outline is the bounding box of all ink, as
  // wide as high, filling the page width less the fit margin; the row
  // through its middle crosses the square and the circle, at half the
  // square's half width, with white between.
  const QImage page = PdfPage(pdf, 1, dir.Path("page"));
  ASSERT_FALSE(page.isNull());
  int left = page.width(), right = -1, top = page.height(), bottom = -1;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (Dark(page, x, y)) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, 0) << "nothing printed";
  const int side = right - left;
  EXPECT_NEAR(bottom - top, side, 3);
  EXPECT_GT(side, page.width() * 0.7);
  EXPECT_LT(side, page.width() / 1.1);
  const int cx = (left + right) / 2, cy = (top + bottom) / 2;
  std::vector<int> crossings;
  for (int x = left; x <= right; ++x)
    if (Dark(page, x, cy) && (x == left || !Dark(page, x - 1, cy))) crossings.push_back(x);
  ASSERT_EQ(crossings.size(), 4u);
  EXPECT_NEAR(crossings[1], cx - side / 4, 3);
  EXPECT_NEAR(crossings[2], cx + side / 4 - 1, 3);
  EXPECT_FALSE(Dark(page, cx, cy));

  // On screen: the view as before and its picture painted again, so a
  // click lands on what the screen shows.
  EXPECT_EQ(View(*p), before);
  const QImage after = w->RitYta->SceneImage();
  EXPECT_TRUE(after == screen);
  const ViewState& v = p->k.view;
  // Two rows above the x axis, right of the centre and its marker, the
  // first mark is the circle.
  const int row = int(ViewPixelY(v, 0, v.Height) + 0.5) - 2;
  const int centre = int(ViewPixelX(v, 0, v.Width) + 0.5);
  const int from = centre + int(12.5 / v.Skala);
  const QRgb background = after.pixel(from, row);
  int shown = -1;
  for (int x = from; x < after.width() && shown < 0; ++x)
    if (after.pixel(x, row) != background) shown = x;
  ASSERT_GE(shown, 0);
  EXPECT_EQ(CheckArcHit(p->k, ViewWorldX(v, shown, v.Width), ViewWorldY(v, row, v.Height)), 5);
}

TEST_F(PrintMenu, LandscapeChosenInTheDialogTurnsThePage) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
  AddLine(p->k, -10, 0, 10, 0);
  files.Script = {platform::FileChoice{pdf, 1}};
  ASSERT_TRUE(Print("mnuPrint", Answer::PdfLandscapeOK));
  EXPECT_TRUE(BoxTexts().empty());
  const QImage page = PdfPage(pdf, 1, dir.Path("page"));
  ASSERT_FALSE(page.isNull());
  EXPECT_GT(page.width(), page.height());
}

// Nothing printed: the dialog cancelled, the file dialog cancelled, a file
// that cannot be written. Each leaves the drawing, its view and picture as
// they were; only a failed job says so, a cancel by the user is silent.
TEST_F(PrintMenu, AJobNotPrintedChangesNothingAndAFailureIsReported) {
  struct Case {
    const char* name;
    Answer answer;
    std::vector<std::optional<platform::FileChoice>> script;
    std::vector<std::string> boxes;
  };
  const std::string unwritable = dir.Path("no/such/folder/out.pdf");
  const Case cases[] = {
      {"dialog cancelled", Answer::Cancel, {}, {}},
      {"file dialog cancelled", Answer::PdfOK, {std::nullopt}, {}},
      {"file not writable",
       Answer::PdfOK,
       {platform::FileChoice{unwritable, 1}},
       {"Utskriften misslyckades: skrivaren kunde inte startas"}},
  };
  AddVV(p->k, 0, 0, 0);  // a toolpath, so that there is an NC program to print
  AddVV(p->k, 1, 10, 0);
  SquareAndCircle();
  const bool modified = p->k.Modified;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ViewNow before = View(*p);
    const QImage screen = w->RitYta->SceneImage().copy();
    for (const char* item : {"mnuPrint", "mnuSkirvNCkod"}) {
      SCOPED_TRACE(item);
      box.Calls.clear();
      files.Script.assign(c.script.begin(), c.script.end());
      ASSERT_TRUE(Print(item, c.answer));
      EXPECT_EQ(BoxTexts(), c.boxes);
      EXPECT_EQ(View(*p), before);
      EXPECT_TRUE(w->RitYta->SceneImage() == screen);
      EXPECT_EQ(p->k.RitObjCount, 5);
      EXPECT_EQ(p->k.VVCount, 2);
      EXPECT_EQ(p->k.Modified, modified);
    }
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_FALSE(std::filesystem::exists(unwritable));
  }
}

TEST_F(PrintMenu, ALongNCProgramPrintsPageAfterPageInOrder) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
  AddVV(p->k, 0, 0, 0);
  for (int i = 1; i <= 150; ++i) AddVV(p->k, 1, i, i % 2 ? 10 : 0);
  files.Script = {platform::FileChoice{pdf, 1}};
  ASSERT_TRUE(Print("mnuSkirvNCkod", Answer::PdfOK));
  EXPECT_TRUE(BoxTexts().empty());
  // The program is made anew and shown in the NC code window.
  EXPECT_TRUE(w->NCCode->isVisible());
  const int lines = w->NCCode->txtNCCode->lineCount();
  ASSERT_GT(lines, 150);

  auto* host = dynamic_cast<QtPrintHost*>(p->Printing);
  ASSERT_TRUE(host);
  const int perPage = host->TextLinesPerPage();
  ASSERT_GT(perPage, 20);
  const int pages = (lines + perPage - 1) / perPage;
  ASSERT_GE(pages, 2);
  EXPECT_EQ(PdfPages(pdf), pages);
  // The first line of the second page is the line after the first page's last.
  std::string second = Output("pdftotext -f 2 -l 2 -layout '" + pdf + "' -");
  second.erase(0, second.find_first_not_of(" \r\n\f"));
  const std::string first = second.substr(0, second.find('\n'));
  const std::string expected = w->NCCode->txtNCCode->lineText(perPage).trimmed().toStdString();
  ASSERT_FALSE(expected.empty());
  EXPECT_NE(first.find(expected), std::string::npos) << first;
}

// While the user chooses in the print options dialog the main window
// shows the normal pointer, not the busy one of the command; the pointer
// is normal again after the job.
TEST_F(PrintMenu, TheDialogShowsTheNormalPointerOverTheMainWindow) {
  AddLine(p->k, -10, 0, 10, 0);
  AddVV(p->k, 0, 0, 0);
  AddVV(p->k, 1, 10, 0);
  for (const char* item : {"mnuPrint", "mnuSkirvNCkod"}) {
    SCOPED_TRACE(item);
    bool busy = true;
    ASSERT_TRUE(Print(item, Answer::Cancel, [this, &busy](frm_print&) {
      busy = w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::WaitCursor;
    }));
    EXPECT_FALSE(busy);
    EXPECT_FALSE(w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::WaitCursor);
  }
}

// The PDF chooser of a drawing print is a dialog like the options: the
// main window shows the normal pointer while the user chooses, whether the
// file is then taken or the chooser cancelled.
TEST_F(PrintMenu, ThePdfChooserShowsTheNormalPointerOverTheMainWindow) {
  AddLine(p->k, -10, 0, 10, 0);
  for (const bool chosen : {true, false}) {
    SCOPED_TRACE(chosen ? "file chosen" : "chooser cancelled");
    std::vector<bool> busy;
    files.DuringShow = [this, &busy] {
      busy.push_back(w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::WaitCursor);
    };
    files.Script = {chosen ? std::optional(platform::FileChoice{pdf, 1}) : std::nullopt};
    ASSERT_TRUE(Print("mnuPrint", Answer::PdfOK));
    EXPECT_EQ(busy, std::vector<bool>{false});
    EXPECT_EQ(std::filesystem::exists(pdf), chosen);
    EXPECT_FALSE(w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::WaitCursor);
    std::filesystem::remove(pdf);
  }
}

// An engine that makes no program: the NC window says why, the user is
// told there is nothing to print; no dialog, no file dialog, no file.
TEST_F(PrintMenu, WithoutAnNCProgramTheUserIsToldAndNothingPrints) {
  dir.WriteProgram("qdengine", "#!/bin/sh\necho 'Maskinfilen kunde inte l\xc3\xa4sas.' >&2\nexit 1\n");
  AddVV(p->k, 0, 0, 0);
  AddVV(p->k, 1, 10, 0);
  files.Script = {platform::FileChoice{pdf, 1}};
  EXPECT_FALSE(Print("mnuSkirvNCkod", Answer::PdfOK));
  EXPECT_TRUE(w->NCCode->isVisible());
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Det finns inget NC-program att skriva ut.\r\n\r\n"
                                                 "Maskinfilen kunde inte l\xc3\xa4sas."});
  EXPECT_TRUE(files.Calls.empty());
  EXPECT_FALSE(std::filesystem::exists(pdf));
  EXPECT_FALSE(w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::WaitCursor);
}

// The NC window with the program is up on the screen before anything is
// asked: here before the user is told that there is nothing to print.
TEST_F(PrintMenu, TheNCWindowIsDrawnBeforeTheUserIsAsked) {
  dir.WriteProgram("qdengine", "#!/bin/sh\necho 'Ingen maskin.' >&2\nexit 1\n");
  struct PaintCounter : QObject {
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* ev) override {
      Paints += ev->type() == QEvent::Paint;
      return false;
    }
  } counter;
  w->NCCode->txtNCCode->viewport()->installEventFilter(&counter);
  int paintsWhenTold = -1;
  box.DuringShow = [&] { paintsWhenTold = counter.Paints; };
  w->MenuItem("mnuSkirvNCkod")->trigger();
  box.DuringShow = nullptr;
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{"Det finns inget NC-program att skriva ut.\r\n\r\nIngen maskin."});
  EXPECT_GT(paintsWhenTold, 0);
}

}  // namespace
