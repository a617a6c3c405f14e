#include "platform/msgbox.h"

#include <gtest/gtest.h>

TEST(MsgBox, ButtonResults) {
  struct C {
    MsgButtons b;
    int n;
    MsgResult r;
  } cases[] = {
      {MsgButtons::OK, 1, MsgResult::OK},           {MsgButtons::OK, 3, MsgResult::OK},
      {MsgButtons::OKCancel, 1, MsgResult::OK},     {MsgButtons::OKCancel, 2, MsgResult::Cancel},
      {MsgButtons::YesNo, 1, MsgResult::Yes},       {MsgButtons::YesNo, 2, MsgResult::No},
      {MsgButtons::YesNoCancel, 2, MsgResult::No},  {MsgButtons::YesNoCancel, 3, MsgResult::Cancel},
      {MsgButtons::YesNoCancel, 0, MsgResult::Yes},
  };
  for (const auto& c : cases) EXPECT_EQ(MsgButtonResult(c.b, c.n), c.r);
}

TEST(MsgBox, HeadlessRecordsAndAnswersFromTheScript) {
  HeadlessMsgBox box;
  box.Script = {MsgResult::No};
  int during = 0;
  box.DuringShow = [&] { ++during; };
  MsgBox& m = box;
  EXPECT_EQ(m.Show("Spara?", "Quendal32", MsgButtons::YesNoCancel, MsgIcon::Question, 1), MsgResult::No);
  // Script used up: the default button answers.
  EXPECT_EQ(m.Show("Avsluta?", "Quendal32", MsgButtons::YesNoCancel, MsgIcon::Question, 3), MsgResult::Cancel);
  EXPECT_EQ(m.Show("Klart", "Info", MsgButtons::OK, MsgIcon::Information), MsgResult::OK);
  ASSERT_EQ(box.Calls.size(), 3u);
  EXPECT_EQ(box.Calls[0].Text, "Spara?");
  EXPECT_EQ(box.Calls[1].DefaultButton, 3);
  EXPECT_EQ(box.Calls[2].Icon, MsgIcon::Information);
  EXPECT_EQ(box.Calls[2].Buttons, MsgButtons::OK);
  EXPECT_EQ(during, 3);
  EXPECT_EQ(box.Calls[0].Closed, MsgResult::Cancel);
  EXPECT_EQ(box.Calls[2].Closed, MsgResult::OK);
  m.ShowClosedAs("?", "Fel", MsgButtons::OKCancel, MsgIcon::Critical, 1, MsgResult::OK);
  EXPECT_EQ(box.Calls[3].Closed, MsgResult::OK);
  EXPECT_EQ(MsgClosedResult(MsgButtons::YesNo), MsgResult::No);
}
