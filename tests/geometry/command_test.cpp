// Command engine core: reset, restart, repaint, look-for, the dispatcher and
// the step functions.
#include <gtest/gtest.h>

#include <algorithm>

#include "geometry/command.h"
#include "geometry/commands.h"
#include "geometry/geom.h"
#include "geometry/kernel.h"
#include "geometry/snap.h"
#include "geometry/store.h"
#include "platform/msgbox.h"
#include "support/fake_window.h"
#include "support/kernel_fixture.h"
#include "support/tempdir.h"

namespace {

struct CommandTest : ::testing::Test {
  testutil::TempDir dir;
  CallTraceState ct;
  platform::HeadlessMsgBox box;
  Kernel k{ct};
  FakeSurface s{k};

  CommandTest() {
    ct.Box = &box;
    ct.AppPath = dir.Folder();
  }

  // The surface calls without the snap rebuild's pointer changes.
  std::vector<std::string> WindowCalls() const {
    std::vector<std::string> v;
    for (const auto& c : s.Calls)
      if (c.rfind("SetMainPointer", 0) != 0) v.push_back(c);
    return v;
  }
};

TEST_F(CommandTest, ResetEndsTheCommandAndKeepsWhatSurvivesResets) {
  StartCommand(k, Cmd::LineTwoPoints);
  s.Calls.clear();
  k.cmd.ActionStep = 2;
  k.cmd.InputMode = 1;
  k.cmd.FunctionTitle = "Linje";
  k.cmd.TypedInput = true;
  k.cmd.LookForPoints = k.cmd.LookForLines = k.cmd.LookForArcs = true;
  k.cmd.RectDrawMode = true;
  k.cmd.LineDrawMode = true;
  k.cmd.SketchMode = true;
  k.cmd.PickedIndex = 7;
  k.cmd.InputPoints[1].X = 3;
  k.cmd.PickIndex[1] = 4;
  k.view.RepaintNeeded = false;
  k.view.PaintAbort = false;
  s.FunctionText = "Linje";

  ResetAction(k);

  EXPECT_EQ(k.cmd.Action, ActionIdle);
  EXPECT_EQ(k.cmd.ActionStep, 1);
  EXPECT_EQ(k.cmd.InputMode, 0);
  EXPECT_EQ(k.cmd.FunctionTitle, "");
  EXPECT_EQ(k.cmd.PickedIndex, -1);
  EXPECT_FALSE(k.cmd.TypedInput);
  EXPECT_FALSE(k.cmd.LookForPoints || k.cmd.LookForLines || k.cmd.LookForArcs);
  EXPECT_FALSE(k.cmd.RectDrawMode);
  EXPECT_TRUE(k.view.RepaintNeeded);
  EXPECT_TRUE(k.view.PaintAbort);
  // Kept across resets.
  EXPECT_EQ(k.cmd.LastAction, 16);
  EXPECT_TRUE(k.cmd.LineDrawMode);
  EXPECT_TRUE(k.cmd.SketchMode);
  EXPECT_EQ(k.cmd.InputPoints[1].X, 3);
  EXPECT_EQ(k.cmd.PickIndex[1], 4);
  EXPECT_EQ(k.cmd.StepPrompt[2], PromptOf(Cmd::LineTwoPoints, 2));
  EXPECT_EQ(s.FunctionText, "Linje");  // the title line is not cleared

  const std::vector<std::string> want = {"SetInfoText()",    "ShowInputFrame(0)",    "ShowAnalysFrame(0)",
                                         "ShowLogoFrame(1)", "SetSurfacePointer(2)", "RefreshSurface",
                                         "RefreshSurface"};
  EXPECT_EQ(WindowCalls(), want);
}

TEST_F(CommandTest, ResetDropsCandidatesAndClearsMarksAlsoWhenIdle) {
  AddLine(k, 0, 0, 10, 0);                     // kept
  AddLine(k, 0, 5, 10, 5, true, false, true);  // candidate not chosen
  AddLine(k, 0, 9, 10, 9, true, false, true);  // candidate, chosen:
  k.RitObj[3].Temp = k.RitObj[3].Deleted = false;
  k.RitObj[3].Selected = true;
  k.RitObj[1].Highlight = true;
  ASSERT_EQ(k.cmd.Action, ActionIdle);
  s.Calls.clear();

  ResetAction(k);

  ASSERT_EQ(k.RitObjCount, 2);
  EXPECT_EQ(k.RitObj[1].Y1, 0);
  EXPECT_EQ(k.RitObj[2].Y1, 9);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_FALSE(k.RitObj[i].Selected || k.RitObj[i].Temp || k.RitObj[i].Highlight || k.RitObj[i].Deleted);
  }
  EXPECT_EQ(s.Count("RefreshSurface"), 2);
  // Snap points rebuilt from what is left: four end points.
  EXPECT_EQ(k.snap.PointCount, 4);
}

