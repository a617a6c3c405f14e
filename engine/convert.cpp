#include "engine/convert.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/numtext.h"
#include "platform/textcodec.h"

namespace engine {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimView(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

// A decimal number in the engine's syntax: [sign] digits [mark digits]
// [e [sign] digits], where the mark is '.' or ',' and at least one mantissa
// digit is present. The text comes without blanks around it. Returns the
// text rewritten for from_chars ('.' mark, no leading '+'), or nothing.
std::optional<std::string> NormaliseNumber(std::string_view t) {
  std::string out;
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    if (t[i] == '-') out += '-';
    ++i;
  }
  int mantissaDigits = 0;
  while (i < t.size() && IsDigit(t[i])) {
    out += t[i++];
    ++mantissaDigits;
  }
  if (i < t.size() && (t[i] == '.' || t[i] == ',')) {
    out += '.';
    ++i;
    while (i < t.size() && IsDigit(t[i])) {
      out += t[i++];
      ++mantissaDigits;
    }
  }
  if (mantissaDigits == 0) return std::nullopt;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    out += 'e';
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) out += t[i++];
    int expDigits = 0;
    while (i < t.size() && IsDigit(t[i])) {
      out += t[i++];
      ++expDigits;
    }
    if (expDigits == 0) return std::nullopt;
  }
  if (i != t.size()) return std::nullopt;
  return out;
}

// The decimal digits and exponent of a finite, non-zero magnitude:
// |v| = d0.d1d2... x 10^Exp, no trailing zeros in Digits. With precision < 0
// the shortest text that reads back as v, else that many digits after d0.
struct SciDigits {
  char Buf[48];
  std::size_t Len = 0;
  int Exp = 0;
  std::string_view Digits() const { return {Buf, Len}; }
  void DropTrailingZeros() {
    while (Len > 1 && Buf[Len - 1] == '0') --Len;
  }
};

SciDigits ToSciDigits(Extended mag, int precision) {
  std::array<char, 128> buf{};
  std::to_chars_result r =
      precision < 0
          ? std::to_chars(buf.data(), buf.data() + buf.size(), mag, std::chars_format::scientific)
          : std::to_chars(buf.data(), buf.data() + buf.size(), mag, std::chars_format::scientific, precision);
  std::string_view s(buf.data(), static_cast<std::size_t>(r.ptr - buf.data()));
  SciDigits d;
  std::size_t e = s.find('e');
  for (std::size_t i = 0; i < e; ++i)
    if (IsDigit(s[i]) && d.Len < sizeof d.Buf) d.Buf[d.Len++] = s[i];
  int exp = 0;
  std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exp);
  d.Exp = exp;
  d.DropTrailingZeros();
  return d;
}

// Powers of ten, exact in Extended up to 10^27 (5^27 < 2^64).
constexpr int kMaxPow10 = 27;
constexpr std::array<Extended, kMaxPow10 + 1> kPow10 = [] {
  std::array<Extended, kMaxPow10 + 1> p{};
  Extended x = 1;
  for (Extended& e : p) {
    e = x;
    x *= 10;
  }
  return p;
}();

// Rounding and integer conversion without touching the x87 control word:
// rint rounds in the default mode (to nearest, halves to even) in place,
// and a whole number below 2^53 converts exactly through double, where the
// conversion to an integer is one SSE instruction.
inline Extended RoundNearest(Extended t) { return __builtin_rintl(t); }
// rint for 0 <= t < 2^62: adding 2^63 leaves no fraction bits in the 64-bit
// significand, so the sum is rounded to nearest, halves to even, and the
// subtraction is exact.
inline Extended RoundSmall(Extended t) {
  constexpr Extended kShift = 9223372036854775808.0L;  // 2^63
  return (t + kShift) - kShift;                        // not reassociated without -ffast-math
}
inline std::uint64_t WholeToUint(Extended whole) { return static_cast<std::uint64_t>(static_cast<double>(whole)); }

// Scaled values stay below 2^53: there the product mag * 10^k carries an
// error far below 1/2, and the rounding interval of mag, scaled, is far
// narrower than 1, so at most one integer can read back as mag.
constexpr Extended kScaleLimit = 9007199254740992.0L;  // 2^53

