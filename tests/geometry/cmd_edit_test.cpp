// Delete, edit, information and NC toolpath commands.
#include <gtest/gtest.h>

#include <string>

#include "geometry/cmd_families.h"
#include "geometry/cmd_report.h"
#include "geometry/command.h"
#include "geometry/commands.h"
#include "geometry/store.h"
#include "support/fake_window.h"
#include "support/kernel_fixture.h"
#include "tests/geometry/valueinput_fake.h"

namespace {

// Fixture with a small Skala so that picks need close clicks. GenNCCode is replaced by a counter
// so tests see when the toolpath is regenerated.
struct CmdTest : KernelFixture {
  FakeSurface surf{k};
  int regenerations = 0;
  CmdTest() {
    k.view.Skala = 0.001;  // 15 pixels = 0.015 world units
    k.GenNCCode = [this] { ++regenerations; };
  }
  // Click narrows the doubles to float, as a mouse event would. Typed sets TypedInput first so the
  // point is taken as typed.
  void Click(double x, double y) { CheckInput(k, float(x), float(y), 0, 0, 0, ""); }
  void Typed(double x, double y) {
    k.cmd.TypedInput = true;
    Click(x, y);
  }
  // Starts a window delete and gives its two corners. The delete happens on the second corner.
  void Window(double x1, double y1, double x2, double y2) {
    StartCommand(k, Cmd::DeleteWindow);
    Click(x1, y1);
    Click(x2, y2);
  }
};

// ---- Delete ---------------------------------------------------------------

TEST_F(CmdTest, SingleDeletePushesUndoAndSetsModified) {
  AddLine(k, 0, 0, 10, 0);
  AddRitPoint(k, 50, 50);
  k.Modified = false;
  StartCommand(k, Cmd::DeleteLine);
  // (5,0) hits the line. The point behind it slides down to index 1, and one UndoLine entry is
  // pushed.
  Click(5, 0);
  ASSERT_EQ(k.RitObjCount, 1);
  EXPECT_EQ(k.RitObj[1].Typ, 3);
  ASSERT_EQ(k.UndoCount, 1);
  EXPECT_EQ(k.UndoList[1].Kind, UndoLine);
  EXPECT_TRUE(k.Modified);
  EXPECT_EQ(k.cmd.Action, Cmd::DeleteLine);  // stays running
  k.Modified = false;
  Click(30, 30);  // hits nothing
  EXPECT_EQ(k.RitObjCount, 1);
  EXPECT_FALSE(k.Modified);
  // Undo appends the line at the end of the store, at index 2, not at its old index.
  mnuUndo_Click(k);
  ASSERT_EQ(k.RitObjCount, 2);
  EXPECT_EQ(k.RitObj[2].Typ, 1);
  EXPECT_EQ(k.RitObj[2].X2, 10);
}

TEST_F(CmdTest, WindowDeleteBoundaries) {
  struct Case {
    const char* name;
    double x1, y1, x2, y2;
    int left;  // objects left of the circle (0,0,5) and line (1,1)-(4,4)
  };
  // Worked: the circle (0,0,5) spans -5..5 on both axes, so it goes only when the window reaches 5
  // on every side, and a top edge of 4.99 keeps it. With a left edge of 1.01, the line's start
  // (1,1) falls outside, so both objects stay, no undo entry is made and Modified stays false.
  const Case cases[] = {
      {"whole square, edges inclusive", -5, -5, 5, 5, 0},
      {"reversed corners", 5, 5, -5, -5, 0},
      {"other diagonal", -5, 5, 5, -5, 0},
      {"square cut by 0.01: circle stays", -5, -5, 5, 4.99, 1},
      {"only the line", 0, 0, 4, 4, 1},
      {"line end just outside", 1.01, 1, 4, 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmptyStore(k);
    AddArc(k, 0, 0, 0, 0, 5.0);
    AddLine(k, 1, 1, 4, 4);
    k.Modified = false;
    Window(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(k.RitObjCount, c.left);
    // Each deleted object pushes one undo entry.
    EXPECT_EQ(k.UndoCount, 2 - c.left);
    EXPECT_EQ(k.Modified, c.left != 2);
    // The window command returns to step 1 and its first prompt after every window.
    EXPECT_EQ(k.cmd.ActionStep, 1);
    EXPECT_EQ(surf.InfoText, PromptOf(Cmd::DeleteWindow, 1));
  }
}

TEST_F(CmdTest, WindowDeleteUndoesHighestIndexFirst) {
  AddLine(k, 0, 0, 1, 0);      // 1
  AddArc(k, 5, 5, 0, 0, 1.0);  // 2
  AddRitPoint(k, 8, 8);        // 3
  AddRitPoint(k, 100, 100);    // 4, outside
  // Objects 1 to 3 lie inside the window and (100,100) lies outside. The test expects the point
  // pushed first and the line last, and undo pops the newest entry first.
  Window(-1, -1, 9, 9);
  ASSERT_EQ(k.UndoCount, 3);
  EXPECT_EQ(k.UndoList[1].Kind, UndoPoint);
  EXPECT_EQ(k.UndoList[2].Kind, UndoArc);
  EXPECT_EQ(k.UndoList[3].Kind, UndoLine);
  ASSERT_EQ(k.RitObjCount, 1);
  mnuUndo_Click(k);  // the line (pushed last) comes back first
  ASSERT_EQ(k.RitObjCount, 2);
  // Undo appends, so the restored line lands after the surviving point.
  EXPECT_EQ(k.RitObj[2].Typ, 1);
  mnuUndo_Click(k);
  mnuUndo_Click(k);
  EXPECT_EQ(k.RitObjCount, 4);
  // After three undos, the point pushed first comes back last, at index 4.
  EXPECT_EQ(k.RitObj[4].Typ, 3);
  EXPECT_EQ(k.UndoCount, 0);
}

// ---- Edit -----------------------------------------------------------------

TEST_F(CmdTest, MoveOriginMovesDrawingToolpathUndoAndRegeneratesWhenShown) {
  AddLine(k, 10, 5, 20, 5);
  AddArc(k, 12, 7, 0, 0, 1.0);
  AddRitPoint(k, 30, 30);
  AddVV(k, VVArcCW, 11, 6, 0, 0, 12, 7, 1);
  AddVV(k, VVText, 3, 4);
  AddUndo(k, UndoPoint, 3);
  k.Modified = false;
  StartCommand(k, Cmd::MoveOrigin);
  // Typed (10,5) becomes the new origin, so every drawing coordinate, toolpath entry and undo copy
  // drops by (10,5). Worked: the line (10,5)-(20,5) becomes (0,0)-(10,0), the arc centre (12,7)
  // becomes (2,2) and the text entry (3,4) becomes (-7,-1).
  Typed(10, 5);
  EXPECT_EQ(k.RitObj[1].X1, 0);
  EXPECT_EQ(k.RitObj[1].Y1, 0);
  EXPECT_EQ(k.RitObj[1].X2, 10);
  EXPECT_EQ(k.RitObj[1].Y2, 0);
  EXPECT_EQ(k.RitObj[2].CX, 2);
  EXPECT_EQ(k.RitObj[2].CY, 2);
  EXPECT_EQ(k.RitObj[3].X1, 20);
  EXPECT_EQ(k.RitObj[3].X2, 0);  // unused fields of a point stay 0
  EXPECT_EQ(k.VVList[1].X1, 1);
  EXPECT_EQ(k.VVList[1].CX, 2);
  EXPECT_EQ(k.VVList[1].CY, 2);
  EXPECT_EQ(k.VVList[2].X1, -7);
  EXPECT_EQ(k.VVList[2].Y1, -1);
  // The undo copy of the point (30,30) is shifted as well, to (20,25).
  EXPECT_EQ(k.UndoList[1].Obj.X1, 20);
  EXPECT_EQ(k.UndoList[1].Obj.Y1, 25);
  EXPECT_TRUE(k.Modified);
  EXPECT_EQ(regenerations, 0);  // NC window hidden
  EXPECT_EQ(k.cmd.Action, Cmd::MoveOrigin);
  // The command stays active, waiting for another typed origin.
  EXPECT_EQ(k.cmd.InputMode, 1);

  k.NCCodeShown = true;
  // With the NC window shown, the shift regenerates once. A further shift by (1,1) moves the line
  // end from 10 to 9.
  Typed(1, 1);
  EXPECT_EQ(regenerations, 1);
  EXPECT_EQ(k.RitObj[1].X2, 9);
}

TEST_F(CmdTest, MoveEndPointAcceptsOnlyAnEndPoint) {
  AddLine(k, 0, 0, 10, 0);
  k.Modified = false;
  StartCommand(k, Cmd::MoveEndPoint);
  // Step 1 picks the line, step 2 picks the end to move and step 3 takes the end's new place,
  // typed in input mode 1 with the input frame shown.
  Click(5, 0);  // the line
  EXPECT_EQ(k.cmd.ActionStep, 2);
  Typed(10, 0);  // its end
  EXPECT_EQ(k.cmd.ActionStep, 3);
  EXPECT_EQ(k.cmd.InputMode, 1);
  EXPECT_TRUE(surf.InputFrame);
  Typed(10, 7);
  EXPECT_EQ(k.RitObj[1].X2, 10);
  EXPECT_EQ(k.RitObj[1].Y2, 7);
  EXPECT_EQ(k.RitObj[1].X1, 0);
  EXPECT_TRUE(k.Modified);
  EXPECT_EQ(k.cmd.Action, Cmd::MoveEndPoint);
  // After the move, the command returns to step 1 and hides the input frame.
  EXPECT_EQ(k.cmd.ActionStep, 1);
  EXPECT_FALSE(surf.InputFrame);

  // The line now runs (0,0)-(10,7), so (5,3.5) lies on it but at neither end. The command shows a
  // critical box and ends.
  Click(5, 3.5);  // the line again
  Typed(5, 3.5);  // its middle
  ASSERT_EQ(box.Calls.size(), 1u);
  EXPECT_EQ(box.Calls[0].Text, "Punkten ligger inte på linjen.");
  EXPECT_EQ(box.Calls[0].Title, "Fel");
  EXPECT_EQ(box.Calls[0].Icon, platform::MsgIcon::Critical);
  EXPECT_EQ(k.cmd.Action, ActionIdle);
}

// ---- Reports --------------------------------------------------------------

TEST_F(CmdTest, DistanceReportWithDecimalComma) {
  k.vi.DecimalMark = ',';
  StartCommand(k, Cmd::InfoDistance);
  Typed(0, 0);
  // Worked: from (0,0) to (3,4) the distance is 5 and the angle is atan2(4,3) = 53.13°. The
  // reverse direction is 180° more, 233.13°, printed with the decimal comma.
  Typed(3, 4);
  EXPECT_EQ(surf.Analys,
            "Avstånd  : 5\r\n"
            "Vinkel   : 53,13°(233,13°)\r\n"
            "Inkrement: X3 Y4\r\n"
            "Start pkt: X0 Y0\r\n"
            "Slut pkt : X3 Y4");
  EXPECT_TRUE(surf.AnalysFrame);
  // The report command restarts at step 1 and stays active.
  EXPECT_EQ(k.cmd.ActionStep, 1);
  EXPECT_EQ(k.cmd.Action, Cmd::InfoDistance);
}

TEST_F(CmdTest, ReportNumbersRoundHalvesToEvenAndKeepTheAxes) {
  // 0.0000125 and 0.0000135 are no exact binary halves; use exact ones.
  geometry::ValueInputAxes ax;
  // GetAxes renames the axes. Factor2 doubles every value on the second axis and Mark2 prefixes
  // that axis's name.
  ax.Name1 = "Z";
  ax.Name2 = "X";
  ax.Factor2 = 2;
  ax.Mark2 = "Ø";
  k.vi.GetAxes = [ax] { return ax; };
  GeoPoint p;
  p.X = 0.5;
  p.Y = -0.0000001;  // rounds to zero: no minus sign
  EXPECT_EQ(PointReport(k, p), " - PUNKTINFO -\r\n\r\n  Z:0.5\r\n ØX:0");

  RitObjekt c;
  c.Typ = 2;
  c.CX = 1.25;
  c.CY = 3;
  c.R = 2.5;
  // Through Factor2, CY 3 prints as 6, just as the line's Y2 of 10 prints as 20.
  EXPECT_EQ(CircleReport(k, c), " - CIRKEL -\r\n\r\nOrigo  : Z:1.25\t ØX:6\r\nRadie  : 2.5");

  RitObjekt l;
  l.Typ = 1;
  l.X2 = 10;
  l.Y2 = 10;
  EXPECT_EQ(LineReport(k, l),
            " - LINJE -\r\n\r\nStart  : Z: 0\t ØX: 0\r\nSlut   : Z: 10\t ØX: 20\r\n"
            "Vinkel : 45°\t(225°)");

  GeoPoint a, b;
  b.X = 0.0000625;  // 5 decimals: halves to even 0.00006
  b.Y = 0.0625;     // 3 decimals: 0.062
  // Only the report's last line is compared.
  EXPECT_EQ(DistanceReport(k, a, b).substr(DistanceReport(k, a, b).rfind("\r\n") + 2),
            "Slut pkt : Z0.00006 X0.125");
}

// ---- NC toolpath ----------------------------------------------------------

struct NCTest : CmdTest {
  geometry::test::FakeDialog dialog;
  NCTest() {
    dialog.St = &k.vi;
    // The circle (0,0,10) and a rapid move to (0,10) put the toolpath's start on the circle.
    // Modified is cleared so tests see whether a move sets it.
    AddArc(k, 0, 0, 0, 0, 10.0);
    AddVV(k, VVRapid, 0, 10);
    k.Modified = false;
  }
  // Circular move to `end` with the arc picked at `click`.
  void Arc(double ex, double ey, double cx, double cy) {
    StartCommand(k, Cmd::NCArc);
    Typed(ex, ey);
    k.view.Skala = 1;  // arc pick within 5 pixels
    Click(cx, cy);
    k.view.Skala = 0.001;
  }
};

TEST_F(NCTest, CircularDirectionFromTheClickSide) {
  struct Case {
    const char* name;
    double cx, cy;
    bool absolute;
    int typ;
  };
  const Case cases[] = {
      {"click on the short way round", 7, 7, true, 2},
      {"click on the long way round", -7, -7, true, 3},
      {"incremental clockwise", 7, 7, false, 8},
      {"incremental counter-clockwise", -7, -7, false, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    k.NCAbsolute = c.absolute;
    // Each case cuts the toolpath back to the single rapid move so the new move is entry 2.
    k.VVCount = 1;
    k.VVList.resize(2);
    // Worked: from (0,10) to (10,0), the short way runs clockwise through (7,7) and gives type 2.
    // A click at (-7,-7) lies on the long way and gives type 3. In incremental mode these become 8
    // and 9.
    Arc(10, 0, c.cx, c.cy);
    ASSERT_EQ(k.VVCount, 2);
    EXPECT_EQ(k.VVList[2].Typ, c.typ);
    EXPECT_EQ(k.VVList[2].X1, 10);
    EXPECT_EQ(k.VVList[2].R, 10);
    EXPECT_EQ(k.VVList[2].Name, "P2");
    EXPECT_EQ(k.cmd.ActionStep, 1);
    EXPECT_EQ(k.cmd.Action, Cmd::NCArc);
    EXPECT_TRUE(k.Modified);
  }
}

TEST_F(NCTest, EndPointOffTheCircleAppendsNothing) {
  // (10.001,0) is off the radius 10 circle, so nothing is appended and Modified stays false.
  Arc(10.001, 0, 7, 7);
  EXPECT_EQ(k.VVCount, 1);
  ASSERT_EQ(box.Calls.size(), 1u);
  EXPECT_EQ(box.Calls[0].Text, "Felaktig cirkelrörelse.");
  EXPECT_EQ(box.Calls[0].Icon, platform::MsgIcon::Exclamation);
  EXPECT_EQ(k.cmd.Action, ActionIdle);
  EXPECT_FALSE(k.Modified);
}

TEST_F(NCTest, UndecidedDirectionAsksAndNeverStoresARapidMove) {
  // A click on the start angle: no dialog window answers, nothing stored.
  Arc(10, 0, 0, 9.9);
  // With no dialog set in k.vi, the direction question cannot be answered and the command ends
  // with nothing stored.
  EXPECT_EQ(k.VVCount, 1);
  EXPECT_EQ(k.cmd.Action, ActionIdle);

  // With the dialog: the question is put, cancel stores nothing.
  k.vi.Dialog = &dialog;
  dialog.User = [](geometry::ValueInputState& st) { geometry::InputCancel(st); };
  Arc(10, 0, 10.1, 0);  // on the end angle
  EXPECT_EQ(dialog.Shown, 1);
  EXPECT_EQ(k.VVCount, 1);
  EXPECT_EQ(k.cmd.Action, ActionIdle);

  // A full circle: the clockwise button gives type 2.
  dialog.User = [](geometry::ValueInputState& st) { geometry::InputDirection(st, 2); };
  // The end (0,10) equals the start, so the move is a full circle and the direction must be asked.
  // Button 2 gives type 2 and leaves InputMode 0.
  Arc(0, 10, 7, 7);
  EXPECT_EQ(dialog.Shown, 2);
  ASSERT_EQ(k.VVCount, 2);
  EXPECT_EQ(k.VVList[2].Typ, 2);
  EXPECT_EQ(k.cmd.InputMode, 0);
}

TEST_F(NCTest, MovesAndRegenerationOnlyWhileTheNCWindowIsShown) {
  // Type 1 is an absolute feed and type 7 an incremental feed; NCPoint gives type 5 and the
  // absolute rapid gives type 0. Regeneration runs only while NCCodeShown is set.
  StartCommand(k, Cmd::NCFeed);
  Typed(3, 4);
  ASSERT_EQ(k.VVCount, 2);
  EXPECT_EQ(k.VVList[2].Typ, 1);
  EXPECT_EQ(k.VVList[2].Name, "P2");
  EXPECT_EQ(regenerations, 0);
  EXPECT_TRUE(k.Modified);
  k.NCCodeShown = true;
  k.NCAbsolute = false;
  Typed(5, 5);
  EXPECT_EQ(k.VVList[3].Typ, 7);
  EXPECT_EQ(regenerations, 1);
  StartCommand(k, Cmd::NCPoint);
  Typed(1, 2);
  EXPECT_EQ(k.VVList[4].Typ, 5);
  EXPECT_EQ(regenerations, 2);
  StartCommand(k, Cmd::NCRapid);
  // The mode is switched after NCRapid starts, and the entry still gets type 0.
  k.NCAbsolute = true;
  Typed(0, 0);
  EXPECT_EQ(k.VVList[5].Typ, 0);
  EXPECT_EQ(regenerations, 3);
}

TEST_F(CmdTest, ManualTextOnAnEmptyToolpathAndAfterAMove) {
  // The command opens the value dialog at once; its text goes to the
  // toolpath.
  geometry::test::FakeDialog dialog;
  dialog.St = &k.vi;
  k.vi.Dialog = &dialog;
  std::string typed = "M30";
  dialog.User = [&typed](geometry::ValueInputState& st) {
    st.Form.Row[1].Text = typed;
    geometry::InputOk(st);
  };
  // StartCommand opens the dialog at once. On an empty toolpath, the text entry (type 255) gets
  // position 0 and no name, and the command ends idle.
  StartCommand(k, Cmd::NCText);
  ASSERT_EQ(k.VVCount, 1);
  EXPECT_EQ(k.VVList[1].Typ, 255);
  EXPECT_EQ(k.VVList[1].X1, 0);
  EXPECT_EQ(k.VVList[1].Text, "M30");
  EXPECT_EQ(k.VVList[1].Name, "");
  EXPECT_EQ(k.cmd.Action, ActionIdle);
  AddVV(k, VVFeed, 4, 5);
  typed = "M8";
  // After a feed to (4,5), the next text entry, index 3, carries that position.
  StartCommand(k, Cmd::NCText);
  EXPECT_EQ(k.VVList[3].X1, 4);
  EXPECT_EQ(k.VVList[3].Y1, 5);
}

TEST_F(CmdTest, ToolpathLengthReport) {
  AddVV(k, VVRapid, 0, 10);
  // With only one rapid move, the test expects every total to be 0.
  VVLength(k);
  EXPECT_EQ(surf.Analys, "G0    : 0\r\nG1    : 0\r\nG2/3  : 0\r\n-------------------\r\nTotalt: 0");
  EXPECT_TRUE(surf.AnalysFrame);
  AddVV(k, VVArcCW, 10, 0, 0, 0, 0, 0, 10);      // quarter, clockwise
  AddVV(k, VVFeed, 13, 4, 0, 0, 0, 0, 0, true);  // 5, incremental type 7
  AddVV(k, VVPoint, 100, 100);                   // adds nothing
  AddVV(k, VVRapid, 100, 100.0625);              // 0.0625 -> 0.062
  k.vi.DecimalMark = ',';
  // Worked: a clockwise quarter of radius 10 is 2*pi*10/4 = 15.708 and the feed adds 5. The rapid
  // from (100,100) to (100,100.0625) adds 0.0625, printed as 0,062 by rounding half to even. The
  // total of 20.7705 prints as 20,77.
  EXPECT_EQ(VVLengthText(k),
            "G0    : 0,062\r\nG1    : 5\r\nG2/3  : 15,708\r\n-------------------\r\nTotalt: 20,77");
}

TEST_F(CmdTest, FullCircleAndCounterClockwiseSweeps) {
  AddVV(k, VVRapid, 10, 0);
  AddVV(k, VVArcCCW, 10, 0, 0, 0, 0, 0, 1);  // same point: full circle, 2*pi
  AddVV(k, VVArcCCW, 0, 10, 0, 0, 0, 0, 1);  // quarter from (10, 0) ccw: pi/2 * 1
  const std::string t = VVLengthText(k);
  // Worked: a full circle of radius 1 is 2*pi = 6.283 and the quarter from (10,0) to (0,10)
  // counter-clockwise is pi/2 = 1.571, together 7.854.
  EXPECT_NE(t.find("G2/3  : 7.854"), std::string::npos) << t;
}

}  // namespace
