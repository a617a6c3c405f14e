/*
 * Tests ValueInput and its Input* handlers with no windows at all. FakeDialog's ShowModal copies
 * the form into Seen and then runs a User lambda, which acts as the user on the shared
 * ValueInputState: it writes row texts and calls InputOk, InputCancel, InputDirection or
 * InputOutsideClick. FakeHost supplies the input mode, the stored values and the axes, and records
 * what reaches the command engine: CheckInput calls, resets, trace names and error numbers. Each
 * test picks a layout through Host.Mode, runs ValueInput, then checks the opened form, the stored
 * InputValues and those records; Msg counts the invalid-value messages.
 */
#include "geometry/valueinput.h"

#include <gtest/gtest.h>

#include <functional>

#include "geometry/valueinput_fake.h"
#include "platform/msgbox.h"

namespace geometry {
namespace {

using test::Call;
using test::FakeDialog;
using test::FakeHost;

// Holds one state, host and dialog for the whole test, so a test that runs several times sees
// field texts carried over between runs.
struct ValueInputFixture : ::testing::Test {
  platform::HeadlessMsgBox Msg;
  ValueInputState St{&Msg};
  FakeHost Host;
  FakeDialog Dlg;
  void SetUp() override {
    // Linked both ways: ValueInput shows the form through St.Dialog, and the dialog's ShowModal
    // reads St->Form through St.
    Dlg.St = &St;
    St.Dialog = &Dlg;
  }
  // Takes copies so that tests can pass literals. Tests that read the texts back call ValueInput
  // directly.
  bool Run(std::string e1 = "", std::string e2 = "", std::string e3 = "") {
    return ValueInput(St, Host, e1, e2, e3, 0);
  }
  // Writes straight into the form row as typing would; nothing is evaluated until InputOk, a lost
  // focus or "=".
  void Type(int row, std::string text) { St.Form.Row[row].Text = std::move(text); }
};

// A digit as first entry opens the coordinate layout. X shows "7" with the caret past its end
// (SelStart 999, SelLength 0), Y shows the stored 20.5, and row 3 is hidden. Cancelling resets the
// command and leaves one trace entry.
TEST_F(ValueInputFixture, DigitOpensCoordinatesWithCaretAfterIt) {
  Host.Values.X = 10;
  Host.Values.Y = 20.5;
  Dlg.User = [](ValueInputState& s) { InputCancel(s); };
  EXPECT_FALSE(Run("7"));
  const ValueInputForm& f = Dlg.Seen;
  EXPECT_EQ(f.Row[1].Label, "X = ");
  EXPECT_EQ(f.Row[1].Text, "7");
  EXPECT_EQ(f.Row[2].Label, "Y = ");
  EXPECT_EQ(f.Row[2].Text, "20.5");
  EXPECT_FALSE(f.Row[3].FieldVisible);
  EXPECT_EQ(f.Row[3].Label, "");
  EXPECT_EQ(f.SelStart, 999);
  EXPECT_EQ(f.SelLength, 0);
  EXPECT_TRUE(f.OkVisible);
  EXPECT_FALSE(f.DirectionVisible);
  EXPECT_TRUE(f.Validate);
  EXPECT_EQ(Host.Resets, 1);  // cancel ends the command
  EXPECT_EQ(Host.Trace, std::vector<std::string>{"ValueInput()"});
}

// An empty first entry shows the stored D whole and selected (start 0, length 999). "3*4" is
// evaluated to 12, stored in D, passed as V1, marked as typed, and written back into the field as
// "12".
TEST_F(ValueInputFixture, EmptyEntryShowsStoredValueSelected) {
  Host.Mode = 9;
  Host.Values.D = 12.25;
  Dlg.User = [&](ValueInputState& s) {
    Type(1, "3*4");
    EXPECT_TRUE(InputOk(s));
  };
  EXPECT_TRUE(Run());
  EXPECT_EQ(Dlg.Seen.Row[1].Label, "Avstånd = ");
  EXPECT_EQ(Dlg.Seen.Row[1].Text, "12.25");
  EXPECT_EQ(Dlg.Seen.SelStart, 0);
  EXPECT_EQ(Dlg.Seen.SelLength, 999);
  EXPECT_EQ(Host.Values.D, 12.0);
  ASSERT_EQ(Host.Calls.size(), 1u);
  EXPECT_EQ(Host.Calls[0].V1, 12.0);
  EXPECT_TRUE(Host.Typed);
  EXPECT_EQ(St.Form.Row[1].Text, "12");
}

// Every numeric mode: which fields are read, what is stored, what reaches
// the command engine.
struct AcceptRow {
  // Host.Mode for this row of the table.
  int mode;
  const char* t1;
  const char* t2;
  const char* t3;
  // The single CheckInput call the mode is expected to make; Txt stays empty for numeric modes.
  Call expected;
  // Accessors for the InputValues field that each of the three rows writes; nullptr where the mode
  // has no such row.
  std::function<double(const InputValues&)> stored[3];
  // The value each non-null accessor must read back after OK.
  double storedValue[3];
};

// Coordinate modes 1 and 2 pass rows 1–2 as X and Y, with row 3 of mode 2 as V1. All other modes
// pass their rows as V1..V3 with X and Y at 0.
TEST_F(ValueInputFixture, AcceptPathsPerMode) {
  using V = const InputValues&;
  const AcceptRow rows[] = {
      {1,
       "1",
       "2",
       "",
       {1, 2, 0, 0, 0, ""},
       {[](V v) { return v.X; }, [](V v) { return v.Y; }, nullptr},
       {1, 2, 0}},
      {2,
       "1",
       "2",
       "3",
       {1, 2, 3, 0, 0, ""},
       {[](V v) { return v.X; }, [](V v) { return v.Y; }, [](V v) { return v.R; }},
       {1, 2, 3}},
      {5, "4", "", "", {0, 0, 4, 0, 0, ""}, {[](V v) { return v.R; }, nullptr, nullptr}, {4, 0, 0}},
      {6,
       "30",
       "5",
       "",
       {0, 0, 30, 5, 0, ""},
       {[](V v) { return v.V; }, [](V v) { return v.L; }, nullptr},
       {30, 5, 0}},
      {7,
       "2",
       "6",
       "",
       {0, 0, 2, 6, 0, ""},
       {[](V v) { return v.D; }, [](V v) { return v.NR; }, nullptr},
       {2, 6, 0}},
      {8, "45", "", "", {0, 0, 45, 0, 0, ""}, {[](V v) { return v.V; }, nullptr, nullptr}, {45, 0, 0}},
      {9, "7", "", "", {0, 0, 7, 0, 0, ""}, {[](V v) { return v.D; }, nullptr, nullptr}, {7, 0, 0}},
      {10,
       "10",
       "20",
       "3",
       {0, 0, 10, 20, 3, ""},
       {[](V v) { return v.V; }, [](V v) { return v.D; }, [](V v) { return v.NR; }},
       {10, 20, 3}},
      {11,
       "0",
       "15",
       "4",
       {0, 0, 0, 15, 4, ""},
       {[](V v) { return v.SV; }, [](V v) { return v.IV; }, [](V v) { return v.NR; }},
       {0, 15, 4}},
      {14,
       "8",
       "6",
       "90",
       {0, 0, 8, 6, 90, ""},
       {[](V v) { return v.W; }, [](V v) { return v.H; }, [](V v) { return v.V; }},
       {8, 6, 90}},
  };
  for (const AcceptRow& r : rows) {
    SCOPED_TRACE(r.mode);
    // A fresh host per mode, so Calls, Resets and Values start empty; the lambda captures r by
    // reference, which is valid within this iteration.
    Host = FakeHost{};
    Host.Mode = r.mode;
    Dlg.User = [&](ValueInputState& s) {
      Type(1, r.t1);
      Type(2, r.t2);
      Type(3, r.t3);
      EXPECT_TRUE(InputOk(s));
    };
    EXPECT_TRUE(Run());
    ASSERT_EQ(Host.Calls.size(), 1u);
    const Call& c = Host.Calls[0];
    EXPECT_EQ(c.X, r.expected.X);
    EXPECT_EQ(c.Y, r.expected.Y);
    EXPECT_EQ(c.V1, r.expected.V1);
    EXPECT_EQ(c.V2, r.expected.V2);
    EXPECT_EQ(c.V3, r.expected.V3);
    EXPECT_EQ(c.Txt, "");
    // Rows whose mode has no third (or second) field are skipped.
    for (int i = 0; i < 3; ++i)
      if (r.stored[i]) {
        EXPECT_EQ(r.stored[i](Host.Values), r.storedValue[i]) << "row " << i + 1;
      }
    EXPECT_TRUE(Host.Typed);
    // Accepting must not end the command.
    EXPECT_EQ(Host.Resets, 0);
  }
}

// Axis names X and Z with prefix "Ø" for the second axis give "ØZ = " in modes 1 and 2, and "ØHöjd
// = " as row 2 of mode 14. A field is shown exactly where its label is non-empty, and row 1's "="
// button in every mode but text mode 12.
TEST_F(ValueInputFixture, LabelsPerMode) {
  Host.AxesValue = {"X", "Z", 1.0, 2.0, "", "Ø"};
  struct {
    int mode;
    const char* l1;
    const char* l2;
    const char* l3;
  } rows[] = {
      {1, "X = ", "ØZ = ", ""},
      {2, "X = ", "ØZ = ", "R = "},
      {5, "R = ", "", ""},
      {6, "Vinkel = ", "Längd = ", ""},
      {7, "Avstånd = ", "Antal = ", ""},
      {8, "Vinkel = ", "", ""},
      {10, "Vinkel = ", "Avstånd = ", "Antal = "},
      {11, "Startv. = ", "Inkr. = ", "Antal = "},
      {12, "Text = ", "", ""},
      {14, "Bredd = ", "ØHöjd = ", "Vinkel = "},
  };
  Dlg.User = [](ValueInputState& s) { InputCancel(s); };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.mode);
    Host.Mode = r.mode;
    Run();
    EXPECT_EQ(Dlg.Seen.Row[1].Label, r.l1);
    EXPECT_EQ(Dlg.Seen.Row[2].Label, r.l2);
    EXPECT_EQ(Dlg.Seen.Row[3].Label, r.l3);
    EXPECT_EQ(Dlg.Seen.Row[2].FieldVisible, *r.l2 != 0);
    EXPECT_EQ(Dlg.Seen.Row[3].FieldVisible, *r.l3 != 0);
    EXPECT_EQ(Dlg.Seen.Row[1].EqualsVisible, r.mode != 12);
  }
}

