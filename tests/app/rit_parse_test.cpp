#include "app/files/rit_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using K = ImportItem::Kind;

// The writer's header group, as every file starts.
RitWriter Started() {
  RitWriter w;
  w.Header();
  w.Begin(1);
  w.Byte(2, 0);
  w.End();
  return w;
}

void PointGroup(RitWriter& w, double x, double y, std::int16_t code9 = 9, std::int16_t v11 = 1) {
  w.Begin(5);
  w.Integer(9, code9);
  w.Integer(11, v11);
  w.Point(13, x, y);
  w.End();
}

// A data item with any length field and value bytes.
void RawItem(std::string& s, std::int16_t tag, std::int32_t length, const std::string& value) {
  char h[8];
  std::uint16_t t = static_cast<std::uint16_t>(tag), f = 0x8000;
  std::uint32_t l = static_cast<std::uint32_t>(length);
  h[0] = static_cast<char>(t & 0xFF), h[1] = static_cast<char>(t >> 8);
  h[2] = static_cast<char>(f & 0xFF), h[3] = static_cast<char>(f >> 8);
  for (int i = 0; i < 4; ++i) h[4 + i] = static_cast<char>((l >> (8 * i)) & 0xFF);
  s.append(h, 8);
  s += value;
}

std::string Le(double v) {
  std::string s(8, '\0');
  std::memcpy(s.data(), &v, 8);  // the test machine is little-endian
  return s;
}

TEST(RitParse, ObjectsOfTheThreeKinds) {
  RitWriter w = Started();
  w.Begin(4);
  PointGroup(w, 1, 2);
  w.Begin(6);
  w.Integer(9, 10);
  w.Point(13, 0, 0);
  w.Point(14, 0, 10);
  w.Point(16, 1, 0);  // angles: not used
  w.Double(18, 10);
  w.End();
  w.Begin(7);
  w.Integer(9, 12);
  w.Point(13, 8, 5);
  w.Double(18, 3);
  w.Point(15, 5, 5);
  w.Double(17, 6.28318530717958);
  w.End();
  w.End();
  auto r = ParseRit(w.Bytes(), 32767);
  ASSERT_EQ(r.status, RitStatus::Ok);
  ASSERT_EQ(r.batch.items.size(), 3u);
  EXPECT_EQ(r.batch.items[0].kind, K::Point);
  EXPECT_EQ(r.batch.items[0].a, 1);
  EXPECT_EQ(r.batch.items[0].b, 2);
  EXPECT_EQ(r.batch.items[1].kind, K::Line);
  EXPECT_EQ(r.batch.items[1].d, 10);
  EXPECT_EQ(r.batch.items[2].kind, K::Arc);
  EXPECT_EQ(r.batch.items[2].a, 5);
  EXPECT_EQ(r.batch.items[2].b, 5);
  EXPECT_EQ(r.batch.items[2].c, 0);
  EXPECT_EQ(r.batch.items[2].d, 0);
  EXPECT_EQ(r.batch.items[2].e, 3);
}

TEST(RitParse, SkipMarksHoldForTheirOwnGroupOnly) {
  RitWriter w = Started();
  w.Begin(4);
  PointGroup(w, 1, 1, 9 | 0x200);  // skipped: bit 0x200 in tag 9
  w.Begin(5);                      // no tag 9 or 11: the marks above are gone
  w.Point(13, 2, 2);
  w.End();
  PointGroup(w, 3, 3, 9, 8);  // skipped: tag 11 is 8
  PointGroup(w, 4, 4);
  w.End();
  auto r = ParseRit(w.Bytes(), 32767);
  ASSERT_EQ(r.status, RitStatus::Ok);
  ASSERT_EQ(r.batch.items.size(), 2u);
  EXPECT_EQ(r.batch.items[0].a, 2);
  EXPECT_EQ(r.batch.items[1].a, 4);
}

TEST(RitParse, ValuesAreForgottenAtGroupEnd) {
  // A line group without tag 14 does not borrow the previous line's end.
  RitWriter w = Started();
  w.Begin(4);
  w.Begin(6);
  w.Point(13, 0, 0);
  w.Point(14, 5, 5);
  w.End();
  w.Begin(6);
  w.Point(13, 1, 1);
  w.End();
  w.Begin(7);  // a circle needs its centre and radius
  w.Point(15, 1, 1);
  w.End();
  w.End();
  auto r = ParseRit(w.Bytes(), 32767);
  ASSERT_EQ(r.status, RitStatus::Ok);
  ASSERT_EQ(r.batch.items.size(), 1u);
  EXPECT_EQ(r.batch.items[0].c, 5);
}

