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
  std::string Digits;
  int Exp = 0;
};

SciDigits ToSciDigits(Extended mag, int precision) {
  std::array<char, 128> buf{};
  std::to_chars_result r =
      precision < 0
          ? std::to_chars(buf.data(), buf.data() + buf.size(), mag,
                          std::chars_format::scientific)
          : std::to_chars(buf.data(), buf.data() + buf.size(), mag,
                          std::chars_format::scientific, precision);
  std::string_view s(buf.data(), static_cast<std::size_t>(r.ptr - buf.data()));
  SciDigits d;
  std::size_t e = s.find('e');
  for (std::size_t i = 0; i < e; ++i)
    if (IsDigit(s[i])) d.Digits += s[i];
  int exp = 0;
  std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0),
                  s.data() + s.size(), exp);
  d.Exp = exp;
  while (d.Digits.size() > 1 && d.Digits.back() == '0') d.Digits.pop_back();
  return d;
}

[[noreturn]] void ThrowNotFinite() {
  throw EngineError("a value that is not a finite number cannot be written");
}

}  // namespace

Extended Round8(Extended v) { return std::nearbyint(v * 1e8L) / 1e8L; }

bool IsNumeric(std::string_view text) { return TryStrToNum(text).has_value(); }

std::string StripTokenChars(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '!' && c != '+' && c != '-' && c != '@') out += c;
  return out;
}

std::string TrimBlanks(std::string_view text) {
  return std::string(TrimView(text));
}

std::string StripBrackets(std::string_view text) {
  std::string out;
  for (char c : TrimView(text))
    if (c != '<' && c != '>') out += c;
  return out;
}

std::optional<Extended> TryStrToNum(std::string_view text) {
  std::optional<std::string> norm = NormaliseNumber(TrimView(text));
  if (!norm) return std::nullopt;
  Extended v = 0;
  auto r = std::from_chars(norm->data(), norm->data() + norm->size(), v);
  if (r.ec != std::errc() || r.ptr != norm->data() + norm->size())
    return std::nullopt;
  return v;
}

Extended StrToNum(std::string_view text) {
  if (text.empty()) return 0;
  return TryStrToNum(text).value_or(kNotANumber);
}

Extended StrToNumChecked(std::string_view text, std::string_view where) {
  if (text.empty()) return 0;
  std::optional<Extended> v = TryStrToNum(text);
  if (!v)
    throw EngineError(std::string(where) + ": \"" + std::string(text) +
                      "\" is not a number");
  return *v;
}

std::optional<std::int32_t> TryStrToInt(std::string_view text) {
  return platform::ParseInt32(text);
}

std::int32_t StrToIntChecked(std::string_view text, std::string_view where) {
  std::optional<std::int32_t> v = TryStrToInt(text);
  if (!v)
    throw EngineError(std::string(where) + ": \"" + std::string(text) +
                      "\" is not an integer");
  return *v;
}

std::string NumToStr(Extended v) {
  if (!std::isfinite(v)) ThrowNotFinite();
  if (v == 0) return "0";
  SciDigits d = ToSciDigits(std::fabs(v), 14);
  std::string out = v < 0 ? "-" : "";
  // The decimal point stands after digit d.Exp (0-based) of the digits.
  if (d.Exp >= 15 || d.Exp < -4) {
    out += d.Digits[0];
    if (d.Digits.size() > 1) out += "." + d.Digits.substr(1);
    out += 'E';
    if (d.Exp < 0) out += '-';
    out += std::to_string(std::abs(d.Exp));
  } else if (d.Exp >= 0) {
    std::string digits = d.Digits;
    std::size_t intLen = static_cast<std::size_t>(d.Exp) + 1;
    if (digits.size() < intLen) digits.append(intLen - digits.size(), '0');
    out += digits.substr(0, intLen);
    if (digits.size() > intLen) out += "." + digits.substr(intLen);
  } else {
    out += "0." + std::string(static_cast<std::size_t>(-d.Exp - 1), '0') +
           d.Digits;
  }
  return out;
}

bool DecimalParts::IsZero() const {
  return std::all_of(IntDigits.begin(), IntDigits.end(),
                     [](char c) { return c == '0'; }) &&
         std::all_of(FracDigits.begin(), FracDigits.end(),
                     [](char c) { return c == '0'; });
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
  std::string digits = d.Digits;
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
  p.IntDigits = firstNonZero == std::string::npos
                    ? "0"
                    : p.IntDigits.substr(firstNonZero);
  p.Negative = v < 0 && !p.IsZero();
  return p;
}

std::string FixedToStr(Extended v, int decimals) {
  DecimalParts p = RoundToDecimals(v, decimals);
  std::string out = p.Negative ? "-" : "";
  out += p.IntDigits;
  if (!p.FracDigits.empty()) out += "." + p.FracDigits;
  return out;
}

std::string PadZeros(std::string_view text, int width) {
  std::string sign;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    sign = text.front();
    text.remove_prefix(1);
  }
  int pad = std::max(0, width - CharCount(text));
  return sign + std::string(static_cast<std::size_t>(pad), '0') +
         std::string(text);
}

std::string PadSpaces(std::string_view text, int width) {
  int pad = std::max(0, width + 1 - CharCount(text));
  return std::string(static_cast<std::size_t>(pad), ' ') + std::string(text);
}

std::string Spaces(int count, bool suppress) {
  if (suppress || count <= 0) return {};
  return std::string(static_cast<std::size_t>(count), ' ');
}

Extended PointDistance(Extended a1, Extended a2, Extended b1, Extended b2) {
  return std::hypot(b1 - a1, b2 - a2);
}

int CharCount(std::string_view text) {
  return static_cast<int>(platform::Utf8Length(text));
}

std::string CutChars(std::string_view text, int n) {
  return platform::Utf8Left(text, n <= 0 ? 0 : static_cast<std::size_t>(n));
}

}  // namespace engine
