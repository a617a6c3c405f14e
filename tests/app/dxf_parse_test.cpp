/*
 * Checks the DXF reader end to end. ParseDXF turns DXF text into a result holding a status, an
 * error line, a skip list, counts of kinds left out and a batch of import items with entity and
 * record counts, and these tests compare it with fixtures and inline texts. ExpectItems,
 * ExpectEllipseChords and ExpectSameResult compare results item by item, with SCOPED_TRACE naming
 * each case. Later tests read the same texts in blocks of a few bytes and from files through
 * ReadDXF and require identical results, so lines, CR LF pairs and look-aheads must carry across
 * block ends. DxfReadNumber, DxfReadInteger and BulgeArc are also tested alone.
 */
#include "app/files/dxf_parse.h"
#include "import_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Returns the whole file from the dxf folder under QD_TEST_DATA as a string; it is returned by
// value, so tests that erase or append to it change only their own copy.
std::string Fixture(const std::string& name) { return Slurp(std::string(QD_TEST_DATA) + "/dxf/" + name); }

using K = ImportItem::Kind;

// One expected item. The meaning of a..e follows the kind, as the tests use them: Point x,y; Line
// x1,y1,x2,y2; Arc centre, start and end angle in radians, radius; Ellipse centre, absolute
// major-axis end, ratio; PolylineArc the two ends and the bulge in e.
struct Expected {
  K kind;
  double a, b, c, d, e;
};

// The size check is an ASSERT so a mismatch returns before indexing past the end of the items; the
// trace shows a 1-based index because i is incremented before SCOPED_TRACE.
void ExpectItems(const DxfParseResult& r, std::initializer_list<Expected> want) {
  ASSERT_EQ(r.batch.items.size(), want.size());
  std::size_t i = 0;
  for (const Expected& w : want) {
    const ImportItem& it = r.batch.items[i++];
    SCOPED_TRACE(i);
    EXPECT_EQ(it.kind, w.kind);
    // EXPECT_DOUBLE_EQ allows a few units in the last place, so angles converted from degrees need
    // not match bit for bit.
    EXPECT_DOUBLE_EQ(it.a, w.a);
    EXPECT_DOUBLE_EQ(it.b, w.b);
    EXPECT_DOUBLE_EQ(it.c, w.c);
    EXPECT_DOUBLE_EQ(it.d, w.d);
    EXPECT_DOUBLE_EQ(it.e, w.e);
  }
}

// The expected end angle, in radians, of an arc drawn from 0 to 90 degrees.
const double HalfPi = 1.570796326794895;

// 32767 is the record budget passed throughout; HugeCountStopsEarly shows that going past it gives
// TooMany.
TEST(DxfParse, EachEntityKind) {
  {
    SCOPED_TRACE("point");
    auto r = ParseDXF(Fixture("point.dxf"), 32767);
    EXPECT_EQ(r.status, DxfStatus::Ok);
    ExpectItems(r, {{K::Point, 12.5, -3.25, 0, 0, 0}});
    EXPECT_EQ(r.batch.entities, 1);
  }
  {
    SCOPED_TRACE("line, colour group read and ignored");
    auto r = ParseDXF(Fixture("line.dxf"), 32767);
    EXPECT_EQ(r.status, DxfStatus::Ok);
    ExpectItems(r, {{K::Line, 0, 0, 100, 50, 0}});
  }
  {
    // An Arc item with both angles 0 stands for a whole circle; the radius is in e.
    SCOPED_TRACE("circle: full circle, both angles 0");
    auto r = ParseDXF(Fixture("circle.dxf"), 32767);
    ExpectItems(r, {{K::Arc, 10, 20, 0, 0, 5}});
  }
  {
    SCOPED_TRACE("arc 0..90 degrees");
    auto r = ParseDXF(Fixture("arc.dxf"), 32767);
    // The file gives the angles in degrees; the item holds them in radians.
    ExpectItems(r, {{K::Arc, 1, 2, 0, HalfPi, 3}});
  }
  {
    SCOPED_TRACE("ellipse: centre, absolute major-axis end, ratio");
    auto r = ParseDXF(Fixture("ellipse.dxf"), 32767);
    // The file holds the axis end relative to the centre; the item holds it absolute, as
    // EllipseArcs shows with centre (1,2) and axis 10,0 giving 11,2.
    ExpectItems(r, {{K::Ellipse, 0, 0, 10, 0, 0.5}});
    // A whole ellipse costs 36 records of the budget, not one, as HugeCountStopsEarly checks with
    // budgets 35 and 36.
    EXPECT_EQ(r.batch.records, 36);
  }
}

TEST(DxfParse, PolylineClosedAndOpen) {
  auto closed = ParseDXF(Fixture("polyline_closed.dxf"), 32767);
  EXPECT_EQ(closed.status, DxfStatus::Ok);
  // Four vertices of a closed polyline give four lines; the closing line is listed from the first
  // vertex (0,0) to the last (0,10), whereas a closing bulge arc in PolylineBulgesGiveArcs starts
  // at the last vertex.
  ExpectItems(closed, {{K::Line, 0, 0, 10, 0, 0},
                       {K::Line, 10, 0, 10, 10, 0},
                       {K::Line, 10, 10, 0, 10, 0},
                       {K::Line, 0, 0, 0, 10, 0}});
  // The polyline is one entity however many items it yields.
  EXPECT_EQ(closed.batch.entities, 1);
  EXPECT_EQ(closed.skipped, 0);  // SEQEND and ENDSEC are not listed

  auto open = ParseDXF(Fixture("polyline_open.dxf"), 32767);
  // Open: three lines and no closing segment back to the start.
  ExpectItems(open, {{K::Line, 0, 0, 10, 0, 0}, {K::Line, 10, 0, 10, 10, 0}, {K::Line, 10, 10, 0, 10, 0}});
  EXPECT_EQ(open.batch.entities, 1);
}