TEST_F(ValueInputFixture, LabelsFromTheLanguageFile) {
  // A language text replaces row 1 of mode 6. Row 2 has no entry, so GetText answers "" and the
  // built-in label stays.
  Host.Texts[1080] = "Angle = ";
  Host.Mode = 6;
  Dlg.User = [](ValueInputState& s) { InputCancel(s); };
  Run();
  EXPECT_EQ(Dlg.Seen.Row[1].Label, "Angle = ");
  EXPECT_EQ(Dlg.Seen.Row[2].Label, "Längd = ");
}

// Factors 1 and 2: Y 50 reaches CheckInput as 25, but InputValues.Y keeps 50. With Factor1 4, X 10
// becomes 2.5 while the radius stays 8. Mode 14 divides width and height (2.5, 25) but not the
// angle, and W and H are stored as typed.
TEST_F(ValueInputFixture, AxisFactorDividesCoordinatesOnly) {
  Host.AxesValue = {"X", "Z", 1.0, 2.0, "", "Ø"};
  Host.Mode = 1;
  Dlg.User = [&](ValueInputState& s) {
    Type(1, "10");
    Type(2, "50");
    InputOk(s);
  };
  Run();
  ASSERT_EQ(Host.Calls.size(), 1u);
  EXPECT_EQ(Host.Calls[0].X, 10.0);
  EXPECT_EQ(Host.Calls[0].Y, 25.0);
  EXPECT_EQ(Host.Values.Y, 50.0);  // kept as typed

  Host.Calls.clear();
  Host.AxesValue.Factor1 = 4.0;
  Host.Mode = 2;
  Dlg.User = [&](ValueInputState& s) {
    Type(1, "10");
    Type(2, "50");
    Type(3, "8");
    InputOk(s);
  };
  Run();
  ASSERT_EQ(Host.Calls.size(), 1u);
  EXPECT_EQ(Host.Calls[0].X, 2.5);
  EXPECT_EQ(Host.Calls[0].Y, 25.0);
  EXPECT_EQ(Host.Calls[0].V1, 8.0);  // radius unscaled

  Host.Calls.clear();
  Host.Mode = 14;
  Dlg.User = [&](ValueInputState& s) {
    Type(1, "10");
    Type(2, "50");
    Type(3, "30");
    InputOk(s);
  };
  Run();
  ASSERT_EQ(Host.Calls.size(), 1u);
  EXPECT_EQ(Host.Calls[0].V1, 2.5);
  EXPECT_EQ(Host.Calls[0].V2, 25.0);
  EXPECT_EQ(Host.Calls[0].V3, 30.0);
  EXPECT_EQ(Host.Values.W, 10.0);
  EXPECT_EQ(Host.Values.H, 50.0);
}