TEST(RitParse, NestedGroupsAndUnknownItemsAreSkipped) {
  RitWriter w = Started();
  w.Begin(4);
  w.Long(77, 123);
  w.Begin(6);
  w.Point(13, 0, 0);
  w.Begin(40);  // a group inside the object: its values are its own
  w.Point(14, 9, 9);
  w.Double(99, 1.0);
  w.End();
  w.Point(14, 3, 4);
  w.Double(55, 2.0);
  w.End();
  w.End();
  auto r = ParseRit(w.Bytes(), 32767);
  ASSERT_EQ(r.status, RitStatus::Ok);
  ASSERT_EQ(r.batch.items.size(), 1u);
  EXPECT_EQ(r.batch.items[0].kind, K::Line);
  EXPECT_EQ(r.batch.items[0].c, 3);
  EXPECT_EQ(r.batch.items[0].d, 4);
}

TEST(RitParse, EveryLengthIsHonoured) {
  // Tag 13 with 8 spare bytes behind its point; tag 9 with 4 bytes.
  RitWriter w = Started();
  w.Begin(4);
  w.Begin(5);
  std::string s = w.Bytes();
  RawItem(s, 9, 4, std::string("\x09\x00\xff\xff", 4));
  RawItem(s, 13, 24, Le(6) + Le(7) + Le(-1e300));
  s += std::string("\x00\x00\x00\xa0\x00\x00\x00\xa0", 8);
  auto r = ParseRit(s, 32767);
  ASSERT_EQ(r.status, RitStatus::Ok);
  ASSERT_EQ(r.batch.items.size(), 1u);
  EXPECT_EQ(r.batch.items[0].a, 6);
  EXPECT_EQ(r.batch.items[0].b, 7);
}

TEST(RitParse, BadItemsRefuseTheFile) {
  RitWriter base = Started();
  base.Begin(4);
  PointGroup(base, 1, 1);  // a good object before the bad item
  base.Begin(5);
  struct Case {
    const char* name;
    std::int16_t tag;
    std::int32_t length;
    std::string value;
    RitStatus status;
  };
  const Case cases[] = {
      {"point too short", 13, 8, Le(1), RitStatus::BadLength},
      {"integer too short", 9, 1, std::string(1, '\x09'), RitStatus::BadLength},
      {"negative length", 77, -1, "", RitStatus::BadLength},
      {"length past the end", 77, 1000, "abc", RitStatus::Truncated},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string s = base.Bytes();
    const std::size_t at = s.size();
    RawItem(s, c.tag, c.length, c.value);
    s += std::string("\x00\x00\x00\xa0\x00\x00\x00\xa0", 8);
    auto r = ParseRit(s, 32767);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.errorOffset, at);
    // A cut keeps the object that ended before it; other faults nothing.
    EXPECT_EQ(r.batch.items.size(), c.status == RitStatus::Truncated ? 1u : 0u);
  }
}