TEST_F(CommandTest, RestartGoesBackToStepOneAndKeepsTheCommand) {
  StartCommand(k, Cmd::CircleThreePoints);
  k.cmd.ActionStep = 3;
  k.cmd.InputMode = 1;
  k.cmd.TypedInput = true;
  k.cmd.RectDrawMode = true;
  k.cmd.LookForPoints = true;
  k.view.RepaintNeeded = false;
  s.Calls.clear();

  RestartCommand(k);

  EXPECT_EQ(k.cmd.Action, 35);
  EXPECT_EQ(k.cmd.ActionStep, 1);
  EXPECT_EQ(k.cmd.InputMode, 1);
  EXPECT_FALSE(k.cmd.TypedInput || k.cmd.RectDrawMode || k.cmd.LookForPoints);
  EXPECT_TRUE(k.view.RepaintNeeded);
  EXPECT_TRUE(s.Calls.empty());  // the caller shows the prompt and repaints
}

TEST_F(CommandTest, RepaintMarksAFullPaintAndRefreshes) {
  k.view.RepaintNeeded = false;
  Repaint(k);
  EXPECT_TRUE(k.view.RepaintNeeded);
  EXPECT_EQ(s.Calls, std::vector<std::string>{"RefreshSurface"});
}

TEST_F(CommandTest, LookForSetsFlagsAndPointer) {
  // Each row follows a look for lines, which loaded the lines cursor.
  struct Row {
    int what;
    bool points, lines, arcs;
    int pointer;
  };
  const Row rows[] = {{0, false, false, false, PointerCross},  {1, false, true, false, PointerLines},
                      {2, false, false, true, PointerCircles}, {3, true, false, false, PointerPoints},
                      {4, true, true, true, PointerAll},       {7, false, false, false, PointerLines},
                      {-1, false, false, false, PointerLines}, {255, false, false, false, PointerLines}};
  for (const Row& r : rows) {
    LookFor(k, 4);
    LookFor(k, 1);
    LookFor(k, r.what);
    EXPECT_EQ(k.cmd.LookForPoints, r.points) << r.what;
    EXPECT_EQ(k.cmd.LookForLines, r.lines) << r.what;
    EXPECT_EQ(k.cmd.LookForArcs, r.arcs) << r.what;
    EXPECT_EQ(s.SurfacePointer, r.pointer) << r.what;
  }
}

TEST_F(CommandTest, LookForAnUnknownKindKeepsTheCursorLoadedLast) {
  // Before any cursor is loaded the surface keeps the cross.
  LookFor(k, 9);
  EXPECT_EQ(s.SurfacePointer, PointerCross);
  // The cross of "nothing" loads no cursor: the circles cursor stays loaded.
  LookFor(k, 2);
  LookFor(k, 0);
  EXPECT_EQ(s.SurfacePointer, PointerCross);
  LookFor(k, 5);
  EXPECT_EQ(s.SurfacePointer, PointerCircles);
  // Ending a command does not unload it either.
  LookFor(k, 3);
  ResetAction(k);
  LookFor(k, -3);
  EXPECT_EQ(s.SurfacePointer, PointerPoints);
}

