/*
 * Tests the expression evaluator through Evaluate, which returns an EvalResult carrying Ok, Value
 * and an Error text. Value cases run against a fixed set of variables and are compared within
 * 1e-12. Error cases pass if a fragment appears anywhere in the Error text. Further tests check
 * the caps on nesting depth and length, that variable names are matched without regard to case,
 * and that RND gives the same sequence in each new evaluator.
 */
#include "engine/evaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace engine {
namespace {

struct ValueCase {
  const char* text;
  double expected;
};

class EvaluatorValues : public ::testing::TestWithParam<ValueCase> {};

// Each case gets a fresh evaluator with X 12.5, aI -3 and M1 4. For example "ai+m1" gives -3 + 4 =
// 1 even though both names were set in another case.
TEST_P(EvaluatorValues, Computes) {
  Evaluator ev;
  SetEvalVariable(ev, "X", 12.5);
  SetEvalVariable(ev, "aI", -3);
  SetEvalVariable(ev, "M1", 4);
  const ValueCase& c = GetParam();
  EvalResult r = Evaluate(ev, c.text);
  ASSERT_TRUE(r.Ok) << c.text << ": " << r.Error;
  EXPECT_NEAR(r.Value, c.expected, 1e-12) << c.text;
}

// "2^3^2" is 2^9 = 512, so ^ groups to the right, and "-2^2" is -(2^2) = -4, so ^ binds tighter
// than unary minus. A negative base with a whole-number exponent is allowed ("(-8)^3" is -512),
// and PH of pi gives -pi.
INSTANTIATE_TEST_SUITE_P(
    Table, EvaluatorValues,
    ::testing::Values(
        // precedence and associativity
        ValueCase{"1+2*3", 7}, ValueCase{"(1+2)*3", 9}, ValueCase{"10-4-3", 3}, ValueCase{"100/10/5", 2},
        ValueCase{"2^3^2", 512}, ValueCase{"-2^2", -4}, ValueCase{"2*-3", -6}, ValueCase{"2--3", 5},
        ValueCase{"--3", 3}, ValueCase{"+4", 4}, ValueCase{"2^-1", 0.5}, ValueCase{"(-2)^2", 4},
        ValueCase{"(-8)^3", -512},
        // numbers
        ValueCase{"0.5", 0.5}, ValueCase{".5", 0.5}, ValueCase{"5.", 5}, ValueCase{"1E3", 1000},
        ValueCase{"2.5e-1", 0.25}, ValueCase{"1e+2", 100},
        // variables without regard to case
        ValueCase{"X*2", 25}, ValueCase{"x*2", 25}, ValueCase{"AI", -3}, ValueCase{"ai+m1", 1},
        // functions, radians
        ValueCase{"SIN(0)", 0}, ValueCase{"cos(0)", 1}, ValueCase{"TAN(0)", 0}, ValueCase{"SINH(0)", 0},
        ValueCase{"COSH(0)", 1}, ValueCase{"ARCTAN(1)*4", 3.14159265358979323846}, ValueCase{"EXP(0)", 1},
        ValueCase{"LN(EXP(2))", 2}, ValueCase{"SQRT(16)", 4}, ValueCase{"ABS(-2.5)", 2.5},
        ValueCase{"HEAV(-0.1)", 0}, ValueCase{"HEAV(0)", 1}, ValueCase{"SIGN(-7)", -1}, ValueCase{"SIGN(0)", 0},
        ValueCase{"SIGN(3)", 1}, ValueCase{"ZERO(0)", 1}, ValueCase{"ZERO(2)", 0}, ValueCase{"PH(0.5)", 0.5},
        ValueCase{"PH(ARCTAN(1)*4)", -3.14159265358979323846}, ValueCase{"MAX(X,M1)", 12.5},
        ValueCase{"MIN(X,M1)", 4}, ValueCase{"MAX(-1,-2)", -1}, ValueCase{"MAX(1+2,(3*4))/2", 6},
        ValueCase{"RND(0)", 0}));

struct ErrorCase {
  const char* text;
  const char* errorPart;
};

class EvaluatorErrors : public ::testing::TestWithParam<ErrorCase> {};

// Only X (value 1) is set, so "Q+1" fails as an unknown name and "1/(X-1)" divides by zero at run
// time, not in the text.
TEST_P(EvaluatorErrors, Rejects) {
  Evaluator ev;
  SetEvalVariable(ev, "X", 1);
  const ErrorCase& c = GetParam();
  EvalResult r = Evaluate(ev, c.text);
  EXPECT_FALSE(r.Ok) << c.text << " gave " << r.Value;
  EXPECT_NE(r.Error.find(c.errorPart), std::string::npos) << c.text << ": " << r.Error;
}

// Positions count from 1: "1+" runs out at position 3, one past its last character, and "(1+2"
// lacks ')' at position 5. A blank is refused anywhere, even leading or trailing. "(-8)^0.5" is
// refused where "(-8)^3" above is accepted.
INSTANTIATE_TEST_SUITE_P(
    Table, EvaluatorErrors,
    ::testing::Values(
        ErrorCase{"", "tomt uttryck"}, ErrorCase{"1+", "uttrycket tar slut för tidigt på position 3"},
        ErrorCase{"X *2", "blanksteg inne i uttrycket"}, ErrorCase{" X", "blanksteg"},
        ErrorCase{"X\t", "blanksteg"}, ErrorCase{"(1+2", "')' saknas på position 5"},
        ErrorCase{"1+2)", "')' utan '(' före"}, ErrorCase{"Q+1", "okänt namn Q"},
        ErrorCase{"FOO(1)", "okänd funktion FOO på position 1"},
        ErrorCase{"MAX(1)", "funktionen MAX tar 2 argument"}, ErrorCase{"SIN(1,2)", "tar 1 argument"},
        ErrorCase{"1/0", "division med noll"}, ErrorCase{"1/(X-1)", "division med noll"},
        ErrorCase{"0^-1", "division med noll"}, ErrorCase{"LN(0)", "LN av ett tal som inte är större än 0"},
        ErrorCase{"SQRT(-1)", "SQRT av ett negativt tal"}, ErrorCase{"EXP(1000)", "för stort tal"},
        ErrorCase{"10^400", "för stort tal"}, ErrorCase{"1e999", "talet ligger utanför det tillåtna området"},
        ErrorCase{"(-8)^0.5", "inte är ett heltal"}, ErrorCase{"2X", "oväntat tecken"},
        ErrorCase{"1..2", "oväntat"}, ErrorCase{".", "syntaxfel"}, ErrorCase{"[1]", "oväntat tecken '['"}));

// kMaxEvalDepth - 2 parentheses still evaluate, while kMaxEvalDepth + 1 fail with the depth
// message. A run of 3000 unary minus signs is refused with the same message, so signs count as
// nesting too. The 100000-deep text must come back as a failed result.
TEST(Evaluator, NestingDepthIsCapped) {
  Evaluator ev;
  std::string ok = std::string(kMaxEvalDepth - 2, '(') + "1" + std::string(kMaxEvalDepth - 2, ')');
  EXPECT_TRUE(Evaluate(ev, ok).Ok);
  std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
  EvalResult r = Evaluate(ev, deep);
  EXPECT_FALSE(r.Ok);
  std::string signs = std::string(3000, '-') + "1";
  r = Evaluate(ev, signs);
  EXPECT_FALSE(r.Ok);
  EXPECT_NE(r.Error.find("nästlat djupare än 64 nivåer"), std::string::npos) << r.Error;
  std::string paren = std::string(kMaxEvalDepth + 1, '(') + "1" + std::string(kMaxEvalDepth + 1, ')');
  r = Evaluate(ev, paren);
  EXPECT_FALSE(r.Ok);
  EXPECT_NE(r.Error.find("nästlat djupare än 64 nivåer"), std::string::npos) << r.Error;
}

// The loop grows "1+1+..." by two characters at a time until the text is longer than
// kMaxEvalLength, so the text sits one or two characters past the cap.
TEST(Evaluator, LengthIsCapped) {
  Evaluator ev;
  std::string s = "1";
  while (s.size() <= std::size_t(kMaxEvalLength)) s += "+1";
  EvalResult r = Evaluate(ev, s);
  EXPECT_FALSE(r.Ok);
  EXPECT_NE(r.Error.find("längre än 4096 tecken"), std::string::npos) << r.Error;
}

// Because names are matched without regard to case, the second call replaces the first entry
// instead of adding one. Vars keeps a single entry, and it reads as 2.
TEST(Evaluator, SettingAVariableInAnotherCaseReplacesIt) {
  Evaluator ev;
  SetEvalVariable(ev, "Ai", 1);
  SetEvalVariable(ev, "AI", 2);
  EXPECT_EQ(ev.Vars.size(), 1u);
  EXPECT_EQ(Evaluate(ev, "ai").Value, 2);
}

// Two separate evaluators give identical RND values call after call, so each instance starts the
// same sequence. Every value lies in [0, 10).
TEST(Evaluator, RndStaysInRangeAndRepeatsPerInstance) {
  Evaluator a, b;
  for (int i = 0; i < 100; ++i) {
    double va = Evaluate(a, "RND(10)").Value;
    EXPECT_GE(va, 0);
    EXPECT_LT(va, 10);
    EXPECT_EQ(va, Evaluate(b, "RND(10)").Value);
  }
}

}  // namespace
}  // namespace engine
