// The circle commands driven through CheckInput with the fake surface and a
// scripted value dialog.
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "geometry/command.h"
#include "geometry/commands.h"
#include "geometry/store.h"
#include "geometry/valueinput.h"
#include "geometry/valueinput_fake.h"
#include "support/fake_window.h"
#include "support/kernel_fixture.h"

namespace {

// Fixture that wires a fake surface and a scripted value dialog to the kernel k. The dialogs field
// counts how often the dialog was answered, so a test can tell a radius typed with the point from
// one the command asked for.
struct CircleCommands : KernelFixture {
  FakeSurface surface{k};
  geometry::test::FakeDialog dlg;
  int dialogs = 0;

  CircleCommands() {
    // Connects dlg and k.vi to each other so that a radius prompt raised inside CheckInput runs
    // dlg.User at once.
    dlg.St = &k.vi;
    k.vi.Dialog = &dlg;
  }

  // The user types R in the dialog and presses OK.
  void AnswerRadius(const std::string& r) {
    // The answer is scripted before the event that opens the dialog. When the dialog opens, this
    // checks that InputMode is 5, writes R into row 1 and confirms with InputOk.
    dlg.User = [this, r](geometry::ValueInputState& s) {
      ++dialogs;
      EXPECT_EQ(k.cmd.InputMode, 5);
      s.Form.Row[1].Text = r;
      EXPECT_TRUE(geometry::InputOk(s));
    };
  }
  void Typed(float x, float y, double v1 = 0) {
    // TypedInput is set before each event so the point is taken as typed rather than snapped. The
    // centre-and-radius command reads v1 as R.
    k.cmd.TypedInput = true;
    CheckInput(k, x, y, v1, 0, 0, "");
  }
  void Click(float x, float y) { CheckInput(k, x, y, 0, 0, 0, ""); }