TEST(DxfParse, LfAndCrLfReadAlike) {
  std::string lf = Fixture("all_lf.dxf"), crlf = Fixture("all_crlf.dxf");
  // These guards keep the test from passing on two identical fixtures.
  ASSERT_NE(crlf.find("\r\n"), std::string::npos);
  ASSERT_EQ(lf.find('\r'), std::string::npos);
  auto a = ParseDXF(lf, 32767), b = ParseDXF(crlf, 32767);
  EXPECT_EQ(a.status, DxfStatus::Ok);
  EXPECT_EQ(b.status, DxfStatus::Ok);
  EXPECT_EQ(a.batch.entities, 6);
  EXPECT_EQ(b.batch.entities, 6);
  ASSERT_EQ(a.batch.items.size(), 5u + 4u);  // point, line, circle, arc, ellipse, 4 polyline lines
  ASSERT_EQ(a.batch.items.size(), b.batch.items.size());
  // Only the kind and two of the five numbers are compared here; ExpectSameResult compares all of
  // them.
  for (std::size_t i = 0; i < a.batch.items.size(); ++i) {
    EXPECT_EQ(a.batch.items[i].kind, b.batch.items[i].kind);
    EXPECT_EQ(a.batch.items[i].a, b.batch.items[i].a);
    EXPECT_EQ(a.batch.items[i].d, b.batch.items[i].d);
  }
  // Old Mac line ends (CR alone) too.
  std::string cr = lf;
  // Turning each LF into CR gives a text with CR alone as the line end, which must yield as many
  // items.
  for (char& c : cr)
    if (c == '\n') c = '\r';
  auto m = ParseDXF(cr, 32767);
  EXPECT_EQ(m.status, DxfStatus::Ok);
  EXPECT_EQ(m.batch.items.size(), a.batch.items.size());
}

TEST(DxfParse, NamesAreUpperCasedButNotTrimmed) {
  auto lower = ParseDXF(Fixture("lowercase.dxf"), 32767);
  ExpectItems(lower, {{K::Line, 0, 0, 100, 50, 0}});

  std::string text = Fixture("trailing_blank.dxf");
  auto blank = ParseDXF(text, 32767);
  EXPECT_EQ(blank.status, DxfStatus::Ok);
  EXPECT_TRUE(blank.batch.items.empty());
  // "LINE \n" is 6 bytes, so behind is the zero-based offset of the byte after the name line; the
  // skip list shows it plus one, e.g. a name at offset 40 gives "LINE (47)", with the trailing
  // blank kept in the name so it is not read as LINE.
  std::size_t behind = text.find("LINE \n") + 6;
  EXPECT_EQ(blank.skipList, "LINE (" + std::to_string(behind + 1) + ")\r\n");
}

TEST(DxfParse, SkipListNamesUnknownEntityAndItsPosition) {
  std::string text = Fixture("spline.dxf");
  auto r = ParseDXF(text, 32767);
  EXPECT_EQ(r.status, DxfStatus::Ok);
  ExpectItems(r, {{K::Line, 0, 0, 100, 50, 0}});
  EXPECT_EQ(r.skipped, 1);
  // "SPLINE\n" is 7 bytes; the listed position is again the offset after the name line plus one.
  std::size_t behind = text.find("SPLINE\n") + 7;
  EXPECT_EQ(r.skipList, "SPLINE(" + std::to_string(behind + 1) + ")\r\n");
}

TEST(DxfParse, IncompleteEntitiesAddNothing) {
  auto r = ParseDXF(Fixture("line_no_21.dxf"), 32767);
  EXPECT_EQ(r.status, DxfStatus::Ok);
  // The line lacking its 21 group is dropped and not counted as an entity, while the circle after
  // it is still read.
  ExpectItems(r, {{K::Arc, 10, 20, 0, 0, 5}});
  EXPECT_EQ(r.batch.entities, 1);

  // An ellipse needs its centre, axis end and ratio.
  std::string noRatio = Fixture("ellipse.dxf");
  // " 40\n0.5\n" is 8 bytes, so this removes exactly the ratio group.
  noRatio.erase(noRatio.find(" 40\n0.5\n"), 8);
  EXPECT_TRUE(ParseDXF(noRatio, 32767).batch.items.empty());
}

TEST(DxfParse, SectionsAndEnds) {
  auto later = ParseDXF(Fixture("later_section.dxf"), 32767);
  EXPECT_EQ(later.status, DxfStatus::Ok);
  ExpectItems(later, {{K::Line, 0, 0, 100, 50, 0}, {K::Arc, 10, 20, 0, 0, 5}});

  auto none = ParseDXF(Fixture("no_entities.dxf"), 32767);
  // A text with no readable entities reports NoEntities rather than Ok with an empty batch.
  EXPECT_EQ(none.status, DxfStatus::NoEntities);
  EXPECT_TRUE(none.batch.items.empty());

  // A file that ends after ENDSEC without the EOF record is complete.
  auto noEof = ParseDXF(Fixture("no_eof.dxf"), 32767);
  EXPECT_EQ(noEof.status, DxfStatus::Ok);
  EXPECT_EQ(noEof.batch.items.size(), 1u);

  // Blank lines after the last entity end the file cleanly too.
  std::string trailing = Fixture("line.dxf");
  // Cuts everything from the last "  0\nENDSEC" on, then appends a code 0 with a blank name and
  // blank lines; the line read before must still count.
  trailing.erase(trailing.rfind("  0\nENDSEC"));
  trailing += "  0\n\n  \n";
  auto t = ParseDXF(trailing, 32767);
  EXPECT_EQ(t.status, DxfStatus::Ok);
  EXPECT_EQ(t.batch.items.size(), 1u);
}

