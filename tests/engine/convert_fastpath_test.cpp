// The number conversions take fast paths (integer scaling) for the common
// values. Here they are held against the general conversions they replace,
// kept below as the reference: the same text for every value.
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "engine/convert.h"

namespace engine {
namespace {

// ---- Reference: the general conversions, digit generation on Extended ----

struct RefDigits {
  // The significant digits of the text with no point or sign. Trailing zeros are dropped, but at
  // least one digit is kept; 1200 gives "12" with Exp 3.
  std::string Digits;
  int Exp = 0;
};

// Splits the scientific output of std::to_chars into digits and an exponent. A precision below 0
// asks for the shortest text that reads back to mag; otherwise exactly that many digits follow the
// first one. For example, 1200 at 14 gives "1.20000000000000e+03", which becomes Digits "12" and
// Exp 3.
RefDigits RefSciDigits(Extended mag, int precision) {
  std::array<char, 128> buf{};
  std::to_chars_result r =
      precision < 0
          ? std::to_chars(buf.data(), buf.data() + buf.size(), mag, std::chars_format::scientific)
          : std::to_chars(buf.data(), buf.data() + buf.size(), mag, std::chars_format::scientific, precision);
  std::string_view s(buf.data(), static_cast<std::size_t>(r.ptr - buf.data()));
  RefDigits d;
  std::size_t e = s.find('e');
  for (std::size_t i = 0; i < e; ++i)
    if (s[i] >= '0' && s[i] <= '9') d.Digits += s[i];
  // A '+' after the 'e' is skipped because from_chars does not accept one, while a '-' is left for
  // it to read.
  std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), d.Exp);
  while (d.Digits.size() > 1 && d.Digits.back() == '0') d.Digits.pop_back();
  return d;
}

// Writes v with 15 significant digits, in plain form for exponents -4 to 14 and in E form
// otherwise. The E form has no '+' and no leading zeros in the exponent. So 0.00001 becomes
// "1E-5", 1e20 becomes "1E20", and 123456789012.345678 rounds to "123456789012.346".
std::string RefNumToStr(Extended v) {
  if (v == 0) return "0";
  RefDigits d = RefSciDigits(std::fabs(v), 14);
  std::string out = v < 0 ? "-" : "";
  if (d.Exp >= 15 || d.Exp < -4) {
    out += d.Digits[0];
    if (d.Digits.size() > 1) {
      out += '.';
      out += d.Digits.substr(1);
    }
    out += 'E';
    if (d.Exp < 0) out += '-';
    out += std::to_string(std::abs(d.Exp));
  } else if (d.Exp >= 0) {
    std::string digits = d.Digits;
    // With Exp 3 and Digits "12", intLen is 4: the digits are padded to "1200" and no point
    // follows.
    std::size_t intLen = static_cast<std::size_t>(d.Exp) + 1;
    if (digits.size() < intLen) digits.append(intLen - digits.size(), '0');
    out += digits.substr(0, intLen);
    if (digits.size() > intLen) {
      out += '.';
      out += digits.substr(intLen);
    }
  } else {
    // With Exp -3 and Digits "125", this writes "0.", then two zeros, then the digits: "0.00125".
    out += "0.";
    out.append(static_cast<std::size_t>(-d.Exp - 1), '0');
    out += d.Digits;
  }
  return out;
}

