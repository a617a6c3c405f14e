/*
 * Tests the message box layer without a screen. MsgButtonResult turns a button position within a
 * button set into a result, and HeadlessMsgBox answers Show from its Script, falls back to the
 * default button once the script is used up, and records each call with the result that closing
 * the box would give. The calls go through a MsgBox reference, the same interface callers use.
 */
#include "platform/msgbox.h"

#include <gtest/gtest.h>

TEST(MsgBox, ButtonResults) {
  struct C {
    platform::MsgButtons b;
    int n;
    platform::MsgResult r;
  } cases[] = {
      {platform::MsgButtons::OK, 1, platform::MsgResult::OK},
      {platform::MsgButtons::OK, 3, platform::MsgResult::OK},
      {platform::MsgButtons::OKCancel, 1, platform::MsgResult::OK},
      {platform::MsgButtons::OKCancel, 2, platform::MsgResult::Cancel},
      {platform::MsgButtons::YesNo, 1, platform::MsgResult::Yes},
      {platform::MsgButtons::YesNo, 2, platform::MsgResult::No},
      {platform::MsgButtons::YesNoCancel, 2, platform::MsgResult::No},
      {platform::MsgButtons::YesNoCancel, 3, platform::MsgResult::Cancel},
      {platform::MsgButtons::YesNoCancel, 0, platform::MsgResult::Yes},
  };
  // Positions count from 1 within the set: in YesNoCancel 2 is No and 3 is Cancel. A position
  // outside the set gives the first button's result, as OK with 3 and YesNoCancel with 0 show.
  for (const auto& c : cases) EXPECT_EQ(platform::MsgButtonResult(c.b, c.n), c.r);
}

TEST(MsgBox, HeadlessRecordsAndAnswersFromTheScript) {
  platform::HeadlessMsgBox box;
  // The single scripted answer is used by the first Show only.
  box.Script = {platform::MsgResult::No};
  int during = 0;
  // Runs once per Show; three calls give 3.
  box.DuringShow = [&] { ++during; };
  platform::MsgBox& m = box;
  EXPECT_EQ(m.Show("Spara?", "Quendal32", platform::MsgButtons::YesNoCancel, platform::MsgIcon::Question, 1),
            platform::MsgResult::No);
  // Script used up: the default button answers.
  EXPECT_EQ(m.Show("Avsluta?", "Quendal32", platform::MsgButtons::YesNoCancel, platform::MsgIcon::Question, 3),
            platform::MsgResult::Cancel);
  // No default button is passed, so the one-button set answers OK.
  EXPECT_EQ(m.Show("Klart", "Info", platform::MsgButtons::OK, platform::MsgIcon::Information),
            platform::MsgResult::OK);
  ASSERT_EQ(box.Calls.size(), 3u);
  EXPECT_EQ(box.Calls[0].Text, "Spara?");
  EXPECT_EQ(box.Calls[1].DefaultButton, 3);
  EXPECT_EQ(box.Calls[2].Icon, platform::MsgIcon::Information);
  EXPECT_EQ(box.Calls[2].Buttons, platform::MsgButtons::OK);
  EXPECT_EQ(during, 3);
  // Closing a YesNoCancel box counts as Cancel unless the call says otherwise.
  EXPECT_EQ(box.Calls[0].Closed, platform::MsgResult::Cancel);
  EXPECT_EQ(box.Calls[2].Closed, platform::MsgResult::OK);
  // ShowClosedAs sets the closed result itself: this OKCancel box closed counts as OK, not Cancel.
  m.ShowClosedAs("?", "Fel", platform::MsgButtons::OKCancel, platform::MsgIcon::Critical, 1,
                 platform::MsgResult::OK);
  EXPECT_EQ(box.Calls[3].Closed, platform::MsgResult::OK);
  // A set without Cancel counts closing as No.
  EXPECT_EQ(platform::MsgClosedResult(platform::MsgButtons::YesNo), platform::MsgResult::No);
}