// Only the values an object uses are checked, and only that object is
// left out: a point needs a finite tag 13, a line finite tags 13 and 14.
// A circle (tags 15 and 18) goes on as it is, for the store's bounds to
// take or leave. Values beyond the circles' bounds in any other tag count
// for nothing.
TEST(RitParse, OnlyTheValuesAnObjectUsesAreChecked) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::int16_t group;
    std::vector<std::pair<std::int16_t, std::string>> items;  // tag, value
    bool taken;                                               // false: left out and counted
  };
  const Case cases[] = {
      {"point far out", 5, {{13, Le(2e8) + Le(-1e9)}}, true},
      {"point with bad values it does not use",
       5,
       {{14, Le(nan) + Le(inf)}, {15, Le(inf) + Le(0)}, {18, Le(nan)}, {13, Le(1) + Le(2)}},
       true},
      {"point NaN", 5, {{13, Le(nan) + Le(0)}}, false},
      {"point infinite", 5, {{13, Le(0) + Le(-inf)}}, false},
      {"line of length 1.2e8", 6, {{13, Le(-6e7) + Le(0)}, {14, Le(6e7) + Le(0)}, {18, Le(1.2e8)}}, true},
      {"line with bad values it does not use",
       6,
       {{13, Le(-1e9) + Le(0)}, {14, Le(1e9) + Le(0)}, {15, Le(nan) + Le(nan)}, {18, Le(inf)}},
       true},
      {"line start NaN", 6, {{13, Le(nan) + Le(0)}, {14, Le(1) + Le(0)}}, false},
      {"line end infinite", 6, {{13, Le(0) + Le(0)}, {14, Le(1) + Le(inf)}}, false},
      {"circle with its start beyond the bounds",
       7,
       {{13, Le(1.1e8) + Le(0)}, {14, Le(1.1e8) + Le(0)}, {18, Le(2e7)}, {15, Le(9e7) + Le(0)}},
       true},
      {"circle beyond the bounds", 7, {{15, Le(2e8) + Le(0)}, {18, Le(1)}}, true},
      {"circle NaN radius", 7, {{15, Le(0) + Le(0)}, {18, Le(nan)}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RitWriter w = Started();
    w.Begin(4);
    PointGroup(w, 1, 1);  // a good object before and after
    w.Begin(c.group);
    std::string s = w.Bytes();
    for (const auto& [tag, value] : c.items) RawItem(s, tag, static_cast<std::int32_t>(value.size()), value);
    RitWriter after;
    after.End();
    PointGroup(after, 3, 3);
    after.End();
    s += after.Bytes();
    auto r = ParseRit(s, 32767);
    ASSERT_EQ(r.status, RitStatus::Ok);
    EXPECT_EQ(r.leftOut, c.taken ? 0 : 1);
    ASSERT_EQ(r.batch.items.size(), c.taken ? 3u : 2u);
    EXPECT_EQ(r.batch.records, c.taken ? 3 : 2);
    EXPECT_EQ(r.batch.items.back().a, 3);
    if (c.taken) {
      const ImportItem& it = r.batch.items[1];
      EXPECT_EQ(it.kind, c.group == 5 ? K::Point : c.group == 6 ? K::Line : K::Arc);
    }
  }
}

TEST(RitParse, EveryTruncationKeepsTheObjectsThatEndedBeforeIt) {
  RitWriter w = Started();
  w.Begin(4);
  PointGroup(w, 1, 2);
  const std::size_t pointEnd = w.Bytes().size();
  w.Begin(6);
  w.Point(13, 0, 0);
  w.Point(14, 1, 1);
  w.End();
  const std::size_t lineEnd = w.Bytes().size();
  w.End();
  const std::string& full = w.Bytes();
  ASSERT_EQ(ParseRit(full, 32767).batch.items.size(), 2u);
  // Header 21 bytes, then group 1: begin 4, byte item 9, end 4.
  const std::size_t group4 = 21 + 4 + 9 + 4;
  for (std::size_t n = 0; n < full.size(); ++n) {
    SCOPED_TRACE(n);
    auto r = ParseRit(std::string_view(full).substr(0, n), 32767);
    const std::size_t whole = n >= lineEnd ? 2 : n >= pointEnd ? 1 : 0;
    ASSERT_EQ(r.batch.items.size(), whole);
    EXPECT_EQ(r.batch.records, static_cast<int>(whole));
    if (whole >= 1) {
      EXPECT_EQ(r.batch.items[0].kind, K::Point);
    }
    if (whole == 2) {
      EXPECT_EQ(r.batch.items[1].kind, K::Line);
    }
    // Only the ends of the header and of group 1 are clean ends.
    bool clean = n == RitHeaderSize || n == group4;
    EXPECT_EQ(r.status, clean ? RitStatus::Ok : RitStatus::Truncated);
  }
}

TEST(RitParse, HeaderAndStopItems) {
  EXPECT_EQ(ParseRit("JOR.Brimsoll.RIX\0\0\0\0\x08", 32767).status, RitStatus::NoMagic);
  EXPECT_EQ(ParseRit("not a rit file at all, no", 32767).status, RitStatus::NoMagic);
  EXPECT_EQ(ParseRit("hello", 32767).status, RitStatus::NoMagic);
  EXPECT_EQ(ParseRit("JOR.Bri", 32767).status, RitStatus::Truncated);

  // Tag 0 with flags 0 stops reading; what was read before stays.
  RitWriter w = Started();
  w.Begin(4);
  PointGroup(w, 1, 2);
  std::string s = w.Bytes() + std::string(4, '\0');
  RitWriter more;
  PointGroup(more, 3, 4);
  s += more.Bytes();
  auto r = ParseRit(s, 32767);
  EXPECT_EQ(r.status, RitStatus::Ok);
  EXPECT_EQ(r.batch.items.size(), 1u);

  // A group end with no group open stops reading too.
  RitWriter e = Started();
  e.End();
  PointGroup(e, 1, 2);
  auto r2 = ParseRit(e.Bytes(), 32767);
  EXPECT_EQ(r2.status, RitStatus::Ok);
  EXPECT_TRUE(r2.batch.items.empty());
}

TEST(RitParse, DepthAndCountAreBounded) {
  RitWriter deep = Started();
  for (int i = 0; i < 100000; ++i) deep.Begin(4);
  auto r = ParseRit(deep.Bytes(), 32767);
  EXPECT_EQ(r.status, RitStatus::TooDeep);

  RitWriter many = Started();
  many.Begin(4);
  for (int i = 0; i < 40000; ++i) PointGroup(many, i, 0);
  many.End();
  auto m = ParseRit(many.Bytes(), 32767);
  EXPECT_EQ(m.status, RitStatus::TooMany);
  EXPECT_TRUE(m.batch.items.empty());
}

}  // namespace