// Rounds the shortest text of v to `decimals` decimals, halves up.
std::string RefFixedToStr(Extended v, int decimals) {
  std::string frac(static_cast<std::size_t>(decimals), '0');
  std::string intDigits = "0";
  bool neg = false;
  if (v != 0) {
    RefDigits d = RefSciDigits(std::fabs(v), -1);
    // keep counts the digits up to the last wanted decimal. A keep below 0 means the first digit
    // lies at least two places past that decimal, so the value rounds to zero and the zero
    // defaults stand.
    long keep = static_cast<long>(d.Exp) + decimals + 1;
    if (keep >= 0) {
      std::string digits = d.Digits;
      if (digits.size() < static_cast<std::size_t>(keep) + 1)
        digits.append(static_cast<std::size_t>(keep) + 1 - digits.size(), '0');
      // Rounding looks at the first dropped digit of the shortest text, not at the binary value.
      // So 2.675 at 2 decimals has keep 3, and its '5' rounds "267" up to "268", which splits as
      // "2" and "68".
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
      std::size_t need = static_cast<std::size_t>(decimals) + 1;
      // Short results are padded on the left with zeros. For 0.0005 at 3 decimals, keep is 0 and n
      // rounds up from "" to "1", which pads to "0001" and splits as "0" and "001".
      if (n.size() < need) n.insert(0, need - n.size(), '0');
      intDigits = n.substr(0, n.size() - static_cast<std::size_t>(decimals));
      frac = n.substr(n.size() - static_cast<std::size_t>(decimals));
      std::size_t nz = intDigits.find_first_not_of('0');
      intDigits = nz == std::string::npos ? "0" : intDigits.substr(nz);
      // A negative value whose rounded digits are all zero keeps no sign, so -0.0004 at 3 decimals
      // gives "0.000".
      neg = v < 0 && (nz != std::string::npos || frac.find_first_not_of('0') != std::string::npos);
    }
  }
  std::string out = neg ? "-" : "";
  out += intDigits;
  // With 0 decimals no point is written, so 999999.5 gives "1000000".
  if (!frac.empty()) {
    out += '.';
    out += frac;
  }
  return out;
}

// The value from_chars gives the text with ',' read as '.'.
Extended RefRead(std::string text) {
  for (char& c : text)
    if (c == ',') c = '.';
  // A leading '+' is skipped because from_chars refuses it. Text that from_chars cannot read
  // leaves v at 0.
  std::size_t from = !text.empty() && text[0] == '+' ? 1 : 0;
  Extended v = 0;
  std::from_chars(text.data() + from, text.data() + text.size(), v);
  return v;
}

// ---- Table ----

TEST(EngineConvertFastPath, TableOfValues) {
  struct Case {
    const char* text;
    int decimals;
    const char* fixed;
    const char* num;
  } cases[] = {
      {"2.675", 2, "2.68", "2.675"},  // a tie in the text, not in binary
      {"-2.675", 2, "-2.68", "-2.675"},
      {"1.005", 2, "1.01", "1.005"},
      {"0.125", 2, "0.13", "0.125"},
      {"0.0005", 3, "0.001", "0.0005"},
      {"0.00049", 3, "0.000", "0.00049"},
      {"-0.0004", 3, "0.000", "-0.0004"},  // rounds to zero: no sign
      {"9.9995", 3, "10.000", "9.9995"},   // carries into the integer part
      {"999999.5", 0, "1000000", "999999.5"},
      {"3.25", 3, "3.250", "3.25"},
      {"1200", 0, "1200", "1200"},
      {"0.1", 18, "0.100000000000000000", "0.1"},
      {"123456789012.345678", 4, "123456789012.3457", "123456789012.346"},
      {"0.00001", 5, "0.00001", "1E-5"},
      {"1e20", 2, "100000000000000000000.00", "1E20"},
      {"0.30000000000000004", 16, "0.3000000000000000", "0.3"},
  };
  // Each case checks three things: that StrToNum agrees with from_chars, that the fixed text
  // matches both the table and the reference, and that the short text matches both as well.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Extended v = StrToNum(c.text);
    EXPECT_EQ(v, RefRead(c.text));
    EXPECT_EQ(FixedToStr(v, c.decimals), c.fixed);
    EXPECT_EQ(FixedToStr(v, c.decimals), RefFixedToStr(v, c.decimals));
    EXPECT_EQ(NumToStr(v), c.num);
    EXPECT_EQ(NumToStr(v), RefNumToStr(v));
  }
}

