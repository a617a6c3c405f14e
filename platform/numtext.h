#pragma once
// Numbers as text, independent of the user's locale.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct NumberSyntax {
  bool allowComma = false;    // ',' is accepted as the decimal mark as well as '.'
  bool allowExponent = true;  // "1.5e3", "2E-4"
};

// Parses a decimal number: optional blanks (code 32 or less) at both ends,
// an optional sign '+' or '-', digits with at most one decimal mark (digits
// on at least one side of it), an optional exponent 'e'/'E' with optional
// sign and at least one digit. Nothing else is accepted: no thousands
// separators, no "inf"/"nan", no hex. A value beyond the double range gives
// nullopt; one too small for it gives a signed zero.
std::optional<double> ParseDouble(std::string_view text, NumberSyntax syntax = {});

// Parses a whole number in the range of int32 (blanks and sign as above).
std::optional<std::int32_t> ParseInt32(std::string_view text);

// The usual whole number, for readers of many: one to nine digits after an
// optional minus and nothing around them, which cannot leave the range.
// False for any other text, which ParseInt32 then decides.
inline bool ParsePlainInt32(std::string_view text, std::int32_t& value) {
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p != end && *p == '-';
  p += negative;
  if (end - p < 1 || end - p > 9) return false;
  std::int32_t v = 0;
  for (; p != end; ++p) {
    const unsigned digit = unsigned(*p) - unsigned('0');
    if (digit > 9) return false;
    v = v * 10 + std::int32_t(digit);
  }
  value = negative ? -v : v;
  return true;
}

// Rounds v * 10^decimals to the nearest integer, an exact half going to the
// even integer, and divides by 10^decimals again. NaN and infinities are
// returned unchanged. 2.5 -> 2, 3.5 -> 4, (0.125, 2) -> 0.12, -2.5 -> -2.
double RoundHalfEven(double v, int decimals);

// Nearest integer, halves to even (the rounding of a 32-bit conversion).
// nullopt when the result does not fit in int32 or v is not finite.
std::optional<std::int32_t> RoundToInt32(double v);

// Shortest text that reads back to exactly v ("0.1", "1e+20", "-2.5").
std::string FormatShortest(double v);

// v with at most `digits` significant digits (1..17), trailing zeros
// removed, exponent form only when the exponent is below -4 or not below
// `digits` ("%G" style but lower-case 'e'): (1.0/3, 15) -> "0.333333333333333".
std::string FormatSignificant(double v, int digits);

// v rounded half to even (on its decimal value, see RoundHalfEven) to
// `decimals` places and written with exactly that many decimals, using
// `decimalMark` between integer and fraction. A result that rounds to zero
// is written without a minus sign. (2.5, 0) -> "2", (0.125, 2) -> "0.12".
std::string FormatFixed(double v, int decimals, char decimalMark = '.');

}  // namespace platform
