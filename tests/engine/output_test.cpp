/*
 * Tests how path elements become NC code. LoadElement turns an element into the current word
 * values: it maps the coordinates to X, Y and Z by the run's plane, and it gives the arc center
 * both as offsets from the last point (I, J, K) and as absolute values (aI, aJ, aK). OutputElement
 * then expands the section named for the element's type into NcLines. Each test builds a
 * RunFixture from a machine definition text, sometimes with a plane and a tool-change flag.
 * Elements are loaded in order because an arc's offsets depend on the point left by the elements
 * before it. Further tests cover tool-change blocks, free text, the case of section names, and the
 * bounds on inclusions and output bytes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

#include "engine_fixture.h"

namespace engine {
namespace {

using test::Elem;
using test::RunFixture;

// The CW block has R1 and R3 but no R2, so its <never> literal must not be written; both
// tool-change blocks write a literal followed by the tool word.
const char* const kMachine =
    "[MACHINE]\nX=X\nY=Y\nZ=Z\nI=I\nJ=J\nK=K\nG=G\nCFCW=2\nLF=1\nTOOL=T\n"
    "[TOOLCHG1]\nR1=<first>,TOOL\n[TOOLCHG]\nR1=<change>,TOOL\n"
    "[LF]\nR1=X,Y\n[CW]\nR1=CFCW,X,Y,I,J\nR3=<never>\n";

TEST(LoadElement, ArcWordsInPlaneZero) {
  RunFixture f(kMachine);
  TPathElem line = Elem(1, 10, 0);
  // An arc of type 2 ending at (20, 0) around center (15, 0), starting where the line ended at
  // (10, 0).
  TPathElem arc = Elem(2, 20, 0, 0, 15, 0);
  LoadElement(f.R, 1, line);
  LoadElement(f.R, 2, arc);
  const TCurr& c = f.R.E.CurVals;
  EXPECT_EQ(c.X, "20");
  EXPECT_EQ(c.I, "5");
  EXPECT_EQ(c.J, "0");
  EXPECT_EQ(c.K, "0");
  EXPECT_EQ(c.aI, "15");
  EXPECT_EQ(c.aJ, "0");
  EXPECT_EQ(c.R, "5.000");
  EXPECT_EQ(c.G, "2");
  // LoadElement also writes the radius back into the element it was given.
  EXPECT_DOUBLE_EQ(double(arc.Radius), 5.0);
}

TEST(LoadElement, RepeatedNumbersStillSetWordsChangedSinceTheLastElement) {
  // The loader converts a number equal to the last element's only once; a
  // word written in between (an assignment, the caller) still gets the
  // element's text, and one that does not convert throws every time.
  RunFixture f(kMachine);
  TCurr& c = f.R.E.CurVals;
  TPathElem a = Elem(2, 10.5, -0.25, 0, 3, 4);
  a.F = 250;
  a.Tool = 3;
  LoadElement(f.R, 2, a);
  // These words are overwritten behind the loader's back, so the reload below must set them again
  // even though every number repeats.
  c.X = "99";
  c.I = "7";
  c.F = "";
  c.TOOL = "x";
  c.R = "0";
  TPathElem b = a;
  LoadElement(f.R, 2, b);
  EXPECT_EQ(c.X, "10.5");
  EXPECT_EQ(c.Y, "-0.25");
  EXPECT_EQ(c.F, "250");
  EXPECT_EQ(c.TOOL, "3");
  EXPECT_EQ(c.R, FixedToStr(b.Radius, 3));
  EXPECT_EQ(c.I, NumToStr(Round8(b.CenterC1 - b.C1)));
  // Zero of either sign, then the sign changes.
  TPathElem zero = Elem(1, -0.0, 0);
  zero.F = -0.0f;
  LoadElement(f.R, 1, zero);
  EXPECT_EQ(c.X, "0");
  EXPECT_EQ(c.F, "0");
  TPathElem back = Elem(1, -10.5, 0.25);
  LoadElement(f.R, 1, back);
  EXPECT_EQ(c.X, "-10.5");
  EXPECT_EQ(c.Y, "0.25");
  TPathElem bad = Elem(1, 1, 2);
  bad.C1 = std::numeric_limits<Extended>::infinity();
  EXPECT_THROW(LoadElement(f.R, 1, bad), EngineError);
  EXPECT_THROW(LoadElement(f.R, 1, bad), EngineError);
}

TEST(LoadElement, ArcWordsInPlaneOneFollowTheCoordinateWords) {
  // Plane 1 maps c1 to X, c2 to Z and c3 to Y, and the arc words follow that mapping: the c2
  // offset goes to K and the c3 offset to J.
  RunFixture f(kMachine, 1);
  TPathElem line = Elem(1, 10, 2, 7);
  TPathElem arc = Elem(3, 20, 5, 7, 15, 1);
  LoadElement(f.R, 1, line);
  LoadElement(f.R, 3, arc);
  const TCurr& c = f.R.E.CurVals;
  EXPECT_EQ(c.X, "20");
  EXPECT_EQ(c.Y, "7");  // c3
  EXPECT_EQ(c.Z, "5");  // c2
  EXPECT_EQ(c.I, "5");
  // K is the center's c2 minus the start's c2, 1 - 2 = -1; aK is the center's 1 and aJ the c3
  // value 7.
  EXPECT_EQ(c.K, "-1");
  EXPECT_EQ(c.J, "0");
  EXPECT_EQ(c.aI, "15");
  EXPECT_EQ(c.aK, "1");
  EXPECT_EQ(c.aJ, "7");
}

TEST(LoadElement, PlaneTableForEveryPlane) {
  // c1 1, c2 2, c3 3 -> X, Y, Z.
  const char* expected[6][3] = {{"1", "2", "3"}, {"1", "3", "2"}, {"2", "3", "1"},
                                {"3", "2", "1"}, {"2", "1", "3"}, {"3", "1", "2"}};
  // Each plane gets a fresh fixture, so no earlier load affects the words.
  for (int plane = 0; plane < 6; ++plane) {
    RunFixture f(kMachine, plane);
    TPathElem el = Elem(1, 1, 2, 3);
    LoadElement(f.R, 1, el);
    const TCurr& c = f.R.E.CurVals;
    EXPECT_EQ(c.X, expected[plane][0]) << plane;
    EXPECT_EQ(c.Y, expected[plane][1]) << plane;
    EXPECT_EQ(c.Z, expected[plane][2]) << plane;
  }
}

TEST(LoadElement, UnknownPlaneSetsNoCoordinates) {
  RunFixture f(kMachine, 9);
  TPathElem el = Elem(2, 1, 2, 3, 4, 5);
  LoadElement(f.R, 2, el);
  EXPECT_EQ(f.R.E.CurVals.X, "");
  EXPECT_EQ(f.R.E.CurVals.I, "0");
  EXPECT_EQ(double(f.R.E.LastPointC1), -1e8);
}

TEST(LoadElement, TypeFourMovesTheLastPoint) {
  RunFixture f(kMachine);
  // The type 4 element at (30, 0) becomes the arc's start, so I = 35 - 30 = 5.
  TPathElem line = Elem(1, 10, 0), other = Elem(4, 30, 0), arc = Elem(2, 40, 0, 0, 35, 0);
  OutputElement(f.R, 1, line);
  OutputElement(f.R, 4, other);
  OutputElement(f.R, 2, arc);
  EXPECT_EQ(f.R.E.CurVals.I, "5");
  ASSERT_EQ(f.R.E.NcLines.size(), 2u);  // type 4 writes nothing
}

// A marker or free text between two moves (type 255, no coordinates of its
// own) must not become the start point of the following arc.
TEST(LoadElement, FreeTextDoesNotMoveTheArcStart) {
  RunFixture f(kMachine);
  // The arc starts from the line's end at (10, 0), giving I = 15 - 10 = 5 and a radius of 5.
  TPathElem line = Elem(1, 10, 0), marker = Elem(255, 0, 0), arc = Elem(2, 20, 0, 0, 15, 0);
  marker.Txt = "(INKREMENT)";
  LoadElement(f.R, 1, line);
  LoadElement(f.R, 255, marker);
  LoadElement(f.R, 2, arc);
  EXPECT_EQ(f.R.E.CurVals.I, "5");
  EXPECT_EQ(f.R.E.CurVals.R, "5.000");
}

// The preload loads the first record as a feed, whatever its type: a
// manual text first gives the start point of the arc after it.
TEST(LoadElement, PreloadOfFreeTextSetsTheArcStart) {
  RunFixture f(kMachine);
  TPathElem text = Elem(255, 0, 0), arc = Elem(2, 20, 0, 0, 10, 0);
  text.Txt = "T1 M6";
  TPathElem preload = text;
  LoadElement(f.R, 1, preload);
  LoadElement(f.R, 255, text);
  LoadElement(f.R, 2, arc);
  EXPECT_EQ(f.R.E.CurVals.I, "10");
  EXPECT_EQ(f.R.E.CurVals.J, "0");
  EXPECT_EQ(f.R.E.CurVals.R, "10.000");
}

TEST(LoadElement, SinglePrecisionFieldsShowTheirValue) {
  RunFixture f(kMachine);
  TPathElem el = Elem(1, 0, 0);
  el.F = 100.1f;
  el.S = 2500;
  el.DStep = 0.5f;
  el.Tool = 4;
  el.Txt = "T";
  LoadElement(f.R, 1, el);
  const TCurr& c = f.R.E.CurVals;
  // F and DStep are single precision: 100.1f widens to 100.099998474121, while 0.5 is exact. DLEAD
  // takes the same value as DSTEP, and a line's R is 0.000.
  EXPECT_EQ(c.F, "100.099998474121");
  EXPECT_EQ(c.S, "2500");
  EXPECT_EQ(c.DSTEP, "0.5");
  EXPECT_EQ(c.DLEAD, "0.5");
  EXPECT_EQ(c.TOOL, "4");
  EXPECT_EQ(c.TXT, "T");
  EXPECT_EQ(c.R, "0.000");
}

TEST(OutputElement, ToolChangeBlocks) {
  // The last flag turns tool changes on: the first element writes TOOLCHG1, an element with the
  // same tool writes none, and a new tool writes TOOLCHG.
  RunFixture f(kMachine, 0, false, false, false, true);
  TPathElem a = Elem(1, 1, 0), b = Elem(1, 2, 0), c = Elem(1, 3, 0);
  a.Tool = b.Tool = 1;
  c.Tool = 2;
  OutputElement(f.R, 1, a);
  OutputElement(f.R, 1, b);
  OutputElement(f.R, 1, c);
  // The second move writes only X2, since Y repeats the last written 0.
  const std::vector<std::string> expected = {"firstT1", "X1Y0", "X2", "changeT2", "X3"};
  EXPECT_EQ(f.R.E.NcLines, expected);
}

TEST(OutputElement, BlockEndsAtTheFirstMissingKey) {
  RunFixture f(kMachine);
  TPathElem line = Elem(1, 10, 0), arc = Elem(2, 20, 0, 0, 15, 0);
  OutputElement(f.R, 1, line);
  OutputElement(f.R, 2, arc);
  ASSERT_EQ(f.R.E.NcLines.size(), 2u);
  // Y and J repeat their last written 0 and are left out; R3 is never reached because R2 is
  // missing.
  EXPECT_EQ(f.R.E.NcLines[1], "G2X20I5");
}

TEST(OutputElement, FreeTextWithoutFreeBlockSectionIsOneLine) {
  RunFixture f(kMachine);
  TPathElem t = Elem(255, 0, 0);
  t.Txt = "M00 (STOP)";
  OutputElement(f.R, 255, t);
  ASSERT_EQ(f.R.E.NcLines.size(), 1u);
  EXPECT_EQ(f.R.E.NcLines[0], "M00 (STOP)");
  // An inclusion of FREEBLOCK gets no default line.
  OutputBlock(f.R, -1, "FREEBLOCK");
  EXPECT_EQ(f.R.E.NcLines.size(), 1u);
}

TEST(OutputElement, FreeBlockSectionReplacesTheDefault) {
  // The <;> literal is written as it stands, followed by the TXT word.
  RunFixture f(std::string(kMachine) + "[FREEBLOCK]\nR1=<;>,TXT\n");
  TPathElem t = Elem(255, 0, 0);
  t.Txt = "hello";
  OutputElement(f.R, 255, t);
  ASSERT_EQ(f.R.E.NcLines.size(), 1u);
  EXPECT_EQ(f.R.E.NcLines[0], ";hello");
}

TEST(OutputBlock, SectionNamesWithoutRegardToCase) {
  RunFixture f("[prgstart]\nR1=<%>\nR2=<O1>\n");
  // Type 0 selects the PRGSTART block, which is found here under its lower-case name; its lines
  // are written in key order.
  OutputBlock(f.R, 0);
  const std::vector<std::string> expected = {"%", "O1"};
  EXPECT_EQ(f.R.E.NcLines, expected);
}

// Block H includes C 300 times; one LF element includes H ten times, 3010
// inclusions in all, under the bound, and so does the program start block.
std::string FanOutMachine(const std::string& toolChange) {
  std::string m = "[MACHINE]\nTOOL=T\n[LF]\nR1=@H,@H,@H,@H,@H,@H,@H,@H,@H,@H\n[PRGSTART]\nR1=@LF\n[H]\n";
  for (int n = 1; n <= 10; ++n) {
    m += "R" + std::to_string(n) + "=@C";
    for (int i = 1; i < 30; ++i) m += ",@C";
    m += "\n";
  }
  // The tool-change text becomes TOOLCHG1's only line, so a caller can add inclusions to the count
  // of an element's run.
  return m + "[C]\nR1=<c>\n[TOOLCHG1]\nR1=" + toolChange + "\n";
}

// Requires run to throw an EngineError whose message contains what, and then both depth counters
// to be back at 0, so a failure unwinds every inclusion it entered.
void ExpectOverBudget(const std::function<void()>& run, const std::string& what, const RunFixture& f) {
  try {
    run();
    ADD_FAILURE() << "no error";
  } catch (const EngineError& ex) {
    EXPECT_NE(std::string(ex.what()).find(what), std::string::npos) << ex.what();
  }
  EXPECT_EQ(f.R.BlockDepth, 0);
  EXPECT_EQ(f.R.Budget.Depth, 0);
}

TEST(ExpansionBounds, CountEachElementAndFixedBlockOnItsOwn) {
  RunFixture f(FanOutMachine("<first>"));
  TPathElem a = Elem(1, 1, 0), b = Elem(1, 2, 0);
  OutputBlock(f.R, 0);
  OutputElement(f.R, 1, a);
  OutputElement(f.R, 1, b);
  // PRGSTART and the two LF elements each stay at 3010 inclusions; counted together they would
  // pass the bound of 4096 named in the errors.
  EXPECT_EQ(f.R.E.NcLines.size(), 3u * 3000u);
}

TEST(ExpansionBounds, ToolChangeBlocksCountWithTheirElement) {
  RunFixture f(FanOutMachine("@H,@H,@H,@H"), 0, false, false, false, true);
  TPathElem a = Elem(1, 1, 0);
  // TOOLCHG1's four H add 4 * 301 = 1204 inclusions to the LF element's 3010, 4214 in all, which
  // is over 4096.
  ExpectOverBudget([&] { OutputElement(f.R, 1, a); }, "blocket LF inkluderar fler än 4096 block", f);
  // The next element starts afresh.
  f.R.E.Job.ToolChangeOn = false;
  f.R.E.NcLines.clear();
  OutputElement(f.R, 1, a);
  // With tool changes off, the same element stays within the bound, so the failed element left no
  // count behind.
  EXPECT_EQ(f.R.E.NcLines.size(), 3000u);
}

TEST(ExpansionBounds, TextOfOneLineWithoutInclusions) {
  // 5000 TXT tokens of 255 characters: 1.27 MB in one line.
  std::string line = "TXT";
  for (int i = 1; i < 5000; ++i) line += ",TXT";
  RunFixture f("[FREEBLOCK]\nR1=" + line + "\n");
  TPathElem t = Elem(255, 0, 0);
  t.Txt = std::string(255, 'x');
  ExpectOverBudget([&] { OutputElement(f.R, 255, t); }, "blocket FREEBLOCK ger mer än 1048576 byte NC-kod", f);
  // Expanding the same line outside any element hits the per-line limit instead of the block
  // limit.
  ExpectOverBudget([&] { f.Expand(line); }, "en mallrad ger mer än", f);
  // Neither failure leaves a partial line in NcLines.
  EXPECT_TRUE(f.R.E.NcLines.empty());
}

TEST(SectionOfType, Table) {
  EXPECT_EQ(SectionOfType(-1), "LP");
  EXPECT_EQ(SectionOfType(9), "ICCW");
  EXPECT_EQ(SectionOfType(57), "RECTMILL_LAST");
  EXPECT_EQ(SectionOfType(83), "TAP_1ST");
  // Type 4 has no section, which is why it writes no line.
  EXPECT_EQ(SectionOfType(4), "");
  EXPECT_EQ(SectionOfType(255), "FREEBLOCK");
}

}  // namespace
}  // namespace engine
