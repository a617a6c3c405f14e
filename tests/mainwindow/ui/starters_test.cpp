// Command starters on the real main window: every command menu item and
// toolbar button starts its command with its title, first prompt, frames
// and pointer; one whole command of each family from its menu item or
// button to what it makes in the store; the repeat key.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "geometry/command.h"
#include "geometry/commands.h"
#include "geometry/store.h"
#include "geometry/valueinput.h"
#include "geometry/valueinput_fake.h"
#include "mainwindow/core/menus.h"
#include "mainwindow/core/program.h"
#include "mainwindow/ui/frm_main.h"
#include "mainwindow/ui/rityta.h"
#include "window_fixture.h"

namespace {

// Each test starts on a freshly opened, shown and active window, with the fake value dialog wired
// into its program. Tests drive it through its menu items, toolbar buttons, keys and clicks, then
// check what the window shows and what lands in p->k: RitObj for the drawing and VVList for the
// toolpath.
struct Starters : WindowFixture {
  geometry::test::FakeDialog dialog;  // answers by itself

  // Every test starts from a window that is already up, so the tests themselves only call Shown()
  // when something on disk must be read anew.
  void SetUp() override { Shown(); }
  // A fresh window on the folder as it is, shown and active.
  frm_main& Shown() {
    // The old window goes before Open("") makes the next one from the folder as it is then. This
    // is how a language file written after SetUp (see TitlesAndPromptsComeFromTheLanguageFile) is
    // read.
    w.reset();
    Open("");
    // The dialog is tied again after every Open, so its User callback edits the value-input state
    // that the running command reads, and p->ValueDialog routes every value dialog to the fake.
    dialog.St = &p->k.vi;
    p->ValueDialog = &dialog;
    ConnectModules(*p);
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // The window must be active for key clicks and shortcuts such as Ctrl+F1 to reach its
    // commands.
    QApplication::setActiveWindow(w.get());
    return *w;
  }

  // The command title and the current prompt, as the two labels show them.
  std::string Title() const { return w->FunctionText->text().toStdString(); }
  std::string Prompt() const { return w->InfoText->text().toStdString(); }

  // The next value dialog gets these field texts and OK.
  void Answer(std::vector<std::string> texts) {
    // The texts are captured by value because the callback runs later, inside whatever opens the
    // dialog. Rows count from 1, so Answer({"3", "4", "2.5"}) fills rows 1 to 3 and then presses
    // OK.
    dialog.User = [texts](geometry::ValueInputState& s) {
      for (size_t i = 0; i < texts.size(); ++i) s.Form.Row[i + 1].Text = texts[i];
      geometry::InputOk(s);
    };
  }
  // "Värden..." with these texts.
  void Values(std::vector<std::string> texts) {
    Answer(std::move(texts));
    // Answer is set before the click because the dialog opens and is answered inside the click.
    QTest::mouseClick(w->ValuesButton, Qt::LeftButton);
  }
  // A left click on the drawing at world (x, y).
  void Click(double x, double y) { CheckInput(p->k, float(x), float(y), 0, 0, 0, ""); }
  // Keys go straight to the window; digits and letters there start or switch commands, as the
  // tests show.
  void Key(char c) { QTest::keyClick(w.get(), c); }