TEST(EngineConvertFastPath, IntegerAndFloatValuesWriteAsTheirExtendedValue) {
  // The element loader writes its int and float fields without widening
  // them first: the texts must be those of the widened value.
  for (std::int32_t v : {0, 1, -1, 10, 250, -1200, 2147483647, -2147483647 - 1}) {
    std::string s = "old text";
    AssignNumToStr(s, v);
    EXPECT_EQ(s, NumToStr(static_cast<Extended>(v))) << v;
  }
  const float floats[] = {0.0f,  -0.0f,     1.0f,        -250.0f, 1200.0f, 0.5f,  -0.1f,   3.25f,
                          1e-5f, 123456.7f, 16777216.0f, 1e15f,   -1e15f,  1e20f, 3.4e38f, 1.4e-45f};
  for (float v : floats) {
    std::string s = "old text";
    AssignNumToStr(s, v);
    EXPECT_EQ(s, NumToStr(static_cast<Extended>(v))) << v;
  }
  // The fixed seed repeats the same run each time. Odd n gives a float scaled by a power of ten
  // from -10 to 19; even n gives a whole number of up to a million in magnitude.
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<float> unit(-1, 1);
  for (int n = 0; n < 20000; ++n) {
    const float v =
        n % 2 ? unit(rng) * std::pow(10.0f, float(int(rng() % 30) - 10)) : std::round(unit(rng) * 1e6f);
    std::string s;
    AssignNumToStr(s, v);
    ASSERT_EQ(s, NumToStr(static_cast<Extended>(v))) << v;
  }
  std::string s;
  // Infinity and NaN have no number text, and AssignNumToStr is expected to throw EngineError for
  // both.
  EXPECT_THROW(AssignNumToStr(s, std::numeric_limits<float>::infinity()), EngineError);
  EXPECT_THROW(AssignNumToStr(s, std::numeric_limits<float>::quiet_NaN()), EngineError);
}

// ---- Randomised comparison ----

// A decimal text with `intDigits` integer and `fracDigits` decimal digits,
// random sign and mark; ties are made common by ending in 5 often.
std::string RandomText(std::mt19937_64& rng, int intDigits, int fracDigits) {
  std::string s;
  if (rng() % 2) s += '-';
  for (int i = 0; i < intDigits; ++i) s += char('0' + rng() % 10);
  // With no integer digits a single '0' is written, so the text never begins at the decimal mark.
  // Integer texts can still have leading zeros.
  if (intDigits == 0) s += '0';
  if (fracDigits > 0) {
    s += rng() % 2 ? '.' : ',';
    for (int i = 0; i < fracDigits; ++i) s += char('0' + rng() % 10);
    // Setting the last decimal to 5 one time in three makes ties common, which exercises the
    // rounding in RefFixedToStr.
    if (rng() % 3 == 0) s.back() = '5';
  }
  return s;
}

TEST(EngineConvertFastPath, RandomTextsMatchTheGeneralConversions) {
  // Each of the 40000 texts has 0 to 15 integer digits and 0 to 21 decimals, and is written with 0
  // to 18 decimals. ASSERT stops at the first mismatch, and SCOPED_TRACE names that text.
  std::mt19937_64 rng(20261215);
  for (int n = 0; n < 40000; ++n) {
    const int intDigits = int(rng() % 16);
    const int fracDigits = int(rng() % 22);
    const std::string text = RandomText(rng, intDigits, fracDigits);
    SCOPED_TRACE(text);
    const Extended v = StrToNum(text);
    ASSERT_EQ(v, RefRead(text));
    ASSERT_EQ(NumToStr(v), RefNumToStr(v));
    const int decimals = int(rng() % 19);
    ASSERT_EQ(FixedToStr(v, decimals), RefFixedToStr(v, decimals)) << decimals;
  }
}

TEST(EngineConvertFastPath, RandomComputedValuesMatchTheGeneralConversions) {
  // Values as the engine computes them: products, differences, rounded to
  // 8 decimals, and raw binary values of every magnitude.
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (int n = 0; n < 40000; ++n) {
    // Exponents from -20 to 19 spread the values over many magnitudes before each case reshapes
    // them.
    const int e = int(rng() % 40) - 20;
    Extended v = Extended(unit(rng)) * std::pow(10.0L, e);
    switch (n % 4) {
      case 0: break;
      case 1: v = Round8(v); break;
      // Case 2 scales a random decimal text by 25.4, and case 3 takes the difference of two such
      // texts rounded to 8 decimals.
      case 2: v = StrToNum(RandomText(rng, int(rng() % 8), int(rng() % 6))) * 25.4L; break;
      case 3: v = Round8(StrToNum(RandomText(rng, 3, 4)) - StrToNum(RandomText(rng, 3, 4))); break;
    }
    SCOPED_TRACE(std::to_string(double(v)));
    ASSERT_EQ(NumToStr(v), RefNumToStr(v));
    // The common decimal counts are always tried, plus one random count from 0 to 18.
    for (int decimals : {0, 1, 2, 3, 4, 6, int(rng() % 19)})
      ASSERT_EQ(FixedToStr(v, decimals), RefFixedToStr(v, decimals)) << decimals;
  }
}

}  // namespace
}  // namespace engine
