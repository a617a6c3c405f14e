/*
 * Tests how drawings are written to the file format. FormatGeoNumber is checked against a table of
 * cases, then against a reference built from printf's 15 correctly rounded digits over a large set
 * of random and edge values. WriteGeoText, WriteGeoChunks at several piece sizes, and WriteGeoFile
 * must all give exactly the bytes of the varied.wge fixture. A sink that returns false must stop
 * the chunked writer at once.
 */
#include "app/files/drawingfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/drawingfile_cases.h"

using namespace drawingcases;

namespace {

// The cases pin down the format. A leading zero is dropped (0.5 gives ".5"), and -0.0 is written
// as "0". Values below 1e15 and down to 1e-4 keep the fixed form. All other values use the
// exponent form, whose signed exponent has at least two digits ("1E-05" but "1E-100").
TEST(GeoNumber, WrittenAsTheFormatSays) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {1, "1"},
      {-1, "-1"},
      {12.5, "12.5"},
      {0.5, ".5"},
      {-0.25, "-.25"},
      {1.0 / 3, ".333333333333333"},
      {2.0 / 3, ".666666666666667"},
      {0.1 + 0.2, ".3"},
      {-1234.5678, "-1234.5678"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E+15"},
      {1234567890123456.0, "1.23456789012346E+15"},
      {999999999999999.9, "1E+15"},
      {0.0001, ".0001"},
      {0.00001, "1E-05"},
      {2.5e-7, "2.5E-07"},
      {-2.5e-7, "-2.5E-07"},
      {1e100, "1E+100"},
      {1e-100, "1E-100"},
      {1e8, "100000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatGeoNumber(c.v), c.text) << c.v;
}

// The format's number from printf's 15 correctly rounded digits.
std::string ReferenceNumber(double v) {
  // Zero goes first, so -0.0 also gives "0". Whole values below 1e15 fit exactly in a long long
  // and are printed as integers, so 1e8 gives "100000000".
  if (v == 0) return "0";
  if (std::fabs(v) < 1e15 && v == std::trunc(v)) return std::to_string(static_cast<long long>(v));
  char buf[64];
  // "%.14e" gives one digit before the point and fourteen after, 15 significant digits in all. The
  // point is then dropped and trailing zeros are trimmed. For 12.5 the result is
  // "1.25000000000000e+01", so the digits are "125" and the exponent is 1.
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
  std::string sci = buf, digits;
  const size_t e = sci.find('e');
  for (size_t i = 0; i < e; ++i)
    if (sci[i] != '.') digits += sci[i];
  const int exp = std::stoi(sci.substr(e + 1));
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = v < 0 ? "-" : "";
  // An exponent of 15 or more, or below -4, takes the exponent form. For 2.5e-7 the digits are
  // "25" and the exponent is -7, giving "2.5E-07". For 999999999999999.9 the value rounds to
  // 1.00000000000000e+15, giving "1E+15".
  if (exp >= 15 || exp < -4) {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    char eb[16];
    std::snprintf(eb, sizeof eb, "E%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
    return out + eb;
  }
  // With a non-negative exponent, the first exp+1 digits form the integer part, padded with zeros
  // if there are fewer digits. For 12.5 there are 2 integer digits, giving "12" then ".5".
  if (exp >= 0) {
    const size_t intDigits = static_cast<size_t>(exp) + 1;
    std::string d = digits;
    if (d.size() < intDigits) d.append(intDigits - d.size(), '0');
    out += d.substr(0, intDigits);
    if (d.size() > intDigits) out += "." + d.substr(intDigits);
    return out;
  }
  // Exponents from -4 to -1 give a point, then -exp-1 zeros, then the digits. For 0.0001 the
  // exponent is -4, so the result is "." + "000" + "1", which is ".0001".
  return out + "." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
}

TEST(GeoNumber, RoundedAsTheExactValueIs) {
  std::vector<double> values = {1234567890123.625,  // a tie: to the even digit
                                1234567890123.375,
                                1234567890123.875,
                                999999999999999.5,
                                99999999999999.95,
                                0.000099999999999999995,
                                0.00001,
                                0.0000100000000000001,
                                9.999999999999999e14,
                                0.1,
                                0.7,
                                73.10000000000001};
  // A fixed seed makes every run check the same values.
  std::mt19937_64 rng(2026);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int i = 0; i < 200000; ++i) {
    // Magnitudes across the fixed and exponent forms, and full-precision
    // values as constructions leave them.
    const double mag = std::pow(10.0, static_cast<int>(rng() % 30) - 10);
    double v = unit(rng) * mag;
    if (rng() & 1) v = -v;
    values.push_back(v);
    // This value is one step toward zero from a value rounded to six decimals. It lies just below
    // a short decimal, so correct 15-digit rounding must carry it back up to that decimal.
    values.push_back(std::nextafter(std::round(v * 1e6) / 1e6, 0.0));
  }
  // Both neighbours of every power of ten from 1e-8 to 1e16 are added. At these points the digit
  // count or the chosen form changes.
  for (int p = -8; p <= 16; ++p) {
    const double t = std::pow(10.0, p);
    values.push_back(std::nextafter(t, 0.0));
    values.push_back(std::nextafter(t, 1e300));
  }
  // Only the first nine mismatches are printed, but the total count is what the test checks.
  int wrong = 0;
  for (double v : values) {
    if (FormatGeoNumber(v) != ReferenceNumber(v) && ++wrong < 10)
      ADD_FAILURE() << std::hexfloat << v << ": " << FormatGeoNumber(v) << " != " << ReferenceNumber(v);
  }
  EXPECT_EQ(wrong, 0);
}

// The writer's output is the file format: any change of a byte is a
// change of the files users keep.
TEST(SaveGEO, AVariedDrawingGivesTheFixtureBytes) {
  const VariedDrawing d = MakeVariedDrawing();
  const std::string want = Fixture("varied.wge");
  ASSERT_FALSE(want.empty());
  // The whole text at once must equal the fixture byte for byte.
  EXPECT_TRUE(WriteGeoText(d.RitObj, 120, d.VVList, 120, kGeoHeader) == want);
  // In pieces of any size, the long text across many of them.
  for (size_t chunk : {size_t(1), size_t(500), size_t(4096), kGeoChunkBytes}) {
    std::string joined;
    int pieces = 0;
    EXPECT_TRUE(WriteGeoChunks(
        d.RitObj, 120, d.VVList, 120, kGeoHeader,
        [&](std::string_view piece) {
          joined += piece;
          ++pieces;
          return true;
        },
        chunk));
    EXPECT_TRUE(joined == want) << chunk;
    // For pieces under 4096 bytes, the output must arrive in more than ten pieces. This shows that
    // the writer really splits it.
    if (chunk < 4096) {
      EXPECT_GT(pieces, 10) << chunk;
    }
  }
  TempDir dir;
  const std::string path = dir.Path("varied.wge");
  std::string error;
  // When the write fails, error receives the reason, and the assert prints it.
  ASSERT_TRUE(WriteGeoFile(path, d.RitObj, 120, d.VVList, 120, kGeoHeader, &error, 4096)) << error;
  EXPECT_TRUE(TempDir::Read(path) == want);
}

// A sink that fails (a full disk) ends the writing: nothing more is given
// to it and the answer is false.
TEST(SaveGEO, AFailedPieceStopsTheWriting) {
  const VariedDrawing d = MakeVariedDrawing();
  int pieces = 0;
  // The sink accepts the first two pieces and fails on the third. Exactly three calls show that
  // nothing more was offered after the failure.
  EXPECT_FALSE(WriteGeoChunks(
      d.RitObj, 120, d.VVList, 120, kGeoHeader, [&](std::string_view) { return ++pieces < 3; }, 1000));
  EXPECT_EQ(pieces, 3);
}

}  // namespace