// With Factor2 zero no division happens: CheckInput is skipped and error 11 is reported.
// TypedInput stays false, yet Y is stored and Run still returns true. Mode 5 has no coordinates,
// so the zero factor does not stop it.
TEST_F(ValueInputFixture, ZeroAxisFactorReportsInsteadOfDividing) {
  Host.AxesValue.Factor2 = 0.0;
  Host.Mode = 1;
  Dlg.User = [&](ValueInputState& s) {
    Type(1, "1");
    Type(2, "2");
    InputOk(s);
  };
  EXPECT_TRUE(Run());  // the dialog was accepted
  EXPECT_TRUE(Host.Calls.empty());
  EXPECT_EQ(Host.Errors, std::vector<int32_t>{11});
  EXPECT_FALSE(Host.Typed);  // the next click is not taken as typed
  EXPECT_EQ(Host.Values.Y, 2.0);
  // Modes without coordinates do not care.
  Host.Errors.clear();
  Host.Mode = 5;
  Dlg.User = [&](ValueInputState& s) {
    Type(1, "3");
    InputOk(s);
  };
  EXPECT_TRUE(Run());
  EXPECT_EQ(Host.Calls.size(), 1u);
  EXPECT_TRUE(Host.Errors.empty());
}

// An error thrown from CheckInput after acceptance is shown as its error number, and ValueInput
// still returns true.
TEST_F(ValueInputFixture, FailureAfterAcceptReportsAndReturnsTrue) {
  Host.Mode = 8;
  Host.ThrowInCheck = true;
  Dlg.User = [](ValueInputState& s) { InputOk(s); };
  EXPECT_TRUE(Run());
  EXPECT_EQ(Host.Errors, std::vector<int32_t>{ErrSubscript});
}

