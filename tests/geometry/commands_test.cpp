/*
 * Checks that starting a command sets the kernel's command state and the fake surface from that
 * command's row of the command table. The Starters fixture links a fake value dialog and the
 * kernel's value-input state to each other, so a command that opens the dialog while it starts can
 * be checked from inside the dialog callback. Other tests cover that the table is complete and
 * sorted, which ids the repeat key restarts, that starting drops the running command's candidates,
 * that snap points appear on demand only for point picks, and that the values button opens the
 * dialog.
 */
#include "geometry/commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "geometry/command.h"
#include "geometry/store.h"
#include "services/texts.h"
#include "support/fake_window.h"
#include "support/kernel_fixture.h"
#include "valueinput_fake.h"

namespace {

// A text id with no built-in text gives an empty string rather than throwing, so a missing title
// or prompt shows up as a failed comparison.
std::string Builtin(int id) { return BuiltInText(std::to_string(id)).value_or(""); }

struct Starters : KernelFixture {
  FakeSurface surface{k};
  geometry::test::FakeDialog dlg;
  Starters() {
    // The dialog and the value-input state point at each other, and both links must be set before
    // any command starts.
    dlg.St = &k.vi;
    k.vi.Dialog = &dlg;
  }
};

TEST_F(Starters, EveryCommandStartsWithItsRowOfTheTable) {
  for (const CommandDef& row : CommandTable()) {
    SCOPED_TRACE(row.Id);
    // 99 is a marker: a row whose start does not reset or write InputMode keeps it and fails the
    // mode check.
    k.cmd.InputMode = 99;
    // LineDrawMode starts true only for ClearLine rows and false for all others, so the check
    // shows that the start clears or sets it.
    k.cmd.LineDrawMode = row.Band == CmdBand::ClearLine;
    // The manual NC text opens the value dialog at once (its Cancel ends
    // the command): that row is checked while the dialog is up.
    bool checked = false;
    // Runs inside the dialog callback if the start opens the dialog, otherwise after StartCommand
    // returns.
    auto check = [&] {
      checked = true;
      EXPECT_EQ(k.cmd.Action, row.Id);
      EXPECT_EQ(k.cmd.LastAction, row.Id);
      EXPECT_EQ(k.cmd.ActionStep, 1);
      EXPECT_EQ(k.cmd.FunctionTitle, Builtin(row.Title));
      EXPECT_EQ(surface.FunctionText, Builtin(row.Title));
      EXPECT_EQ(surface.InfoText, Builtin(row.Prompts[0]));
      EXPECT_FALSE(surface.InfoText.empty());
      // Prompts stop at the first zero id, up to four, and prompt i lands in StepPrompt[i + 1].
      for (int i = 0; i < 4 && row.Prompts[i]; ++i) EXPECT_EQ(k.cmd.StepPrompt[i + 1], Builtin(row.Prompts[i]));
      EXPECT_FALSE(surface.LogoFrame);
      // Pan and zoom window write no mode; ResetAction left it at 0.
      EXPECT_EQ(k.cmd.InputMode, row.Layout == kKeepInputMode ? 0 : row.Layout);
      switch (row.Frame) {
        case CmdFrame::Shown: EXPECT_TRUE(surface.InputFrame); break;
        case CmdFrame::Hidden: EXPECT_FALSE(surface.InputFrame); break;
        case CmdFrame::Analys:
          EXPECT_FALSE(surface.InputFrame);
          EXPECT_TRUE(surface.AnalysFrame);
          break;
        case CmdFrame::None: EXPECT_FALSE(surface.InputFrame); break;
      }
      EXPECT_EQ(k.cmd.RectDrawMode, row.Band == CmdBand::Rectangle);
      if (row.Band == CmdBand::Line) {
        EXPECT_TRUE(k.cmd.LineDrawMode);
      }
      if (row.Band == CmdBand::ClearLine) {
        EXPECT_FALSE(k.cmd.LineDrawMode);
      }
      EXPECT_EQ(k.cmd.LookForLines, row.Pick == LookLines || row.Pick == LookAll);
      EXPECT_EQ(k.cmd.LookForArcs, row.Pick == LookCircles || row.Pick == LookAll);
      EXPECT_EQ(k.cmd.LookForPoints, row.Pick == LookPoints || row.Pick == LookAll);
      // Pan overrides the pick kind; a LookAll row or a row with no pick gets the cross pointer.
      const int pointer = row.Id == Cmd::Pan        ? PointerMove
                          : row.Pick == LookLines   ? PointerLines
                          : row.Pick == LookCircles ? PointerCircles
                          : row.Pick == LookPoints  ? PointerPoints
                                                    : PointerCross;
      EXPECT_EQ(surface.SurfacePointer, pointer);
    };
    dlg.User = [&](geometry::ValueInputState&) { check(); };
    ASSERT_TRUE(StartCommand(k, row.Id));
    if (!checked) check();
    // Cleared so the next row's start does not run this row's check.
    dlg.User = nullptr;
  }
  // Counted over every row of the table.
  EXPECT_EQ(dlg.Shown, 1);  // only the manual NC text opens the dialog at once
}

// The menu items that start the commands are the menu table's
// (tests/mainwindow/core/menus_test.cpp).
TEST_F(Starters, TheTableHasEveryIdOnceAndNothingElseStarts) {
  std::set<int> ids;
  for (const CommandDef& row : CommandTable()) {
    // insert fails on a duplicate id, and FindCommand must return the address of this row in the
    // table.
    EXPECT_TRUE(ids.insert(row.Id).second) << row.Id;
    EXPECT_EQ(FindCommand(row.Id), &row);
  }
  EXPECT_EQ(ids.size(), 43u);
  EXPECT_TRUE(std::is_sorted(CommandTable().begin(), CommandTable().end(),
                             [](const CommandDef& a, const CommandDef& b) { return a.Id < b.Id; }));
  // Ids outside the table find nothing, and starting them fails.
  EXPECT_EQ(FindCommand(-1), nullptr);
  EXPECT_FALSE(StartCommand(k, 1));
  EXPECT_FALSE(StartCommand(k, 255));
}

TEST_F(Starters, RepeatKeyRestartsOnlyTheRepeatableCommands) {
  struct Row {
    int id;
    bool repeat;
  } rows[] = {{0, true},    {2, true},   {16, true},   {22, true},  {23, false}, {41, true},   {53, true},
              {64, false},  {65, false}, {82, true},   {83, false}, {115, true}, {116, false}, {117, true},
              {118, false}, {163, true}, {255, false}, {-1, false}, {164, false}};
  for (const auto& r : rows) {
    EXPECT_EQ(IsRepeatable(r.id), r.repeat) << r.id;
    ResetAction(k);
    // Idle before each run, so only a run that records its own id changes it.
    k.cmd.LastAction = ActionIdle;
    RunAction(k, r.id);
    EXPECT_EQ(k.cmd.LastAction, r.repeat ? r.id : ActionIdle) << r.id;
  }
}

TEST_F(Starters, StartingDropsTheCandidatesOfTheRunningCommand) {
  // Per its comment, the extra flags make this line a candidate of the running command.
  AddLine(k, 0, 0, 10, 0, true, false, true);  // a candidate: Temp and Deleted
  AddLine(k, 0, 5, 10, 5);
  ASSERT_EQ(k.RitObjCount, 2);
  StartCommand(k, Cmd::DeleteLine);
  EXPECT_EQ(k.RitObjCount, 1);
}

TEST_F(Starters, PointsOnDemandAppearOnlyForPointPicks) {
  k.snap.OwnSettings.POD = true;
  AddLine(k, 0, 0, 10, 0);
  // Zeroed so that any point the starts add can be seen.
  k.snap.PointCount = 0;
  StartCommand(k, Cmd::DeleteLine);  // picks lines
  EXPECT_EQ(k.snap.PointCount, 0);
  StartCommand(k, Cmd::PointSnapped);  // picks points
  EXPECT_GT(k.snap.PointCount, 0);
}

TEST_F(Starters, ValuesButtonOpensTheDialogForTheCurrentMode) {
  StartCommand(k, Cmd::LineTwoPoints);
  // LineTwoPoints does not open the dialog when it starts, so the single showing comes from the
  // button.
  ValuesButton_Click(k);
  EXPECT_EQ(dlg.Shown, 1);
}

}  // namespace
