/*
 * Checks the engine's number conversions and string helpers against tables of expected results.
 * Each row is its own EXPECT, with the input streamed alongside so a failing row names itself. The
 * number readers take '.' or ',' as the decimal mark whatever the C locale says. The writers
 * produce fixed formats, and the character helpers count UTF-8 characters, not bytes.
 */
#include "engine/convert.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>

namespace engine {
namespace {

// Empty text reads as 0. Anything beyond blanks, one sign, digits, one decimal mark and an
// exponent gives kNotANumber. "1e99999" gives it too because it overflows, and "1,000.5" because
// it holds two marks.
TEST(EngineConvert, StrToNumReadsBothDecimalMarks) {
  struct Case {
    const char* text;
    Extended want;
  } cases[] = {
      {"12,5", 12.5L},
      {"12.5", 12.5L},
      {"", 0},
      {"-3", -3},
      {"+4", 4},
      {" 7 ", 7},
      {"5.", 5},
      {".5", 0.5L},
      {"1e3", 1000},
      {"2E-2", 0.02L},
      {"-0", 0},
      // not numbers
      {"abc", kNotANumber},
      {"1.2.3", kNotANumber},
      {".", kNotANumber},
      {"1,000.5", kNotANumber},
      {" ", kNotANumber},
      {"1e", kNotANumber},
      {"12abc", kNotANumber},
      {"1e99999", kNotANumber},
      {"inf", kNotANumber},
      {"nan", kNotANumber},
      {"0x10", kNotANumber},
      {"+-1", kNotANumber},
  };
  // EXPECT_EQ compares exactly, so each accepted text must give the very Extended value of its
  // literal.
  for (const Case& c : cases) EXPECT_EQ(StrToNum(c.text), c.want) << c.text;
}

// The checks run only if one of the two comma-decimal locales can be set; on a system with
// neither, the test passes without checking anything.
TEST(EngineConvert, StrToNumIgnoresTheLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // setlocale may reuse the storage its result points to, so the name is copied before the locale
  // changes.
  std::string saved = old ? old : "C";
  // A locale with ',' as decimal mark, where one is installed.
  if (std::setlocale(LC_NUMERIC, "sv_SE.UTF-8") || std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
    EXPECT_EQ(StrToNum("12.5"), 12.5L);
    EXPECT_EQ(StrToNum("12,5"), 12.5L);
    EXPECT_EQ(NumToStr(12.5L), "12.5");
    EXPECT_EQ(FixedToStr(12.5L, 3), "12.500");
  }
  // Restores the saved locale so later tests in the same process keep the original decimal mark.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

// IsNumeric departs from StrToNum on empty text: StrToNum gives 0 for it, IsNumeric says false.
TEST(EngineConvert, IsNumericMatchesStrToNum) {
  EXPECT_TRUE(IsNumeric("12,5"));
  EXPECT_TRUE(IsNumeric("-0.001"));
  EXPECT_FALSE(IsNumeric(""));
  EXPECT_FALSE(IsNumeric("A"));
  EXPECT_FALSE(IsNumeric("X10"));
}

// The checked reader also takes empty text as 0. A non-number throws EngineError, whose one-line
// message holds the caller's location and the bad text in double quotes.
TEST(EngineConvert, CheckedConversionsNameTheBadText) {
  EXPECT_EQ(StrToNumChecked("", "record 3"), 0);
  EXPECT_EQ(StrToNumChecked("1,25", "record 3"), 1.25L);
  try {
    StrToNumChecked("12x", "record 3, item 4");
    FAIL() << "no error";
  } catch (const EngineError& err) {
    std::string msg = err.what();
    EXPECT_NE(msg.find("record 3, item 4"), std::string::npos) << msg;
    EXPECT_NE(msg.find("\"12x\""), std::string::npos) << msg;
    EXPECT_EQ(msg.find('\n'), std::string::npos) << msg;
  }
  // The integer variant is stricter: it rejects both a fraction and empty text.
  EXPECT_EQ(StrToIntChecked("-12", "x"), -12);
  EXPECT_THROW(StrToIntChecked("1.5", "x"), EngineError);
  EXPECT_THROW(StrToIntChecked("", "x"), EngineError);
}

// The accepted range is exactly that of std::int32_t: "2147483648", one past the maximum, gives
// nullopt instead of wrapping.
TEST(EngineConvert, TryStrToIntTakesWholeThirtyTwoBitIntegersOnly) {
  EXPECT_EQ(TryStrToInt("12"), 12);
  EXPECT_EQ(TryStrToInt(" -3 "), -3);
  EXPECT_EQ(TryStrToInt("+4"), 4);
  EXPECT_EQ(TryStrToInt("2147483647"), 2147483647);
  EXPECT_EQ(TryStrToInt("-2147483648"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(TryStrToInt("2147483648"), std::nullopt);
  EXPECT_EQ(TryStrToInt(""), std::nullopt);
  EXPECT_EQ(TryStrToInt("1.5"), std::nullopt);
  EXPECT_EQ(TryStrToInt("12abc"), std::nullopt);
  EXPECT_EQ(TryStrToInt("+-1"), std::nullopt);
  EXPECT_EQ(TryStrToInt("0x10"), std::nullopt);
}

// Output keeps 15 significant digits and drops trailing zeros, so 0.1+0.2 prints "0.3". From 1e15,
// which needs 16 digits, and below 1e-4 it switches to an "E" exponent with no plus sign. Negative
// zero prints "0", and a non-finite value throws.
TEST(EngineConvert, NumToStrWritesFifteenSignificantDigits) {
  struct Case {
    Extended v;
    const char* want;
  } cases[] = {
      {12.5L, "12.5"},
      {0, "0"},
      {-0.0L, "0"},
      {-7, "-7"},
      {1.0L / 3, "0.333333333333333"},
      {2.0L / 3, "0.666666666666667"},
      {100.1f, "100.099998474121"},  // a single-precision feed
      {0.1L + 0.2L, "0.3"},
      {999999999999999.0L, "999999999999999"},
      {1e15L, "1E15"},
      {-2.5e20L, "-2.5E20"},
      {123456789012345678.0L, "1.23456789012346E17"},
      {0.0001L, "0.0001"},
      {0.00001L, "1E-5"},
      {1.5e-10L, "1.5E-10"},
      {-0.00012L, "-0.00012"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumToStr(c.v), c.want) << c.want;
  EXPECT_THROW(NumToStr(std::numeric_limits<Extended>::infinity()), EngineError);
  EXPECT_THROW(NumToStr(std::numeric_limits<Extended>::quiet_NaN()), EngineError);
}

// Halves go away from zero as the decimal text reads: 2.675 and 1.005 become 2.68 and 1.01, though
// neither is exact in binary. 9.9995 carries into 10.000, and a negative value that rounds to zero
// loses its sign.
TEST(EngineConvert, FixedToStrRoundsHalvesAwayFromZero) {
  struct Case {
    Extended v;
    int decimals;
    const char* want;
  } cases[] = {
      {5, 3, "5.000"},
      {12.5L, 1, "12.5"},
      {0.5L, 0, "1"},
      {-0.5L, 0, "-1"},
      {2.5L, 0, "3"},
      {0.125L, 2, "0.13"},
      {2.675L, 2, "2.68"},
      {1.005L, 2, "1.01"},
      {9.9995L, 3, "10.000"},
      {-9.9995L, 3, "-10.000"},
      {12.9996L, 3, "13.000"},
      {0.0004L, 3, "0.000"},
      {-0.0004L, 3, "0.000"},
      {-0.0L, 2, "0.00"},
      {1e-20L, 3, "0.000"},
      {123, 0, "123"},
      {0.05L, 1, "0.1"},
      {0.049999L, 1, "0.0"},
      {5, -2, "5"},  // decimals held to 0..18
  };
  for (const Case& c : cases) EXPECT_EQ(FixedToStr(c.v, c.decimals), c.want) << c.want;
}

// 15 minus 10.000000000000002 leaves a tail near the fifteenth decimal; rounding to 8 decimals
// removes it, so the result prints as 5.
TEST(EngineConvert, Round8KeepsEightDecimals) {
  EXPECT_EQ(NumToStr(Round8(15.0L - 10.000000000000002L)), "5");
  EXPECT_EQ(NumToStr(Round8(1.000000004L)), "1");
  EXPECT_EQ(NumToStr(Round8(1.000000006L)), "1.00000001");
  EXPECT_EQ(NumToStr(Round8(-2.123456789L)), "-2.12345679");
}

// PadZeros puts zeros after a leading sign and never shortens. PadSpaces pads to one more
// character than the width asked, so "12" with width 4 gets three blanks and a five-character text
// is left alone. Spaces gives nothing when its flag is true.
TEST(EngineConvert, PaddingAndTokenHelpers) {
  EXPECT_EQ(PadZeros("-5", 3), "-005");
  EXPECT_EQ(PadZeros("+5", 3), "+005");
  EXPECT_EQ(PadZeros("123", 2), "123");
  EXPECT_EQ(PadZeros("5", 0), "5");
  EXPECT_EQ(PadSpaces("12", 4), "   12");
  EXPECT_EQ(PadSpaces("12345", 4), "12345");
  EXPECT_EQ(PadSpaces("123456", 4), "123456");
  EXPECT_EQ(PadSpaces("\xC2\xB1"
                      "1",
                      2),
            " \xC2\xB1"
            "1");  // counts characters
  EXPECT_EQ(Spaces(3, false), "   ");
  EXPECT_EQ(Spaces(3, true), "");
  EXPECT_EQ(Spaces(0, false), "");
  EXPECT_EQ(StripTokenChars("!+X -@"), "X");
  EXPECT_EQ(StripTokenChars("@TOOLINFO"), "TOOLINFO");
  EXPECT_EQ(TrimBlanks("  a b  "), "a b");
  EXPECT_EQ(TrimBlanks("\ta "), "\ta");
  EXPECT_EQ(StripBrackets(" <G28 U0> "), "G28 U0");
  EXPECT_EQ(PointDistance(1, 1, 4, 5), 5);
}

// CutChars keeps whole characters: cutting three two-byte characters to 2 keeps 4 bytes, and a
// count past the end returns the text unchanged.
TEST(EngineConvert, CharacterCountsNeverSplitACharacter) {
  EXPECT_EQ(CharCount("\xC2\xB1"
                      "A"),
            2);
  EXPECT_EQ(CutChars("\xC2\xB1\xC2\xB1\xC2\xB1", 2), "\xC2\xB1\xC2\xB1");
  EXPECT_EQ(CutChars("ABCDEFGHIJKL", 10), "ABCDEFGHIJ");
  EXPECT_EQ(CutChars("AB", 10), "AB");
  EXPECT_EQ(CutChars("AB", 0), "");
}

}  // namespace
}  // namespace engine