// InputOk evaluates rows in order and stops at the first bad one. Row 1 becomes "2", row 2 keeps
// "2*(3" with FailedRow 2, row 3 is untouched and the form stays visible. One message, then the
// corrected text gives Y 6.
TEST_F(ValueInputFixture, InvalidFieldKeepsDialogOpen) {
  Host.Mode = 2;
  int okPresses = 0;
  Dlg.User = [&](ValueInputState& s) {
    Type(1, "1+1");
    Type(2, "2*(3");
    Type(3, "5");
    ++okPresses;
    EXPECT_FALSE(InputOk(s));
    EXPECT_TRUE(s.Form.Visible);
    EXPECT_EQ(s.Form.FailedRow, 2);
    EXPECT_EQ(s.Form.Row[1].Text, "2");     // evaluated
    EXPECT_EQ(s.Form.Row[2].Text, "2*(3");  // kept for correction
    EXPECT_EQ(s.Form.Row[3].Text, "5");     // not reached
    Type(2, "2*(3)");
    ++okPresses;
    EXPECT_TRUE(InputOk(s));
  };
  EXPECT_TRUE(Run());
  EXPECT_EQ(okPresses, 2);
  EXPECT_EQ(Msg.Calls.size(), 1u);
  ASSERT_EQ(Host.Calls.size(), 1u);
  EXPECT_EQ(Host.Calls[0].Y, 6.0);
}

// Leaving a bad field shows the message; OK right after it does not show
// it again, but still stays open. A changed text is evaluated anew.
TEST_F(ValueInputFixture, OneMessagePerBadText) {
  // Losing focus on "2+" warns once. OK on the same text fails silently with FailedRow 1, "="
  // warns again, and each changed bad text warns anew, so there are three messages before "2+3"
  // stores 5.
  Host.Mode = 9;
  Dlg.User = [&](ValueInputState& s) {
    Type(1, "2+");
    InputFieldLostFocus(s, 1);
    EXPECT_EQ(Msg.Calls.size(), 1u);
    EXPECT_FALSE(InputOk(s));
    EXPECT_EQ(Msg.Calls.size(), 1u);
    EXPECT_EQ(s.Form.FailedRow, 1);
    EXPECT_FALSE(InputEvaluateField(s, 1));  // "=" asks again
    EXPECT_EQ(Msg.Calls.size(), 2u);
    Type(1, "2+x");
    EXPECT_FALSE(InputOk(s));
    EXPECT_EQ(Msg.Calls.size(), 3u);
    Type(1, "2+3");
    EXPECT_TRUE(InputOk(s));
  };
  EXPECT_TRUE(Run());
  EXPECT_EQ(Host.Values.D, 5.0);
}