// The shortest decimal text of a finite magnitude > 0 found by scaling:
// the least k with an integer n such that n / 10^k reads back as mag
// (n and 10^k exact, the division correctly rounded, so it is the value
// from_chars gives "n e-k"). At the least k that n is the shortest text's
// digits. False when none is found while mag * 10^k stays below 2^53
// (the caller then takes the general conversion).
//
// When n / 10^k reads back as mag, n lies within 2^-11 of mag * 10^k (the
// rounding of the division errs by at most mag * 2^-64 < 2^-11 / 10^k), and
// t, the product rounded, within 2^-11 of that: a t farther than 2^-9 from
// its nearest integer fails without the division.
//
// An n that passes at k passes as n * 10 at k + 1 (the same quotient), and
// at most one integer passes at each k: so one test at kJump decides every
// k up to it, and the least k is kJump less the trailing zeros of its n.
bool ShortDecimal(Extended mag, int minK, std::uint64_t& n, int& k) {
  constexpr Extended kNearWhole = 1.0L / 512;
  constexpr int kJump = 8;
  auto passes = [&](int at, Extended& r) {
    const Extended t = mag * kPow10[std::size_t(at)];
    r = RoundSmall(t);
    const Extended off = t - r;
    return off <= kNearWhole && off >= -kNearWhole && r / kPow10[std::size_t(at)] == mag;
  };
  Extended r = 0;
  if (minK < kJump && mag * kPow10[std::size_t(kJump)] < kScaleLimit) {
    if (passes(kJump, r)) {
      n = WholeToUint(r);
      k = kJump;
      // Constant divisors: no division instruction.
      while (k - 4 >= minK && n % 10000 == 0) {
        n /= 10000;
        k -= 4;
      }
      if (k - 2 >= minK && n % 100 == 0) {
        n /= 100;
        k -= 2;
      }
      if (k - 1 >= minK && n % 10 == 0) {
        n /= 10;
        k -= 1;
      }
      return true;
    }
    minK = kJump + 1;
  }
  for (k = minK; k <= kMaxPow10; ++k) {
    if (!(mag * kPow10[std::size_t(k)] < kScaleLimit)) return false;
    if (passes(k, r)) {
      n = WholeToUint(r);
      return true;
    }
  }
  return false;
}

// The digits and exponent of n * 10^-k, n > 0, as ToSciDigits gives them.
void SciFromScaled(std::uint64_t n, int k, SciDigits& d) {
  d.Len = std::size_t(std::to_chars(d.Buf, d.Buf + sizeof d.Buf, n).ptr - d.Buf);
  d.Exp = static_cast<int>(d.Len) - 1 - k;
  d.DropTrailingZeros();
}

[[noreturn]] void ThrowNotFinite() { throw EngineError("ett värde som inte är ett ändligt tal kan inte skrivas"); }

}  // namespace

Extended Round8(Extended v) { return RoundNearest(v * 1e8L) / 1e8L; }

bool IsNumeric(std::string_view text) { return TryStrToNum(text).has_value(); }

std::string StripTokenChars(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '!' && c != '+' && c != '-' && c != '@') out += c;
  return out;
}

std::string TrimBlanks(std::string_view text) { return std::string(TrimView(text)); }

std::string StripBrackets(std::string_view text) {
  std::string out;
  for (char c : TrimView(text))
    if (c != '<' && c != '>') out += c;
  return out;
}

