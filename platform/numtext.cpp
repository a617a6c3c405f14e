/*
 * Converts numbers to and from text without the locale. ParseDouble checks the syntax itself and
 * copies a normalized form for std::from_chars, ParseInt32 tries the plain path before from_chars,
 * and both rounders share one halves-to-even helper. The formatters write through std::to_chars;
 * FormatFixed rounds with RoundHalfEven first, so the value it writes is already rounded.
 */
#include "platform/numtext.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace platform {

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<double> ParseDouble(std::string_view text, NumberSyntax syntax) {
  std::string_view s = TrimBlanks(text);
  if (s.empty()) return std::nullopt;

  // Validate and copy into the one form std::from_chars reads.
  std::string clean;
  clean.reserve(s.size());
  std::size_t i = 0;
  bool negative = false;
  if (s[i] == '+' || s[i] == '-') {
    negative = s[i] == '-';
    // A '+' is dropped, because from_chars does not accept a leading plus.
    if (negative) clean.push_back('-');
    ++i;
  }
  std::size_t intDigits = 0, fracDigits = 0;
  // Decimal position of the first non-zero digit, for telling underflow
  // from overflow when the value is out of range.
  long long firstMagnitude = 0;
  bool haveNonZero = false;
  std::size_t intStart = i;
  while (i < s.size() && IsDigit(s[i])) clean.push_back(s[i++]);
  intDigits = i - intStart;
  for (std::size_t k = 0; k < intDigits; ++k) {
    if (s[intStart + k] != '0') {
      // For "0120" this gives 2, since the '1' stands at 10^2.
      firstMagnitude = static_cast<long long>(intDigits - k - 1);
      haveNonZero = true;
      break;
    }
  }
  // Either mark is copied as '.', the only one from_chars reads.
  if (i < s.size() && (s[i] == '.' || (syntax.allowComma && s[i] == ','))) {
    clean.push_back('.');
    ++i;
    const std::size_t fracStart = i;
    while (i < s.size() && IsDigit(s[i])) clean.push_back(s[i++]);
    fracDigits = i - fracStart;
    if (!haveNonZero) {
      for (std::size_t k = 0; k < fracDigits; ++k) {
        if (s[fracStart + k] != '0') {
          firstMagnitude = -static_cast<long long>(k + 1);
          haveNonZero = true;
          break;
        }
      }
    }
  }
  // A sign or mark alone, such as "-" or ".", is not a number.
  if (intDigits == 0 && fracDigits == 0) return std::nullopt;
  long long exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    if (!syntax.allowExponent) return std::nullopt;
    clean.push_back('e');
    ++i;
    bool expNegative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      expNegative = s[i] == '-';
      clean.push_back(s[i++]);
    }
    const std::size_t expStart = i;
    while (i < s.size() && IsDigit(s[i])) {
      // Accumulation stops near 10^9 so a huge exponent cannot overflow; its digits are still
      // copied.
      if (exponent < 1000000000LL) exponent = exponent * 10 + (s[i] - '0');
      clean.push_back(s[i++]);
    }
    if (i == expStart) return std::nullopt;
    if (expNegative) exponent = -exponent;
  }
  if (i != s.size()) return std::nullopt;

  double value = 0.0;
  const char* first = clean.data();
  const char* last = clean.data() + clean.size();
  const auto res = std::from_chars(first, last, value, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    // Out of range counts as underflow only when firstMagnitude + exponent is negative: "1e-400"
    // gives 0 + -400, a signed zero, while "1e400" gives nullopt.
    if (haveNonZero && firstMagnitude + exponent < 0) return negative ? -0.0 : 0.0;
    return std::nullopt;
  }
  if (res.ec != std::errc() || res.ptr != last) return std::nullopt;
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<std::int32_t> ParseInt32(std::string_view text) {
  std::int32_t plain = 0;
  if (ParsePlainInt32(text, plain)) return plain;
  std::string_view s = TrimBlanks(text);
  // The '+' is removed for from_chars, and "+-5" is refused rather than read as -5.
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (!s.empty() && s.front() == '-') return std::nullopt;
  }
  if (s.empty()) return std::nullopt;
  std::int32_t value = 0;
  const auto res = std::from_chars(s.data(), s.data() + s.size(), value, 10);
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
  return value;
}

namespace {

// Nearest integer with exact halves to the even one: -2.5 has floor -3, diff 0.5, and -3 is odd,
// so -2.
double NearestEven(double x) {
  const double r = std::floor(x);
  const double diff = x - r;
  if (diff > 0.5) return r + 1.0;
  if (diff < 0.5) return r;
  return std::fmod(r, 2.0) == 0.0 ? r : r + 1.0;
}

}  // namespace

double RoundHalfEven(double v, int decimals) {
  if (!std::isfinite(v)) return v;
  // Scaled values at or above 2^52 are returned unrounded, since they already have no fraction.
  constexpr double kIntegral = 4503599627370496.0;  // 2^52: every double above is whole
  if (decimals >= 0) {
    const double p = std::pow(10.0, decimals);
    const double x = v * p;
    if (!std::isfinite(x) || std::fabs(x) >= kIntegral) return v;
    return NearestEven(x) / p;
  }
  // Negative decimals round to tens, hundreds and so on: (1250, -2) gives 12.5, then 12, then
  // 1200.
  const double p = std::pow(10.0, -decimals);
  const double x = v / p;
  if (std::fabs(x) >= kIntegral) return v;
  return NearestEven(x) * p;
}

std::optional<std::int32_t> RoundToInt32(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  const double r = NearestEven(v);
  // The bounds apply to the rounded value: 2147483647.4 fits, 2147483647.6 rounds to 2^31 and is
  // refused.
  if (r < -2147483648.0 || r > 2147483647.0) return std::nullopt;
  return static_cast<std::int32_t>(r);
}

std::string FormatShortest(double v) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

std::string FormatSignificant(double v, int digits) {
  if (digits < 1) digits = 1;
  // Clamped to 1..17; 17 significant digits already identify every double.
  if (digits > 17) digits = 17;
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits);
  return std::string(buf, res.ptr);
}

std::string FormatFixed(double v, int decimals, char decimalMark) {
  if (decimals < 0) decimals = 0;
  if (decimals > 100) decimals = 100;
  double r = RoundHalfEven(v, decimals);
  // -0.0 compares equal to 0.0, so a negative value that rounds to zero becomes positive zero.
  if (r == 0.0) r = 0.0;  // no "-0.00"
  // Room for the 309 integer digits of the largest double plus sign, mark and the decimals.
  std::string buf(420 + static_cast<std::size_t>(decimals), '\0');
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), r, std::chars_format::fixed, decimals);
  buf.resize(static_cast<std::size_t>(res.ptr - buf.data()));
  if (decimalMark != '.') {
    for (char& c : buf) {
      if (c == '.') c = decimalMark;
    }
  }
  return buf;
}

}  // namespace platform
