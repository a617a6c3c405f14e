/*
 * Parses and computes an expression in one recursive-descent pass over the text, building no token
 * list. Each grammar level is a Parser method that reads from pos and returns a double. Failures
 * are thrown inside the parser as EvalFailure with a Swedish message and a position. Evaluate
 * catches them into an EvalResult, so bad text reaches the caller as an error string. The
 * Evaluator passed in supplies the variables. Only RND changes the Evaluator, by advancing its
 * state.
 */
#include "engine/evaluator.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct EvalFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsIdentChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }

// Holds the state of one Evaluate call. pos is the index of the next unread character, and depth
// counts the nested Enter calls. The outer Expr is one level and each '(' adds one, so 63 opening
// parentheses still parse and 64 fail.
struct Parser {
  Evaluator& ev;
  std::string_view text;
  std::size_t pos = 0;
  int depth = 0;

  [[noreturn]] void Fail(const std::string& what) const {
    throw EvalFailure(what + " på position " + std::to_string(pos + 1));
  }

  bool AtEnd() const { return pos >= text.size(); }
  char Peek() const { return AtEnd() ? '\0' : text[pos]; }

  void Enter() {
    if (++depth > kMaxEvalDepth)
      throw EvalFailure("uttrycket är nästlat djupare än " + std::to_string(kMaxEvalDepth) + " nivåer");
  }
  void Leave() { --depth; }

  static double Checked(double v) {
    if (!std::isfinite(v)) throw EvalFailure("beräkningen ger ett för stort tal");
    return v;
  }

  // Sums run left to right, so 1-2-3 is (1-2)-3 = -4. After a throw the Parser is dropped, so a
  // missed Leave does not matter.
  double Expr() {
    Enter();
    double v = Term();
    while (Peek() == '+' || Peek() == '-') {
      char op = text[pos++];
      double r = Term();
      v = Checked(op == '+' ? v + r : v - r);
    }
    Leave();
    return v;
  }

  double Term() {
    double v = Unary();
    while (Peek() == '*' || Peek() == '/') {
      char op = text[pos++];
      double r = Unary();
      if (op == '*') {
        v = Checked(v * r);
      } else {
        if (r == 0) throw EvalFailure("division med noll");
        v = Checked(v / r);
      }
    }
    return v;
  }

  // The operand of a sign is another Unary, and Power is reached only without a sign. So a sign
  // covers a whole power: -2^2 computes 2^2 first. Each repeated sign adds a level, and --2 is 2.
  double Unary() {
    if (Peek() == '+' || Peek() == '-') {
      char op = text[pos++];
      Enter();
      double v = Unary();
      Leave();
      return op == '-' ? -v : v;
    }
    return Power();
  }

  // The exponent is read as a Unary, which reaches Power again. So 2^3^2 computes 3^2 = 9 first
  // and then 2^9, and 2^-1 is taken as 0.5.
  double Power() {
    double base = Primary();
    if (Peek() != '^') return base;
    ++pos;
    Enter();
    double ex = Unary();
    Leave();
    if (base == 0 && ex < 0) throw EvalFailure("division med noll");
    if (base < 0 && ex != std::floor(ex))
      throw EvalFailure("negativt tal upphöjt till ett tal som inte är ett heltal");
    return Checked(std::pow(base, ex));
  }

  // Reads the longest number at pos. An 'E' joins it only when a digit follows, with an optional
  // sign between. In 2E the number is 2, and Evaluate then reports the 'E' as an unexpected
  // character.
  double Number() {
    std::size_t start = pos;
    while (IsDigit(Peek())) ++pos;
    if (Peek() == '.') {
      ++pos;
      while (IsDigit(Peek())) ++pos;
    }
    if ((Peek() == 'E' || Peek() == 'e')) {
      std::size_t p = pos + 1;
      if (p < text.size() && (text[p] == '+' || text[p] == '-')) ++p;
      if (p < text.size() && IsDigit(text[p])) {
        pos = p;
        while (IsDigit(Peek())) ++pos;
      }
    }
    std::string_view num = text.substr(start, pos - start);
    if (num == ".") {
      pos = start;
      Fail("syntaxfel");
    }
    // from_chars does not take a leading '.', so read ".5" as "0.5".
    std::string buf;
    if (num.front() == '.') {
      buf = "0";
      buf += num;
      num = buf;
    }
    double v = 0;
    auto res = std::from_chars(num.data(), num.data() + num.size(), v);
    // A value out of range, such as 1E999, fails here, with pos back at the number's start.
    if (res.ec != std::errc() || res.ptr != num.data() + num.size()) {
      pos = start;
      Fail("talet ligger utanför det tillåtna området");
    }
    return v;
  }