  // RitObj counts from index 1 up to RitObjCount inclusive, and index 0 is not counted. In these
  // tests Typ 1 is a line, 2 a circle and 3 a point.
  int Count(int typ) const {
    int n = 0;
    for (int i = 1; i <= p->k.RitObjCount; ++i) n += p->k.RitObj[i].Typ == typ;
    return n;
  }
};

// What the window shows after a start.
enum Frame { Input, NoInput, Analys };
// Cross and Move are checked by Qt's own cursor shapes. Points, Lines and Circles carry the
// Pointer* numbers that name the cursor SVG compared in SameCursor.
enum Pick { Cross, Move, Points = PointerPoints, Lines = PointerLines, Circles = PointerCircles };

// One expected start: the menu item, the exact title and prompt texts with their leading spaces,
// the frame shown and the pointer.
struct Started {
  const char* menu;
  const char* title;
  const char* prompt;
  Frame frame;
  Pick pointer;
};

// Every command menu item with the title and first prompt it shows.
const Started kMenuItems[] = {
    {"mnuPanorera", " PANORERA", " - Håll ner musknappen och dra ritningen", NoInput, Move},
    {"mnuZoomFonster", " FÖNSTER ZOOM", " - Markera FÖSTA hörnet", NoInput, Cross},
    {"mnuLinjelm2a", " LINJE MED ÄNDPUNKTER", " - Ange FÖRSTA punkten ( Markera eller mata in värden )", Input,
     Points},
    {"mnuLinegpmvol", " LINJE MED VINKEL OCH LÄNGD", " - Ange PUNKTEN ( Markera eller mata in värden )", Input,
     Points},
    {"mnuLinjepmaoa", " LINJE PARALLELL MED AVSTÅND OCH RIKTING", " - Markera LINJEN", NoInput, Lines},
    {"mnuLinjet2c", " LINJE TANGERAR 2 CIRKLAR", " - Markera FÖRSTA cirkeln", NoInput, Circles},
    {"mnuTangenttcgp", " LINJE TANGERAR CIRKEL GENOM PUNKT", " - Markera PUNKTEN", NoInput, Points},
    {"mnuLinjettcvv", " LINJE TANGENT TILL CIRKEL VID VINKEL", " - Markera CIRKELN", NoInput, Circles},
    {"mnuLinjeR2pt", " REKTANGEL MED 2 HÖRN", " - Ange FÖRSTA punkten ( Markera eller mata in värden )", Input,
     Points},
    {"mnuLinjeBHA", " LINJE BREDD, HÖJD OCH/ELLER VINKEL", " - Ange PUNKTEN ( Markera eller mata in värden )",
     Input, Points},
    {"mnuCirkecoppc", " CIRKEL MED ORIGO OCH PUNKT PÅ CIRKELN", " - Ange ORIGO ( Markera eller mata in värden )",
     Input, Points},
    {"mnuCirkelg2pmr", " CIRKEL GENOM 2 PUNKTER MED RADIE",
     " - Ange FÖRSTA punkten ( Markera eller mata in värden )", Input, Points},
    {"mnuCirkelg2pur", " CIRKEL GENOM 2 PUNKTER UTAN RADIE",
     " - Ange FÖRSTA punkten ( Markera eller mata in värden )", Input, Points},
    {"mnuCirkelg3p", " CIRKEL MED 3 PUNKTER", " - Ange FÖRSTA punkten ( Markera eller mata in värden )", Input,
     Points},
    {"mnuCirkeloor", " CIRKEL MED ORIGO OCH RADIE", " - Ange ORIGO ( Markera eller mata in värden )", Input,
     Points},
    {"mnuCirkelt2l", " CIRKEL TANGERAR 2 LINJER", " - Markera FÖRSTA linjen", NoInput, Lines},
    {"mnuCirkelttloc", " CIRKEL TANGERAR LINJE OCH CIRKEL", " - Markera LINJEN", NoInput, Lines},
    {"mnuCirkelt2c", " CIRKEL TANGERAR 2 CIRKLAR", " - Markera FÖRSTA cirkeln", NoInput, Circles},
    {"mnuArcttlogp", " CIRKEL TANGERAR LINJE GENOM PUNKT", " - Markera PUNKTEN", NoInput, Points},
    {"mnuArcttcogp", " CIRKEL TANGERAR CIRKEL GENOM PUNKT", " - Markera PUNKTEN", NoInput, Points},
    {"mnuPointP", " PUNKT MED KOORDINATER", " - Mata in värden för punkten", Input, Points},
    {"mnuPunktmm", " SKISSA PUNKT", " - Markera med musen (skissa)", Input, Points},
    {"mnuPunktppcvv", " PUNKT CIRKEL VID VINKEL", " - Markera CIRKELN", Input, Circles},
    {"mnuPunktpplma", " PUNKT PÅ LINJE MED AVSTÅND", " - Markera LINJEN", NoInput, Lines},
    {"mnuPunktvaa", " PUNKT(er) MED VINKEL, AVSTÅND OCH ANTAL", " - Ange PUNKTEN ( Markera eller mata in värden )",
     Input, Points},
    {"mnuPunktsia", " PUNKT(er) PÅ CIRKEL MED STARTVINKEL ,INKREMENT OCH ANTAL", " - Markera CIRKELN", NoInput,
     Circles},
    {"mnuGeoMoveOrigo", " FLYTTA NOLLPUNKT", " - Ange ORIGO ( Markera eller mata in värden )", Input, Points},
    {"mnuGeoMoveEndpoint", " FLYTTA PUNKT", " - Markera LINJEN", Input, Lines},
    {"mnuRaderaL", " RADERA LINJE", " - Markera LINJE", NoInput, Lines},
    {"mnuRaderaC", " RADERA CIRKEL", " - Markera CIRKEL", NoInput, Circles},
    {"mnuRaderaP", " RADERA PUNKT", " - Markera PUNKT", NoInput, Points},
    {"mnuRaderaLinje", " RADERA LINJE", " - Markera LINJE", NoInput, Lines},
    {"mnuRaderaCirkel", " RADERA CIRKEL", " - Markera CIRKEL", NoInput, Circles},
    {"mnuRaderaPunkt", " RADERA PUNKT", " - Markera PUNKT", NoInput, Points},
    {"mnuRaderaWin", " RADERA FÖNSTER", " - Markera FÖSTA hörnet", Input, Cross},
    {"mnuNCG0", " LINJÄR FÖRFLYTTNING, SNABBMATNING (G0)", " - Markera G0 PUNKTEN", NoInput, Points},
    {"mnuNCg1", " LINJÄR FÖRFLYTTNING, ARBETSMATNING(G1)", " - Markera G1 PUNKTEN", NoInput, Points},
    {"mnuNCG2", " CIRKULÄR FÖRFLYTTNING,(G2/G3)", " - Markera G2/G3 SLUTPUNKT", NoInput, Points},
    {"mnuNCGPunkt", " SKAPA NC-PUNKT", " - Markera NC-PUNKTEN", NoInput, Points},
    {"mnuNCmanuell", " MANUELL INMATNING", " - Mata in manuell NC-data", Input, Cross},
    {"mnuLinjeInfo", " LINJE INFO", " - Markera LINJEN", Analys, Lines},
    {"mnuCirkelInfo", " CIRKEL INFO", " - Markera CIRKELN", Analys, Circles},
    {"mnuPunktInfo", " PUNKT INFO", " - Markera PUNKTEN", Analys, Points},
    {"mnuNCDistance", " AVSTÅNDS INFO", " - Ange FÖRSTA punkten ( Markera eller mata in värden )", Analys, Points},
};

// This is a linear lookup by menu name. An unknown name records a failure but still returns the
// first row, so the caller has something to compare against and goes on.
const Started& Item(const std::string& menu) {
  for (const Started& s : kMenuItems)
    if (menu == s.menu) return s;
  ADD_FAILURE() << "no row for " << menu;
  return kMenuItems[0];
}

// The toolbar buttons that start commands, by the menu item of the same
// command.
const struct {
  const char* toolbar;
  int button;
  const char* menu;
} kButtons[] = {
    {"tbr_Lines", 1, "mnuLinegpmvol"},
    {"tbr_Lines", 2, "mnuLinjelm2a"},
    {"tbr_Lines", 3, "mnuLinjettcvv"},
    {"tbr_Lines", 4, "mnuTangenttcgp"},
    {"tbr_Lines", 5, "mnuLinjet2c"},
    {"tbr_Lines", 6, "mnuLinjepmaoa"},
    {"tbr_Lines", 7, "mnuLinjeR2pt"},
    {"tbr_Circle", 1, "mnuCirkeloor"},
    {"tbr_Circle", 2, "mnuCirkecoppc"},
    {"tbr_Circle", 3, "mnuCirkelg2pur"},
    {"tbr_Circle", 4, "mnuCirkelg2pmr"},
    {"tbr_Circle", 5, "mnuCirkelg3p"},
    {"tbr_Circle", 6, "mnuCirkelt2l"},
    {"tbr_Circle", 7, "mnuCirkelttloc"},
    {"tbr_Circle", 8, "mnuCirkelt2c"},
    {"tbr_Circle", 9, "mnuArcttlogp"},
    {"tbr_Circle", 10, "mnuArcttcogp"},
    {"tbr_points", 1, "mnuPointP"},
    {"tbr_points", 2, "mnuPunktppcvv"},
    {"tbr_points", 3, "mnuPunktpplma"},
    {"tbr_points", 4, "mnuPunktvaa"},
    {"tbr_points", 5, "mnuPunktsia"},
    {"tbr_points", 6, "mnuPunktmm"},
    {"tbr_delete", 1, "mnuRaderaP"},
    {"tbr_delete", 2, "mnuRaderaL"},
    {"tbr_delete", 3, "mnuRaderaC"},
    {"tbr_delete", 4, "mnuRaderaWin"},
    {"tbr_zoom", 1, "mnuPanorera"},
    {"tbr_zoom", 5, "mnuZoomFonster"},
    {"tbr_NC", 1, "mnuNCG0"},
    {"tbr_NC", 2, "mnuNCg1"},
    {"tbr_NC", 3, "mnuNCG2"},
    {"tbr_NC", 9, "mnuNCGPunkt"},
    {"tbr_NC", 10, "mnuNCmanuell"},
    {"tbr_analys", 1, "mnuNCDistance"},
    {"tbr_analys", 2, "mnuPunktInfo"},
    {"tbr_analys", 3, "mnuLinjeInfo"},
    {"tbr_analys", 4, "mnuCirkelInfo"},
};

// A custom pointer passes only as a bitmap cursor whose pixmap equals the SVG from the resources,
// loaded through the image plugin at its default size.
bool SameCursor(const QCursor& c, int shape) {
  const QImage want = QPixmap(QString(":/cursors/%1.svg").arg(shape)).toImage();
  return c.shape() == Qt::BitmapCursor && c.pixmap().toImage() == want;
}

// The logo must be hidden after any start. The input frame shows only for Input and the analysis
// frame only for Analys, so NoInput means both are hidden.
void ExpectShown(frm_main& m, const Started& s) {
  EXPECT_EQ(m.FunctionText->text().toStdString(), s.title);
  EXPECT_EQ(m.InfoText->text().toStdString(), s.prompt);
  EXPECT_TRUE(m.LogoFrame->isHidden());
  EXPECT_EQ(m.InputFrame->isHidden(), s.frame != Input);
  EXPECT_EQ(m.AnalysFrame->isHidden(), s.frame != Analys);
  const QCursor c = m.RitYta->cursor();
  switch (s.pointer) {
    case Cross: EXPECT_EQ(c.shape(), Qt::CrossCursor); break;
    case Move: EXPECT_EQ(c.shape(), Qt::SizeAllCursor); break;
    default: EXPECT_TRUE(SameCursor(c, s.pointer)) << "cursor " << s.pointer;
  }
}

TEST_F(Starters, EveryMenuItemStartsItsCommand) {
  // A command runs with a candidate on the screen when the next starts.
  for (const Started& s : kMenuItems) {
    SCOPED_TRACE(s.menu);
    // Cancel first, so that each row starts from no running command.
    QTest::mouseClick(w->AvbrytButton, Qt::LeftButton);
    // A parallel-line command is put at step 3 with a line added as its candidate. The next start
    // must remove that candidate, which is why the count drops by one below.
    w->MenuItem("mnuLinjepmaoa")->trigger();
    p->k.cmd.ActionStep = 3;
    AddLine(p->k, 0, 0, 1, 1, true, false, true);
    const int before = p->k.RitObjCount;
    // The dialog's count and callback are reset, so Shown counts only what this row's start opens.
    dialog.Shown = 0;
    dialog.User = nullptr;

    QAction* a = w->MenuItem(s.menu);
    ASSERT_TRUE(a);
    ASSERT_TRUE(a->isVisible() && a->isEnabled());
    // The manual NC text opens the value dialog at once; it is checked
    // while that dialog is up.
    bool seen = false;
    // The callback runs only if the start itself opens the value dialog, as the manual NC text
    // does. The screen is then checked while that dialog is up, and seen stops the check from
    // running again after trigger.
    dialog.User = [&](geometry::ValueInputState&) {
      seen = true;
      ExpectShown(*w, s);
    };
    a->trigger();
    // The command behind the menu row comes from the menu table, not from the row here, so a wrong
    // link between table and command fails below.
    const CommandDef* row = FindCommand(FindMenu(s.menu)->Command);
    ASSERT_TRUE(row);
    // Only the manual NC text opens the dialog on start; every other command waits for input.
    EXPECT_EQ(dialog.Shown, row->Id == Cmd::NCText ? 1 : 0);
    if (!seen) ExpectShown(*w, s);
    EXPECT_EQ(p->k.RitObjCount, before - 1) << "the candidate went with the old command";
    // For every command but the manual NC text, the command runs and waits at its first step.
    if (row->Id != Cmd::NCText) {
      EXPECT_EQ(p->k.cmd.Action, row->Id);
      EXPECT_EQ(p->k.cmd.ActionStep, 1);
    }
  }
}

TEST_F(Starters, EveryToolbarButtonStartsTheCommandOfItsMenuItem) {
  for (const auto& b : kButtons) {
    SCOPED_TRACE(std::string(b.toolbar) + " " + std::to_string(b.button));
    // Each button is pressed with no command running, as in the menu loop.
    QTest::mouseClick(w->AvbrytButton, Qt::LeftButton);
    dialog.User = nullptr;
    QAction* a = w->ToolbarButton(b.toolbar, b.button);
    ASSERT_TRUE(a);
    bool seen = false;
    dialog.User = [&](geometry::ValueInputState&) {
      seen = true;
      ExpectShown(*w, Item(b.menu));
    };
    a->trigger();
    if (!seen) ExpectShown(*w, Item(b.menu));
  }
  // Every button that starts a command is in the list above.
  int starters = 0;
  // This counts every toolbar button whose menu row names a command; the bool adds 0 or 1. The
  // equality means that a new starting button must also get a row in kButtons.
  for (const ToolbarButtonDef& b : ToolbarButtons()) {
    const MenuDef* row = FindMenu(b.Menu);
    starters += row && row->Command != kNoMenuCommand;
  }
  EXPECT_EQ(starters, int(std::size(kButtons)));
}

// The keys work on the running command as well as starting one: '3' starts the second circular
// move, '2' sets the full-circle prompt, and '0', '1' and 'p' start rapid, feed and pan.
TEST_F(Starters, HiddenItemsKeysAndTheValuesButton) {
  // "Punkt med G3" and "Följ kontur" cannot be chosen; key "3" still starts
  // the second circular move, which has no third prompt.
  EXPECT_FALSE(w->MenuItem("mnuNCG3")->isVisible());
  EXPECT_FALSE(w->MenuItem("mnuNCAutoKontur")->isVisible());
  // A marker in the third prompt shows whether starting the move from key '3' writes a third
  // prompt. It must not.
  p->k.cmd.StepPrompt[3] = "old";
  Key('3');
  EXPECT_EQ(p->k.cmd.Action, Cmd::NCArc2);
  // The menu name is left empty here because ExpectShown does not look at it.
  ExpectShown(*w, {"", " CIRKULÄR FÖRFLYTTNING,(G2/G3)", " - Markera G2/G3 SLUTPUNKT", NoInput, Points});
  EXPECT_EQ(p->k.cmd.StepPrompt[3], "old");
  Key('2');
  EXPECT_EQ(p->k.cmd.StepPrompt[3], " - Cirkulär Helt varv. Välj riktning");
  Key('0');
  ExpectShown(*w, Item("mnuNCG0"));
  Key('1');
  ExpectShown(*w, Item("mnuNCg1"));
  Key('p');
  ExpectShown(*w, Item("mnuPanorera"));

  // In a command that takes values, digits go to the value dialog.
  w->MenuItem("mnuLinjelm2a")->trigger();
  // A digit opens the value dialog with itself in the first field. The dialog was left unanswered,
  // because User is still null from SetUp.
  Key('1');
  // Shown is not reset within this test, so it counts 1, 2 and 3 over the three dialogs.
  EXPECT_EQ(dialog.Shown, 1);
  EXPECT_EQ(dialog.Seen.Row[1].Text, "1");
  EXPECT_EQ(p->k.cmd.Action, ActionIdle);  // left unanswered: the command ended

  // "Värden..." opens the dialog in the layout of the running command.
  w->MenuItem("mnuCirkeloor")->trigger();
  QTest::mouseClick(w->ValuesButton, Qt::LeftButton);
  EXPECT_EQ(dialog.Shown, 2);
  EXPECT_TRUE(dialog.Seen.Row[3].FieldVisible);  // centre and radius
  w->MenuItem("mnuPointP")->trigger();
  QTest::mouseClick(w->ValuesButton, Qt::LeftButton);
  EXPECT_EQ(dialog.Shown, 3);
  EXPECT_FALSE(dialog.Seen.Row[3].FieldVisible);  // two coordinates
}

TEST_F(Starters, TitlesAndPromptsComeFromTheLanguageFile) {
  // The file is written before Shown(), so the new window reads it. Its entries give the window
  // zoom's title and its two prompts.
  dir.Write("Quendal32.LNG", "[LANGUAGE]\n2070=WINDOW ZOOM\n2128=First corner\n2129=Second corner\n");
  frm_main& m = Shown();
  QApplication::setActiveWindow(&m);
  // The zoom window from its shortcut.
  QTest::keyClick(&m, Qt::Key_F1, Qt::ControlModifier);
  EXPECT_EQ(p->k.cmd.Action, Cmd::ZoomWindow);
  EXPECT_EQ(Title(), "WINDOW ZOOM");
  EXPECT_EQ(Prompt(), "First corner");
  EXPECT_EQ(p->k.cmd.StepPrompt[2], "Second corner");
  EXPECT_TRUE(p->k.cmd.RectDrawMode);
}

// ---- one whole command of each family ----

TEST_F(Starters, PointsFromTheMenuWithTypedCoordinates) {
  // The point command takes both coordinates from one dialog and makes a point (Typ 3) at once.
  w->MenuItem("mnuPointP")->trigger();
  Values({"10", "20"});
  ASSERT_EQ(p->k.RitObjCount, 1);
  EXPECT_EQ(p->k.RitObj[1].Typ, 3);
  EXPECT_EQ(p->k.RitObj[1].X1, 10);
  EXPECT_EQ(p->k.RitObj[1].Y1, 20);
  // The command stays for the next point.
  EXPECT_EQ(p->k.cmd.Action, Cmd::PointSnapped);
  EXPECT_EQ(Prompt(), " - Mata in värden för punkten");
  // "2,5" with a decimal comma is read as 2.5, as the next check shows.
  Values({"-5", "2,5"});
  ASSERT_EQ(Count(3), 2);
  EXPECT_EQ(p->k.RitObj[2].Y1, 2.5);
}

TEST_F(Starters, LineFromItsButtonTypedThenPicked) {
  // The point at (40, 30) is there so that the later click near it snaps to it exactly.
  AddRitPoint(p->k, 40, 30);
  ASSERT_EQ(p->k.RitObjCount, 1);
  w->ToolbarButton("tbr_Lines", 2)->trigger();
  // Enter opens the dialog, which gives (0, 0) as the first point of the line.
  Answer({"0", "0"});
  QTest::keyClick(w.get(), Qt::Key_Return);  // Enter opens the dialog too
  EXPECT_EQ(dialog.Shown, 1);
  EXPECT_EQ(Prompt(), " - Ange ANDRA punkten ( Markera eller mata in värden )");
  // A click 0.01 off the drawing point lands on its exact coordinates, as the line's end shows.
  Click(40.01, 30);  // the drawing point
  ASSERT_EQ(Count(1), 1);
  const RitObjekt& l = p->k.RitObj[p->k.RitObjCount];
  EXPECT_EQ(l.Typ, 1);
  EXPECT_EQ(l.X1, 0);
  EXPECT_EQ(l.Y1, 0);
  EXPECT_EQ(l.X2, 40);
  EXPECT_EQ(l.Y2, 30);
  // After the line is made, the command starts over at its first step for the next line.
  EXPECT_EQ(p->k.cmd.ActionStep, 1);
  EXPECT_EQ(Prompt(), " - Ange FÖRSTA punkten ( Markera eller mata in värden )");
  EXPECT_TRUE(p->k.Modified);
}

TEST_F(Starters, CircleFromTheMenuWithCentreAndRadius) {
  w->MenuItem("mnuCirkeloor")->trigger();
  // Rows 1 to 3 are the centre's X and Y and then the radius.
  Values({"3", "4", "2.5"});
  ASSERT_EQ(p->k.RitObjCount, 1);
  const RitObjekt& c = p->k.RitObj[1];
  EXPECT_EQ(c.Typ, 2);
  EXPECT_EQ(c.CX, 3);
  EXPECT_EQ(c.CY, 4);
  EXPECT_EQ(c.R, 2.5);
  EXPECT_EQ(p->k.cmd.Action, Cmd::CircleCentreRadius);
  EXPECT_EQ(Prompt(), " - Ange ORIGO ( Markera eller mata in värden )");
}

TEST_F(Starters, DeleteFromItsButtonAndUndoFromTheOther) {
  AddLine(p->k, 0, 0, 100, 0);
  AddArc(p->k, 50, 50, 0, 0, 10.0);
  p->k.Modified = false;
  // Undo (button 5) is disabled until something has been deleted.
  EXPECT_FALSE(w->ToolbarButton("tbr_delete", 5)->isEnabled());
  // Button 2 deletes a line, and the click at (50, 0) is on it. Only the circle (Typ 2) is left.
  w->ToolbarButton("tbr_delete", 2)->trigger();
  Click(50, 0);
  ASSERT_EQ(p->k.RitObjCount, 1);
  EXPECT_EQ(p->k.RitObj[1].Typ, 2);
  EXPECT_TRUE(p->k.Modified);
  EXPECT_EQ(p->k.cmd.Action, Cmd::DeleteLine);
  EXPECT_TRUE(w->ToolbarButton("tbr_delete", 5)->isEnabled());
  EXPECT_TRUE(w->MenuItem("mnuUndo")->isEnabled());
  // Undo brings the line back and is disabled again after that.
  w->ToolbarButton("tbr_delete", 5)->trigger();
  EXPECT_EQ(Count(1), 1);
  EXPECT_FALSE(w->ToolbarButton("tbr_delete", 5)->isEnabled());
}

TEST_F(Starters, MoveOriginFromTheModifyMenu) {
  AddLine(p->k, 10, 10, 20, 10);
  AddRitPoint(p->k, 10, 10);
  p->k.Modified = false;
  w->MenuItem("mnuGeoMoveOrigo")->trigger();
  // Moving the origin to (10, 10) shifts every object by (-10, -10): the line (10, 10)–(20, 10)
  // becomes (0, 0)–(10, 0) and the point goes to (0, 0).
  Values({"10", "10"});
  ASSERT_EQ(p->k.RitObjCount, 2);
  EXPECT_EQ(p->k.RitObj[1].X1, 0);
  EXPECT_EQ(p->k.RitObj[1].Y1, 0);
  EXPECT_EQ(p->k.RitObj[1].X2, 10);
  EXPECT_EQ(p->k.RitObj[2].X1, 0);
  EXPECT_TRUE(p->k.Modified);
  // It waits for the next origin.
  EXPECT_EQ(p->k.cmd.Action, Cmd::MoveOrigin);
  EXPECT_EQ(Prompt(), " - Ange ORIGO ( Markera eller mata in värden )");
}

TEST_F(Starters, LineInfoFromItsButtonFillsTheAnalysisFrame) {
  AddLine(p->k, 0, 0, 30, 40);
  // Button 3 of the analysis toolbar is line info, and the click at (15, 20) is the middle of the
  // line.
  w->ToolbarButton("tbr_analys", 3)->trigger();
  Click(15, 20);
  EXPECT_FALSE(w->AnalysFrame->isHidden());
  const std::string text = w->txt_Analys->toPlainText().toStdString();
  EXPECT_EQ(text.rfind(" - LINJE -", 0), 0u) << text;
  EXPECT_NE(text.find("Slut   : X: 30"), std::string::npos) << text;
  // Info only reports; it adds nothing to the drawing.
  EXPECT_EQ(p->k.RitObjCount, 1);
}

TEST_F(Starters, RapidAndFeedMovesFromTheButtonAndTheKeys) {
  AddLine(p->k, 0, 0, 100, 0);
  w->ToolbarButton("tbr_NC", 1)->trigger();
  // A click 0.01 off the line's end makes the rapid move at (0, 0). VVList counts from 1, and Typ
  // 0 is a rapid move.
  Click(0.01, 0);  // end point (0, 0)
  ASSERT_EQ(p->k.VVCount, 1);
  EXPECT_EQ(p->k.VVList[1].Typ, 0);
  EXPECT_EQ(p->k.cmd.Action, Cmd::NCRapid);
  // Key '1' switches the running command to a feed move (Typ 1).
  Key('1');
  EXPECT_EQ(Title(), " LINJÄR FÖRFLYTTNING, ARBETSMATNING(G1)");
  Click(100, 0.01);
  ASSERT_EQ(p->k.VVCount, 2);
  EXPECT_EQ(p->k.VVList[2].Typ, 1);
  EXPECT_EQ(p->k.VVList[2].X1, 100);
  EXPECT_EQ(p->k.VVList[2].Y1, 0);
  EXPECT_TRUE(p->k.cmd.LineDrawMode);  // the band from the last NC point
}

TEST_F(Starters, ManualNCTextFromTheMenuGoesToTheToolpath) {
  // Answer comes before trigger because the dialog opens inside it. The text is stored as a row of
  // Typ 255, and the command ends after that one text.
  Answer({"M30"});
  w->MenuItem("mnuNCmanuell")->trigger();
  ASSERT_EQ(p->k.VVCount, 1);
  EXPECT_EQ(p->k.VVList[1].Typ, 255);
  EXPECT_EQ(p->k.VVList[1].Text, "M30");
  EXPECT_EQ(p->k.cmd.Action, ActionIdle);
}

// ---- ending and repeating ----

TEST_F(Starters, SpaceRestartsTheLastCommandOrOnlyEndsTheRunningOne) {
  // Right after start-up there is nothing to repeat.
  Key(' ');
  // With nothing to repeat, Space leaves the program idle and the logo in view.
  EXPECT_EQ(p->k.cmd.Action, ActionIdle);
  EXPECT_FALSE(w->LogoFrame->isHidden());

  w->MenuItem("mnuLinjelm2a")->trigger();
  // After the first point the command is at step 2. Space starts it over at step 1, with its first
  // prompt.
  Values({"0", "0"});
  ASSERT_EQ(p->k.cmd.ActionStep, 2);
  Key(' ');
  EXPECT_EQ(p->k.cmd.Action, Cmd::LineTwoPoints);
  EXPECT_EQ(p->k.cmd.ActionStep, 1);
  ExpectShown(*w, Item("mnuLinjelm2a"));

  // Escape ends it; Space brings it back.
  QTest::keyClick(w.get(), Qt::Key_Escape);
  EXPECT_EQ(p->k.cmd.Action, ActionIdle);
  EXPECT_FALSE(w->LogoFrame->isHidden());
  Key(' ');
  EXPECT_EQ(p->k.cmd.Action, Cmd::LineTwoPoints);

  // After a command without repeat, Space only ends the running one.
  for (const char* once :
       {"mnuLinjeBHA", "mnuGeoMoveOrigo", "mnuGeoMoveEndpoint", "mnuRaderaWin", "mnuNCGPunkt"}) {
    SCOPED_TRACE(once);
    w->MenuItem(once)->trigger();
    Key(' ');
    EXPECT_EQ(p->k.cmd.Action, ActionIdle);
    EXPECT_FALSE(w->LogoFrame->isHidden());
    EXPECT_TRUE(w->InputFrame->isHidden());
  }
  // Ending a repeatable command with the cancel button still lets Space start it again.
  w->MenuItem("mnuPunktsia")->trigger();
  QTest::mouseClick(w->AvbrytButton, Qt::LeftButton);
  Key(' ');
  ExpectShown(*w, Item("mnuPunktsia"));
}

// Whether the window shows more than one colour where the command title
// and the prompt are written, right of the logo picture.
bool TitleAreaShowsSomething(frm_main& m) {
  // Pending paints are handled first, so the grab shows the labels as they are now.
  QApplication::processEvents();
  // The area starts 8 pixels right of the logo picture, from the top of the title to the bottom of
  // the prompt and 6 pixels short of the frame's right edge. It is mapped into window coordinates
  // for grab.
  const int left = m.picLogo->geometry().right() + 8;
  const QRect area(
      m.InfoFrame->mapTo(&m, QPoint(left, m.FunctionText->y())),
      QPoint(m.InfoFrame->mapTo(&m, QPoint(m.InfoFrame->width() - 6, m.InfoText->geometry().bottom()))));
  const QImage shot = m.grab(area).toImage();
  // Any pixel that differs from the top-left one counts as something written.
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (shot.pixel(x, y) != shot.pixel(0, 0)) return true;
  return false;
}

TEST_F(Starters, TheLogoHidesTheLastTitleAndPromptOnceNothingRuns) {
  // Right after start-up the title area shows nothing.
  ASSERT_FALSE(TitleAreaShowsSomething(*w));
  struct Case {
    const char* name;
    std::function<void()> start, end;
  } cases[] = {
      {"delete a line, Esc", [&] { w->MenuItem("mnuRaderaL")->trigger(); },
       [&] { QTest::keyClick(w.get(), Qt::Key_Escape); }},
      {"feed move, the cancel button", [&] { Key('1'); },
       [&] { QTest::mouseClick(w->AvbrytButton, Qt::LeftButton); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts a command by a different route and ends it by a different one: Escape, or
    // the cancel button.
    c.start();
    ASSERT_TRUE(w->LogoFrame->isHidden());
    EXPECT_TRUE(TitleAreaShowsSomething(*w));
    c.end();
    EXPECT_EQ(p->k.cmd.Action, ActionIdle);
    // The title text remains in the label, yet the area shows nothing, because the logo covers it
    // once the command ends.
    ASSERT_FALSE(w->FunctionText->text().isEmpty());  // the title is kept, under the logo
    EXPECT_FALSE(TitleAreaShowsSomething(*w));
  }
}

}  // namespace
