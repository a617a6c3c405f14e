/*
 * Tests saving and restoring window placement in a settings file, and placing a secondary window
 * beside its owner. SaveFormPlacement writes a section named after the form with Maximized and the
 * normal rectangle as X, Y, W and H in twips. LoadFormPlacement reads them back, keeps the current
 * geometry for missing or unusable values, and centres a rectangle that no given screen can reach.
 * PlaceBesideOwner works in pixels from the owner, its free part, the size limits and the screen
 * alone.
 */
#include "services/placement.h"

#include <gtest/gtest.h>

#include "support/tempdir.h"

using testutil::TempDir;

namespace {

const TwipRect kCurrent{1000, 1000, 11700, 8400};           // 780 x 560 pixels
const std::vector<TwipRect> kScreen{{0, 0, 28800, 16200}};  // 1920 x 1080

struct FormPlacementTest : ::testing::Test {
  CallTraceState ct;
};

// With no file, Saved is false and the current rectangle comes back unchanged.
TEST_F(FormPlacementTest, NothingSavedKeepsTheCurrentGeometry) {
  TempDir dir;
  FormPlacement p = LoadFormPlacement(ct, dir.Path("q.ini"), "frm_main", kCurrent, kScreen);
  EXPECT_FALSE(p.Maximized);
  EXPECT_FALSE(p.Saved);
  EXPECT_EQ(p.Normal.X, kCurrent.X);
  EXPECT_EQ(p.Normal.W, kCurrent.W);
}

TEST_F(FormPlacementTest, SaveThenLoad) {
  TempDir dir;
  const std::string ini = dir.Path("q.ini");
  ASSERT_TRUE(SaveFormPlacement(ct, ini, "frm_nccode", false, false, {300, 450, 6000, 4500}));
  // Keys are written in a fixed order, with the boolean as True or False.
  EXPECT_EQ(TempDir::Read(ini), "[frm_nccode]\r\nMaximized=False\r\nX=300\r\nY=450\r\nW=6000\r\nH=4500\r\n");
  FormPlacement p = LoadFormPlacement(ct, ini, "frm_nccode", kCurrent, kScreen);
  EXPECT_FALSE(p.Maximized);
  EXPECT_TRUE(p.Saved);
  EXPECT_EQ(p.Normal.X, 300);
  EXPECT_EQ(p.Normal.Y, 450);
  EXPECT_EQ(p.Normal.W, 6000);
  EXPECT_EQ(p.Normal.H, 4500);
}

// Closed maximized or minimized: Maximized is written, the normal geometry
// of the earlier run stays.
TEST_F(FormPlacementTest, MaximizedKeepsTheNormalGeometry) {
  TempDir dir;
  const std::string ini = dir.Path("q.ini");
  ASSERT_TRUE(SaveFormPlacement(ct, ini, "frm_main", false, false, {300, 450, 6000, 4500}));
  // Only Maximized changes; the screen-sized rectangle passed in is not stored.
  ASSERT_TRUE(SaveFormPlacement(ct, ini, "frm_main", true, false, {0, 0, 28800, 16200}));
  FormPlacement p = LoadFormPlacement(ct, ini, "frm_main", kCurrent, kScreen);
  EXPECT_TRUE(p.Maximized);
  EXPECT_EQ(p.Normal.X, 300);
  EXPECT_EQ(p.Normal.W, 6000);
  // With the second flag set, Maximized is written as False and the rectangle from the first save
  // still stands.
  ASSERT_TRUE(SaveFormPlacement(ct, ini, "frm_main", false, true, {-32000, -32000, 2000, 500}));
  p = LoadFormPlacement(ct, ini, "frm_main", kCurrent, kScreen);
  EXPECT_FALSE(p.Maximized);
  EXPECT_EQ(p.Normal.X, 300);
}

// 27000 + 6000 overlaps the 28800-wide screen, so it is kept. X 40000 and a window ending at -3000
// lie wholly outside, and Y -3000 puts the top above. Y 16100 lies inside, only 100 twips from the
// bottom, and is still refused. A refused rectangle is centred: X (28800 - 6000) / 2 = 11400, Y
// (16200 - 4500) / 2 = 5850.
TEST_F(FormPlacementTest, OffEveryScreenFallsBackToCentred) {
  TempDir dir;
  const std::string ini = dir.Path("q.ini");
  struct Case {
    const char* name;
    TwipRect saved;
    bool kept;
  } cases[] = {
      {"on screen", {1500, 1500, 6000, 4500}, true},
      {"partly off to the right", {27000, 1500, 6000, 4500}, true},
      {"far right (a screen that is gone)", {40000, 1500, 6000, 4500}, false},
      {"left of every screen", {-9000, 1500, 6000, 4500}, false},
      {"title bar above the screen", {1500, -3000, 6000, 4500}, false},
      {"below the screen", {1500, 16100, 6000, 4500}, false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(SaveFormPlacement(ct, ini, "frm_main", false, false, c.saved));
    FormPlacement p = LoadFormPlacement(ct, ini, "frm_main", kCurrent, kScreen);
    EXPECT_EQ(p.Normal.W, 6000) << c.name;
    if (c.kept) {
      EXPECT_EQ(p.Normal.X, c.saved.X) << c.name;
      EXPECT_EQ(p.Normal.Y, c.saved.Y) << c.name;
    } else {
      EXPECT_EQ(p.Normal.X, (28800 - 6000) / 2) << c.name;
      EXPECT_EQ(p.Normal.Y, (16200 - 4500) / 2) << c.name;
    }
  }
  // A second screen to the right makes the far-right placement reachable.
  ASSERT_TRUE(SaveFormPlacement(ct, ini, "frm_main", false, false, {40000, 1500, 6000, 4500}));
  // The second screen spans X 28800 to 57600, which contains 40000, so the saved X is kept.
  FormPlacement two = LoadFormPlacement(ct, ini, "frm_main", kCurrent, {kScreen[0], {28800, 0, 28800, 16200}});
  EXPECT_EQ(two.Normal.X, 40000);
}

// The unrecognised word for Maximized reads as false. X "abc" reads as 0, which is on screen and
// so kept. The empty Y, zero W and negative H each keep the current value.
TEST_F(FormPlacementTest, BadValuesKeepTheCurrentOnes) {
  TempDir dir;
  const std::string ini = dir.Write("q.ini", "[frm_main]\r\nMaximized=kanske\r\nX=abc\r\nY=\r\nW=0\r\nH=-50\r\n");
  FormPlacement p = LoadFormPlacement(ct, ini, "frm_main", kCurrent, kScreen);
  EXPECT_FALSE(p.Maximized);
  EXPECT_EQ(p.Normal.X, 0);  // a word reads as 0, as every profile number does
  EXPECT_EQ(p.Normal.Y, kCurrent.Y);
  EXPECT_EQ(p.Normal.W, kCurrent.W);
  EXPECT_EQ(p.Normal.H, kCurrent.H);
  // A saved size larger than the screen is cut to it when centred.
  dir.Write("q.ini", "[frm_main]\r\nX=99000\r\nY=0\r\nW=40000\r\nH=20000\r\n");
  p = LoadFormPlacement(ct, ini, "frm_main", kCurrent, kScreen);
  EXPECT_EQ(p.Normal.X, 0);
  EXPECT_EQ(p.Normal.W, 28800);
  EXPECT_EQ(p.Normal.H, 16200);
}

// The first showing beside the owner, else over its free part; on a
// 1280 x 1024 screen, a window of 480 x 440 (at least 350 x 300).
TEST(PlaceBesideOwner, BesideWhereTheScreenHasRoomElseOverTheFreePart) {
  // Traced cases: right of an owner ending at 780 gives X 780, since 780 + 480 = 1260 fits. An
  // owner ending at 1280 puts it left at 500 - 480 = 20. An owner at Y 800 lifts it to 1024 - 440
  // = 584.
  const PixelRect screen{0, 0, 1280, 1024};
  // Preferred 480 × 440, least 350 × 300. With no room beside, the window goes to the free part's
  // top right: 254 + 772 - 480 = 546, height cut to 330. A free part narrower than the least gives
  // X = 254 + 300 - 350 = 204 at 350 × 300. A free part from Y 700 running past the screen gives
  // height 1024 - 700 = 324.
  const FrameSize size{480, 440, 350, 300};
  struct Case {
    const char* name;
    PixelRect owner, free;
    PixelRect want;
  } cases[] = {
      {"right of the owner, level with its top", {0, 100, 780, 560}, {0, 200, 780, 360}, {780, 100, 480, 440}},
      {"left of the owner", {500, 0, 780, 560}, {500, 100, 780, 360}, {20, 0, 480, 440}},
      {"lifted onto the screen beside it", {0, 800, 780, 200}, {0, 900, 780, 60}, {780, 584, 480, 440}},
      {"no room beside: the free part's top right, cut to it",
       {250, 232, 780, 560},
       {254, 344, 772, 330},
       {546, 344, 480, 330}},
      {"maximised: below the toolbars, whole", {0, 0, 1280, 1024}, {0, 110, 1280, 800}, {800, 110, 480, 440}},
      {"a free part smaller than the window's least",
       {250, 232, 780, 560},
       {254, 344, 300, 200},
       {204, 344, 350, 300}},
      {"shortened above the screen's end", {0, 0, 1280, 1024}, {0, 700, 1280, 500}, {800, 700, 480, 324}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PixelRect r = PlaceBesideOwner(c.owner, c.free, size, screen);
    EXPECT_EQ(r.X, c.want.X);
    EXPECT_EQ(r.Y, c.want.Y);
    EXPECT_EQ(r.W, c.want.W);
    EXPECT_EQ(r.H, c.want.H);
  }
}

}  // namespace