TEST_F(CommandTest, LookForPointsWithPointsOnDemandShowsSnapPointsAtOnce) {
  k.snap.OwnSettings.POD = true;
  AddLine(k, 0, 0, 10, 0);
  EXPECT_EQ(k.snap.PointCount, 0);  // nobody looks for points
  LookFor(k, 1);
  EXPECT_EQ(k.snap.PointCount, 0);
  s.Calls.clear();
  LookFor(k, 3);
  EXPECT_EQ(k.snap.PointCount, 2);
  EXPECT_EQ(s.Count("RefreshSurface"), 1);
  // The reset clears the flags before the rebuild: the points vanish.
  ResetAction(k);
  EXPECT_EQ(k.snap.PointCount, 0);
}

TEST_F(CommandTest, SketchModeMakesEveryEventTyped) {
  AddRitPoint(k, 1, 1);  // a drawing point and a snap point right under the click
  k.cmd.Action = 99;     // an id no family handles: only the dispatcher acts
  CheckInput(k, 0, 0, 0, 0, 0, "");
  EXPECT_FALSE(k.cmd.TypedInput);

  k.cmd.SketchMode = true;
  CheckInput(k, 0, 0, 0, 0, 0, "");
  EXPECT_TRUE(k.cmd.TypedInput);  // the dispatcher does not clear it
  ASSERT_TRUE(GetPoint(k, 0.5f, 0.5f, 1, false));
  EXPECT_EQ(k.cmd.InputPoints[1].X, 0.5);  // neither the drawing point nor a snap point
  EXPECT_EQ(k.cmd.InputPoints[1].Y, 0.5);
}

// --- GetPoint ----------------------------------------------------------------

TEST_F(CommandTest, GetPointTakesAStepAndShowsTheNextPrompt) {
  AddLine(k, 0, 0, 100, 0);  // end-point snap points at (0,0) and (100,0)
  StartCommand(k, Cmd::LineTwoPoints);
  k.cmd.TempColor = 0x123456;
  ASSERT_TRUE(GetPoint(k, 3, 4, 1, false));  // 5 px from (0, 0)
  EXPECT_EQ(k.cmd.ActionStep, 2);
  EXPECT_EQ(k.cmd.InputPoints[1].X, 0);
  EXPECT_EQ(k.cmd.InputPoints[1].Y, 0);
  EXPECT_EQ(s.InfoText, PromptOf(Cmd::LineTwoPoints, 2));
  ASSERT_EQ(s.Markers.size(), 1u);
  EXPECT_EQ(s.Markers[0].X, 0);
  EXPECT_EQ(s.Markers[0].Colour, 0x123456);
}

TEST_F(CommandTest, OneEventFillsOneStep) {
  AddLine(k, 0, 0, 100, 0);
  StartCommand(k, Cmd::CircleThreePoints);
  // The family's order: last step first.
  EXPECT_FALSE(GetPoint(k, 0, 0, 2, false));
  EXPECT_TRUE(GetPoint(k, 0, 0, 1, false));
  EXPECT_EQ(k.cmd.ActionStep, 2);
  // Next event.
  EXPECT_TRUE(GetPoint(k, 100, 1, 2, false));
  EXPECT_FALSE(GetPoint(k, 100, 1, 1, false));
  EXPECT_EQ(k.cmd.ActionStep, 3);
  EXPECT_EQ(k.cmd.InputPoints[1].X, 0);
  EXPECT_EQ(k.cmd.InputPoints[2].X, 100);
  EXPECT_EQ(s.InfoText, PromptOf(Cmd::CircleThreePoints, 3));
}

TEST_F(CommandTest, GetPointWithNothingToSnapToChangesNothing) {
  AddLine(k, 0, 0, 100, 0);
  StartCommand(k, Cmd::LineTwoPoints);
  s.Calls.clear();
  EXPECT_FALSE(GetPoint(k, 50, 50, 1, false));
  EXPECT_EQ(k.cmd.ActionStep, 1);
  EXPECT_FALSE(k.cmd.TypedInput);
  EXPECT_TRUE(s.Markers.empty());
  EXPECT_TRUE(s.Calls.empty());
}