// Each error status leaves the batch empty, even when whole entities were read before the fault.
TEST(DxfParse, BadInputKeepsNothing) {
  struct Case {
    const char* name;
    std::string text;
    DxfStatus status;
    std::size_t line;
  };
  // The length 32 keeps the embedded NUL bytes; built from the literal alone the string would end
  // at the first NUL.
  std::string binary("AutoCAD Binary DXF\r\n\x1a\0\0\x02SECTION\0", 32);
  // Text that holds no NUL and no sections is not Binary but NoEntities; a NaN, an overflowing
  // 1e999, a decimal comma or letters after a number each give BadValue at the value's line.
  const Case cases[] = {
      {"group code 4x", Fixture("bad_code.dxf"), DxfStatus::BadGroupCode, 41},
      {"radius 'fem'", Fixture("bad_value.dxf"), DxfStatus::BadValue, 42},
      {"binary DXF", binary, DxfStatus::Binary, 0},
      {"garbage text", "\x7f\x45LF garbage\nno sections at all\n", DxfStatus::NoEntities, 0},
      {"flags not an integer", "ENTITIES\n  0\nPOLYLINE\n 70\n1.5\n  0\nSEQEND\n  0\nEOF\n", DxfStatus::BadValue,
       5},
      {"NaN coordinate", "ENTITIES\n  0\nPOINT\n 10\nnan\n 20\n1\n  0\nEOF\n", DxfStatus::BadValue, 5},
      {"infinite coordinate", "ENTITIES\n  0\nPOINT\n 10\n1e999\n 20\n1\n  0\nEOF\n", DxfStatus::BadValue, 5},
      {"decimal comma", "ENTITIES\n  0\nLINE\n 10\n0.1\n 20\n0.1\n 11\n2,5\n 21\n2.5\n  0\nEOF\n",
       DxfStatus::BadValue, 9},
      {"letters after the number", "ENTITIES\n  0\nPOINT\n 10\n12.5abc\n 20\n1\n  0\nEOF\n", DxfStatus::BadValue,
       5},
      {"extrusion no number", "ENTITIES\n  0\nCIRCLE\n 10\n1\n 20\n1\n 40\n1\n230\n-1,0\n  0\nEOF\n",
       DxfStatus::BadValue, 11},
      {"bulge no number", "ENTITIES\n  0\nPOLYLINE\n 70\n0\n  0\nVERTEX\n 10\n0\n 20\n0\n 42\n0,5\n  0\nSEQEND\n",
       DxfStatus::BadValue, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = ParseDXF(c.text, 32767);
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(r.batch.items.empty());
    if (c.line) {
      EXPECT_EQ(r.errorLine, c.line);
    }
  }
}

// A file cut short keeps what was read whole before the cut and drops the
// entity cut short, a polyline with all the lines of its run.
TEST(DxfParse, CutShortKeepsTheWholeEntitiesBeforeTheCut) {
  // A complete set of LINE groups with no code 0 after it; it only counts as whole once the next
  // code 0 arrives.
  const std::string line = "  0\nLINE\n 10\n1\n 20\n1\n 11\n2\n 21\n2\n";
  // A closed polyline (70 = 1) with three vertices and no SEQEND, so its run is never ended.
  const std::string polyline =
      "  0\nPOLYLINE\n 70\n1\n  0\nVERTEX\n 10\n0\n 20\n0\n  0\nVERTEX\n 10\n5\n 20\n0\n"
      "  0\nVERTEX\n 10\n5\n 20\n5\n";
  struct Case {
    const char* name;
    std::string text;
    std::size_t items;
  };
  // Where one item survives it is the leading line; a cut polyline drops all the lines of its run,
  // and a POINT whose groups are all there but no code 0 follows is dropped too.
  const Case cases[] = {
      {"cut inside the second entity", Fixture("truncated.dxf"), 1},
      {"cut after an entity name", "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n", 0},
      {"cut between code and value", "ENTITIES\n  0\nLINE\n 10\n", 0},
      {"point without its closing code", "ENTITIES\n  0\nPOINT\n 10\n1\n 20\n2\n", 0},
      {"unknown entity cut off", "ENTITIES\n" + line + "  0\nSPLINE\n 70\n", 1},
      {"polyline run cut after its third vertex", "ENTITIES\n" + line + polyline + "  0\n", 1},
      {"polyline run cut inside a vertex", "ENTITIES\n" + line + polyline + " 10\n", 1},
      {"polyline cut before SEQEND's groups end", "ENTITIES\n" + polyline + "  0\nSEQEND\n  8\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = ParseDXF(c.text, 32767);
    EXPECT_EQ(r.status, DxfStatus::Truncated);
    ASSERT_EQ(r.batch.items.size(), c.items);
    // Every surviving item here is a single line, so records and entities both equal the item
    // count.
    EXPECT_EQ(r.batch.records, static_cast<int>(c.items));
    EXPECT_EQ(r.batch.entities, static_cast<int>(c.items));
    if (c.items == 1) {
      EXPECT_EQ(r.batch.items[0].kind, K::Line);
    }
  }
  // The same cut in a file read in small blocks.
  auto blocks = ParseDXF("ENTITIES\n" + line + polyline + "  0\n", 32767, 16);
  EXPECT_EQ(blocks.status, DxfStatus::Truncated);
  EXPECT_EQ(blocks.batch.items.size(), 1u);
}

TEST(DxfParse, PolylineVertexWithoutCoordinatesIsLeftOut) {
  std::string text =
      "ENTITIES\n  0\nPOLYLINE\n 70\n0\n"
      "  0\nVERTEX\n 10\n0\n 20\n0\n"
      "  0\nVERTEX\n  8\n0\n"  // no coordinates
      "  0\nVERTEX\n 10\n5\n 20\n0\n"
      "  0\nVERTEX\n 10\n-99999\n 20\n-99999\n"  // an ordinary vertex
      "  0\nSEQEND\n  0\nEOF\n";
  auto r = ParseDXF(text, 32767);
  EXPECT_EQ(r.status, DxfStatus::Ok);
  // The vertex without coordinates is skipped, so the lines join its neighbours, (0,0) to (5,0);
  // -99999 is read as an ordinary coordinate.
  ExpectItems(r, {{K::Line, 0, 0, 5, 0, 0}, {K::Line, 5, 0, -99999, -99999, 0}});
}

TEST(DxfParse, PolylineEndsCleanlyWithOrWithoutSeqend) {
  // SEQEND with groups of its own, one of them a layer named LINE.
  std::string withGroups =
      "ENTITIES\n  0\nPOLYLINE\n 70\n0\n"
      "  0\nVERTEX\n 10\n0\n 20\n0\n  0\nVERTEX\n 10\n1\n 20\n0\n"
      "  0\nSEQEND\n  5\n1F\n  8\nLINE\n"
      "  0\nPOINT\n 10\n7\n 20\n8\n  0\nEOF\n";
  auto a = ParseDXF(withGroups, 32767);
  EXPECT_EQ(a.status, DxfStatus::Ok);
  ExpectItems(a, {{K::Line, 0, 0, 1, 0, 0}, {K::Point, 7, 8, 0, 0, 0}});
  EXPECT_EQ(a.skipped, 0);

  // A polyline followed straight by the next entity.
  std::string noSeqend =
      "ENTITIES\n  0\nPOLYLINE\n 70\n0\n"
      "  0\nVERTEX\n 10\n0\n 20\n0\n  0\nVERTEX\n 10\n1\n 20\n0\n"
      "  0\nPOINT\n 10\n7\n 20\n8\n  0\nEOF\n";
  auto b = ParseDXF(noSeqend, 32767);
  EXPECT_EQ(b.status, DxfStatus::Ok);
  ExpectItems(b, {{K::Line, 0, 0, 1, 0, 0}, {K::Point, 7, 8, 0, 0, 0}});
  // A polyline ended by the next entity's name instead of SEQEND still counts as one entity, and
  // the point after it as the second.
  EXPECT_EQ(b.batch.entities, 2);
}

TEST(DxfParse, HugeCountStopsEarly) {
  std::string text = "ENTITIES\n";
  for (int i = 0; i < 200000; ++i) text += "  0\nPOINT\n 10\n1\n 20\n2\n";
  text += "  0\nEOF\n";
  auto r = ParseDXF(text, 32767);
  EXPECT_EQ(r.status, DxfStatus::TooMany);
  EXPECT_TRUE(r.batch.items.empty());
  // Stopped at the 32768th point, not at the end of the file.
  EXPECT_EQ(r.errorLine, 2u + 32768u * 6u);  // its closing code line

  // An ellipse takes 36 records of the budget.
  std::string ell = "ENTITIES\n  0\nELLIPSE\n 10\n0\n 20\n0\n 11\n1\n 21\n0\n 40\n1\n  0\nEOF\n";
  // Budget 35 is one short of the ellipse's 36 records; 36 fits exactly, so the budget is
  // inclusive.
  EXPECT_EQ(ParseDXF(ell, 35).status, DxfStatus::TooMany);
  EXPECT_EQ(ParseDXF(ell, 36).status, DxfStatus::Ok);
}

// Blanks and tabs around a number are allowed, as are a leading sign, a bare leading point and an
// exponent in either case; NaN, infinities, overflow and empty text are refused.
TEST(DxfParse, NumberText) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {"  1.5  ", true, 1.5},
      {"+2", true, 2},
      {"-0.5", true, -0.5},
      {".5", true, 0.5},
      {"1e3", true, 1000},
      {"2.5E-1", true, 0.25},
      {"\t7\t", true, 7},
      {"abc", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"nan", false, 0},
      {"inf", false, 0},
      {"-1e999", false, 0},
      // Anything but blanks after the number makes it no number.
      {"12abc", false, 0},
      {"1,5", false, 0},
      {"2,5", false, 0},
      {"12.5abc", false, 0},
      {"1.5.2", false, 0},
      {"1e", false, 0},
      {"1 2", false, 0},
      {"+-1", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Preset to -1, a value none of the accepted cases expects, so an accepted read that leaves v
    // unchanged fails.
    double v = -1;
    EXPECT_EQ(DxfReadNumber(c.text, v), c.ok);
    if (c.ok) {
      // Exact equality: 2.5E-1 must give the same double as the literal 0.25.
      EXPECT_EQ(v, c.value);
    }
  }
  // DxfReadInteger also trims blanks but refuses a decimal point, empty text and 99999999999,
  // which is beyond the range of int.
  int i = -1;
  EXPECT_TRUE(DxfReadInteger("  70 ", i));
  EXPECT_EQ(i, 70);
  EXPECT_TRUE(DxfReadInteger("0", i));
  EXPECT_EQ(i, 0);
  EXPECT_FALSE(DxfReadInteger("1.0", i));
  EXPECT_FALSE(DxfReadInteger("", i));
  EXPECT_FALSE(DxfReadInteger("99999999999", i));
}

const double Pi = 3.14159265358979;
// Converts degrees to radians for the expected angles below.
double Rad(double deg) { return deg * Pi / 180; }

// A circle or arc drawn mirrored (extrusion -Z) has its centre and angles
// in the mirrored plane: it comes in where it was drawn. One on another
// plane is left out, listed and counted.
TEST(DxfParse, MirroredCircleAndArcComeInWhereTheyWereDrawn) {
  const std::string text = Fixture("mirrored.dxf");
  auto r = ParseDXF(text, 32767);
  EXPECT_EQ(r.status, DxfStatus::Ok);
  // Mirroring negates the centre's x and maps each angle t to 180 - t with start and end swapped:
  // 0..90 becomes 90..180; 0..270 gives start 180 - 270 = -90, taken as 270, and end 180, raised
  // by 360 to 540 so it stays above the start.
  ExpectItems(r, {
                     {K::Arc, -10, 5, 0, 0, 2},                // still a full circle
                     {K::Arc, -10, 0, Rad(90), Rad(180), 10},  // 0..90 drawn mirrored
                     {K::Arc, -1, 2, Rad(270), Rad(540), 3},   // 0..270: 180 - 270 is -90, so 270
                 });
  EXPECT_EQ(r.batch.entities, 3);
  // The last CIRCLE in the fixture is the tilted one; it is listed by name and the offset after
  // its name line plus one.
  std::size_t tilted = text.rfind("CIRCLE\n") + 7;
  EXPECT_EQ(r.skipList, "CIRCLE(" + std::to_string(tilted + 1) + ")\r\n");
  ASSERT_EQ(r.notRead.size(), 1u);
  EXPECT_EQ(r.notRead[0].name, "CIRCLE");
  EXPECT_EQ(r.notRead[0].count, 1);
}

// Extrusion directions: along +Z (or none) as drawn, along -Z mirrored,
// within the tolerance of 1e-5 of the direction's length; anything else
// is left out.
TEST(DxfParse, ExtrusionDirections) {
  struct Case {
    const char* groups;
    bool read;
    double cx;
  } cases[] = {
      {"", true, 3},
      {"210\n0\n220\n0\n230\n1\n", true, 3},
      {"230\n-1\n", true, -3},
      {"230\n-2.5\n", true, -3},
      {"210\n0.000009\n220\n-0.000009\n230\n-1\n", true, -3},
      {"210\n0.00002\n220\n0\n230\n-1\n", false, 0},
      {"210\n1\n220\n0\n230\n0\n", false, 0},
      {"210\n0\n220\n0\n230\n0\n", false, 0},
      {"210\n0.6\n220\n0\n230\n0.8\n", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.groups);
    // A unit circle at (3,4); mirroring turns its centre x into -3 and leaves y at 4.
    auto r =
        ParseDXF(std::string("ENTITIES\n  0\nCIRCLE\n 10\n3\n 20\n4\n 40\n1\n") + c.groups + "  0\nEOF\n", 32767);
    EXPECT_EQ(r.status, DxfStatus::Ok);
    if (c.read) {
      ExpectItems(r, {{K::Arc, c.cx, 4, 0, 0, 1}});
    } else {
      EXPECT_TRUE(r.batch.items.empty());
      // A circle left out for its direction adds no item but counts once as skipped.
      EXPECT_EQ(r.skipped, 1);
    }
  }
}

// A vertex's bulge makes the segment to the next vertex an arc, the
// closing segment of a closed polyline too; a mirrored polyline mirrors
// its vertices and turns its bulges the other way.
TEST(DxfParse, PolylineBulgesGiveArcs) {
  auto r = ParseDXF(Fixture("bulge.dxf"), 32767);
  EXPECT_EQ(r.status, DxfStatus::Ok);
  // Bulging segments stay PolylineArc items with the bulge in e; BulgeArc turns them into arcs.
  // The mirrored polyline's last arc has x negated, 0..10 becoming 0..-10, and bulge 1 turned to
  // -1.
  ExpectItems(r, {
                     {K::PolylineArc, 0, 0, 10, 0, 1},
                     {K::PolylineArc, 10, 0, 20, 10, -0.414213562373095},
                     {K::Line, 20, 10, 30, 10, 0},
                     {K::Line, 0, 0, 10, 0, 0},
                     {K::Line, 10, 0, 10, 10, 0},
                     {K::Line, 10, 10, 0, 10, 0},
                     {K::PolylineArc, 0, 10, 0, 0, 1},  // closing: from the last vertex
                     {K::PolylineArc, 0, 0, -10, 0, -1},
                 });
  EXPECT_EQ(r.batch.entities, 3);
  // Here each item is one record: 8 items, 8 records, from 3 polylines.
  EXPECT_EQ(r.batch.records, 8);

  // A 3-D polyline's vertices are in the drawing's axes and have no bulge.
  auto poly3d = ParseDXF(
      "ENTITIES\n  0\nPOLYLINE\n 70\n8\n230\n-1\n  0\nVERTEX\n 10\n1\n 20\n0\n 42\n1\n"
      "  0\nVERTEX\n 10\n2\n 20\n0\n  0\nSEQEND\n  0\nEOF\n",
      32767);
  // Flag 8 marks the polyline as 3-D, so the extrusion -1 does not mirror x and the bulge 1 is
  // ignored, giving a plain line from (1,0) to (2,0).
  ExpectItems(poly3d, {{K::Line, 1, 0, 2, 0, 0}});

  // A 2-D polyline on a tilted plane is left out whole.
  auto tilted = ParseDXF(
      "ENTITIES\n  0\npolyline\n 70\n1\n210\n1\n230\n0\n  0\nVERTEX\n 10\n1\n 20\n0\n 42\n1\n"
      "  0\nVERTEX\n 10\n2\n 20\n0\n  0\nVERTEX\n 10\n2\n 20\n2\n  0\nSEQEND\n  0\nPOINT\n 10\n7\n 20\n8\n  "
      "0\nEOF\n",
      32767);
  EXPECT_EQ(tilted.status, DxfStatus::Ok);
  ExpectItems(tilted, {{K::Point, 7, 8, 0, 0, 0}});
  // "ENTITIES\n" and "  0\n" are 13 bytes and "polyline\n" 9 more, so the byte after the name line
  // is at offset 22, listed as 23; the skip list keeps the name as written while notRead
  // upper-cases it.
  EXPECT_EQ(tilted.skipList, "polyline(23)\r\n");  // the byte behind its name line
  ASSERT_EQ(tilted.notRead.size(), 1u);
  EXPECT_EQ(tilted.notRead[0].name, "POLYLINE");
}

// The arc of a bulge runs from the start to the end vertex on the side
// the bulge says: its middle is the chord's middle moved by bulge * chord
// / 2 to the right of the way from start to end.
TEST(PolylineArc, BulgeGivesTheArcThroughBothEnds) {
  struct Case {
    const char* name;
    double x1, y1, x2, y2, bulge;
    double cx, cy, r;  // by hand
  } cases[] = {
      {"half circle, counter-clockwise: below", 0, 0, 10, 0, 1, 5, 0, 5},
      {"half circle, clockwise: above", 0, 0, 10, 0, -1, 5, 0, 5},
      {"quarter, counter-clockwise", 10, 0, 0, 10, 0.414213562373095, 0, 0, 10},
      {"quarter, clockwise", 10, 0, 20, 10, -0.414213562373095, 20, 0, 10},
      {"three quarters", 10, 0, 0, -10, 2.414213562373095, 0, 0, 10},
      {"upwards, counter-clockwise: right", 0, 10, 0, 0, 1, 0, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportItem arc;
    ASSERT_TRUE(BulgeArc({K::PolylineArc, c.x1, c.y1, c.x2, c.y2, c.bulge}, arc));
    EXPECT_EQ(arc.kind, K::Arc);
    EXPECT_NEAR(arc.a, c.cx, 1e-9);
    EXPECT_NEAR(arc.b, c.cy, 1e-9);
    EXPECT_NEAR(arc.e, c.r, 1e-9);
    // Counter-clockwise from c to d: from the start for a positive bulge.
    const bool ccw = c.bulge > 0;
    // A positive bulge runs counter-clockwise from the first vertex; a negative one runs
    // counter-clockwise from the second, so the start angle sits at the end vertex.
    const double sx = ccw ? c.x1 : c.x2, sy = ccw ? c.y1 : c.y2, ex = ccw ? c.x2 : c.x1, ey = ccw ? c.y2 : c.y1;
    EXPECT_NEAR(arc.a + arc.e * std::cos(arc.c), sx, 1e-9);
    EXPECT_NEAR(arc.b + arc.e * std::sin(arc.c), sy, 1e-9);
    EXPECT_NEAR(arc.a + arc.e * std::cos(arc.d), ex, 1e-9);
    EXPECT_NEAR(arc.b + arc.e * std::sin(arc.d), ey, 1e-9);
    double sweep = arc.d - arc.c;
    // The sweep wraps into [0, 2pi) when the end angle is numerically below the start, as with the
    // three-quarter arc.
    if (sweep < 0) sweep += 2 * Pi;
    const double mid = arc.c + sweep / 2;
    const double mx = (c.x1 + c.x2) / 2 + c.bulge / 2 * (c.y2 - c.y1),
                 my = (c.y1 + c.y2) / 2 - c.bulge / 2 * (c.x2 - c.x1);
    EXPECT_NEAR(arc.a + arc.e * std::cos(mid), mx, 1e-9);
    EXPECT_NEAR(arc.b + arc.e * std::sin(mid), my, 1e-9);
    EXPECT_GE(arc.c, 0);
    EXPECT_LT(arc.c, 2 * Pi);
    EXPECT_GE(arc.d, 0);
    EXPECT_LT(arc.d, 2 * Pi);
  }
  // A zero bulge, a zero-length chord and a bulge of 1e300 all return false and leave the output
  // item as it was.
  ImportItem untouched{K::Point, 1, 2, 3, 4, 5};
  EXPECT_FALSE(BulgeArc({K::PolylineArc, 0, 0, 10, 0, 0}, untouched));  // no bulge
  EXPECT_FALSE(BulgeArc({K::PolylineArc, 3, 4, 3, 4, 1}, untouched));   // no chord
  EXPECT_FALSE(BulgeArc({K::PolylineArc, 0, 0, 10, 0, 1e300}, untouched));
  EXPECT_EQ(untouched.kind, K::Point);
  EXPECT_EQ(untouched.e, 5);
}

// The corners of an ellipse arc's chords: each on the ellipse, the first
// at its start, the last at its end, the chords one chain.
void ExpectEllipseChords(const DxfParseResult& r, double cx, double cy, double a, double b, double sx, double sy,
                         double ex, double ey) {
  ASSERT_FALSE(r.batch.items.empty());
  const auto& items = r.batch.items;
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    const ImportItem& it = items[i];
    EXPECT_EQ(it.kind, K::Line);
    // Each corner, scaled by the semi-axes, lies on the unit circle within 1e-12.
    for (auto [x, y] : {std::pair{it.a, it.b}, std::pair{it.c, it.d}}) {
      const double u = (x - cx) / a, v = (y - cy) / b;
      EXPECT_NEAR(u * u + v * v, 1, 1e-12);
    }
    if (i > 0) {
      // Chords meet exactly, compared with EXPECT_EQ, so no gap is left between them.
      EXPECT_EQ(it.a, items[i - 1].c);
      EXPECT_EQ(it.b, items[i - 1].d);
    }
  }
  EXPECT_NEAR(items.front().a, sx, 1e-12);
  EXPECT_NEAR(items.front().b, sy, 1e-12);
  EXPECT_NEAR(items.back().c, ex, 1e-12);
  EXPECT_NEAR(items.back().d, ey, 1e-12);
  // Each chord is one record of the budget, and the ellipse is one entity.
  EXPECT_EQ(r.batch.records, static_cast<int>(items.size()));
  EXPECT_EQ(r.batch.entities, 1);
}

TEST(DxfParse, HalfEllipseGivesTheChordsOfItsArcAlone) {
  auto r = ParseDXF(Fixture("half_ellipse.dxf"), 32767);
  EXPECT_EQ(r.status, DxfStatus::Ok);
  // 0 to 180 degrees of parameter in steps of 10, the upper half.
  ASSERT_EQ(r.batch.items.size(), 18u);
  ExpectEllipseChords(r, 0, 0, 10, 5, 10, 0, -10, 0);
  for (const ImportItem& it : r.batch.items) {
    EXPECT_GE(it.b, -1e-12);
    EXPECT_GE(it.d, -1e-12);
  }
  // Chord 9 starts at parameter 90 degrees, the top of an ellipse with semi-axes 10 and 5, at
  // (0,5).
  EXPECT_NEAR(r.batch.items[9].a, 0, 1e-12);  // the top, where the whole ellipse has a corner
  EXPECT_NEAR(r.batch.items[9].b, 5, 1e-12);
}

TEST(DxfParse, EllipseArcs) {
  auto ellipse = [](const std::string& params) {
    // Centre (1,2), axis end 10,0 relative to it and ratio 0.5, so the semi-axes are 10 and 5;
    // groups 41 and 42 are the start and end parameters in radians.
    return ParseDXF("ENTITIES\n  0\nELLIPSE\n 10\n1\n 20\n2\n 11\n10\n 21\n0\n 40\n0.5\n" + params + "  0\nEOF\n",
                    32767);
  };
  {
    SCOPED_TRACE("off the corners: the ends and the corners between");
    auto r = ellipse(" 41\n0.1\n 42\n1.0\n");
    // 0.1 to 1.0 rad takes in the multiples of 10 degrees from 10 to 50 (60 degrees is 1.047 rad),
    // so five inner corners give six chords.
    ASSERT_EQ(r.batch.items.size(), 6u);  // corners at 10, 20, 30, 40 and 50 degrees
    ExpectEllipseChords(r, 1, 2, 10, 5, 1 + 10 * std::cos(0.1), 2 + 5 * std::sin(0.1), 1 + 10 * std::cos(1.0),
                        2 + 5 * std::sin(1.0));
  }
  {
    SCOPED_TRACE("through parameter 0: the right half");
    // From 3pi/2 to pi/2 the parameter wraps through 0: the right half from (1,-3) to (1,7) in 18
    // chords.
    auto r = ellipse(" 41\n4.71238898038469\n 42\n1.570796326794897\n");
    ASSERT_EQ(r.batch.items.size(), 18u);
    ExpectEllipseChords(r, 1, 2, 10, 5, 1, -3, 1, 7);
    for (const ImportItem& it : r.batch.items) EXPECT_GE(it.a, 1 - 1e-12);
  }
  {
    SCOPED_TRACE("drawn mirrored: the parameter turns clockwise");
    // With extrusion -1 the parameter 0..pi/2 runs from (11,2) down to (1,-3), 9 chords.
    auto r = ellipse(" 41\n0\n 42\n1.570796326794897\n230\n-1\n");
    ASSERT_EQ(r.batch.items.size(), 9u);
    ExpectEllipseChords(r, 1, 2, 10, 5, 11, 2, 1, -3);
  }
  for (const char* whole :
       {"", " 41\n0\n 42\n6.283185307179586\n", " 41\n1\n 42\n7.283185307179586\n", " 41\n2\n 42\n2\n"}) {
    SCOPED_TRACE(whole);
    auto r = ellipse(whole);
    ExpectItems(r, {{K::Ellipse, 1, 2, 11, 2, 0.5}});
  }
  // A tilted ellipse is left out and counted under its kind.
  auto tilted = ellipse(" 41\n0\n 42\n1\n210\n1\n230\n0\n");
  EXPECT_TRUE(tilted.batch.items.empty());
  ASSERT_EQ(tilted.notRead.size(), 1u);
  EXPECT_EQ(tilted.notRead[0].name, "ELLIPSE");
}

// What an ENTITIES section holds and the import leaves out is counted by
// kind, each in the skip list; records of other sections are listed only.
TEST(DxfParse, EntitiesLeftOutAreCountedByKind) {
  auto r = ParseDXF(Fixture("not_read.dxf"), 32767);
  EXPECT_EQ(r.status, DxfStatus::Ok);
  ExpectItems(r, {{K::Line, 0, 0, 10, 0, 0}});
  ASSERT_EQ(r.notRead.size(), 2u);
  EXPECT_EQ(r.notRead[0].name, "LWPOLYLINE");
  EXPECT_EQ(r.notRead[0].count, 12);
  EXPECT_EQ(r.notRead[1].name, "INSERT");
  EXPECT_EQ(r.notRead[1].count, 1);
  EXPECT_EQ(r.notReadOther, 0);
  // 16 skipped records against 13 counted entities: records outside ENTITIES go into the skip list
  // but not into notRead.
  EXPECT_EQ(r.skipped, 12 + 1 + 1 + 2);  // and SECTION and its two DICTIONARY records

  // Names in any case count as one kind; an incomplete entity counts too.
  auto mixed = ParseDXF(
      "ENTITIES\n  0\nlwpolyline\n 90\n0\n  0\nLwPolyline \n  0\nLINE\n 10\n1\n  0\nSPLINE\n  0\nEOF\n", 32767);
  ASSERT_EQ(mixed.notRead.size(), 3u);
  EXPECT_EQ(mixed.notRead[0].name, "LWPOLYLINE");
  EXPECT_EQ(mixed.notRead[0].count, 2);
  EXPECT_EQ(mixed.notRead[1].name, "LINE");
  EXPECT_EQ(mixed.notRead[2].name, "SPLINE");
  EXPECT_EQ(mixed.skipped, 4);

  // Beyond DxfKindsMax kinds the rest are counted together.
  std::string many = "ENTITIES\n";
  // DxfKindsMax + 6 distinct names and then KIND0 again: kinds are kept in order of first sight,
  // KIND0 reaching 2, and the 6 past the limit are counted together in notReadOther.
  for (int i = 0; i < DxfKindsMax + 6; ++i) many += "  0\nKIND" + std::to_string(i) + "\n";
  many += "  0\nKIND0\n  0\nEOF\n";
  auto kinds = ParseDXF(many, 32767);
  ASSERT_EQ(kinds.notRead.size(), static_cast<std::size_t>(DxfKindsMax));
  EXPECT_EQ(kinds.notRead[0].count, 2);
  EXPECT_EQ(kinds.notReadOther, 6);
}

}  // namespace

