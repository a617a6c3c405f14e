// Hit tests: tolerances at their boundaries and which of two overlapping
// candidates wins.
#include <gtest/gtest.h>

#include "geometry/command.h"
#include "geometry/hittest.h"
#include "geometry/kernel.h"
#include "geometry/snap.h"
#include "geometry/store.h"
#include "platform/msgbox.h"
#include "support/fake_window.h"
#include "support/tempdir.h"

namespace {

struct HitTest : ::testing::Test {
  testutil::TempDir dir;
  CallTraceState ct;
  platform::HeadlessMsgBox box;
  Kernel k{ct};
  FakeSurface s{k};
  HitTest() {
    ct.Box = &box;
    ct.AppPath = dir.Folder();
    SetAllSnap(k, false);
  }
};

TEST_F(HitTest, DrawingPointToleranceIsFifteenPixelsExclusive) {
  AddRitPoint(k, 0, 0);
  struct Row {
    double skala;
    float x;
    int want;
  };
  const Row rows[] = {{1, 14.99f, 1}, {1, 15, -1}, {2, 29.9f, 1}, {2, 30, -1}, {0.5, 7.4f, 1}, {0.5, 7.5f, -1}};
  for (const Row& r : rows) {
    k.view.Skala = r.skala;
    EXPECT_EQ(CheckRitPointHit(k, r.x, 0), r.want) << r.skala << " " << r.x;
  }
}

TEST_F(HitTest, OfTwoEqualDrawingPointsTheHigherIndexWinsAndNearerBeatsIndex) {
  AddRitPoint(k, 5, 0);
  AddRitPoint(k, 5, 0);
  AddLine(k, 5, 0, 6, 0);  // not a point
  EXPECT_EQ(CheckRitPointHit(k, 0, 0), 2);
  AddRitPoint(k, 6, 0);  // farther: loses despite its index
  EXPECT_EQ(CheckRitPointHit(k, 0, 0), 2);
  AddRitPoint(k, 4, 0);
  EXPECT_EQ(CheckRitPointHit(k, 0, 0), 5);
  // Flags are not consulted: a deleted candidate is hit like the rest.
  k.RitObj[5].Deleted = k.RitObj[5].Temp = true;
  EXPECT_EQ(CheckRitPointHit(k, 0, 0), 5);
}

TEST_F(HitTest, OfTwoEqualSnapPointsTheLowerIndexWins) {
  AddPoint(k, 90, 90, 1, 0, 0);
  AddPoint(k, 3, 0, 1, 0, 0);
  AddPoint(k, 3, 0, 1, 0, 0);
  EXPECT_EQ(CheckPointHit(k, 0, 0), 2);
  EXPECT_EQ(CheckPointHit(k, 0, 14.9f), -1);  // 15.2 px from (3, 0)
  EXPECT_EQ(CheckPointHit(k, 200, 200), -1);
}

TEST_F(HitTest, LineBandIsADetourOfAtMostATenthOfAPixel) {
  AddLine(k, 0, 0, 100, 0);
  // Middle: 2 * sqrt(50^2 + 2.2^2) - 100 = 0.0967; with 2.3: 0.1058.
  EXPECT_EQ(CheckLineHit(k, 50, 2.2f), 1);
  EXPECT_EQ(CheckLineHit(k, 50, -2.2f), 1);
  EXPECT_EQ(CheckLineHit(k, 50, 2.3f), -1);
  // Near an end the band narrows: 1 px beside the line at 1 px from the start
  // is a detour of sqrt(2) + sqrt(99^2 + 1) - 100 = 0.419.
  EXPECT_EQ(CheckLineHit(k, 1, 1), -1);
  // Beyond the end along the line: 2 * overshoot.
  EXPECT_EQ(CheckLineHit(k, 100.04f, 0), 1);
  EXPECT_EQ(CheckLineHit(k, 100.06f, 0), -1);
  // Zoomed out by 10: the same world offset is a tenth of the pixels.
  k.view.Skala = 10;
  EXPECT_EQ(CheckLineHit(k, 50, 7), 1);  // e = 0.98 world = 0.098 px
}

TEST_F(HitTest, EqualLineDetoursAreSplitByTheParityOfTheRoundedX) {
  AddLine(k, 0, 0, 100, 0);
  AddLine(k, 0, 0, 100, 0);  // the same line drawn twice
  struct Row {
    float x;
    int want;
  };
  // Even (after rounding halves to even): higher index; odd: lower.
  const Row rows[] = {{50, 2}, {51, 1}, {50.5f, 2}, {51.5f, 2}, {52.5f, 2}, {49.5f, 2}, {50.6f, 1}, {0, 2}};
  for (const Row& r : rows) EXPECT_EQ(CheckLineHit(k, r.x, 0), r.want) << r.x;
}

TEST_F(HitTest, ArcsAreHitOnTheirWholeCircle) {
  double r = 10;
  AddArc(k, 0, 0, 0, 1.570796326794895, r);  // quarter arc in the first quadrant
  EXPECT_EQ(CheckArcHit(k, -10, 0), 1);      // on the missing part
  EXPECT_EQ(CheckArcHit(k, 0, -14.9f), 1);
  EXPECT_EQ(CheckArcHit(k, 0, -15), -1);  // e = 5: not a hit
  EXPECT_EQ(CheckArcHit(k, 5.1f, 0), 1);  // inside: e = 4.9
  EXPECT_EQ(CheckArcHit(k, 5, 0), -1);
  k.view.Skala = 2;                       // radius is 5 px now
  EXPECT_EQ(CheckArcHit(k, 0.2f, 0), 1);  // 0.1 px from the centre: e = 4.9
  EXPECT_EQ(CheckArcHit(k, 20, 0), -1);   // 10 px from the centre: e = 5
}

TEST_F(HitTest, OfTwoEqualCirclesTheHigherIndexWinsAndTheNearerBeatsIndex) {
  double r = 10, r2 = 12;
  AddArc(k, 0, 0, 0, 0, r);
  AddArc(k, 0, 0, 0, 0, r);
  EXPECT_EQ(CheckArcHit(k, 10, 0), 2);
  AddArc(k, 0, 0, 0, 0, r2);
  EXPECT_EQ(CheckArcHit(k, 11, 0), 3);     // 1 px from all three: the highest index
  EXPECT_EQ(CheckArcHit(k, 10.9f, 0), 2);  // nearer to the two small ones
  EXPECT_EQ(CheckArcHit(k, 11.2f, 0), 3);
}

TEST_F(HitTest, NothingToHit) {
  EXPECT_EQ(CheckRitPointHit(k, 0, 0), -1);
  EXPECT_EQ(CheckPointHit(k, 0, 0), -1);
  EXPECT_EQ(CheckLineHit(k, 0, 0), -1);
  EXPECT_EQ(CheckArcHit(k, 0, 0), -1);
}

}  // namespace