TEST_F(ValueInputFixture, ShownValuesReadBackToTheSameNumber) {
  // Covers tiny, huge, negative, 15-digit, non-terminating and negative-zero values, each with
  // both decimal marks.
  const double values[] = {1e-20, -1.5e-7, 1.5e20, 123456789012345.0, 0.1, 1.0 / 3.0, -0.0, 2.5e300};
  for (char mark : {'.', ','}) {
    St.DecimalMark = mark;
    for (double v : values) {
      SCOPED_TRACE(v);
      const std::string shown = FormatInputNumber(v, mark);
      double back = -1;
      ASSERT_TRUE(ReadInputNumber(shown, mark, back)) << shown;
      // Checks that the shown text is stable, not that v comes back exactly: 1/3 is shown with 15
      // significant digits, and that text is what must re-format unchanged.
      EXPECT_EQ(FormatInputNumber(back, mark), shown);
      // Through the evaluator too, as OK and "=" do.
      std::string t = shown;
      const double ev = St.ExprParser.ParseExpression(t);
      EXPECT_FALSE(St.ExprParser.LastFailed()) << shown;
      // The expression parser must read the shown text to the same double as ReadInputNumber,
      // since OK and "=" go through the parser.
      EXPECT_EQ(ev, back) << shown;
    }
  }
  EXPECT_EQ(FormatInputNumber(1e-20, '.'), "1e-20");
  EXPECT_EQ(FormatInputNumber(2.5, ','), "2,5");
  EXPECT_EQ(FormatInputNumber(1.0 / 3.0, '.'), "0.333333333333333");
  EXPECT_EQ(FormatInputNumber(1234567.0, '.'), "1234567");
  EXPECT_TRUE(Msg.Calls.empty());

  // A stored value in exponent form passes OK unchanged.
  Host.Mode = 8;
  // A stored value in exponent form is shown as such, and OK must accept it with ',' as the mark
  // without a message.
  Host.Values.V = 1.5e-7;
  St.DecimalMark = ',';
  Dlg.User = [](ValueInputState& s) { InputOk(s); };
  EXPECT_TRUE(Run());
  EXPECT_EQ(Host.Values.V, 1.5e-7);
  EXPECT_TRUE(Msg.Calls.empty());
}

TEST_F(ValueInputFixture, TypedValuesKeepDoublePrecision) {
  Dlg.User = [&](ValueInputState& s) {
    Type(1, "1234.56789");
    Type(2, "0.1");
    InputOk(s);
  };
  Run();
  ASSERT_EQ(Host.Calls.size(), 1u);
  EXPECT_EQ(Host.Calls[0].X, 1234.56789);
  // The typed value must differ from its single-precision rounding, proving no float conversion on
  // the way.
  EXPECT_NE(Host.Calls[0].X, static_cast<double>(1234.56789f));
  EXPECT_EQ(Host.Calls[0].Y, 0.1);
}

// Mode 12 shows the stored S, turns Validate off and passes the typed text unevaluated both into S
// and as Txt, with no message.
TEST_F(ValueInputFixture, TextModeIsNotEvaluated) {
  Host.Mode = 12;
  Host.Values.S = "old";
  Dlg.User = [&](ValueInputState& s) {
    EXPECT_EQ(s.Form.Row[1].Text, "old");
    EXPECT_FALSE(s.Form.Validate);
    Type(1, "a+b");
    InputOk(s);
  };
  EXPECT_TRUE(Run());
  EXPECT_EQ(Host.Values.S, "a+b");
  ASSERT_EQ(Host.Calls.size(), 1u);
  EXPECT_EQ(Host.Calls[0].Txt, "a+b");
  EXPECT_TRUE(Msg.Calls.empty());
}