std::optional<Extended> TryStrToNum(std::string_view text) {
  text = TrimView(text);
  // The fast path: no exponent, at most 19 digits, at most 27 decimals.
  // Mantissa and power of ten are then exact in Extended and the one
  // division is correctly rounded: the value from_chars gives.
  {
    std::size_t i = 0;
    const bool neg = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++i;
    std::uint64_t m = 0;
    int digits = 0;
    int decimals = 0;
    bool mark = false;
    for (; i < text.size(); ++i) {
      const char c = text[i];
      if (IsDigit(c)) {
        m = m * 10 + std::uint64_t(c - '0');
        ++digits;
        if (mark) ++decimals;
      } else if ((c == '.' || c == ',') && !mark) {
        mark = true;
      } else {
        break;
      }
    }
    if (i == text.size() && digits > 0 && digits <= 19 && decimals <= kMaxPow10) {
      Extended v = static_cast<Extended>(m) / kPow10[std::size_t(decimals)];
      return neg ? -v : v;
    }
  }
  std::optional<std::string> norm = NormaliseNumber(text);
  if (!norm) return std::nullopt;
  Extended v = 0;
  auto r = std::from_chars(norm->data(), norm->data() + norm->size(), v);
  if (r.ec != std::errc() || r.ptr != norm->data() + norm->size()) return std::nullopt;
  return v;
}

Extended StrToNum(std::string_view text) {
  if (text.empty()) return 0;
  return TryStrToNum(text).value_or(kNotANumber);
}

Extended StrToNumChecked(std::string_view text, std::string_view where) {
  if (text.empty()) return 0;
  std::optional<Extended> v = TryStrToNum(text);
  if (!v) throw EngineError("inget tal i " + std::string(where), "\"" + std::string(text) + "\"");
  return *v;
}

std::optional<std::int32_t> TryStrToInt(std::string_view text) { return platform::ParseInt32(text); }

std::int32_t StrToIntChecked(std::string_view text, std::string_view where) {
  std::optional<std::int32_t> v = TryStrToInt(text);
  if (!v) throw EngineError("inget heltal i " + std::string(where), "\"" + std::string(text) + "\"");
  return *v;
}

std::string NumToStr(Extended v) {
  std::string s;
  AssignNumToStr(s, v);
  return s;
}

void AssignNumToStr(std::string& dst, const Extended& v) {
  if (v == 0) {
    dst.assign(1, '0');
    return;
  }
  const Extended mag = std::fabs(v);
  if (!std::isfinite(v)) ThrowNotFinite();
  // A value whose shortest text has at most 15 digits lies far closer to
  // that text than half a step of the 15th digit: those are its digits.
  std::uint64_t n = 0;
  int k = 0;
  SciDigits d;
  if (ShortDecimal(mag, 0, n, k)) {
    // A value that is no whole number (k > 0), of at most 15 digits and
    // not below 10^-4, is n with the point k digits from its end (its last
    // digit is not zero: a smaller k would have passed).
    if (k > 0 && n < kPow10U64[15] && k <= 18 && n >= kPow10U64[k > 4 ? k - 4 : 0]) {
      char buf[48];
      char* const end = buf + sizeof buf;
      char* first = PutScaledDigits(n, k, end);
      const std::size_t intLen = std::size_t(end - first) - std::size_t(k);
      // The sign and the integer digits move one place to the front to
      // make room for the point.
      char* const dot = first + intLen;
      first = std::copy(first, dot, first - 1);
      *first = '.';
      first -= intLen;
      if (v < 0) *--first = '-';
      dst.assign(first, end);
      return;
    }
    SciFromScaled(n, k, d);
  }
  if (d.Len == 0 || d.Len > 15) d = ToSciDigits(mag, 14);
  char buf[48];
  char* p = buf;
  if (v < 0) *p++ = '-';
  const std::string_view digits = d.Digits();
  // The decimal point stands after digit d.Exp (0-based) of the digits.
  if (d.Exp >= 15 || d.Exp < -4) {
    *p++ = digits[0];
    if (digits.size() > 1) {
      *p++ = '.';
      p = std::copy(digits.begin() + 1, digits.end(), p);
    }
    *p++ = 'E';
    if (d.Exp < 0) *p++ = '-';
    p = std::to_chars(p, buf + sizeof buf, std::abs(d.Exp)).ptr;
  } else if (d.Exp >= 0) {
    const std::size_t intLen = static_cast<std::size_t>(d.Exp) + 1;
    if (digits.size() <= intLen) {
      p = std::copy(digits.begin(), digits.end(), p);
      p = std::fill_n(p, intLen - digits.size(), '0');
    } else {
      p = std::copy(digits.begin(), digits.begin() + std::ptrdiff_t(intLen), p);
      *p++ = '.';
      p = std::copy(digits.begin() + std::ptrdiff_t(intLen), digits.end(), p);
    }
  } else {
    *p++ = '0';
    *p++ = '.';
    p = std::fill_n(p, -d.Exp - 1, '0');
    p = std::copy(digits.begin(), digits.end(), p);
  }
  dst.assign(buf, p);
}

