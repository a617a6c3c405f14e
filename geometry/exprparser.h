#pragma once
// Expression evaluator for typed values: decimal numbers ("." or "," as the
// decimal mark), + - * /, parentheses, one sign per operand, named constants
// (PI built in) and the functions SIN, COS (degrees) and ABS.
//
// Grammar (blanks = space or tab, allowed between any two tokens):
//   expression := term { ("+" | "-") term }
//   term       := value { ("*" | "/") value }
//   value      := [ "+" | "-" ] ( "(" expression ")" | atom )
//   atom       := number | name [ "(" expression ")" ]
//   number     := digit { digit | "." } [ ("E" | "e") [ "+" | "-" ] digit { digit } ]
//   name       := letter { letter | digit | "_" }
// The exponent part lets the evaluator read back the exponent form in which
// the value dialog shows very large and very small numbers.

#include <cstdint>
#include <map>
#include <string>

#include "services/calltrace.h"

namespace platform {
struct MsgBox;
}  // namespace platform

namespace geometry {

// One raised evaluator error: its number, description and the chain of parse
// routines it passed through ("ParseAtom->ParseValue->...").
struct ExprError {
  int32_t Number = 0;
  std::string Description;
  std::string Source;
};

// The evaluator's error numbers: 0x80040000 plus a code.
constexpr int32_t ExprErrorNumber(int code) {
  return static_cast<int32_t>(0x80040000u + static_cast<uint32_t>(code));
}
inline constexpr int32_t kErrSyntax = ExprErrorNumber(513);
inline constexpr int32_t kErrDivisionByZero = ExprErrorNumber(514);
inline constexpr int32_t kErrParenExpected = ExprErrorNumber(515);
inline constexpr int32_t kErrConstantName = ExprErrorNumber(516);
inline constexpr int32_t kErrNoFunction = ExprErrorNumber(517);
inline constexpr int32_t kErrReservedWord = ExprErrorNumber(518);
inline constexpr int32_t kErrConstantExists = ExprErrorNumber(519);
inline constexpr int32_t kErrNoConstant = ExprErrorNumber(520);
// Parentheses and function calls nested deeper than kMaxExprNesting.
inline constexpr int32_t kErrTooDeep = ExprErrorNumber(521);
// A result or a number outside the range of a double.
inline constexpr int32_t kErrOverflow = ErrOverflow;

inline constexpr int kMaxExprNesting = 100;

inline constexpr const char* kExprBadValueMessage = "Felaktigt värde, försök igen.";

class clsExpressionParser {
 public:
  // msg shows the message of a failed evaluation; it may be null (no
  // message is shown, the result is still 0).
  explicit clsExpressionParser(platform::MsgBox* msg = nullptr);
  void SetMessageBox(platform::MsgBox* msg) { Msg = msg; }

  // Evaluates Expression. A text that is empty after trimming spaces
  // evaluates to 0 and is set to "0". Every failure shows
  // "Felaktigt värde, försök igen." and gives 0; it never throws.
  double ParseExpression(std::string& Expression);

  // Adds a named constant; throws ExprError 516, 518 or 519.
  void AddConstant(const std::string& Name, double value);
  // Removes a named constant; throws ExprError 520.
  void RemoveConstant(const std::string& Name);

  // 1-based place where the last evaluation stopped (one past the end
  // after success, the failing place after an error, 0 before any).
  long LastErrorPosition() const { return Position; }

  // The error that ended the last evaluation; Number 0 when it succeeded.
  const ExprError& LastError() const { return LastErr; }
  bool LastFailed() const { return LastErr.Number != 0; }

 private:
  double ParseNumExp();
  double ParseTerm();
  double ParseValue();
  double ParseAtom();
  double CallBuiltinFunction(const std::string& name, double arg);

  int GetOperator();
  void SkipOperator();
  bool ConstantExists(const std::string& name) const;
  static bool IsBuiltinFunction(const std::string& name);
  void SkipWhitespace();
  static bool IsLetter(char c);
  static bool IsIdentChar(char c);
  static std::string GetDefaultErrSource();
  void AddErrSource(ExprError& e, const char* name) const;

  [[noreturn]] void Raise(int32_t number, std::string description) const;
  double Checked(double v) const;
  bool AtEnd() const { return Position > static_cast<long>(ExprText.size()); }
  char Current() const { return ExprText[static_cast<size_t>(Position - 1)]; }

  platform::MsgBox* Msg;
  std::string Operators[7];  // 1..6: + - * / ( )
  std::string ExprText;
  long Position = 0;
  long OperatorLength = 0;
  std::map<std::string, double> Constants;  // keys upper-cased
  std::string DefaultErrSource;
  int Depth = 0;
  ExprError LastErr;
};

}  // namespace geometry
