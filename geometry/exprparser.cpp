/*
 * Evaluates an arithmetic text by recursive descent. ParseExpression prepares a copy of the text
 * and the 1-based cursor Position, then ParseNumExp handles + and -, ParseTerm handles * and /,
 * ParseValue handles a sign and parentheses, and ParseAtom handles numbers, constants and function
 * calls. All of them share ExprText, Position, Depth and OperatorLength, and SkipOperator must
 * follow the GetOperator call that matched. Failures are thrown as ExprError, and each routine
 * appends its name to Source as the error passes through. ParseExpression catches the error,
 * stores it in LastErr, shows the message box and returns 0.
 */
#include "geometry/exprparser.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/msgbox.h"

namespace geometry {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Leading and trailing spaces removed (spaces only, not tabs).
std::string TrimSpaces(const std::string& s) {
  size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

// Power of ten of the leading significant digit of a scanned number, as far
// as it decides between overflow and underflow of an out-of-range reading.
long DecimalMagnitude(const std::string& num) {
  // Example: "123E5" gives 5 + 3 - 1 = 7 (overflow side), and "0.005" gives 0 - 2 - 1 = -3
  // (underflow side).
  size_t e = num.find_first_of("Ee");
  std::string mant = num.substr(0, e);
  long exp = 0;
  if (e != std::string::npos) {
    const char* p = num.c_str() + e + 1;
    bool neg = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    long v = 0;
    for (; IsDigit(*p); ++p)
      if (v < 100000) v = v * 10 + (*p - '0');
    exp = neg ? -v : v;
  }
  size_t dot = mant.find('.');
  std::string ip = mant.substr(0, dot);
  size_t nz = ip.find_first_not_of('0');
  if (nz != std::string::npos) return exp + static_cast<long>(ip.size() - nz) - 1;
  // An all-zero mantissa is pushed far below zero, so it always counts as underflow.
  if (dot == std::string::npos) return exp - 100000;  // all zeros
  std::string fp = mant.substr(dot + 1);
  size_t fnz = fp.find_first_not_of('0');
  if (fnz == std::string::npos) return exp - 100000;
  return exp - static_cast<long>(fnz) - 1;
}

}  // namespace

clsExpressionParser::clsExpressionParser(platform::MsgBox* msg) : Msg(msg) {
  // Slots 1..6 are the codes GetOperator returns; 0 means no operator matched.
  Operators[1] = "+";
  Operators[2] = "-";
  Operators[3] = "*";
  Operators[4] = "/";
  Operators[5] = "(";
  Operators[6] = ")";
  Constants["PI"] = 3.14159265358979;
  DefaultErrSource = GetDefaultErrSource();
}

std::string clsExpressionParser::GetDefaultErrSource() { return "clsExpressionParser"; }

// The first routine replaces the default source and later ones append, giving for example
// "ParseAtom->ParseValue->ParseTerm".
void clsExpressionParser::AddErrSource(ExprError& e, const char* name) const {
  if (e.Source == DefaultErrSource)
    e.Source = name;
  else
    e.Source += std::string("->") + name;
}

void clsExpressionParser::Raise(int32_t number, std::string description) const {
  throw ExprError{number, std::move(description), DefaultErrSource};
}

double clsExpressionParser::Checked(double v) const {
  if (!std::isfinite(v)) Raise(kErrOverflow, "Overflow");
  return v;
}

double clsExpressionParser::ParseExpression(std::string& Expression) {
  // Reset so that LastFailed reports only this call.
  LastErr = ExprError{};
  // The caller's string itself becomes "0", because Expression is passed by reference.
  if (TrimSpaces(Expression).empty()) Expression = "0";
  ExprText = Expression;
  // Only the working copy is changed, so "1,5" reads as 1.5 while the caller's text keeps its
  // comma.
  for (char& c : ExprText)
    if (c == ',') c = '.';
  Position = 1;
  Depth = 0;
  try {
    SkipWhitespace();
    double result = ParseNumExp();
    SkipWhitespace();
    // Leftover input is rejected here; for example "2(3)" stops ParseNumExp at "(" and fails at
    // this point.
    if (!AtEnd()) Raise(kErrSyntax, "Syntax Error");
    return result;
  } catch (ExprError& e) {
    AddErrSource(e, "ParseExpression");
    LastErr = e;
  }
  if (Msg) Msg->Show(kExprBadValueMessage, "Fel", platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
  return 0;
}

double clsExpressionParser::ParseNumExp() {
  try {
    double v = ParseTerm();
    while (!AtEnd()) {
      // Code 0 means a character that is not an operator where one must follow, as in "2x". Codes
      // such as ")" end the loop so that the caller can consume them.
      int c = GetOperator();
      if (c == 1) {
        SkipOperator();
        v = Checked(v + ParseTerm());
      } else if (c == 2) {
        SkipOperator();
        v = Checked(v - ParseTerm());
      } else if (c == 0) {
        Raise(kErrSyntax, "Syntax Error");
      } else {
        break;
      }
    }
    return v;
  } catch (ExprError& e) {
    AddErrSource(e, "ParseNumExp");
    throw;
  }
}

double clsExpressionParser::ParseTerm() {
  try {
    double v = ParseValue();
    while (!AtEnd()) {
      int c = GetOperator();
      if (c == 3) {
        SkipOperator();
        v = Checked(v * ParseValue());
      } else if (c == 4) {
        SkipOperator();
        double d = ParseValue();
        // An exact zero divisor is rejected before dividing.
        if (d == 0.0) Raise(kErrDivisionByZero, "Division by Zero!");
        v = Checked(v / d);
      } else if (c == 0) {
        Raise(kErrSyntax, "Syntax Error");
      } else {
        break;
      }
    }
    return v;
  } catch (ExprError& e) {
    AddErrSource(e, "ParseTerm");
    throw;
  }
}

double clsExpressionParser::ParseValue() {
  try {
    double sign = 1.0;
    int c = GetOperator();
    // Only one sign is taken. For "--2", the second '-' reaches ParseAtom and fails there as a
    // syntax error.
    if (c == 2) {
      sign = -1.0;
      SkipOperator();
    } else if (c == 1) {
      SkipOperator();
    }
    double v;
    if (GetOperator() != 5) {
      v = ParseAtom();
    } else {
      SkipOperator();
      // Depth counts open parentheses and function calls, so nesting is stopped at kMaxExprNesting
      // before the recursion grows further.
      if (++Depth > kMaxExprNesting) Raise(kErrTooDeep, "Expression nested too deeply");
      v = ParseNumExp();
      --Depth;
      if (GetOperator() != 6) Raise(kErrParenExpected, "')' Expected");
      SkipOperator();
    }
    return sign * v;
  } catch (ExprError& e) {
    AddErrSource(e, "ParseValue");
    throw;
  }
}

double clsExpressionParser::ParseAtom() {
  try {
    if (AtEnd()) Raise(kErrSyntax, "Syntax Error");
    const size_t n = ExprText.size();
    // Position is 1-based and i is 0-based.
    size_t i = static_cast<size_t>(Position - 1);
    char ch = ExprText[i];
    if (IsDigit(ch)) {
      size_t start = i;
      bool dot = false;
      while (i < n && (IsDigit(ExprText[i]) || ExprText[i] == '.')) {
        if (ExprText[i] == '.') {
          if (dot) {
            // Position is moved to the second dot so that LastErrorPosition reports it; for
            // "1.2.3" this gives 4.
            Position = static_cast<long>(i) + 1;
            Raise(kErrSyntax, "Syntax Error");
          }
          dot = true;
        }
        ++i;
      }
      // Exponent: only when digits follow, so a name right after a
      // number stays the syntax error it always was.
      if (i < n && (ExprText[i] == 'E' || ExprText[i] == 'e')) {
        size_t j = i + 1;
        if (j < n && (ExprText[j] == '+' || ExprText[j] == '-')) ++j;
        // Without digits, "2E" leaves i before the E, and the next GetOperator then fails on it.
        if (j < n && IsDigit(ExprText[j])) {
          while (j < n && IsDigit(ExprText[j])) ++j;
          i = j;
        }
      }
      std::string num = ExprText.substr(start, i - start);
      double v = 0;
      auto r = std::from_chars(num.data(), num.data() + num.size(), v, std::chars_format::general);
      // "1E400" is reported as overflow, while "1E-400" becomes 0.
      if (r.ec == std::errc::result_out_of_range) {
        if (DecimalMagnitude(num) > 0) Raise(kErrOverflow, "Overflow");
        v = 0;
      } else if (r.ec != std::errc() || r.ptr != num.data() + num.size()) {
        Raise(kErrSyntax, "Syntax Error");
      }
      Position = static_cast<long>(i) + 1;
      SkipWhitespace();
      return v;
    }
    if (IsLetter(ch)) {
      size_t start = i++;
      while (i < n && IsIdentChar(ExprText[i])) ++i;
      std::string name = ExprText.substr(start, i - start);
      Position = static_cast<long>(i) + 1;
      SkipWhitespace();
      // A name followed by "(" is always a call; the argument is evaluated before
      // CallBuiltinFunction checks the name.
      if (GetOperator() == 5) {
        SkipOperator();
        if (++Depth > kMaxExprNesting) Raise(kErrTooDeep, "Expression nested too deeply");
        double arg = ParseNumExp();
        --Depth;
        if (GetOperator() != 6) Raise(kErrParenExpected, "')' Expected");
        SkipOperator();
        return CallBuiltinFunction(name, arg);
      }
      // Keys are upper-case, so "pi" and "Pi" both find PI.
      if (ConstantExists(name)) return Constants.find(UpperAscii(name))->second;
      Raise(kErrNoConstant, "Constant name " + name + " does not exist");
    }
    Raise(kErrSyntax, "Syntax Error");
  } catch (ExprError& e) {
    AddErrSource(e, "ParseAtom");
    throw;
  }
}

double clsExpressionParser::CallBuiltinFunction(const std::string& name, double arg) {
  try {
    if (!IsBuiltinFunction(name)) Raise(kErrNoFunction, "Function " + name + " Does not exist");
    const std::string n = UpperAscii(TrimSpaces(name));
    // Degrees to radians with the program's own pi literal.
    const double deg = 0.017453292519943278;
    if (n == "SIN") return Checked(std::sin(arg * deg));
    if (n == "COS") return Checked(std::cos(arg * deg));
    // Only ABS can reach this line, because IsBuiltinFunction has already passed the name.
    return std::fabs(arg);
  } catch (ExprError& e) {
    AddErrSource(e, "CallBuiltinFunction");
    throw;
  }
}

int clsExpressionParser::GetOperator() {
  if (AtEnd()) return 0;
  OperatorLength = 0;
  // The first match wins, and every operator is a single character.
  for (int k = 1; k <= 6; ++k) {
    const std::string& op = Operators[k];
    if (ExprText.compare(static_cast<size_t>(Position - 1), op.size(), op) == 0) {
      OperatorLength = static_cast<long>(op.size());
      return k;
    }
  }
  return 0;
}

void clsExpressionParser::SkipOperator() {
  // This advances by the length recorded by the most recent GetOperator match.
  Position += OperatorLength;
  SkipWhitespace();
}

void clsExpressionParser::SkipWhitespace() {
  while (!AtEnd() && (Current() == ' ' || Current() == '\t')) ++Position;
}

bool clsExpressionParser::IsLetter(char c) {
  char u = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return u >= 'A' && u <= 'Z';
}

bool clsExpressionParser::IsIdentChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }

bool clsExpressionParser::IsBuiltinFunction(const std::string& name) {
  const std::string n = UpperAscii(TrimSpaces(name));
  return n == "SIN" || n == "COS" || n == "ABS";
}

bool clsExpressionParser::ConstantExists(const std::string& name) const {
  return Constants.count(UpperAscii(name)) != 0;
}

void clsExpressionParser::AddConstant(const std::string& Name, double value) {
  // Names are stored trimmed and upper-cased, so " my_c " becomes "MY_C".
  const std::string n = UpperAscii(TrimSpaces(Name));
  if (n.empty()) Raise(kErrConstantName, "Constant name cannot be null");
  if (!IsLetter(n[0])) Raise(kErrConstantName, "Constant name must begin with a letter");
  for (size_t i = 1; i < n.size(); ++i)
    if (!IsIdentChar(n[i])) Raise(kErrConstantName, "Invalid constant name");
  // A duplicate is checked before the reserved words, so adding "pi" raises 519 and adding "sin"
  // raises 518.
  if (ConstantExists(n)) Raise(kErrConstantExists, "The constant already exists");
  if (IsBuiltinFunction(n)) Raise(kErrReservedWord, "The name is a reserved word");
  Constants[n] = value;
}

void clsExpressionParser::RemoveConstant(const std::string& Name) {
  const std::string n = UpperAscii(TrimSpaces(Name));
  auto it = Constants.find(n);
  if (it == Constants.end()) Raise(kErrNoConstant, "Constant name " + n + " does not exist");
  Constants.erase(it);
}

}  // namespace geometry
