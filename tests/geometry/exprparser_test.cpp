/*
 * Checks the expression parser's values and error numbers against a table of inputs. Each row uses
 * a fresh parser with a headless message box. A success must show no message. A failure must
 * return 0 and show exactly one exclamation message with a fixed text and title. Other tests cover
 * how blank text is rewritten, the error descriptions and the call chain kept as their source,
 * out-of-range numbers, the error number values, the error position, the nesting cap, and adding
 * and removing constants, whose errors are thrown.
 */
#include "geometry/exprparser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/msgbox.h"

namespace geometry {
namespace {

struct Row {
  const char* name;
  const char* text;
  // For error rows the returned value is checked against 0, not against this field.
  double value;   // expected result (0 for errors)
  int32_t error;  // expected error number, 0 for success
};

class ExprParserTable : public ::testing::TestWithParam<Row> {};

TEST_P(ExprParserTable, EvaluatesOrFailsByNumber) {
  const Row& r = GetParam();
  platform::HeadlessMsgBox msg;
  clsExpressionParser p(&msg);
  // Copied because ParseExpression takes the text by mutable reference and may rewrite it.
  std::string s = r.text;
  double v = p.ParseExpression(s);
  EXPECT_EQ(p.LastError().Number, r.error) << r.text << ": " << p.LastError().Description;
  if (r.error == 0) {
    EXPECT_DOUBLE_EQ(v, r.value) << r.text;
    EXPECT_EQ(static_cast<int>(msg.Calls.size()), 0);
  } else {
    EXPECT_EQ(v, 0.0);
    ASSERT_EQ(static_cast<int>(msg.Calls.size()), 1);
    EXPECT_EQ(msg.Calls.back().Text, "Felaktigt värde, försök igen.");
    EXPECT_EQ(msg.Calls.back().Title, "Fel");
    EXPECT_EQ(msg.Calls.back().Icon, platform::MsgIcon::Exclamation);
  }
}

// PI must parse to this 15-digit value within EXPECT_DOUBLE_EQ's few-ULP margin, not to the full
// double pi.
constexpr double kPi = 3.14159265358979;
// Degrees to radians: SIN(30) equals sin(30 * kDeg), so the trig functions take degrees.
constexpr double kDeg = 0.017453292519943278;

const Row kRows[] = {
    {"Empty", "", 0, 0},
    {"SpacesOnly", "   ", 0, 0},
    {"TabsOnly", "\t\t", 0, kErrSyntax},
    {"Integer", "42", 42, 0},
    {"DecimalPoint", "1.5", 1.5, 0},
    {"DecimalComma", "1,5", 1.5, 0},
    {"TwoCommas", "1,5,2", 0, kErrSyntax},
    {"TwoPoints", "1.5.2", 0, kErrSyntax},
    {"TrailingPoint", "1.", 1, 0},
    {"LeadingPoint", ".5", 0, kErrSyntax},
    {"BlankInsideNumber", "1 000", 0, kErrSyntax},
    {"BlanksEverywhere", "  2 * ( 3 + 4 )  ", 14, 0},
    {"TabsBetweenTokens", "2\t*\t3", 6, 0},
    {"MissingCloseParen", " 2 * ( 3 + 4 ", 0, kErrParenExpected},
    {"StrayCloseParen", "2 * (3 + 4))", 0, kErrSyntax},
    {"NumberThenParen", "2(3)", 0, kErrSyntax},
    {"LeftToRightMinus", "10-4-3", 3, 0},
    {"LeftToRightDivide", "8/4/2", 1, 0},
    {"Precedence", "2+3*4", 14, 0},
    {"UnaryMinus", "-3", -3, 0},
    {"UnaryPlus", "+3", 3, 0},
    {"TimesMinus", "2*-3", -6, 0},
    {"MinusMinus", "2--3", 5, 0},
    {"DoubleSign", "--3", 0, kErrSyntax},
    {"PlusMinus", "2+-+3", 0, kErrSyntax},
    {"SignedParen", "-(2+3)", -5, 0},
    {"TrailingOperator", "2+", 0, kErrSyntax},
    {"Letters", "2x", 0, kErrSyntax},
    {"PiUpper", "PI", kPi, 0},
    {"PiMixed", "pI", kPi, 0},
    {"PiTimesTwo", "2*pi", 2 * kPi, 0},
    {"PiAsFunction", "PI(2)", 0, kErrNoFunction},
    {"SinWithoutParen", "sin", 0, kErrNoConstant},
    {"UnknownName", "foo_1", 0, kErrNoConstant},
    {"Sin30", "SIN(30)", std::sin(30 * kDeg), 0},
    {"SinBlankBeforeParen", "sin (30)", std::sin(30 * kDeg), 0},
    {"Cos60", "cos(60)", std::cos(60 * kDeg), 0},
    {"Abs", "ABS(-2.5)", 2.5, 0},
    {"FunctionMissingParen", "abs(2", 0, kErrParenExpected},
    {"DivideByZero", "5/0", 0, kErrDivisionByZero},
    {"DivideByZeroExpr", "5/(2-2)", 0, kErrDivisionByZero},
    {"ZeroTimesFiveByZero", "0*5/0", 0, kErrDivisionByZero},
    {"ZeroDividend", "0/5", 0, 0},
    {"Overflow", "1E300*1E300", 0, kErrOverflow},
    {"NonAscii", "5°", 0, kErrSyntax},
    // Exponent form, as the value dialog shows very large and small numbers.
    {"Exponent", "1.5E-07", 1.5e-7, 0},
    {"ExponentComma", "1,5E+20", 1.5e20, 0},
    {"ExponentLower", "2e3", 2000, 0},
    {"NegExponent", "-1E-20", -1e-20, 0},
    {"LetterAfterNumber", "2E", 0, kErrSyntax},
    {"Underflow", "1E-400", 0, 0},
};

// Each case is named after its row.
INSTANTIATE_TEST_SUITE_P(Cases, ExprParserTable, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExprParser, EmptyTextBecomesZero) {
  clsExpressionParser p;
  std::string s = "  ";
  EXPECT_EQ(p.ParseExpression(s), 0.0);
  // Blank text is rewritten in place to "0".
  EXPECT_EQ(s, "0");
  std::string t = "\t";
  p.ParseExpression(t);
  EXPECT_EQ(t, "\t");  // tabs are not trimmed: a syntax error, text kept
}

TEST(ExprParser, ErrorDescriptionsNameWhatWasTyped) {
  clsExpressionParser p;
  std::string s = "2+Sinus";
  p.ParseExpression(s);
  EXPECT_EQ(p.LastError().Description, "Constant name Sinus does not exist");
  // The source lists the call chain innermost first, joined by "->". A stray ")" is caught in
  // ParseExpression itself.
  EXPECT_EQ(p.LastError().Source, "ParseAtom->ParseValue->ParseTerm->ParseNumExp->ParseExpression");
  s = "pi(1)";
  p.ParseExpression(s);
  EXPECT_EQ(p.LastError().Description, "Function pi Does not exist");
  EXPECT_EQ(p.LastError().Source,
            "CallBuiltinFunction->ParseAtom->ParseValue->ParseTerm->ParseNumExp->ParseExpression");
  s = "1)";
  p.ParseExpression(s);
  EXPECT_EQ(p.LastError().Source, "ParseExpression");
}

TEST(ExprParser, NumberOutOfRange) {
  clsExpressionParser p;
  // 400 nines overflow; a fraction with 400 leading zeros becomes 0 without failing.
  std::string s(400, '9');
  EXPECT_EQ(p.ParseExpression(s), 0.0);
  EXPECT_EQ(p.LastError().Number, kErrOverflow);
  s = "0." + std::string(400, '0') + "1";
  EXPECT_EQ(p.ParseExpression(s), 0.0);
  EXPECT_FALSE(p.LastFailed());
}

TEST(ExprParser, ErrorNumbersAreTheClassRange) {
  EXPECT_EQ(static_cast<uint32_t>(kErrSyntax), 0x80040201u);
  EXPECT_EQ(static_cast<uint32_t>(kErrNoConstant), 0x80040208u);
}

TEST(ExprParser, LastErrorPositionAndReset) {
  clsExpressionParser p;
  EXPECT_EQ(p.LastErrorPosition(), 0);
  std::string s = "1+2";
  p.ParseExpression(s);
  // For "1+2" the position ends one past the text (4). For "1+*" it is 3, the 1-based place of the
  // '*'.
  EXPECT_EQ(p.LastErrorPosition(), 4);
  s = "1+*";
  p.ParseExpression(s);
  EXPECT_EQ(p.LastErrorPosition(), 3);
  EXPECT_TRUE(p.LastFailed());
  s = "7";
  // A successful parse clears the failed state.
  EXPECT_EQ(p.ParseExpression(s), 7.0);
  EXPECT_FALSE(p.LastFailed());
}

// Deep nesting must end in the message, not a stack overflow.
TEST(ExprParser, NestingDepthIsCapped) {
  platform::HeadlessMsgBox msg;
  clsExpressionParser p(&msg);
  // kMaxExprNesting levels still parse. Both 200000 parentheses and 100000 unclosed abs( stop with
  // kErrTooDeep, each showing one message.
  std::string ok = std::string(kMaxExprNesting, '(') + "1" + std::string(kMaxExprNesting, ')');
  EXPECT_EQ(p.ParseExpression(ok), 1.0);
  std::string deep = std::string(200000, '(') + "1" + std::string(200000, ')');
  EXPECT_EQ(p.ParseExpression(deep), 0.0);
  EXPECT_EQ(p.LastError().Number, kErrTooDeep);
  std::string fn;
  for (int i = 0; i < 100000; ++i) fn += "abs(";
  EXPECT_EQ(p.ParseExpression(fn), 0.0);
  EXPECT_EQ(p.LastError().Number, kErrTooDeep);
  EXPECT_EQ(static_cast<int>(msg.Calls.size()), 2);
}

TEST(ExprParser, Constants) {
  clsExpressionParser p;
  // Names are trimmed and matched without regard to case.
  p.AddConstant("  k ", 2.5);
  std::string s = "K*2";
  EXPECT_EQ(p.ParseExpression(s), 5.0);
  s = "k";
  EXPECT_EQ(p.ParseExpression(s), 2.5);

  // Returns the ExprError thrown, or a default one when nothing is thrown.
  auto number = [&](auto&& f) {
    try {
      f();
    } catch (const ExprError& e) {
      return e;
    }
    return ExprError{};
  };
  EXPECT_EQ(number([&] { p.AddConstant("sin", 1); }).Number, kErrReservedWord);
  ExprError e = number([&] { p.AddConstant("1a", 1); });
  EXPECT_EQ(e.Number, kErrConstantName);
  EXPECT_EQ(e.Description, "Constant name must begin with a letter");
  EXPECT_EQ(number([&] { p.AddConstant("  ", 1); }).Description, "Constant name cannot be null");
  EXPECT_EQ(number([&] { p.AddConstant("a-b", 1); }).Description, "Invalid constant name");
  // PI is built in, so adding it fails like adding an existing constant.
  EXPECT_EQ(number([&] { p.AddConstant("PI", 1); }).Number, kErrConstantExists);
  EXPECT_EQ(number([&] { p.AddConstant("k", 1); }).Number, kErrConstantExists);

  p.RemoveConstant("K");
  s = "k";
  p.ParseExpression(s);
  EXPECT_EQ(p.LastError().Number, kErrNoConstant);
  e = number([&] { p.RemoveConstant(" k"); });
  EXPECT_EQ(e.Number, kErrNoConstant);
  // The description gives the trimmed name in upper case.
  EXPECT_EQ(e.Description, "Constant name K does not exist");
  // Errors from RemoveConstant and AddConstant report the same source.
  EXPECT_EQ(e.Source, number([&] { p.AddConstant("", 0); }).Source);
}

}  // namespace
}  // namespace geometry
