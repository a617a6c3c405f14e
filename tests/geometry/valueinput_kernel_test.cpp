// The value dialog on a real kernel: command state, reset, call trace and
// error report.
#include <gtest/gtest.h>

#include "geometry/command.h"
#include "geometry/valueinput.h"
#include "geometry/valueinput_fake.h"
#include "support/fake_window.h"
#include "support/kernel_fixture.h"

namespace geometry {
namespace {

struct ValueInputKernel : KernelFixture {
  FakeSurface surface{k};
  test::FakeDialog dlg;
  ValueInputKernel() {
    dlg.St = &k.vi;
    k.vi.Dialog = &dlg;
    k.cmd.Action = 99;  // an id no family handles
    k.cmd.InputMode = 1;
  }
  bool Run() {
    std::string e1, e2, e3;
    return ValueInput(k, e1, e2, e3, 0);
  }
};

TEST_F(ValueInputKernel, AcceptStoresValuesAndMarksTyped) {
  k.vi.InputValues.X = 3;
  dlg.User = [](ValueInputState& s) {
    EXPECT_EQ(s.Form.Row[1].Text, "3");
    s.Form.Row[1].Text = "12.5";
    s.Form.Row[2].Text = "-4";
    InputOk(s);
  };
  EXPECT_TRUE(Run());
  EXPECT_EQ(k.vi.InputValues.X, 12.5);
  EXPECT_EQ(k.vi.InputValues.Y, -4.0);
  EXPECT_TRUE(k.cmd.TypedInput);
  EXPECT_EQ(k.cmd.Action, 99);
  // The command families that the accepted values reach trace after it.
  bool traced = false;
  for (int i = 1; i <= 8; ++i) traced |= ct.CallTrace[i].Name == "ValueInput()";
  EXPECT_TRUE(traced);
}

TEST_F(ValueInputKernel, TypedPointReachesTheDrawingInDoublePrecision) {
  // A typed coordinate is not narrowed to single precision on its way
  // from the dialog to the stored point.
  k.cmd.Action = 49;  // a point at free coordinates
  k.cmd.ActionStep = 1;
  dlg.User = [](ValueInputState& s) {
    s.Form.Row[1].Text = "1234.56789";
    s.Form.Row[2].Text = "-0.1";
    InputOk(s);
  };
  EXPECT_TRUE(Run());
  ASSERT_EQ(k.RitObjCount, 1);
  EXPECT_EQ(k.RitObj[1].X1, 1234.56789);
  EXPECT_EQ(k.RitObj[1].Y1, -0.1);
}

TEST_F(ValueInputKernel, CancelEndsTheCommand) {
  dlg.User = [](ValueInputState& s) { InputCancel(s); };
  EXPECT_FALSE(Run());
  EXPECT_EQ(k.cmd.Action, ActionIdle);
  EXPECT_EQ(k.cmd.InputMode, 0);
}

TEST_F(ValueInputKernel, BadFieldMessageAndZeroFactorReport) {
  k.vi.GetAxes = [] {
    ValueInputAxes a;
    a.Factor1 = 0;
    return a;
  };
  dlg.User = [](ValueInputState& s) {
    s.Form.Row[1].Text = "1/0";
    EXPECT_FALSE(InputOk(s));
    s.Form.Row[1].Text = "1";
    s.Form.Row[2].Text = "2";
    EXPECT_TRUE(InputOk(s));
  };
  EXPECT_TRUE(Run());
  ASSERT_GE(box.Calls.size(), 1u);
  EXPECT_EQ(box.Calls[0].Text, "Felaktigt värde, försök igen.");
  EXPECT_EQ(ReportsShown(), 1);
  EXPECT_NE(ErrorLog().find("Felnummer: 11"), std::string::npos);
  EXPECT_FALSE(k.cmd.TypedInput);
}

}  // namespace
}  // namespace geometry