  // Looks up the name without regard to case, the one-argument table first. An unknown name fails
  // at the name's position whatever its arguments. A known one then fails when given the wrong
  // count.
  double Call(std::string_view name, const std::vector<double>& a, std::size_t namePos) {
    auto want = [&](std::size_t n) {
      if (a.size() != n) {
        pos = namePos;
        Fail("funktionen " + std::string(name) + " tar " + std::to_string(n) + " argument");
      }
    };
    struct Fn1 {
      const char* name;
      double (*fn)(double);
    };
    // PH subtracts whole turns. For x = 4, floor((4 + pi) / (2 pi)) is 1, which gives 4 - 2 pi,
    // about -2.283.
    static constexpr Fn1 kPlain[] = {
        {"TAN", [](double x) { return std::tan(x); }},
        {"SIN", [](double x) { return std::sin(x); }},
        {"COS", [](double x) { return std::cos(x); }},
        {"SINH", [](double x) { return std::sinh(x); }},
        {"COSH", [](double x) { return std::cosh(x); }},
        {"ARCTAN", [](double x) { return std::atan(x); }},
        {"EXP", [](double x) { return std::exp(x); }},
        {"ABS", [](double x) { return std::fabs(x); }},
        {"HEAV", [](double x) { return x >= 0 ? 1.0 : 0.0; }},
        {"SIGN", [](double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); }},
        {"ZERO", [](double x) { return x == 0 ? 1.0 : 0.0; }},
        {"PH", [](double x) { return x - 2 * kPi * std::floor((x + kPi) / (2 * kPi)); }},
    };
    for (const Fn1& f : kPlain) {
      if (SameName(name, f.name)) {
        want(1);
        return Checked(f.fn(a[0]));
      }
    }
    if (SameName(name, "LN")) {
      want(1);
      if (a[0] <= 0) throw EvalFailure("LN av ett tal som inte är större än 0");
      return std::log(a[0]);
    }
    if (SameName(name, "SQRT")) {
      want(1);
      if (a[0] < 0) throw EvalFailure("SQRT av ett negativt tal");
      return std::sqrt(a[0]);
    }
    if (SameName(name, "RND")) {
      want(1);
      // xorshift64*: a fixed sequence per evaluator, so runs repeat.
      std::uint64_t& s = ev.RndState;
      // The state advances on every call, so each RND in a run takes the next value of the one
      // sequence the Evaluator holds. The unit value is multiplied by the argument, so a negative
      // argument gives a value between it and zero.
      s ^= s >> 12;
      s ^= s << 25;
      s ^= s >> 27;
      double unit = double((s * 0x2545F4914F6CDD1DULL) >> 11) / 9007199254740992.0;
      return unit * a[0];
    }
    if (SameName(name, "MAX") || SameName(name, "MIN")) {
      want(2);
      bool isMax = SameName(name, "MAX");
      return isMax ? (a[0] > a[1] ? a[0] : a[1]) : (a[0] < a[1] ? a[0] : a[1]);
    }
    pos = namePos;
    Fail("okänd funktion " + std::string(name));
  }

  // AtEnd is tested before anything else because Peek gives '\0' past the end. A name followed by
  // '(' is always a call, so a variable named like a function is still read without parentheses.
  // Otherwise the first variable of that name, in any case, gives the value.
  double Primary() {
    char c = Peek();
    if (AtEnd()) Fail("uttrycket tar slut för tidigt");
    if (IsDigit(c) || c == '.') return Number();
    if (c == '(') {
      ++pos;
      double v = Expr();
      if (Peek() != ')') Fail("')' saknas");
      ++pos;
      return v;
    }
    if (IsLetter(c)) {
      std::size_t start = pos;
      while (IsIdentChar(Peek())) ++pos;
      std::string_view name = text.substr(start, pos - start);
      if (Peek() == '(') {
        ++pos;
        Enter();
        // At least one argument is parsed, so F() fails on the ')' as an unexpected character.
        std::vector<double> args;
        args.push_back(Expr());
        while (Peek() == ',') {
          ++pos;
          args.push_back(Expr());
        }
        if (Peek() != ')') Fail("')' saknas");
        ++pos;
        Leave();
        return Call(name, args, start);
      }
      for (const EvalVariable& v : ev.Vars)
        if (SameName(v.Name, name)) return v.Value;
      pos = start;
      Fail("okänt namn " + std::string(name));
    }
    if (static_cast<unsigned char>(c) <= 32) Fail("blanksteg inne i uttrycket");
    Fail(std::string("oväntat tecken '") + c + "'");
  }
};

}  // namespace

void SetEvalVariable(Evaluator& ev, std::string_view name, double value) {
  for (EvalVariable& v : ev.Vars) {
    if (SameName(v.Name, name)) {
      v.Value = value;
      return;
    }
  }
  ev.Vars.push_back({std::string(name), value});
}

// The length and empty checks come before any parsing. Once a complete expression is read, any
// character left fails: a blank or control character, a ')' without its '(', or anything else.
EvalResult Evaluate(Evaluator& ev, std::string_view text) {
  EvalResult r;
  if (text.size() > std::size_t(kMaxEvalLength)) {
    r.Error = "uttrycket är längre än " + std::to_string(kMaxEvalLength) + " tecken";
    return r;
  }
  if (text.empty()) {
    r.Error = "tomt uttryck";
    return r;
  }
  Parser p{ev, text};
  try {
    double v = p.Expr();
    if (!p.AtEnd()) {
      if (static_cast<unsigned char>(p.Peek()) <= 32) p.Fail("blanksteg inne i uttrycket");
      p.Fail(p.Peek() == ')' ? std::string("')' utan '(' före")
                             : std::string("oväntat tecken '") + p.Peek() + "'");
    }
    r.Ok = true;
    r.Value = v;
  } catch (const EvalFailure& e) {
    r.Error = e.what();
  }
  return r;
}

}  // namespace engine