namespace {

// Items are compared with ==, so a block-wise read must give the same doubles as a whole read.
void ExpectSameResult(const DxfParseResult& got, const DxfParseResult& want) {
  EXPECT_EQ(got.status, want.status);
  EXPECT_EQ(got.errorLine, want.errorLine);
  EXPECT_EQ(got.errorText, want.errorText);
  EXPECT_EQ(got.skipList, want.skipList);
  EXPECT_EQ(got.skipped, want.skipped);
  EXPECT_EQ(got.batch.entities, want.batch.entities);
  EXPECT_EQ(got.batch.records, want.batch.records);
  ASSERT_EQ(got.batch.items.size(), want.batch.items.size());
  for (std::size_t i = 0; i < got.batch.items.size(); ++i) {
    const ImportItem &a = got.batch.items[i], &b = want.batch.items[i];
    EXPECT_TRUE(a.kind == b.kind && a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.e == b.e)
        << "item " << i;
  }
}

// Texts whose lines, CR LF pairs, blank tails and look-aheads fall across
// block ends at every place when read in blocks of a few bytes.
std::vector<std::pair<std::string, std::string>> BlockCases() {
  std::vector<std::pair<std::string, std::string>> cases;
  for (const char* name :
       {"all_crlf.dxf", "all_lf.dxf", "bad_code.dxf", "bad_value.dxf", "later_section.dxf", "no_entities.dxf",
        "no_eof.dxf", "polyline_closed.dxf", "spline.dxf", "trailing_blank.dxf", "truncated.dxf"})
    cases.emplace_back(name, Fixture(name));
  std::string cr = Fixture("all_lf.dxf");
  for (char& c : cr)
    if (c == '\n') c = '\r';
  cases.emplace_back("CR line ends", cr);
  cases.emplace_back("blank tail after an entity",
                     "ENTITIES\r\n  0\r\nPOINT\r\n 10\r\n1\r\n 20\r\n2\r\n  0\r\n \r\n\r\n  \r\n");
  // A blank entity name followed by a group before the next code 0.
  cases.emplace_back("blank name, then more", "ENTITIES\n  0\nPOINT\n 10\n1\n 20\n2\n  0\n  \n 10\n1\n  0\nEOF\n");
  cases.emplace_back("SEQEND at the end",
                     "ENTITIES\n  0\nPOLYLINE\n 70\n1\n  0\nVERTEX\n 10\n0\n 20\n0\n  0\nVERTEX\n 10\n1\n 20\n0\n"
                     "  0\nVERTEX\n 10\n1\n 20\n1\n  0\nSEQEND\n\n\n");
  // The last line, EOF, has no line end.
  cases.emplace_back("no line end at the end", "ENTITIES\n  0\nPOINT\n 10\n1.5\n 20\n-2\n  0\nEOF");
  // Signs, tabs, a trailing point, -0, long runs of leading zeros and digits, and
  // 9007199254740993, which lies between two doubles, so every block split must round the same
  // way.
  cases.emplace_back("numbers of every form",
                     "ENTITIES\n  0\nLINE\n 10\n +1.5e2 \n 20\n\t-.25\t\n 11\n12\t\n 21\n1.5e0 \n  0\n"
                     "ARC\n 10\n0000000000000000000000001.5\n 20\n9007199254740993\n 40\n"
                     "0.1000000000000000000000001\n 50\n90.\n 51\n-0\n  0\nEOF\n");
  cases.emplace_back("a decimal comma", "ENTITIES\n  0\nPOINT\n 10\n1.5\n 20\n2,5\n  0\nEOF\n");
  // Three fixtures joined into one text.
  cases.emplace_back("mirrored, bulging and left out",
                     Fixture("mirrored.dxf") + Fixture("bulge.dxf") + Fixture("not_read.dxf"));
  return cases;
}

}  // namespace

