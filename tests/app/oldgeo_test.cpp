/*
 * Exercises LoadOldGEO, which reads the old comma-separated GEO text of P, L and C records into a
 * kernel's drawing, and ReadOldGeoText, which parses such text into records with the same
 * half-length argument. LoadOldGEO returns Loaded, Truncated or Refused. On Truncated it has
 * skipped some records and named them in one message box call. On Refused the drawing and its
 * Modified flag stay as they were, and one message is still shown. The fourth argument is the
 * half-length that each L record is drawn out to on both sides of its point.
 */
#include "app/files/oldgeo.h"

#include <gtest/gtest.h>

#include <string>

#include "app/drawing_env.h"
#include "geometry/store.h"

using testutil::TempDir;

namespace {

using Env = DrawingEnv;

TEST(LoadOldGEO, ReadsTheTable) {
  Env e;
  // A line and a VV entry exist before the load. Afterwards RitObjCount is 5 and VVCount is 0, so
  // the load replaces both lists rather than appending to them.
  AddLine(e.k, 9, 9, 9, 9);
  AddVV(e.k, 1, 1, 1);
  const std::string path = std::string(QD_TEST_DATA) + "/drawing/table.geo";
  // Truncated rather than Loaded, because some records of the table were not read. One message
  // lists them.
  EXPECT_EQ(LoadOldGEO(e.k, e.doc, path, 1000), GeoLoad::Truncated);
  // P 1.5,2; L 0,0,0; C 10,-10,2.5; C 0,0,-3; P " 4 ",""
  ASSERT_EQ(e.k.RitObjCount, 5);
  EXPECT_EQ(e.k.VVCount, 0);
  // Objects are counted from index 1, so o[1] is the first record read.
  const RitObjekt* o = e.k.RitObj.data();
  // Typ codes as these records show them: 3 for a P record, 1 for L and 2 for C.
  EXPECT_EQ(o[1].Typ, 3);
  EXPECT_EQ(o[1].X1, 1.5);
  EXPECT_EQ(o[1].Y1, 2);
  EXPECT_EQ(o[2].Typ, 1);
  EXPECT_EQ(o[2].X1, 0);
  // L 0,0,0 with half-length 1000 becomes the segment from (0,-1000) to (0,1000). Angle 0 runs
  // along the y axis.
  EXPECT_EQ(o[2].Y1, -1000);
  EXPECT_EQ(o[2].X2, 0);
  EXPECT_EQ(o[2].Y2, 1000);
  EXPECT_EQ(o[3].Typ, 2);
  EXPECT_EQ(o[3].CX, 10);
  EXPECT_EQ(o[3].CY, -10);
  EXPECT_EQ(o[3].R, 2.5);
  EXPECT_EQ(o[3].V1, 0);
  // C 0,0,-3 is stored with radius 3, without the sign.
  EXPECT_EQ(o[4].R, 3);
  // The quoted " 4 " reads as 4, and the empty second field reads as 0.
  EXPECT_EQ(o[5].X1, 4);
  EXPECT_EQ(o[5].Y1, 0);
  // Appended through the store.
  EXPECT_TRUE(e.k.Modified);
  // Every skipped record goes into this single message box call.
  ASSERT_EQ(e.box.Calls.size(), 1u);
  EXPECT_NE(e.box.Calls[0].Text.find("felaktiga värden lästes inte: 6, 7."), std::string::npos)
      << e.box.Calls[0].Text;
  EXPECT_NE(e.box.Calls[0].Text.find("otillåtna värden lästes inte: 10."), std::string::npos);
}

TEST(LoadOldGEO, LineDirectionRunsFromPlusYTowardsPlusX) {
  // Each case traces the rule the cases bear out. For angle a and half-length L, the first end is
  // (x - L sin a, y - L cos a) and the second is (x + L sin a, y + L cos a). At a = pi/2 and
  // (5,5), that gives (-995,5) and (1005,5).
  struct Case {
    const char* line;
    double x1, y1, x2, y2;
  } cases[] = {
      {"L,0,0,0", 0, -1000, 0, 1000},
      {"L,5,5,1.570796326794895", 5 - 1000, 5, 5 + 1000, 5},
      {"L,0,0,3.14159265358979", 0, 1000, 0, -1000},
      {"L,1.5,0,0", 1.5, -1000, 1.5, 1000},
  };
  for (const Case& c : cases) {
    OldGeoReadResult r = ReadOldGeoText(c.line, 1000, GeoLimits{});
    ASSERT_EQ(r.Records.size(), 1u) << c.line;
    // A tolerance, because the sine and cosine of the rounded pi values are not exactly 0 or 1.
    EXPECT_NEAR(r.Records[0].X1, c.x1, 1e-9) << c.line;
    EXPECT_NEAR(r.Records[0].Y1, c.y1, 1e-9) << c.line;
    EXPECT_NEAR(r.Records[0].X2, c.x2, 1e-9) << c.line;
    EXPECT_NEAR(r.Records[0].Y2, c.y2, 1e-9) << c.line;
  }
  // A trailing CR LF is accepted. Half-length 250 puts the first end at y = -250.
  OldGeoReadResult half = ReadOldGeoText("L,0,0,0\r\n", 250, GeoLimits{});
  EXPECT_EQ(half.Records[0].Y1, -250);
}

TEST(LoadOldGEO, RefusedFilesLeaveTheDrawingUntouched) {
  struct Case {
    const char* name;
    std::string bytes;
    bool create;
  } cases[] = {
      {"missing", "", false},
      {"empty", "", true},
      {"no records", "hello\r\nworld\r\n", true},
      {"binary",
       std::string("\x7f"
                   "ELF\x02\x01\x01\0\0\0",
                   10),
       true},
  };
  // A missing file, an empty one, text with no records and binary bytes must each be refused. The
  // one existing line and the cleared Modified flag must survive, and one message must still be
  // shown.
  for (const Case& c : cases) {
    Env e;
    AddLine(e.k, 1, 2, 3, 4);
    e.k.Modified = false;
    std::string path = e.dir.Path("f.geo");
    // The "missing" case writes nothing, so the path does not exist.
    if (c.create) e.dir.Write("f.geo", c.bytes);
    EXPECT_EQ(LoadOldGEO(e.k, e.doc, path, 1000), GeoLoad::Refused) << c.name;
    EXPECT_EQ(e.k.RitObjCount, 1) << c.name;
    EXPECT_FALSE(e.k.Modified) << c.name;
    EXPECT_EQ(e.box.Calls.size(), 1u) << c.name;
  }
}

// Points and lines are taken wherever they lie, and a file need not end
// with a line end; only a circle beyond the store's bounds is left out,
// and told.
TEST(LoadOldGEO, TakesEveryPointAndLineTheStoreHolds) {
  struct Case {
    const char* name;
    std::string bytes;
    GeoLoad load;
    int objects, lastTyp;
    const char* says;
  };
  const std::string far = "P,200000000,0\r\nL,0,-1000000000,0\r\nC,-100000000,100000000,100000000\r\n";
  // A circle centred at x 100000001 is skipped as record 4 while the P after it is still taken.
  // "P,1" lacks its y and is counted as faulty. lastTyp is the kind of the last stored object.
  const Case cases[] = {
      {"far out, no final line end", far + "P,-1000000000,1000000000", GeoLoad::Loaded, 4, 3, ""},
      {"a line last, no final line end", "L,0,-1000000000,0", GeoLoad::Loaded, 1, 1, ""},
      {"a circle beyond the bounds", far + "C,100000001,0,1\r\nP,1,2", GeoLoad::Truncated, 4, 3,
       "otillåtna värden lästes inte: 4."},
      {"a point cut short by the end", far + "P,1", GeoLoad::Truncated, 3, 2, "felaktiga värden lästes inte: 4."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Env e;
    const std::string path = e.dir.Write("far.geo", c.bytes);
    EXPECT_EQ(LoadOldGEO(e.k, e.doc, path, 1000), c.load);
    ASSERT_EQ(e.k.RitObjCount, c.objects);
    // The last object stored sits at index c.objects, since counting starts at 1.
    EXPECT_EQ(e.k.RitObj[c.objects].Typ, c.lastTyp);
    if (c.load == GeoLoad::Loaded) {
      EXPECT_TRUE(e.box.Calls.empty());
    } else {
      ASSERT_EQ(e.box.Calls.size(), 1u);
      EXPECT_NE(e.box.Calls[0].Text.find(c.says), std::string::npos) << e.box.Calls[0].Text;
    }
  }
  Env e;
  ASSERT_EQ(LoadOldGEO(e.k, e.doc, e.dir.Write("far.geo", far + "P,-1000000000,1000000000"), 1000),
            GeoLoad::Loaded);
  const RitObjekt* o = e.k.RitObj.data();
  EXPECT_EQ(o[1].X1, 2e8);
  // The line through (0,-1e9) at angle 0 spans -1e9 ± 1000 in y.
  EXPECT_EQ(o[2].Y1, -1e9 - 1000);
  EXPECT_EQ(o[2].Y2, -1e9 + 1000);
  EXPECT_EQ(o[3].R, 1e8);
  EXPECT_EQ(o[4].X1, -1e9);
  EXPECT_EQ(o[4].Y1, 1e9);
}

TEST(LoadOldGEO, CleanFileLoadsQuietly) {
  Env e;
  std::string path = e.dir.Write("ok.geo", "P,1,2\nC,0,0,5\n");
  EXPECT_EQ(LoadOldGEO(e.k, e.doc, path, 1000), GeoLoad::Loaded);
  EXPECT_EQ(e.k.RitObjCount, 2);
  EXPECT_TRUE(e.box.Calls.empty());
  // The clean load records a call to UpdatePoints() at index 1 of the call trace.
  EXPECT_EQ(e.ct.CallTrace[1].Name, "UpdatePoints()");
}

}  // namespace