  std::vector<RitObjekt> Circles(bool candidates) const {
    // Walks the store from index 1 through RitObjCount inclusive and keeps the Typ 2 entries whose
    // Temp flag matches. True gives the unconfirmed candidates and false gives the kept circles.
    std::vector<RitObjekt> v;
    for (int i = 1; i <= k.RitObjCount; ++i)
      if (k.RitObj[i].Typ == 2 && k.RitObj[i].Temp == candidates) v.push_back(k.RitObj[i]);
    return v;
  }
  // Candidates of command id wait for the keep clicks.
  void ExpectKeepMode(int id) {
    // The keep step shows the command's own step 4 prompt even though Action is ActionKeepCircles,
    // and it looks for arcs so that later clicks can pick candidates.
    EXPECT_EQ(k.cmd.Action, ActionKeepCircles);
    EXPECT_EQ(k.cmd.ActionStep, 4);
    EXPECT_EQ(k.cmd.InputMode, 0);
    EXPECT_EQ(surface.InfoText, PromptOf(id, 4));
    EXPECT_TRUE(k.cmd.LookForArcs);
  }
  void ExpectRestarted(int id) {
    EXPECT_EQ(k.cmd.Action, id);
    EXPECT_EQ(k.cmd.ActionStep, 1);
    EXPECT_EQ(surface.InfoText, PromptOf(id, 1));
    EXPECT_TRUE(k.cmd.LookForPoints);
  }
};

TEST_F(CircleCommands, SingleResultCommandsAddOneCircleAndRestart) {
  struct {
    const char* name;
    int id;
    std::vector<std::pair<float, float>> points;
    double cx, cy, r;
  } cases[] = {
      {"32 centre and point", Cmd::CircleCentrePoint, {{0, 0}, {3, 4}}, 0, 0, 5},
      {"34 diameter", Cmd::CircleDiameter, {{0, 0}, {10, 0}}, 5, 0, 5},
      {"35 three points", Cmd::CircleThreePoints, {{0, 0}, {2, 0}, {0, 2}}, 1, 1, std::sqrt(2.0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty store so Circles(false) sees only its own circle. Worked:
    // centre (0,0) through (3,4) gives R 5; the diameter (0,0)-(10,0) gives centre (5,0) and R 5;
    // the points (0,0), (2,0) and (0,2) give centre (1,1) and R sqrt 2.
    EmptyStore(k);
    StartCommand(k, c.id);
    for (auto [x, y] : c.points) Typed(x, y);
    auto all = Circles(false);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_NEAR(all[0].CX, c.cx, 1e-6);
    EXPECT_NEAR(all[0].CY, c.cy, 1e-6);
    EXPECT_NEAR(all[0].R, c.r, 1e-6);
    EXPECT_FALSE(all[0].Deleted);
    ExpectRestarted(c.id);
    EXPECT_EQ(k.cmd.InputMode, 1) << "input mode as it was";
  }
  EXPECT_EQ(ct.CallTrace[1].Name.empty(), false);
}

TEST_F(CircleCommands, ThreePointsOnALineAddNothingAndRestart) {
  StartCommand(k, Cmd::CircleThreePoints);
  // Three points on the line x = 1 have no circle through them, so the store stays empty.
  Typed(1, 0);
  Typed(1, 5);
  Typed(1, 9);
  EXPECT_EQ(k.RitObjCount, 0);
  ExpectRestarted(Cmd::CircleThreePoints);
}

TEST_F(CircleCommands, CentreAndRadiusTypedTogetherOrAskedFor) {
  StartCommand(k, Cmd::CircleCentreRadius);
  // A non-zero R arriving with the centre skips the dialog. After the restart, InputMode stays 2.
  Typed(10, 0, 5);  // X, Y and R in one dialog
  EXPECT_EQ(dialogs, 0);
  ASSERT_EQ(Circles(false).size(), 1u);
  EXPECT_EQ(Circles(false)[0].CX, 10);
  EXPECT_EQ(Circles(false)[0].R, 5);
  ExpectRestarted(Cmd::CircleCentreRadius);
  EXPECT_EQ(k.cmd.InputMode, 2);

  AnswerRadius("7");
  Typed(-3, 4, 0);  // R 0 opens the radius dialog
  EXPECT_EQ(dialogs, 1);
  ASSERT_EQ(Circles(false).size(), 2u);
  EXPECT_EQ(Circles(false)[1].CX, -3);
  EXPECT_EQ(Circles(false)[1].R, 7);
  ExpectRestarted(Cmd::CircleCentreRadius);
  EXPECT_EQ(k.cmd.InputMode, 2);
}

TEST_F(CircleCommands, TwoPointsAndRadiusGivesCandidatesBelowThenAbove) {
  StartCommand(k, Cmd::CircleTwoPointsRadius);
  AnswerRadius("13");
  // Worked: the chord (0,0)-(10,0) has a half-length of 5. R 13 therefore puts the centres
  // sqrt(169 - 25) = 12 off the chord, and the lower centre is stored first.
  Typed(0, 0);
  Typed(10, 0);
  EXPECT_EQ(dialogs, 1);
  auto cand = Circles(true);
  ASSERT_EQ(cand.size(), 2u);
  EXPECT_NEAR(cand[0].CY, -12, 1e-6);
  EXPECT_NEAR(cand[1].CY, 12, 1e-6);
  // Candidates stay flagged Deleted until a keep click confirms them.
  EXPECT_TRUE(cand[0].Deleted);
  EXPECT_EQ(cand[0].R, 13);
  ExpectKeepMode(Cmd::CircleTwoPointsRadius);

  // Keep the upper one, click it again, click beside everything; then Esc.
  Click(5, 25);
  Click(5, 25);
  Click(100, 100);
  EXPECT_EQ(Circles(true).size(), 1u);
  // ResetAction drops the unconfirmed candidate and keeps the confirmed one as an ordinary circle.
  ResetAction(k);
  auto kept = Circles(false);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_NEAR(kept[0].CY, 12, 1e-6);
  EXPECT_EQ(k.RitObjCount, 1);

  // Too small a radius: no candidate, keep prompt all the same.
  StartCommand(k, Cmd::CircleTwoPointsRadius);
  // R 4 is shorter than the half chord of 5, so no centre exists. The command enters keep mode
  // anyway.
  AnswerRadius("4");
  Typed(0, 0);
  Typed(10, 0);
  EXPECT_TRUE(Circles(true).empty());
  ExpectKeepMode(Cmd::CircleTwoPointsRadius);
}

TEST_F(CircleCommands, TangentCommandsCountTheirCandidates) {
  // Picks: X axis line, Y axis line, circle (30, 0, 10), circle (60, 0, 10).
  struct {
    const char* name;
    int id;
    std::string r;
    double size;  // |r|
    size_t count;
  } cases[] = {
      {"37 two crossing lines", Cmd::CircleTwoLines, "5", 5, 4},
      {"37 negative radius: its size for every candidate", Cmd::CircleTwoLines, "-5", 5, 4},
      {"38 circle centred on the line", Cmd::CircleLineCircle, "2", 2, 8},
      {"39 two circles, outside both", Cmd::CircleTwoCircles, "10", 10, 2},
      {"40 point on the line", Cmd::CirclePointLine, "2", 2, 2},
      {"41 point and circle", Cmd::CirclePointCircle, "5", 5, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case rebuilds two axis lines and two circles of radius 10, at (30,0) and (55,0), and
    // then picks by click or typed point, as the command's steps need.
    ResetAction(k);
    EmptyStore(k);
    AddLine(k, -20, 0, 20, 0);
    AddLine(k, 0, -20, 0, 20);
    AddArc(k, 30, 0, 0, 0, 10.0);
    AddArc(k, 55, 0, 0, 0, 10.0);
    StartCommand(k, c.id);
    AnswerRadius(c.r);
    switch (c.id) {
      case Cmd::CircleTwoLines:
        Click(10, 0);
        Click(0, 10);
        break;
      case Cmd::CircleLineCircle:
        Click(-10, 0);
        // The first pick has already switched the command to look for arcs, which the second click
        // needs.
        EXPECT_TRUE(k.cmd.LookForArcs);
        Click(30, 10);
        break;
      case Cmd::CircleTwoCircles:
        Click(30, 10);
        Click(55, 10);
        break;
      case Cmd::CirclePointLine:
        Typed(-15, 0);
        EXPECT_TRUE(k.cmd.LookForLines);
        Click(-10, 0);
        break;
      case Cmd::CirclePointCircle:
        Typed(30, 15);
        EXPECT_TRUE(k.cmd.LookForArcs);
        Click(40, 0);
        break;
    }
    EXPECT_EQ(dialogs, 1);
    // The counter is reset so that each case checks for exactly one dialog.
    dialogs = 0;
    auto cand = Circles(true);
    // Worked counts: two crossing lines give one circle per quadrant, 4 in all. A line through
    // (30,0) with R 2 gives centres at y = +-2 that lie 12 or 8 from (30,0), 8 in all. Circles 25
    // apart with R 10, outside both, give centres at x 42.5, 2 in all. The point (-15,0) gives
    // centres (-15,+-2). The point (30,15) gives 2.
    EXPECT_EQ(cand.size(), c.count);
    // The sign of a typed radius is dropped: "-5" gives R 5.
    for (const auto& o : cand) EXPECT_EQ(o.R, c.size);
    ExpectKeepMode(c.id);
  }
}

TEST_F(CircleCommands, ParallelLinesAndTheSameCircleTwiceGiveNoCandidate) {
  AddLine(k, -20, 0, 20, 0);
  AddLine(k, -20, 30, 20, 30);
  StartCommand(k, Cmd::CircleTwoLines);
  AnswerRadius("5");
  Click(10, 0);
  Click(10, 30);
  // Parallel picks give no candidate, yet the command still enters keep mode.
  EXPECT_TRUE(Circles(true).empty());
  ExpectKeepMode(Cmd::CircleTwoLines);

  ResetAction(k);
  AddArc(k, 100, 0, 0, 0, 10.0);
  StartCommand(k, Cmd::CircleTwoCircles);
  AnswerRadius("5");
  Click(110, 0);
  // The same circle picked twice gives no candidate either.
  Click(110, 0);
  EXPECT_TRUE(Circles(true).empty());
  ExpectKeepMode(Cmd::CircleTwoCircles);
}

// A candidate beyond the store's bounds is skipped; the others stay, the
// refusal is told once and the keep mode follows.
TEST_F(CircleCommands, RefusedCandidateSkipsOnlyItself) {
  // MaxValue 10 bounds the coordinates. Worked: with R 2, centres at y = +-2 lie 12 or 8 from the
  // origin, so x is +-sqrt(140), about 11.83 and past 10, or +-sqrt(60), about 7.75.
  k.MaxValue = 10;
  AddLine(k, -9, 0, 9, 0);
  AddArc(k, 0, 0, 0, 0, 10.0);
  StartCommand(k, Cmd::CircleLineCircle);
  AnswerRadius("2");
  Click(-4, 0);
  Click(0, 10);
  // Centres at x = +-sqrt(140) (refused) and +-sqrt(60), y = +-2.
  auto cand = Circles(true);
  ASSERT_EQ(cand.size(), 4u);
  for (const auto& o : cand) EXPECT_NEAR(std::fabs(o.CX), std::sqrt(60.0), 1e-6);
  // Both refused candidates produce a single message box.
  EXPECT_EQ(box.Calls.size(), 1u);
  ExpectKeepMode(Cmd::CircleLineCircle);
}

TEST_F(CircleCommands, CancelledRadiusDialogEndsTheCommand) {
  AddLine(k, -20, 0, 20, 0);
  AddLine(k, 0, -20, 0, 20);
  StartCommand(k, Cmd::CircleTwoLines);
  dlg.User = [](geometry::ValueInputState& s) { geometry::InputCancel(s); };
  Click(10, 0);
  Click(0, 10);
  EXPECT_EQ(k.cmd.Action, ActionIdle);
  EXPECT_TRUE(Circles(true).empty());
  // Cancel ends the command with no candidate. Both lines remain, the first pick's selection mark
  // is cleared and the prompt is emptied.
  EXPECT_EQ(k.RitObjCount, 2);
  EXPECT_FALSE(k.RitObj[1].Selected);
  EXPECT_EQ(surface.InfoText, "");
}

TEST_F(CircleCommands, PlugInCirclePick) {
  AddArc(k, 0, 0, 0, 0, 10.0);
  // The trailing flags add arc 2 as a candidate. Picking it must clear Temp and Deleted and select
  // it.
  AddArc(k, 50, 0, 0, 0, 5.0, true, false, true);
  k.cmd.Action = ActionPickArc;
  // A click far from both arcs leaves the pick pending, with PickedIndex -1.
  Click(200, 200);
  EXPECT_EQ(k.cmd.Action, ActionPickArc);
  EXPECT_EQ(k.cmd.PickedIndex, -1);
  // (55,0) lies on arc 2, whose centre is (50,0) and radius 5.
  Click(55, 0);
  EXPECT_EQ(k.cmd.Action, ActionPickDone);
  EXPECT_EQ(k.cmd.PickedIndex, 2);
  EXPECT_FALSE(k.RitObj[2].Temp);
  EXPECT_FALSE(k.RitObj[2].Deleted);
  EXPECT_TRUE(k.RitObj[2].Selected);
}

// The command table's word on which commands CheckArcs takes: each of them,
// started and clicked on what its first step looks for, takes the click.
TEST_F(CircleCommands, EveryCommandTheTableGivesTheFamilyTakesItsFirstClick) {
  int commands = 0;
  for (const CommandDef& row : CommandTable()) {
    // Only the rows of the Arcs family are taken. Each one is started fresh and clicked on what
    // its Pick column names.
    if (row.Family != CmdFamily::Arcs) continue;
    SCOPED_TRACE(row.Id);
    ++commands;
    ResetAction(k);
    EmptyStore(k);
    AddLine(k, -20, 0, 20, 0);      // 1: its end points are snap points
    AddArc(k, 30, 40, 0, 0, 10.0);  // 2
    // Cancels any dialog that a first step might open, so the loop never blocks.
    dlg.User = [](geometry::ValueInputState& s) { geometry::InputCancel(s); };
    StartCommand(k, row.Id);
    ASSERT_EQ(k.cmd.ActionStep, 1);
    k.cmd.InputPoints[1] = GeoPoint{};  // an earlier command's picks stay there
    k.cmd.PickIndex[1] = 0;
    switch (row.Pick) {
      case LookPoints:
        // (20,0) is the line's end, which is a snap point, so the stored point is exact.
        Click(20, 0);
        EXPECT_EQ(k.cmd.InputPoints[1].X, 20);
        EXPECT_EQ(k.cmd.InputPoints[1].Y, 0);
        break;
      case LookLines:
        Click(10, 0);
        EXPECT_EQ(k.cmd.PickIndex[1], 1);
        break;
      case LookCircles:
        // (30,50) is the top of the circle centred at (30,40) with radius 10.
        Click(30, 50);
        EXPECT_EQ(k.cmd.PickIndex[1], 2);
        break;
      default: ADD_FAILURE() << "a first step that picks nothing";
    }
  }
  // The table must list exactly 10 commands in this family.
  EXPECT_EQ(commands, 10);
}

// The family records itself on every event, also for another family's
// command.
TEST_F(CircleCommands, RecordsItselfInTheCallTraceOnEveryEvent) {
  StartCommand(k, Cmd::LineTwoPoints);
  Click(200, 200);
  bool arcs = false;
  // The first eight trace entries are searched, because this event runs LineTwoPoints, which
  // belongs to another family.
  for (int i = 1; i <= 8; ++i) arcs |= ct.CallTrace[i].Name == "CheckArcs()";
  EXPECT_TRUE(arcs);
}

}  // namespace