TEST(DxfParse, ReadInSmallBlocksAsInOne) {
  for (const auto& [name, text] : BlockCases()) {
    SCOPED_TRACE(name);
    // A block one byte longer than the text reads it in a single block, the reference for each
    // smaller size.
    const DxfParseResult whole = ParseDXF(text, 32767, text.size() + 1);
    for (std::size_t block : {1, 2, 3, 4, 5, 7, 11, 64}) {
      SCOPED_TRACE(block);
      ExpectSameResult(ParseDXF(text, 32767, block), whole);
    }
  }
}

TEST(DxfParse, FileReadAsItsText) {
  testutil::TempDir dir;
  for (const auto& [name, text] : BlockCases()) {
    SCOPED_TRACE(name);
    const std::string path = dir.Write("f.dxf", text);
    // ReadDXF with 5-byte blocks must match ParseDXF on the same text.
    ExpectSameResult(ReadDXF(path, 32767, 5), ParseDXF(text, 32767));
  }
  EXPECT_EQ(ReadDXF(dir.Path("missing.dxf"), 32767).status, DxfStatus::Unreadable);
  // A folder path reports Unreadable and fills errorText.
  DxfParseResult folder = ReadDXF(dir.Folder(), 32767);
  EXPECT_EQ(folder.status, DxfStatus::Unreadable);
  EXPECT_FALSE(folder.errorText.empty());
}

