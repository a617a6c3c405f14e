#pragma once
// Drawings and files shared by the drawing-file tests: the fixtures in
// tests/data/drawing, texts that fall across block ends, a drawing that
// touches every path of the number writer, and the comparison of two
// reads.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/files/drawingfile.h"
#include "support/tempdir.h"

namespace drawingcases {

using testutil::TempDir;

inline std::string Fixture(const std::string& name) {
  return TempDir::Read(std::string(QD_TEST_DATA) + "/drawing/" + name);
}

inline void ExpectSameRead(const GeoReadResult& got, const GeoReadResult& want) {
  EXPECT_EQ(got.Status, want.Status);
  EXPECT_EQ(got.Problem, want.Problem);
  EXPECT_EQ(got.OldHeader, want.OldHeader);
  EXPECT_EQ(got.ObjectsInFile, want.ObjectsInFile);
  EXPECT_EQ(got.ElementsInFile, want.ElementsInFile);
  EXPECT_EQ(got.SkippedObjects + got.SkippedElements, want.SkippedObjects + want.SkippedElements);
  ASSERT_EQ(got.RitObj.size(), want.RitObj.size());
  for (size_t i = 1; i < got.RitObj.size(); ++i) {
    const RitObjekt &a = got.RitObj[i], &b = want.RitObj[i];
    EXPECT_TRUE(a.Typ == b.Typ && a.CX == b.CX && a.CY == b.CY && a.R == b.R && a.V == b.V && a.X1 == b.X1 &&
                a.Y1 == b.Y1 && a.X2 == b.X2 && a.Y2 == b.Y2)
        << "object " << i;
  }
  ASSERT_EQ(got.VVList.size(), want.VVList.size());
  for (size_t i = 1; i < got.VVList.size(); ++i) {
    const VVElement &a = got.VVList[i], &b = want.VVList[i];
    EXPECT_TRUE(a.Typ == b.Typ && a.X1 == b.X1 && a.Y2 == b.Y2 && a.CX == b.CX && a.R == b.R &&
                a.Reserved2 == b.Reserved2)
        << "element " << i;
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.Text, b.Text);
  }
}

// Files whose fields, doubled quotes, CR LF pairs and blank tails fall
// across block ends at every place when read a few bytes at a time.
inline std::vector<std::pair<std::string, std::string>> GeoBlockCases() {
  std::vector<std::pair<std::string, std::string>> cases;
  for (const char* name :
       {"bad_object.wge", "old_header.wge", "one_field_per_line.wge", "small.wge", "truncated_toolpath.wge"})
    cases.emplace_back(name, Fixture(name));
  const std::string head = "\"wGEO Quendal 1.1.36\",1\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n";
  cases.emplace_back("numbers of every form",
                     head +
                         "2\r\n1,+.5,-0,1.5E+3,2.5e-07,1234567890.12345, 7 ,1e400,0\r\n"
                         "3,0,0,0,0,-24.3666666666667,12345678901234567890,.000001,1E-22\r\n0\r\n");
  cases.emplace_back("texts with quotes and line ends",
                     head +
                         "0\r\n2\r\n1,0,0,0,0,0,1,2,0,0,\"P1\",\"M08 (\"\"kylning\"\")\"\r\n"
                         "255,0,0,0,0,0,0,0,0,0,\"två\r\nrader\",bare text \r\n\r\n\r\n");
  cases.emplace_back("cut inside a text", head + "0\r\n1\r\n1,0,0,0,0,0,1,2,0,0,\"P1\",\"M0");
  cases.emplace_back("cut after a number", head + "1\r\n3,0,0,0,0,1,2,0,5");
  cases.emplace_back("LF and CR line ends",
                     "\"wGEO Quendal\",1\n\"\"\r\"\"\n\"\"\n\"\"\n\"\"\r1\r3,0,0,0,0,1,2,0,0\r");
  return cases;
}

// A drawing that touches every path of the number writer: zeros of both
// signs, whole numbers up to and past 10^15, values just beside powers of
// ten, exact ties at the 15th digit, the exponent forms down to the
// smallest subnormal, values that cannot be stored, coordinates as
// constructions leave them and raw bit patterns; texts with quotes,
// commas, line ends, UTF-8 and a long one. Built from exact operations
// only, so it is the same on every machine.
struct VariedDrawing {
  std::vector<RitObjekt> RitObj = std::vector<RitObjekt>(1);
  std::vector<VVElement> VVList = std::vector<VVElement>(1);
};

inline VariedDrawing MakeVariedDrawing() {
  std::vector<double> values = {0.0,
                                -0.0,
                                1,
                                -7,
                                32767,
                                999999999999999.0,
                                -999999999999999.0,
                                1e15,
                                123456789012345678.0,
                                0.5,
                                -0.25,
                                1.0 / 3,
                                -2.0 / 3,
                                1234567890123.625,
                                1234567890123.375,
                                999999999999999.5,
                                99999999999999.95,
                                0.1 + 0.2,
                                0.0001,
                                0.00001,
                                0.0000099999999999999995,
                                2.5e-7,
                                1e-100,
                                1e100,
                                1.7976931348623157e308,
                                2.2250738585072014e-308,
                                4.9406564584124654e-324,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  for (double p = 1e-6; p < 1e17; p *= 10) {
    values.push_back(std::nextafter(p, 0.0));
    values.push_back(std::nextafter(p, 1e300));
  }
  std::mt19937_64 rng(77);
  for (int i = 0; i < 200; ++i) {
    const uint64_t r = rng();
    switch (i % 4) {
      case 0:  // a construction's coordinate
        values.push_back(static_cast<double>(static_cast<int64_t>(r % 2000001) - 1000000) / 7919);
        break;
      case 1:  // a value typed with a few decimals
        values.push_back(static_cast<double>(static_cast<int64_t>(r % 20000001) - 10000000) / 1000);
        break;
      case 2:  // any magnitude
        values.push_back(std::ldexp(static_cast<double>(r >> 11), static_cast<int>(rng() % 200) - 150));
        break;
      default: {  // any bit pattern but the non-finite ones
        double v;
        uint64_t bits = r;
        if (((bits >> 52) & 0x7FF) == 0x7FF) bits ^= uint64_t(1) << 62;
        std::memcpy(&v, &bits, sizeof v);
        values.push_back(v);
      }
    }
  }
  const char* texts[] = {"", "M08", "M30 \"slut\"", "\"\"", "a,b", "två\r\nrader", "ÅÄÖ åäö"};
  VariedDrawing d;
  size_t at = 0;
  auto next = [&] { return values[at++ % values.size()]; };
  const int types[] = {1, 2, 3, -1, 0, 255, -32768};
  for (int i = 1; i <= 120; ++i) {
    RitObjekt o;
    o.Typ = types[i % 7];
    for (double* f : {&o.CX, &o.CY, &o.R, &o.V, &o.X1, &o.Y1, &o.X2, &o.Y2}) *f = next();
    d.RitObj.push_back(o);
    VVElement e;
    e.Typ = types[(i + 3) % 7];
    for (double* f : {&e.CX, &e.CY, &e.R, &e.Reserved1, &e.Reserved2, &e.X1, &e.Y1, &e.X2, &e.Y2}) *f = next();
    e.Name = "P" + std::to_string(i);
    e.Text = texts[i % 7];
    if (i == 60) e.Text = std::string(3000, 'G') + "\"";
    d.VVList.push_back(std::move(e));
  }
  return d;
}

}  // namespace drawingcases
