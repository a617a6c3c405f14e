// Word formats round plain decimal texts by integer arithmetic on their
// digits. Here that fast path is held against the Extended path it replaces
// (FormatParsedValue, which always takes it): the same text for every value,
// format, sign rule and decimal character.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/numfmt.h"
#include "engine/records.h"

namespace engine {
namespace {

std::string ExtendedPath(const std::string& value, const TNumFmt& fmt, SignFlags flags, const TCfg& cfg) {
  return FormatParsedValue(value, TryStrToNum(value).value_or(kNotANumber), fmt, flags, cfg);
}

TNumFmt Format(int decimals, int signMode, int zeroWidth, int spaceWidth, int style, int forcePoint,
               int trailBlanks) {
  TNumFmt f;
  f.Decimals = decimals;
  f.Factor = 1;
  f.SignMode = signMode;
  f.ZeroWidth = zeroWidth;
  f.SpaceWidth = spaceWidth;
  f.Style = style;
  f.ForcePoint = forcePoint;
  f.TrailBlanks = trailBlanks;
  return f;
}

// Every combination of the sign rules, styles, padding and decimal
// characters for one value text and decimal count.
void ExpectSameOnBothPaths(const std::string& value, int decimals) {
  // One-character decimal characters that a digit, sign or blank of the
  // text could be taken for, beside the usual ones.
  static const char* const kDigits[] = {".", ",", "", "DOT", "0", "-", " ", "#"};
  static const char* const kPositive[] = {"", "+"};
  for (int style = 0; style <= 4; ++style)
    for (int signMode : {0, 1, 2, -1, 3})
      for (int flags = 0; flags < 4; ++flags)
        for (int pad = 0; pad < 3; ++pad)
          for (const char* digit : kDigits)
            for (const char* positive : kPositive) {
              const TNumFmt fmt = Format(decimals, signMode, pad == 1 ? 6 : 0, pad == 2 ? 9 : 0, style,
                                         pad == 2 ? 1 : 0, pad == 2 ? 2 : 0);
              TCfg cfg;
              cfg.DIGIT = digit;
              cfg.POSITIVECHAR = positive;
              const SignFlags sign{(flags & 1) != 0, (flags & 2) != 0};
              ASSERT_EQ(FormatValue(value, fmt, sign, cfg), ExtendedPath(value, fmt, sign, cfg))
                  << "value " << value << ", decimals " << decimals << ", style " << style << ", sign mode "
                  << signMode << ", flags " << flags << ", pad " << pad << ", DIGIT \"" << digit
                  << "\", POSITIVECHAR \"" << positive << "\"";
            }
}

TEST(EngineNumFmtDecimalFastPath, EdgeValuesMatchTheExtendedPath) {
  const std::vector<std::string> values = {
      // halves at each decimal count, both signs
      "0.5",
      "-0.5",
      "2.5",
      "-2.5",
      "0.05",
      "0.15",
      "-0.25",
      "2.675",
      "-2.675",
      "1.005",
      "0.0005",
      "-0.0005",
      "0.00005",
      "12.34565",
      "-12.34565",
      "0.4999999",
      "0.5000001",
      "9.9995",
      "-9.9995",
      "999999.5",
      "0.000000000000000005",
      "0.0000000000000000005",
      // zeros and signs
      "0",
      "-0",
      "+0",
      "0.000",
      "-0.000",
      "00012.5000",
      "+12.5",
      "-0.0004",
      "-0.0001",
      // whole numbers, the sequence numbers and codes
      "1",
      "7",
      "10",
      "-7",
      "250",
      "1200",
      "2147483647",
      "-2147483648",
      // the marker and its neighbours
      "-99999",
      "-99999.0",
      "-99999.000",
      "99999",
      "-99998.9999",
      "-99999.00001",
      // comma as the mark, a mark without digits after it
      "12,5",
      "-0,125",
      "5.",
      "-5,",
      // many digits: 17 significant ones take the decimal fast path, more the Extended path
      "12345678901234567",
      "1234567890123.4567",
      "0.12345678901234567",
      "123456789012345678",
      "1.234567890123456789",
      "99999999999999999",
      "0.00000000000000000000000001",
      "0.000000000000000000000000001",
      // huge values: past 64 bits after scaling
      "18446744073709551615",
      "1844674407370955.1615",
      "9999999999999999.5",
      "100000000000000000",
      // texts that are not plain decimals
      "1E5",
      "1e-3",
      " 12.5",
      "12.5 ",
      "A",
      "-",
      ".",
      ",",
      "1.2.3",
      "--1",
      "+-1",
      "0x10",
      "1,5,0",
  };
  for (int decimals : {-1, 0, 1, 2, 3, 4, 5, 8, 15, 18, 19})
    for (const std::string& v : values) ExpectSameOnBothPaths(v, decimals);
}

// A decimal text with up to `intDigits` integer and `fracDigits` decimal
// digits; ties, nines and leading zeros are made common.
std::string RandomDecimal(std::mt19937_64& rng, int intDigits, int fracDigits) {
  std::string s;
  switch (rng() % 4) {
    case 0: s += '-'; break;
    case 1:
      if (rng() % 4 == 0) s += '+';
      break;
    default: break;
  }
  const bool nines = rng() % 8 == 0;
  for (int i = 0; i < intDigits; ++i) s += nines ? '9' : char('0' + rng() % 10);
  if (intDigits == 0) s += '0';
  if (fracDigits > 0 || rng() % 16 == 0) {
    s += rng() % 4 ? '.' : ',';
    for (int i = 0; i < fracDigits; ++i) s += nines ? '9' : char('0' + rng() % 10);
    if (fracDigits > 0 && rng() % 3 == 0) s.back() = '5';
  }
  return s;
}

TEST(EngineNumFmtDecimalFastPath, RandomTextsMatchTheExtendedPath) {
  std::mt19937_64 rng(20261215);
  TCfg cfg;
  cfg.DIGIT = ".";
  for (int n = 0; n < 200000; ++n) {
    const std::string value = RandomDecimal(rng, int(rng() % 14), int(rng() % 12));
    const TNumFmt fmt =
        Format(int(rng() % 21) - 1, int(rng() % 5) - 1, int(rng() % 3) * 4, 0, int(rng() % 4), 0, 0);
    const SignFlags sign{rng() % 8 == 0, rng() % 8 == 0};
    ASSERT_EQ(FormatValue(value, fmt, sign, cfg), ExtendedPath(value, fmt, sign, cfg))
        << "value " << value << ", decimals " << fmt.Decimals << ", style " << fmt.Style << ", sign mode "
        << fmt.SignMode << ", zero width " << fmt.ZeroWidth;
  }
}

TEST(EngineNumFmtDecimalFastPath, TextsTheLoaderWritesMatchTheExtendedPath) {
  // The loader's texts are NumToStr of values read from the job or
  // computed: at most 15 significant digits, exponent form when tiny.
  std::mt19937_64 rng(4);
  std::uniform_real_distribution<double> unit(-1, 1);
  TCfg cfg;
  cfg.DIGIT = ".";
  for (int n = 0; n < 100000; ++n) {
    Extended v = Extended(unit(rng)) * std::pow(10.0L, int(rng() % 16) - 6);
    if (n % 2) v = Round8(v);
    const std::string value = NumToStr(v);
    const TNumFmt fmt = Format(int(rng() % 7), 0, 0, 0, int(rng() % 4), 0, 0);
    ASSERT_EQ(FormatValue(value, fmt, {}, cfg), ExtendedPath(value, fmt, {}, cfg))
        << "value " << value << ", decimals " << fmt.Decimals << ", style " << fmt.Style;
  }
}

// A whole word, as the expander writes it: the letter, the value and the
// separator's blanks after text already in the line, in one piece where the
// value's digits stand as they are. Held against the letter, the Extended
// path's text and the blanks.
TEST(EngineNumFmtDecimalFastPath, WordsMatchLetterExtendedPathAndBlanks) {
  std::mt19937_64 rng(1215);
  static const char* const kDigits[] = {".", ",", "", "DOT", "#"};
  static const char* const kLetters[] = {"", "X", "N", "CFCW", "\xc3\x9c"};
  for (int n = 0; n < 200000; ++n) {
    // Mostly texts that need no rounding, as the loader writes them.
    const int fracDigits = int(rng() % 8);
    const std::string value = RandomDecimal(rng, int(rng() % 12), fracDigits);
    const int decimals = rng() % 4 ? fracDigits + int(rng() % 4) : int(rng() % 21) - 1;
    const int pad = int(rng() % 6);
    const TNumFmt fmt =
        Format(decimals, int(rng() % 5) - 1, pad == 1 ? int(rng() % 12) : 0, pad == 2 ? int(rng() % 12) : 0,
               int(rng() % 4), pad == 3 ? 1 : 0, pad == 4 ? int(rng() % 3) : 0);
    TCfg cfg;
    cfg.DIGIT = rng() % 4 ? "." : kDigits[rng() % 5];
    if (rng() % 16 == 0) cfg.POSITIVECHAR = "+";
    const SignFlags sign{rng() % 8 == 0, rng() % 8 == 0};
    const std::string letter = kLetters[rng() % 5];
    const std::size_t blanks = rng() % 3;
    std::string word = "N10 ";
    AppendFormattedWord(word, letter, value, fmt, sign, cfg, blanks);
    ASSERT_EQ(word, "N10 " + letter + ExtendedPath(value, fmt, sign, cfg) + std::string(blanks, ' '))
        << "value " << value << ", decimals " << fmt.Decimals << ", style " << fmt.Style << ", sign mode "
        << fmt.SignMode << ", pad " << pad << ", DIGIT \"" << cfg.DIGIT << "\"";
  }
}

}  // namespace
}  // namespace engine
