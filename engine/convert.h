// Conversions every part of the engine uses: number text in and out (never
// the locale: '.' is written, '.' and ',' are read), padding and token
// helpers. Texts are UTF-8; widths count characters, not bytes.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/error.h"

namespace engine {

// The engine computes in the platform's extended precision.
using Extended = long double;

// The value StrToNum gives a text that is not a number; FormatValue passes a
// value equal to it through unformatted.
inline constexpr Extended kNotANumber = -99999;

// The plus-minus sign that starts a sign token, as UTF-8.
inline constexpr std::string_view kPlusMinus = "\xC2\xB1";

// The value times 10^8, rounded to the nearest integer (halves to even),
// times 10^-8.
Extended Round8(Extended v);

// True when the text, with every ',' read as '.', is a decimal number
// (blanks at both ends allowed, optional sign and exponent).
bool IsNumeric(std::string_view text);

// The text without the characters blank, '!', '+', '-' and '@'.
std::string StripTokenChars(std::string_view text);

// Leading and trailing blanks (code 32 only) removed.
std::string TrimBlanks(std::string_view text);

// TrimBlanks, then every '<' and '>' removed.
std::string StripBrackets(std::string_view text);

// '.' and ',' both read as the decimal mark. Empty text gives 0; a text that
// is not a number gives kNotANumber.
Extended StrToNum(std::string_view text);

// The strict form: the value, or nothing for an empty text or a text that is
// not a number (or does not fit).
std::optional<Extended> TryStrToNum(std::string_view text);

// For numbers read from the job and machine files: empty text gives 0, a text
// that is not a number throws EngineError naming `where` and the text.
Extended StrToNumChecked(std::string_view text, std::string_view where);

// A 32-bit integer: optional blanks at both ends, optional sign, decimal
// digits. Nothing for anything else or a value out of range.
std::optional<std::int32_t> TryStrToInt(std::string_view text);

// As TryStrToInt, but a text that is not an integer throws EngineError
// naming `where` and the text.
std::int32_t StrToIntChecked(std::string_view text, std::string_view where);

// The value rounded to 15 significant digits, trailing zeros dropped, '.' as
// decimal mark; exponent form ("1E20", "1.5E-10") when the decimal point
// would stand more than 15 digits left of the first digit or the value is
// below 1E-4 in size. Negative zero gives "0". A value that is not finite
// throws EngineError.
std::string NumToStr(Extended v);

// dst = NumToStr(v), reusing dst's storage. (By reference: an extended
// value copied to the stack in two halves and read back whole waits on the
// copy.)
void AssignNumToStr(std::string& dst, const Extended& v);
// The same for values held as integers and floats: the text NumToStr gives
// the value widened to Extended.
void AssignNumToStr(std::string& dst, std::int32_t v);
void AssignNumToStr(std::string& dst, float v);

// The value rounded to `decimals` decimals (halves away from zero, taken
// from the value's shortest exact text), written with exactly that many
// decimals after '.' and at least one integer digit; no '.' for 0 decimals.
// A value that rounds to zero has no sign. Decimals are held to 0..18.
// A value that is not finite throws EngineError.
std::string FixedToStr(Extended v, int decimals);

// A value rounded to a number of decimals, as digit texts: IntDigits has at
// least one digit, FracDigits exactly the number of decimals. Negative is
// set only when the rounded value is not zero.
struct DecimalParts {
  bool Negative = false;
  std::string IntDigits = "0";
  std::string FracDigits;
  bool IsZero() const;
};

// Rounds as FixedToStr does and splits the result.
DecimalParts RoundToDecimals(Extended v, int decimals);

// The powers of ten that fit in 64 bits: 10^0 to 10^19.
inline constexpr std::uint64_t kPow10U64[20] = {1ULL,
                                                10ULL,
                                                100ULL,
                                                1000ULL,
                                                10000ULL,
                                                100000ULL,
                                                1000000ULL,
                                                10000000ULL,
                                                100000000ULL,
                                                1000000000ULL,
                                                10000000000ULL,
                                                100000000000ULL,
                                                1000000000000ULL,
                                                10000000000000ULL,
                                                100000000000000ULL,
                                                1000000000000000ULL,
                                                10000000000000000ULL,
                                                100000000000000000ULL,
                                                1000000000000000000ULL,
                                                10000000000000000000ULL};

// The digits of a value scaled to an integer, round(|v| * 10^decimals),
// split at the decimal point: Int has
// at least one digit and no leading zero before another digit, Frac exactly
// `decimals` digits (held to 0..18). The views point into Buf.
struct ScaledDigits {
  char Buf[48];
  std::string_view Int, Frac;
};
// "00" to "99", the two digits of each number below 100.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The digits of such a scaled integer written backwards to end just before
// `end`, with zeros in front up to `decimals` + 1 digits (decimals held to
// 0..18; `end` has 20 bytes before it). Returns the first digit.
inline char* PutScaledDigits(std::uint64_t scaled, int decimals, char* end) {
  const std::ptrdiff_t dec = std::clamp(decimals, 0, 18);
  // Two digits a step.
  constexpr const char* kPairs = kDigitPairs;
  char* first = end;
  std::uint64_t n = scaled;
  while (n >= 100) {
    const std::size_t pair = std::size_t(n % 100) * 2;
    n /= 100;
    *--first = kPairs[pair + 1];
    *--first = kPairs[pair];
  }
  if (n >= 10) {
    *--first = kPairs[n * 2 + 1];
    *--first = kPairs[n * 2];
  } else {
    *--first = char('0' + n);
  }
  while (end - first < dec + 1) *--first = '0';
  return first;
}
inline void SplitScaled(std::uint64_t scaled, int decimals, ScaledDigits& out) {
  const std::size_t dec = std::size_t(std::clamp(decimals, 0, 18));
  char* const end = out.Buf + sizeof out.Buf;
  const char* const first = PutScaledDigits(scaled, decimals, end);
  out.Int = std::string_view(first, std::size_t(end - first) - dec);
  out.Frac = std::string_view(end - dec, dec);
}

// A leading '-' or '+' is taken off, the rest is left-padded with '0' to
// `width` characters, the sign is put back in front.
std::string PadZeros(std::string_view text, int width);

// Left-padded with blanks to width + 1 characters (nothing added when the
// text is already that long).
std::string PadSpaces(std::string_view text, int width);

// `count` blanks, or an empty text when `suppress` is set.
std::string Spaces(int count, bool suppress);

// The distance between (a1, a2) and (b1, b2).
Extended PointDistance(Extended a1, Extended a2, Extended b1, Extended b2);

// The number of characters of a UTF-8 text.
int CharCount(std::string_view text);

// The first `n` characters of a UTF-8 text (never splits a character).
std::string CutChars(std::string_view text, int n);

}  // namespace engine
