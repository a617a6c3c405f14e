#pragma once
// The engine's expression evaluator: computes the right-hand side of a
// template assignment such as X=X*2 or M1=MAX(X,Y)/2.
//
// Language:
//   expr    := term { ('+' | '-') term }              left to right
//   term    := unary { ('*' | '/') unary }            left to right
//   unary   := ('+' | '-') unary | power
//   power   := primary [ '^' unary ]                  right to left: 2^3^2 = 512
//   primary := number | name | name '(' args ')' | '(' expr ')'
//   number  := digits [ '.' digits ] [ ('E'|'e') ['+'|'-'] digits ], or '.' digits
//   name    := letter { letter | digit | '_' }
// So -2^2 is -4 and 2*-3 is -6. Names (variables and functions) are compared
// without regard to case. No blank or other control character may stand
// anywhere in the text.
//
// Functions (angles in radians): TAN SIN COS SINH COSH ARCTAN EXP LN SQRT ABS
// with one argument; HEAV(x) 1 for x >= 0 else 0; SIGN(x) -1, 0 or 1;
// ZERO(x) 1 for x = 0 else 0; PH(x) the angle x brought into [-pi, pi);
// RND(x) a pseudo-random value in [0, x) from the evaluator's own generator
// (the same sequence on every run); MAX(a,b), MIN(a,b).
//
// Failures (no result): an empty text, a syntax error, an unknown name, a
// wrong number of arguments, division by zero, LN of x <= 0, SQRT of x < 0,
// a result that is not finite (overflow), nesting deeper than
// kMaxEvalDepth, a text longer than kMaxEvalLength.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr int kMaxEvalDepth = 64;
inline constexpr int kMaxEvalLength = 4096;

struct EvalVariable {
  std::string Name;  // as first defined; looked up without regard to case
  double Value = 0;
};

// One evaluator instance serves a whole run; it keeps its variables and the
// state of RND.
struct Evaluator {
  std::vector<EvalVariable> Vars;
  std::uint64_t RndState = 0x2545F4914F6CDD1DULL;
};

struct EvalResult {
  bool Ok = false;
  double Value = 0;
  std::string Error;  // one line, in Swedish, when !Ok
};

// Defines the variable or sets it when a variable of that name (any case)
// already exists.
void SetEvalVariable(Evaluator& ev, std::string_view name, double value);

EvalResult Evaluate(Evaluator& ev, std::string_view text);

}  // namespace engine
