/*
 * Tests the number and text conversions. ParseDouble and ParseInt32 accept surrounding whitespace,
 * an optional sign and plain decimal digits, and give an empty optional for anything else.
 * RoundHalfEven rounds to a count of decimals with ties to even, and the Format functions write
 * doubles as text. ParseInt32 is also checked against a restated reference over 200000 seeded
 * random short texts. A last test installs a comma decimal point globally to show that no
 * conversion follows the process locale.
 */
#include "platform/numtext.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <locale>
#include <string>

using namespace platform;

TEST(NumText, ParsesWhatTheFilesHold) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"12.5", 12.5},    {"  -3 ", -3.0}, {"+4.25", 4.25},  {".5", 0.5},     {"5.", 5.0},  {"1e3", 1000.0},
      {"2.5E-2", 0.025}, {"-0", -0.0},    {"\t7\r\n", 7.0}, {"1e-400", 0.0}, {"007", 7.0},
  };
  for (const auto& c : cases) {
    const auto v = ParseDouble(c.text);
    ASSERT_TRUE(v.has_value()) << c.text;
    EXPECT_EQ(*v, c.value) << c.text;
  }
  // Underflow gives zero rather than failure, and a negative underflow keeps its sign as -0.0,
  // which EXPECT_EQ alone cannot tell from 0.0.
  EXPECT_TRUE(std::signbit(*ParseDouble("-1e-400")));
}

TEST(NumText, RejectsWhatIsNoNumber) {
  // Overflow such as 1e400 is refused though underflow is not; inf, nan, hex and digit groups are
  // refused too.
  for (const char* t : {"", "  ", ".", "-", "+-1", "1e", "e5", "1.2.3", "1,5", "12a", "inf", "nan", "0x10",
                        "1 000", "1e400", "--1"}) {
    EXPECT_FALSE(ParseDouble(t).has_value()) << t;
  }
}

TEST(NumText, CommaAsDecimalMarkOnRequest) {
  // The designated initializer leaves the other NumberSyntax fields at their defaults; with
  // allowComma one ',' or '.' is the decimal mark, but two commas still fail.
  NumberSyntax comma{.allowComma = true};
  EXPECT_EQ(*ParseDouble("12,5", comma), 12.5);
  EXPECT_EQ(*ParseDouble("12.5", comma), 12.5);
  EXPECT_FALSE(ParseDouble("1,2,3", comma).has_value());
  EXPECT_FALSE(ParseDouble("1e3", NumberSyntax{.allowExponent = false}).has_value());
}

TEST(NumText, ParsesInt32) {
  EXPECT_EQ(*ParseInt32(" 42 "), 42);
  EXPECT_EQ(*ParseInt32("+7"), 7);
  // INT32_MIN parses although its magnitude, 2147483648, is one past INT32_MAX.
  EXPECT_EQ(*ParseInt32("-2147483648"), INT32_MIN);
  EXPECT_FALSE(ParseInt32("2147483648").has_value());
  EXPECT_FALSE(ParseInt32("1.5").has_value());
  EXPECT_FALSE(ParseInt32("").has_value());
}

// Short plain texts take a fast path of their own: it must read every text as
// the general rules do, which this reference states once more.
TEST(NumText, Int32OfAnyShortTextFollowsTheRules) {
  auto reference = [](std::string_view t) -> std::optional<std::int32_t> {
    while (!t.empty() && static_cast<unsigned char>(t.front()) <= 32) t.remove_prefix(1);
    while (!t.empty() && static_cast<unsigned char>(t.back()) <= 32) t.remove_suffix(1);
    bool negative = false;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
      negative = t.front() == '-';
      t.remove_prefix(1);
    }
    if (t.empty()) return std::nullopt;
    long long v = 0;
    for (char c : t) {
      if (c < '0' || c > '9') return std::nullopt;
      v = v * 10 + (c - '0');
      // Stopping at 2147483648 keeps v small for texts of any length and still lets "-2147483648"
      // through; "2147483648" passes here and is refused after the sign is applied.
      if (v > 2147483648LL) return std::nullopt;
    }
    v = negative ? -v : v;
    if (v > INT32_MAX) return std::nullopt;
    return std::int32_t(v);
  };
  const char* const table[] = {"0",           "-0",         "7",           "-7",          "007",
                               "999999999",   "-999999999", "1234567890",  "-1234567890", "2147483647",
                               "-2147483648", "2147483648", "-2147483649", "0000000001",  "-",
                               "--1",         "+-1",        "1-",          "-+1",         "1 ",
                               "\t1",         "12a",        "a",           "9999999999",  "-000000000"};
  for (const char* t : table) EXPECT_EQ(ParseInt32(t), reference(t)) << t;
  // A fixed seed gives the same texts every run, so a failure can be reproduced.
  std::uint64_t seed = 12345;
  const char alphabet[] = "0123456789-+ 1x";
  for (int i = 0; i < 200000; ++i) {
    std::string t;
    // A 64-bit linear congruential step; only its high bits are used below.
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    // The top 4 bits give 0 to 15, so lengths run 0 to 11, the empty text included.
    const int len = int(seed >> 60) % 12;
    for (int k = 0; k < len; ++k) {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      // Digits most of the time, so that many texts are numbers.
      const unsigned pick = unsigned(seed >> 59);
      t += pick < 24 ? char('0' + pick % 10) : alphabet[pick % (sizeof alphabet - 1)];
    }
    // ASSERT stops at the first mismatch instead of reporting thousands.
    ASSERT_EQ(ParseInt32(t), reference(t)) << "\"" << t << "\"";
  }
}