TEST_F(ValueInputFixture, DirectionMode) {
  Host.Mode = 13;
  // Preset false to check that direction mode does not turn Validate on.
  St.Form.Validate = false;
  Dlg.User = [](ValueInputState& s) {
    EXPECT_FALSE(s.Form.OkVisible);
    EXPECT_TRUE(s.Form.DirectionVisible);
    EXPECT_FALSE(s.Form.Row[1].FieldVisible);
    // InputDirection sets Parameters to the chosen direction and accepts without calling
    // CheckInput or marking the input as typed.
    EXPECT_TRUE(InputDirection(s, 2));
  };
  EXPECT_TRUE(Run());
  EXPECT_EQ(St.Form.Parameters, 2);
  EXPECT_FALSE(St.Form.Validate);  // left unchanged
  EXPECT_TRUE(Host.Calls.empty());
  EXPECT_FALSE(Host.Typed);

  // Accepted by a click outside: Parameters stays.
  Dlg.User = [](ValueInputState& s) { InputOutsideClick(s, false); };
  EXPECT_TRUE(Run());
  EXPECT_EQ(St.Form.Parameters, 2);

  // Cancel: False without resetting the command.
  Dlg.User = [](ValueInputState& s) { InputOutsideClick(s, true); };
  EXPECT_FALSE(Run());
  EXPECT_EQ(Host.Resets, 0);
}

// Mode 255 labels rows from e1 and e3, and the empty e2 hides row 2. Row 2's earlier "left over"
// comes back unchanged in e2. Row 1 "2*3" returns "6" and row 3 "1,5" returns "1.5", with nothing
// passed to CheckInput.
TEST_F(ValueInputFixture, PluginRequestReturnsFieldTexts) {
  Host.Mode = 255;
  Type(2, "left over");
  Dlg.User = [&](ValueInputState& s) {
    EXPECT_EQ(s.Form.Row[1].Label, "Djup = ");
    EXPECT_FALSE(s.Form.Row[2].FieldVisible);
    EXPECT_EQ(s.Form.Row[3].Label, "Vinkel = ");
    Type(1, "2*3");
    Type(3, "1,5");
    InputOk(s);
  };
  std::string e1 = "Djup", e2, e3 = "Vinkel";
  // Called without the last argument, so its default value is used.
  EXPECT_TRUE(ValueInput(St, Host, e1, e2, e3));
  EXPECT_EQ(e1, "6");
  EXPECT_EQ(e2, "left over");  // the hidden field's old text
  EXPECT_EQ(e3, "1.5");
  EXPECT_TRUE(Host.Calls.empty());
  EXPECT_FALSE(Host.Typed);
}

// Modes 0, 3, 4, 15 and 254 have no layout: the dialog is placed but never shown, and ValueInput
// returns false without ending the command.
TEST_F(ValueInputFixture, ModeWithoutLayoutOnlyPlaces) {
  for (int mode : {0, 3, 4, 15, 254}) {
    Host.Mode = mode;
    EXPECT_FALSE(Run());
  }
  EXPECT_EQ(Dlg.Placed, 5);
  EXPECT_EQ(Dlg.Shown, 0);
  EXPECT_EQ(Host.Resets, 0);
}

// Drives the handlers directly, outside ValueInput. "=" always evaluates; a lost focus evaluates
// only while Validate is on. A bad text "9/0" is kept and raises exactly one message.
TEST_F(ValueInputFixture, EqualsAndLostFocus) {
  St.Form.Row[1].Text = "2+2";
  St.Form.Row[1].FieldVisible = true;
  EXPECT_TRUE(InputEvaluateField(St, 1));
  EXPECT_EQ(St.Form.Row[1].Text, "4");
  St.Form.Validate = false;
  St.Form.Row[1].Text = "3*3";
  InputFieldLostFocus(St, 1);
  EXPECT_EQ(St.Form.Row[1].Text, "3*3");
  St.Form.Validate = true;
  InputFieldLostFocus(St, 1);
  EXPECT_EQ(St.Form.Row[1].Text, "9");
  St.Form.Row[1].Text = "9/0";
  InputFieldLostFocus(St, 1);
  EXPECT_EQ(St.Form.Row[1].Text, "9/0");
  EXPECT_EQ(Msg.Calls.size(), 1u);
}

}  // namespace
}  // namespace geometry