TEST(DxfParse, NulAnywhereMakesTheFileBinary) {
  const std::string good = Fixture("line.dxf");
  std::string afterEof = good + std::string(1, '\0');
  std::string beforeFault = Fixture("bad_code.dxf") + std::string("\0", 1);
  // 3 << 20 is 3145728 blanks before the NUL, so the NUL is found only if the reader keeps
  // scanning after the entities are done.
  std::string bigTail = good + std::string(3 << 20, ' ') + std::string("\0", 1);  // far past the first block
  for (const std::string* text : {&afterEof, &beforeFault, &bigTail}) {
    DxfParseResult r = ParseDXF(*text, 32767);
    // A NUL wins over every other outcome, even a bad group code earlier in the text.
    EXPECT_EQ(r.status, DxfStatus::Binary);
    EXPECT_TRUE(r.batch.items.empty());
  }
  // So is a file stopped early for holding too much.
  std::string many = "ENTITIES\n";
  for (int i = 0; i < 40; ++i) many += "  0\nPOINT\n 10\n1\n 20\n2\n";
  many += "  0\nEOF\n";
  // A budget of 10 against 40 points gives TooMany; adding a NUL after EOF turns that into Binary,
  // so scanning goes on after the budget stops the read.
  EXPECT_EQ(ParseDXF(many, 10).status, DxfStatus::TooMany);
  EXPECT_EQ(ParseDXF(many + std::string(1, '\0'), 10).status, DxfStatus::Binary);
}