TEST_F(CommandTest, GetPointChoosesBetweenDrawingPointSnapPointAndTheEvent) {
  AddRitPoint(k, 10, 0);    // drawing point 10 px from the click
  AddLine(k, 1, 0, 1, 50);  // its end point: a snap point 1 px from the click
  struct Row {
    const char* name;
    bool free, typed;
    double x, y;
  };
  const Row rows[] = {
      {"snapped click: the drawing point beats a nearer snap point", false, false, 10, 0},
      {"free click: a drawing point near the click still wins", true, false, 10, 0},
      {"typed, not free: taken as typed despite both", false, true, 0, 0},
      {"typed and free: taken as typed", true, true, 0, 0},
  };
  for (const Row& r : rows) {
    StartCommand(k, Cmd::LineTwoPoints);
    k.cmd.TypedInput = r.typed;
    ASSERT_TRUE(GetPoint(k, 0, 0, 1, r.free)) << r.name;
    EXPECT_EQ(k.cmd.InputPoints[1].X, r.x) << r.name;
    EXPECT_EQ(k.cmd.InputPoints[1].Y, r.y) << r.name;
    EXPECT_FALSE(k.cmd.TypedInput) << r.name;
  }
  // Free with no drawing point near: the click itself, snap points ignored.
  StartCommand(k, Cmd::LineTwoPoints);
  ASSERT_TRUE(GetPoint(k, 1.5f, 40, 1, true));
  EXPECT_EQ(k.cmd.InputPoints[1].X, 1.5);
  EXPECT_EQ(k.cmd.InputPoints[1].Y, 40);
}

TEST_F(CommandTest, TypedCoordinatesKeepDoublePrecision) {
  // Typed values are not narrowed to single precision on their way in.
  StartCommand(k, Cmd::PointSnapped);
  k.cmd.TypedInput = true;
  ASSERT_TRUE(GetPoint(k, 1234.56789, -0.1, 1, false));
  EXPECT_EQ(k.cmd.InputPoints[1].X, 1234.56789);
  EXPECT_EQ(k.cmd.InputPoints[1].Y, -0.1);
}

TEST_F(CommandTest, SnappedPointsKeepTheirFullPrecision) {
  AddLine(k, 0.1, 1234.56789, 7, 7);
  StartCommand(k, Cmd::LineTwoPoints);
  ASSERT_TRUE(GetPoint(k, 0, 1234, 1, false));
  EXPECT_EQ(k.cmd.InputPoints[1].X, 0.1);
  EXPECT_EQ(k.cmd.InputPoints[1].Y, 1234.56789);
}

// --- GetLine, GetArc ---------------------------------------------------------

TEST_F(CommandTest, GetLineAndGetArcPickMarkAndAdvance) {
  AddLine(k, 0, 0, 100, 0);
  double r = 10;
  AddArc(k, 0, 50, 0, 0, r);
  StartCommand(k, Cmd::LineTangentTwoCircles);
  s.Calls.clear();
  EXPECT_FALSE(GetArc(k, 50, 0, 1));  // a line is no circle
  EXPECT_TRUE(GetLine(k, 50, 0, 1));
  EXPECT_EQ(k.cmd.PickIndex[1], 1);
  EXPECT_TRUE(k.RitObj[1].Selected);
  EXPECT_EQ(k.cmd.ActionStep, 2);
  EXPECT_EQ(s.InfoText, PromptOf(Cmd::LineTangentTwoCircles, 2));
  EXPECT_FALSE(GetLine(k, 50, 0, 1));  // wrong step now
  EXPECT_TRUE(GetArc(k, 10, 50, 2));
  EXPECT_EQ(k.cmd.PickIndex[2], 2);
  EXPECT_TRUE(k.RitObj[2].Selected);
  EXPECT_EQ(k.cmd.ActionStep, 3);
  EXPECT_TRUE(s.Markers.empty());
  EXPECT_EQ(s.Count("RefreshSurface"), 0);
}

TEST_F(CommandTest, GetLineOnEmptySpaceKeepsTheStep) {
  AddLine(k, 0, 0, 100, 0);
  StartCommand(k, Cmd::DeleteLine);
  EXPECT_FALSE(GetLine(k, 50, 30, 1));
  EXPECT_EQ(k.cmd.ActionStep, 1);
  EXPECT_FALSE(k.RitObj[1].Selected);
}

}  // namespace