TEST(NumText, RoundsHalvesToEven) {
  struct Case {
    double v;
    int d;
    double expect;
  } cases[] = {
      {2.5, 0, 2.0},           {3.5, 0, 4.0},    {-2.5, 0, -2.0},  {0.125, 2, 0.12}, {1.25, 1, 1.2},
      {1.35, 1, 1.4},          {2.6, 0, 3.0},    {-2.6, 0, -3.0},  {0.5, 0, 0.0},    {1.5, 0, 2.0},
      {1234.5678, 2, 1234.57}, {25.0, -1, 20.0}, {35.0, -1, 40.0},
  };
  // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, and a negative d rounds to tens,
  // so 25 gives 20 and 35 gives 40.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(RoundHalfEven(c.v, c.d), c.expect) << c.v << " " << c.d;
  // A value too large to carry decimals comes back unchanged, and NaN stays NaN.
  EXPECT_EQ(RoundHalfEven(1e300, 5), 1e300);
  EXPECT_TRUE(std::isnan(RoundHalfEven(NAN, 2)));
  EXPECT_EQ(*RoundToInt32(2.5), 2);
  // -3.5 lies between -3 and -4; -4 is the even one.
  EXPECT_EQ(*RoundToInt32(-3.5), -4);
  EXPECT_FALSE(RoundToInt32(3e9).has_value());
}

TEST(NumText, Formats) {
  EXPECT_EQ(FormatShortest(0.1), "0.1");
  EXPECT_EQ(FormatShortest(-2.5), "-2.5");
  EXPECT_EQ(FormatSignificant(1.0 / 3.0, 15), "0.333333333333333");
  EXPECT_EQ(FormatSignificant(100.0, 15), "100");
  EXPECT_EQ(FormatSignificant(123456.0, 3), "1.23e+05");
  // FormatFixed rounds ties to even as well: 2.5 gives "2", 0.125 gives "0.12".
  EXPECT_EQ(FormatFixed(2.5, 0), "2");
  EXPECT_EQ(FormatFixed(0.125, 2), "0.12");
  EXPECT_EQ(FormatFixed(1.0, 3, ','), "1,000");
  // A value that rounds to zero loses its minus sign; -1.005 rounds to -1.0 and keeps it.
  EXPECT_EQ(FormatFixed(-0.001, 2), "0.00");
  EXPECT_EQ(FormatFixed(-1.005, 1), "-1.0");
}

// The number text must not follow the C or C++ locale of the process.
TEST(NumText, IgnoresTheUserLocale) {
  // The returned string is copied because later setlocale calls may overwrite it.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  const bool haveSwedish =
      std::setlocale(LC_ALL, "sv_SE.UTF-8") != nullptr || std::setlocale(LC_ALL, "sv_SE.utf8") != nullptr;
  struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  // The locale takes ownership of the facet created with new; the previous global locale is
  // returned so it can be restored.
  const std::locale savedGlobal = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  EXPECT_EQ(*ParseDouble("12.5"), 12.5);
  EXPECT_FALSE(ParseDouble("12,5").has_value());
  EXPECT_EQ(FormatFixed(12.5, 1), "12.5");
  EXPECT_EQ(FormatSignificant(0.25, 15), "0.25");
  // Both the C++ and the C locale are put back so later tests run as before.
  std::locale::global(savedGlobal);
  std::setlocale(LC_ALL, saved.c_str());
  // Without the Swedish C locale only the C++ facet is tried, which is logged rather than failing
  // the test.
  if (!haveSwedish) GTEST_LOG_(INFO) << "sv_SE locale not installed; tested with a ',' facet only";
}
