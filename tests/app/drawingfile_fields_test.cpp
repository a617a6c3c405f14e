#include "app/files/drawingfile.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "app/drawingfile_cases.h"

using namespace drawingcases;

namespace {

TEST(GeoNumber, EveryWrittenFormReadsBack) {
  for (double v : {0.5, -0.25, 1.0 / 3, 1e15, 2.5e-7, -1234.5678, 1e-100, 99999.999999999}) {
    const std::string file = "\"" + std::string(kGeoHeaderOld) + "\",1,\"\",\"\",\"\",\"\",\"\",1,3,0,0,0," +
                             FormatGeoNumber(v) + ",0,0,0,0\r\n";
    GeoReadResult r = ReadGeoText(file, kGeoHeader, kGeoHeaderOld, GeoLimits{});
    ASSERT_EQ(r.Status, GeoReadStatus::Loaded) << v;
    ASSERT_EQ(r.RitObj.size(), 2u);
    EXPECT_EQ(r.RitObj[1].V, std::stod(FormatGeoNumber(v))) << v;
  }
  // Other spellings older files and other writers use.
  for (const char* t : {"0.5", "+.5", "5E-01", "5e-1", " .5 "}) {
    const std::string file =
        "\"wGEO Quendal\",1,\"\",\"\",\"\",\"\",\"\",1,3,0,0,0,0," + std::string(t) + ",0,0,0\r\n";
    GeoReadResult r = ReadGeoText(file, kGeoHeader, kGeoHeaderOld, GeoLimits{});
    ASSERT_EQ(r.Status, GeoReadStatus::Loaded) << t;
    EXPECT_EQ(r.RitObj[1].X1, 0.5) << t;
  }
}

TEST(LoadGEO, EndRightAfterTheObjectsGivesNoToolpath) {
  GeoReadResult r = ReadGeoText(
      "\"wGEO Quendal 1.1.36\",1\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n1\r\n3,0,0,0,0,1,2,0,0\r\n\r\n",
      kGeoHeader, kGeoHeaderOld, GeoLimits{});
  EXPECT_EQ(r.Status, GeoReadStatus::Loaded);
  EXPECT_EQ(r.RitObj.size(), 2u);
  EXPECT_EQ(r.VVList.size(), 1u);
}

// Every cut of a good file loads without a crash, never adds a record that
// was cut short, and keeps every record that was complete. A file need not
// end with a line end: a record whose last field runs into the end is
// whole when that field is one the format takes (a number, a closed text).
TEST(LoadGEO, EveryTruncationKeepsTheCompleteRecords) {
  const std::string whole = Fixture("small.wge");
  std::vector<size_t> cr;  // where each line's CR stands
  for (size_t i = 0; i < whole.size(); ++i)
    if (whole[i] == '\r') cr.push_back(i);
  ASSERT_EQ(cr.size(), 14u);
  // Whether the record whose CR stands at cr[line] is whole in the first
  // len bytes: all of its last field is there, or a part that reads as a
  // field of its own. The last fields are -2.25, 0, 0, "", "M30 ""slut"""
  // and "": "-" is no number, a text is whole only when its quote closes.
  auto wholeIn = [&](int line, size_t len) {
    if (len >= cr[line]) return true;
    const size_t field = whole.rfind(',', cr[line]) + 1;
    if (len <= field) return false;
    const std::string part = whole.substr(field, len - field);
    if (part == "-") return false;
    if (part[0] != '"') return true;
    return part == "\"M30 \"" || part == "\"M30 \"\"slut\"";
  };
  for (size_t len = 0; len < whole.size(); ++len) {
    SCOPED_TRACE(len);
    GeoReadResult r = ReadGeoText(std::string_view(whole).substr(0, len), kGeoHeader, kGeoHeaderOld, GeoLimits{});
    if (len < cr[6]) {  // within the header or the object count
      EXPECT_TRUE(r.Status == GeoReadStatus::Foreign || r.Status == GeoReadStatus::Unreadable ||
                  r.Status == GeoReadStatus::Empty);
      EXPECT_EQ(r.RitObj.size(), 1u);
      continue;
    }
    int objects = 0, elements = 0;
    for (int i = 1; i <= 3; ++i) objects += wholeIn(6 + i, len);
    for (int j = 1; j <= 3; ++j) elements += wholeIn(10 + j, len);
    EXPECT_EQ(static_cast<int>(r.RitObj.size()) - 1, objects);
    EXPECT_EQ(static_cast<int>(r.VVList.size()) - 1, elements);
    // Up to the toolpath's count the file ends right after its objects.
    const bool endsAfterObjects = objects == 3 && len <= cr[9] + 2;
    EXPECT_EQ(r.Status == GeoReadStatus::Loaded, endsAfterObjects || elements == 3);
    if (r.Status != GeoReadStatus::Loaded) {
      EXPECT_EQ(r.Status, GeoReadStatus::Truncated);
    }
  }
}

// Any drawing the store holds saves, loads whole and saves again byte for
// byte: the varied drawing with what the store cannot hold taken out
// (non-finite values, kinds and types it has not, arcs beyond its bounds),
// so coordinates of any finite size stay, the largest double included.
TEST(LoadGEO, EveryDrawingTheStoreHoldsSavesLoadsAndSavesAgainByteForByte) {
  VariedDrawing d = MakeVariedDrawing();
  auto held = [](double& v) {
    if (!std::isfinite(v)) v = 0;
  };
  std::vector<RitObjekt> objs(1);
  for (size_t i = 1; i < d.RitObj.size(); ++i) {
    RitObjekt o = d.RitObj[i];
    if (o.Typ < 1 || o.Typ > 3) o.Typ = static_cast<int>(1 + i % 3);
    for (double* f : {&o.CX, &o.CY, &o.R, &o.V, &o.X1, &o.Y1, &o.X2, &o.Y2}) held(*f);
    if (o.Typ == 2) {
      o.CX = std::fmod(o.CX, 1e8);
      o.CY = std::fmod(o.CY, 1e8);
      o.R = std::fabs(std::fmod(o.R, 1e8));
    }
    objs.push_back(o);
  }
  std::vector<VVElement> vv(1);
  for (size_t i = 1; i < d.VVList.size(); ++i) {
    VVElement e = d.VVList[i];
    if ((e.Typ < VVPoint || e.Typ > VVArcCCW) && e.Typ != VVText) e.Typ = VVFeed;
    for (double* f : {&e.CX, &e.CY, &e.R, &e.Reserved1, &e.Reserved2, &e.X1, &e.Y1, &e.X2, &e.Y2}) held(*f);
    vv.push_back(e);
  }
  objs.push_back(RitObjekt{});
  objs.back().Typ = 1;
  objs.back().X2 = std::numeric_limits<double>::max();
  objs.back().Y2 = -std::numeric_limits<double>::max();
  const int objCount = static_cast<int>(objs.size()) - 1, vvCount = static_cast<int>(vv.size()) - 1;
  ASSERT_EQ(objCount, 121);
  ASSERT_EQ(vvCount, 120);
  const std::string first = WriteGeoText(objs, objCount, vv, vvCount, kGeoHeader);
  const GeoReadResult r = ReadGeoText(first, kGeoHeader, kGeoHeaderOld, GeoLimits{});
  ASSERT_EQ(r.Status, GeoReadStatus::Loaded) << r.Problem;
  EXPECT_EQ(r.SkippedObjects + r.SkippedElements, 0);
  ASSERT_EQ(static_cast<int>(r.RitObj.size()) - 1, objCount);
  ASSERT_EQ(static_cast<int>(r.VVList.size()) - 1, vvCount);
  EXPECT_EQ(r.RitObj[objCount].X2, std::numeric_limits<double>::max());
  EXPECT_EQ(WriteGeoText(r.RitObj, objCount, r.VVList, vvCount, kGeoHeader), first);
}

TEST(LoadGEO, GarbageNeverCrashesOrHangs) {
  const std::string whole = Fixture("small.wge");
  std::mt19937 rng(12345);
  for (int round = 0; round < 2000; ++round) {
    std::string s = whole;
    const int edits = 1 + static_cast<int>(rng() % 6);
    for (int i = 0; i < edits; ++i) {
      const size_t at = rng() % s.size();
      const char pool[] = "\",\r\n.-E9 x\0";
      s[at] = pool[rng() % (sizeof pool - 1)];
    }
    GeoReadResult r = ReadGeoText(s, kGeoHeader, kGeoHeaderOld, GeoLimits{});
    EXPECT_LE(static_cast<int>(r.RitObj.size()) - 1, r.ObjectsInFile);
    EXPECT_LE(static_cast<int>(r.VVList.size()) - 1, r.ElementsInFile);
    for (size_t i = 1; i < r.RitObj.size(); ++i) {
      EXPECT_GE(r.RitObj[i].Typ, 1);
      EXPECT_LE(r.RitObj[i].Typ, 3);
    }
  }
}

TEST(ReadGeo, InSmallBlocksAsInOne) {
  for (const auto& [name, text] : GeoBlockCases()) {
    SCOPED_TRACE(name);
    const GeoReadResult whole = ReadGeoText(text, kGeoHeader, kGeoHeaderOld, GeoLimits{}, text.size() + 1);
    for (size_t block : {1, 2, 3, 5, 8, 13, 64}) {
      SCOPED_TRACE(block);
      ExpectSameRead(ReadGeoText(text, kGeoHeader, kGeoHeaderOld, GeoLimits{}, block), whole);
    }
  }
}

// Every number text is read to the very double from_chars gives for it,
// whichever path it takes: texts at the edges of the in-place reading
// (digit counts, leading zeros, exponents, 2^53, the 16-byte look) and a
// sweep of the writer's forms and of random digit strings.
TEST(ReadGeo, NumbersReadBitForBitAsFromChars) {
  std::vector<std::string> texts = {"0",
                                    "-0",
                                    "0.",
                                    "-0.",
                                    ".0",
                                    "0.000",
                                    ".5",
                                    "-.25",
                                    "5.",
                                    "007",
                                    "0.5",
                                    "-24.3666666666667",
                                    "-.0664545454545454",
                                    ".104428571428571",
                                    "1E+15",
                                    "2.5E-07",
                                    "1e5",
                                    "1E-5",
                                    "1E+005",
                                    "1E0005",
                                    "1E+22",
                                    "1E-22",
                                    "1E+23",
                                    "1E-23",
                                    "3.5E+21",
                                    "123.5e-20",
                                    ".000000001",
                                    ".00000000000000000000001",
                                    "00000000000000001",
                                    "9007199254740992",
                                    "9007199254740993",
                                    ".9007199254740993",
                                    "12345678.12345678",
                                    "12345678.123456789",
                                    "123456789.5",
                                    "99999999.9999999",
                                    ".1234567890123456",
                                    ".12345678901234567",
                                    "1234567890123456",
                                    "12345678901234567890",
                                    ".0000000000000001234567",
                                    "1.7976931348623157E+308",
                                    "2.2250738585072014E-308",
                                    "4.9406564584124654E-324",
                                    "0.1",
                                    ".3",
                                    "-.1E+1",
                                    "8.",
                                    "-9.e1"};
  std::mt19937_64 rng(5150);
  for (int i = 0; i < 30000; ++i) {
    const uint64_t r = rng();
    if (i % 3 == 0) {
      // The writer's own form of values of every magnitude it meets.
      const double v = std::ldexp(static_cast<double>(r >> 11), static_cast<int>(rng() % 120) - 100);
      texts.push_back(FormatGeoNumber(i % 2 ? v : -v));
      continue;
    }
    // Random digits around a point, sometimes with an exponent.
    std::string t = r & 1 ? "-" : "";
    const int intDigits = static_cast<int>(rng() % 11), fracDigits = static_cast<int>(rng() % 20);
    for (int k = 0; k < intDigits; ++k) t += static_cast<char>('0' + rng() % (k == 0 && r & 2 ? 1 : 10));
    if (fracDigits > 0 || intDigits == 0 || r & 4) t += '.';
    for (int k = 0; k < fracDigits; ++k) t += static_cast<char>('0' + rng() % (k < 4 && r & 8 ? 1 : 10));
    if (intDigits + fracDigits == 0) t += '7';
    if (r & 16) t += (r & 32 ? "E-" : "E+") + std::to_string(rng() % 30);
    texts.push_back(t);
  }
  while (texts.size() % 8 != 0) texts.push_back("1");
  std::string file = "\"wGEO Quendal 1.1.36\",1\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n" +
                     std::to_string(texts.size() / 8) + "\r\n";
  for (size_t i = 0; i < texts.size(); i += 8) {
    file += "3";
    for (size_t k = i; k < i + 8; ++k) file += "," + texts[k];
    file += "\r\n";
  }
  file += "0\r\n";
  GeoLimits limits;
  limits.MaxValue = std::numeric_limits<double>::max();
  const GeoReadResult r = ReadGeoText(file, kGeoHeader, kGeoHeaderOld, limits);
  ASSERT_EQ(r.Status, GeoReadStatus::Loaded) << r.Problem;
  ASSERT_EQ(r.RitObj.size(), texts.size() / 8 + 1);
  int wrong = 0;
  for (size_t i = 0; i < texts.size(); ++i) {
    const RitObjekt& o = r.RitObj[i / 8 + 1];
    const double got = std::array<double, 8>{o.CX, o.CY, o.R, o.V, o.X1, o.Y1, o.X2, o.Y2}[i % 8];
    double want = 0;
    const std::string& t = texts[i];
    ASSERT_EQ(std::from_chars(t.data(), t.data() + t.size(), want).ec, std::errc()) << t;
    if (std::bit_cast<uint64_t>(got) != std::bit_cast<uint64_t>(want) && ++wrong < 10)
      ADD_FAILURE() << t << ": " << std::hexfloat << got << " != " << want;
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