void AssignNumToStr(std::string& dst, std::int32_t v) {
  char buf[16];
  dst.assign(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

void AssignNumToStr(std::string& dst, float v) { AssignNumToStr(dst, static_cast<Extended>(v)); }

bool DecimalParts::IsZero() const {
  return std::all_of(IntDigits.begin(), IntDigits.end(), [](char c) { return c == '0'; }) &&
         std::all_of(FracDigits.begin(), FracDigits.end(), [](char c) { return c == '0'; });
}

DecimalParts RoundToDecimals(Extended v, int decimals) {
  if (!std::isfinite(v)) ThrowNotFinite();
  decimals = std::clamp(decimals, 0, 18);
  DecimalParts p;
  p.FracDigits.assign(static_cast<std::size_t>(decimals), '0');
  if (v == 0) return p;
  // Round the shortest exact text of the value, so that a value read as
  // 2.675 rounds as the text says and not as its binary neighbour.
  SciDigits d = ToSciDigits(std::fabs(v), -1);
  // Digits kept: those of weight 10^-decimals and above.
  long keep = static_cast<long>(d.Exp) + decimals + 1;
  if (keep < 0) return p;
  std::string digits(d.Digits());
  if (digits.size() < static_cast<std::size_t>(keep) + 1)
    digits.append(static_cast<std::size_t>(keep) + 1 - digits.size(), '0');
  bool roundUp = digits[static_cast<std::size_t>(keep)] >= '5';
  std::string n = digits.substr(0, static_cast<std::size_t>(keep));
  if (roundUp) {
    std::size_t i = n.size();
    while (i > 0 && n[i - 1] == '9') n[--i] = '0';
    if (i == 0)
      n.insert(n.begin(), '1');
    else
      ++n[i - 1];
  }
  // n = round(|v| * 10^decimals); split off the decimals.
  std::size_t need = static_cast<std::size_t>(decimals) + 1;
  if (n.size() < need) n.insert(0, need - n.size(), '0');
  p.IntDigits = n.substr(0, n.size() - static_cast<std::size_t>(decimals));
  p.FracDigits = n.substr(n.size() - static_cast<std::size_t>(decimals));
  std::size_t firstNonZero = p.IntDigits.find_first_not_of('0');
  p.IntDigits = firstNonZero == std::string::npos ? "0" : p.IntDigits.substr(firstNonZero);
  p.Negative = v < 0 && !p.IsZero();
  return p;
}

std::string FixedToStr(Extended v, int decimals) {
  DecimalParts p = RoundToDecimals(v, decimals);
  std::string out = p.Negative ? "-" : "";
  out += p.IntDigits;
  if (!p.FracDigits.empty()) {
    out += '.';
    out += p.FracDigits;
  }
  return out;
}

std::string PadZeros(std::string_view text, int width) {
  std::string sign;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    sign = text.front();
    text.remove_prefix(1);
  }
  int pad = std::max(0, width - CharCount(text));
  return sign + std::string(static_cast<std::size_t>(pad), '0') + std::string(text);
}

std::string PadSpaces(std::string_view text, int width) {
  int pad = std::max(0, width + 1 - CharCount(text));
  return std::string(static_cast<std::size_t>(pad), ' ') + std::string(text);
}

std::string Spaces(int count, bool suppress) {
  if (suppress || count <= 0) return {};
  return std::string(static_cast<std::size_t>(count), ' ');
}

Extended PointDistance(Extended a1, Extended a2, Extended b1, Extended b2) { return std::hypot(b1 - a1, b2 - a2); }

int CharCount(std::string_view text) { return static_cast<int>(platform::Utf8Length(text)); }

std::string CutChars(std::string_view text, int n) {
  return platform::Utf8Left(text, n <= 0 ? 0 : static_cast<std::size_t>(n));
}

}  // namespace engine