TEST(DxfParse, NumbersReadByTheLineAsByDxfReadNumber) {
  // Random decimals of up to 20 digits with up to 24 decimals, in both
  // the short forms the reader takes itself and the others.
  std::mt19937_64 rng(12345);
  std::string text = "ENTITIES\n";
  std::vector<std::string> values;
  for (int i = 0; i < 20000; ++i) {
    std::string v = (rng() & 1) ? "-" : "";
    const int intDigits = static_cast<int>(rng() % 12), decimals = static_cast<int>(rng() % 25);
    for (int d = 0; d < intDigits; ++d) v += static_cast<char>('0' + rng() % 10);
    // A point is added when there are decimals or no integer digits, and a lone point gets a 0,
    // giving ".0" or "-.0".
    if (decimals > 0 || intDigits == 0) v += '.';
    for (int d = 0; d < decimals; ++d) v += static_cast<char>('0' + rng() % 10);
    if (intDigits == 0 && decimals == 0) v += '0';
    // One value in 16 gets an exponent from -20 to 19.
    if (rng() % 16 == 0) v += "e" + std::to_string(static_cast<int>(rng() % 40) - 20);
    values.push_back(v);
    text += "  0\nPOINT\n 10\n" + v + "\n 20\n0\n";
  }
  text += "  0\nEOF\n";
  // 4096-byte blocks put values across block ends at varied places.
  DxfParseResult r = ParseDXF(text, 32767, 4096);
  ASSERT_EQ(r.status, DxfStatus::Ok);
  ASSERT_EQ(r.batch.items.size(), values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    double want = 0;
    ASSERT_TRUE(DxfReadNumber(values[i], want)) << values[i];
    // memcmp compares the bytes, so a line read as -0.0 must keep the sign DxfReadNumber gives it,
    // which == would not check.
    ASSERT_EQ(std::memcmp(&r.batch.items[i].a, &want, sizeof want), 0) << values[i];
  }
}
