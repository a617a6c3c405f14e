/*
 * Tests ExpandTemplateLine, which turns one comma-separated template line into NC text using the
 * engine's current values, and OutputElement and LoadElement, which load a path element and append
 * the lines of its block to NcLines. Each test builds a RunFixture from machine text that maps
 * keywords to letters and codes and defines the blocks used for inclusion. Words are modal: a
 * value equal to the one last written is left out unless it is forced with '!'. Refused numbers,
 * expressions and inclusions end the run with EngineError.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine_fixture.h"

namespace engine {
namespace {

using test::Elem;
using test::RunFixture;

// Letters N, G, X, Y, Z, I, J, K, FEED F, SPEED S; code LF 1; one blank as
// separator; every format the default of format 0 (3 optional decimals).
const char* const kMachine =
    "[MACHINE]\n"
    "N=N\nG=G\nX=X\nY=Y\nZ=Z\nI=I\nJ=J\nK=K\nFEED=F\nSPEED=S\nR=R\nTOOL=T\nD=D\nH=H\n"
    "AUX=M\nLP=0\nLR=0\nLF=1\nCFCW=2\nCFCCW=3\nINCH=70\nMM=71\nCOOLON=8\nCOLLANDSPDLON=13\n"
    "SPACES=1\nCSTART=(\nCSLUT=)\nRefMove=<G28>\nM1=Q\nM2=7.5\nPROGPREFIX=O\nA=A\nDDEPTH=DD\n"
    "[LF]\nR1=n,LF,X,Y,F\n"
    "[TOOLINFO]\nR1=<(TOOL>,TOOL,<)>\n"
    "[LOOP]\nR1=@LOOP\n"
    "[DEEP1]\nR1=@DEEP2,<a>\n[DEEP2]\nR1=<b>\n";

// Current values are kept as text. The formats are applied only when a word is written.
void SetXYZ(Engine& e, const char* x, const char* y, const char* z) {
  e.CurVals.X = x;
  e.CurVals.Y = y;
  e.CurVals.Z = z;
}

// The first element writes every word. The second changes only X, so G1, Y0 and F100 are left out
// as unchanged. The sequence number grows by 10 per line (N10, N20), and SPACES=1 puts a blank
// after each word.
TEST(ExpandTemplateLine, TwoLinearMovesSuppressUnchangedWords) {
  RunFixture f(kMachine);
  TPathElem a = Elem(1, 12.5, 0);
  a.F = 100;
  TPathElem b = Elem(1, 20, 0);
  b.F = 100;
  OutputElement(f.R, 1, a);
  OutputElement(f.R, 1, b);
  ASSERT_EQ(f.R.E.NcLines.size(), 2u);
  EXPECT_EQ(f.R.E.NcLines[0], "N10 G1 X12.5 Y0 F100 ");
  EXPECT_EQ(f.R.E.NcLines[1], "N20 X20 ");
}

struct LineCase {
  const char* name;
  const char* line;
  const char* expected;
};

class ExpandTable : public ::testing::TestWithParam<LineCase> {};

// Current values: X 12.5, Y -2, Z 5, I -3, J 4, aI 15, F 100, S 1000, R
// "5.000", G "1", TOOL 3; comments on, depth words on, sequence numbers on.
TEST_P(ExpandTable, Expands) {
  // The arguments set plane 0, sequence numbers on, depth axis on and comments on. With the depth
  // axis on, the plane rule does not drop Z.
  RunFixture f(kMachine, 0, true, true, true);
  Engine& e = f.R.E;
  SetXYZ(e, "12.5", "-2", "5");
  e.CurVals.I = "-3";
  e.CurVals.J = "4";
  e.CurVals.aI = "15";
  e.CurVals.F = "100";
  e.CurVals.S = "1000";
  e.CurVals.R = "5.000";
  e.CurVals.G = "1";
  e.CurVals.TOOL = "3";
  e.CurVals.TOOLDIA = "10";
  e.CurVals.DDEPTH = "2.25";
  e.CurVals.COMMENT = "P1";
  e.CurVals.TXT = "M30";
  e.CurVals.MISC[1] = "4";
  e.CurVals.DTOP = "3";
  e.CurVals.SAFEH = "4";
  // Each case starts from a fresh fixture, so nothing has been written yet and the first
  // occurrence of a word always appears.
  const LineCase& c = GetParam();
  EXPECT_EQ(f.Expand(c.line), c.expected) << c.line;
}

// Worked rows: "X=X*2,X" sets X to 25 without writing and then writes X25. "M1=M2*2,M1" takes M2
// 7.5 from MACHINE, giving 15 under letter Q. "iX,iX" writes X0 twice because nothing was written
// before. "LF,LF" writes G1 once, while "LF,!LF" forces the second. "-Z" with Z 5 writes Z-5, and
// "+I" with I -3 writes I3. "K" has no value and writes nothing. Each "n" advances the number,
// giving N10 N20. Lowercase "x" is dropped as unknown, and a trailing '+' glues the next word with
// no blank.
INSTANTIATE_TEST_SUITE_P(
    Table, ExpandTable,
    ::testing::Values(
        LineCase{"Empty", "", ""}, LineCase{"OnlyCommas", ",,, ,", ""},
        LineCase{"Words", "X,Y,Z", "X12.5 Y-2 Z5 "}, LineCase{"GlueAfterWord", "X+,Y", "X12.5Y-2 "},
        LineCase{"GlueAfterLiteral", "<G90>+,X", "G90X12.5 "},
        LineCase{"PlusInsideLiteralDoesNotGlue", "<A+B>,X", "A+B X12.5 "},
        LineCase{"LiteralKeepsBlanks", "<G90 G17>", "G90 G17 "}, LineCase{"LiteralWithoutClose", "<G90", " "},
        LineCase{"NegativeFlag", "-Z", "Z-5 "}, LineCase{"PositiveFlag", "+I", "I3 "},
        LineCase{"PositiveFlagOnNegativeY", "+Y", "Y2 "}, LineCase{"CharCode", "#65", "A"},
        LineCase{"CharCodeCr", "X,#13,Y", "X12.5 \rY-2 "}, LineCase{"CharCodeNotANumber", "#Q", ""},
        LineCase{"CharCodeLatin1", "#177", "\xC2\xB1"}, LineCase{"TokenTrimmed", "  X ,\tY\t", "X12.5 Y-2 "},
        LineCase{"UnknownToken", "HELLO,X", "X12.5 "}, LineCase{"KeywordsAreCaseSensitive", "x,n", "N10 "},
        LineCase{"SeqNo", "n,n", "N10 N20 "}, LineCase{"ProgNo", "PROGNO", "O1234 "},
        LineCase{"UnitCodes", "INCH,MM", "G70 G71 "}, LineCase{"DefaultStarCodes", "CUTCOMPOFF,SPDLFWD", "G* M* "},
        LineCase{"AuxCodes", "COOLON,COOLANDSPDLON", "M8 M13 "}, LineCase{"MaxSpeedIsZero", "MAXSPEED", "S0 "},
        LineCase{"RefMoveStripped", "REFMOVE", "G28 "}, LineCase{"Tool", "TOOL,TOOLDIA", "T3 D10 "},
        LineCase{"CycleWord", "DDEPTH", "DD2.25 "}, LineCase{"DtopWritesZero", "DTOP,SAFEH", "0 0 "},
        LineCase{"Comment", "COMMENT,X", "(P1)X12.5 "}, LineCase{"Txt", "TXT,X", "M30X12.5 "},
        LineCase{"LetterOnly", "CA,CF,CO,CRAD", "A F O R "}, LineCase{"Inc", "INC,X", " X12.5 "},
        LineCase{"AbsNeedsForce", "ABS,X", "X12.5 "}, LineCase{"AbsForced", "!ABS", " "},
        LineCase{"MotionOnce", "LF,LF", "G1 "}, LineCase{"MotionForced", "LF,!LF", "G1 G1 "},
        LineCase{"MotionTokenRecordsTheMotionItWrites", "LR,LF,LR,LR,CFCW", "G0 G1 G0 G2 "},
        LineCase{"MachineMWord", "M1", "Q4 "}, LineCase{"ModalFeedAndSpeed", "F,S,F,S", "F100 S1000 "},
        LineCase{"ModalForced", "X,!X", "X12.5 X12.5 "},
        LineCase{"ForceIsPerWordToken", "X,!Y,<a>,X", "X12.5 Y-2 a "},
        LineCase{"AbsoluteCentre", "aI,I", "I15 I-3 "}, LineCase{"JK", "J,K,K", "J4 "},
        LineCase{"Rad", "RAD,RAD", "R5 R5 "}, LineCase{"IncrementalFirstIsZero", "iX,iX", "X0 X0 "},
        LineCase{"IncrementalAfterAbsolute", "X,iY", "X12.5 Y0 "},
        LineCase{"SignToken", "\xC2\xB1X,\xC2\xB1Y", "-"}, LineCase{"SignTokenUnknownName", "\xC2\xB1Q", ""},
        LineCase{"AssignmentOnly", "X=X*2", ""}, LineCase{"AssignmentThenWord", "X=X*2,X", "X25 "},
        LineCase{"AssignmentBlankAfterEquals", "Y= Y-1 ,Y", "Y-3 "},
        LineCase{"AssignmentFromMachineM", "M1=M2*2,M1", "Q15 "},
        LineCase{"AssignmentUnknownTarget", "Q=1,X", "X12.5 "},
        LineCase{"AssignmentCaseSensitiveTarget", "x=1,X", "X12.5 "},
        LineCase{"AssignmentRefh", "REFH=2.5,DREFH", "2.5 "},
        LineCase{"InclusionNestedKeepsOrder", "@DEEP2,X", "X12.5 "}),
    [](const ::testing::TestParamInfo<LineCase>& i) { return std::string(i.param.name); });

// With POSITIVECHAR set to "+", X 0 counts as positive and writes "+", and Y -1 writes "-". The
// sign token writes only the sign, with no letter or value. In the table, X 12.5 wrote nothing
// because POSITIVECHAR was left unset.
TEST(ExpandTemplateLine, SignTokenWritesPositiveCharForZero) {
  RunFixture f(std::string(kMachine) + "");
  Engine& e = f.R.E;
  e.EngineCfg.POSITIVECHAR = "+";
  SetXYZ(e, "0", "-1", "");
  EXPECT_EQ(f.Expand("\xC2\xB1X,\xC2\xB1Y"), "+-");
}

// An empty aI is not a number, so the sign token cannot choose a sign and throws.
TEST(ExpandTemplateLine, SignTokenOnNonNumberEndsTheRun) {
  RunFixture f(kMachine);
  f.R.E.CurVals.aI = "";
  EXPECT_THROW(f.Expand("\xC2\xB1"
                        "aI"),
               EngineError);
}

// The depth axis is off here. Planes 0 and 4 drop Z, 1 and 2 drop Y, 3 and 5 drop X and I, and 6
// drops nothing.
TEST(ExpandTemplateLine, DepthRuleSuppressesTheDepthWordByPlane) {
  struct Case {
    int plane;
    const char* expected;
  };
  // Values X 1, Y 2, Z 3, I 4; the depth word of the plane stays out.
  const Case cases[] = {{0, "X1 Y2 I4 "}, {4, "X1 Y2 I4 "}, {1, "X1 Z3 I4 "},   {2, "X1 Z3 I4 "},
                        {3, "Y2 Z3 "},    {5, "Y2 Z3 "},    {6, "X1 Y2 Z3 I4 "}};
  for (const Case& c : cases) {
    RunFixture f(kMachine, c.plane, true, false);
    SetXYZ(f.R.E, "1", "2", "3");
    f.R.E.CurVals.I = "4";
    EXPECT_EQ(f.Expand("X,Y,Z,I"), c.expected) << "plane " << c.plane;
    // The suppressed word is still remembered as written.
    EXPECT_EQ(f.R.E.LastWritten.Z, "3");
  }
  // With the depth axis on, Z is written once. The second Z is left out only because it is
  // unchanged.
  RunFixture on(kMachine, 0, true, true);
  SetXYZ(on.R.E, "1", "2", "3");
  EXPECT_EQ(on.Expand("Z"), "Z3 ");
  EXPECT_EQ(on.Expand("Z"), "");
}

// With sequence numbers and comments off, both tokens write nothing. SeqNo stays at 10, so an "n"
// that is not written does not advance the counter.
TEST(ExpandTemplateLine, SwitchesOffDropSeqNoAndComment) {
  RunFixture f(kMachine, 0, false, false, false);
  f.R.E.CurVals.COMMENT = "P1";
  EXPECT_EQ(f.Expand("n,COMMENT"), "");
  EXPECT_EQ(f.R.E.EngineCfg.SeqNo, 10);
}

// "@toolinfo" matches [TOOLINFO] without regard to case, and the block's lines go into NcLines
// before the calling line is returned. "@DEEP1" first includes DEEP2, pushing "b ", then pushes
// its own "a ". The calling line then returns its own "a ". An unknown block adds nothing.
TEST(ExpandTemplateLine, InclusionAddsItsLinesBeforeTheLine) {
  RunFixture f(kMachine);
  f.R.E.CurVals.TOOL = "3";
  f.R.E.CurVals.X = "1";
  EXPECT_EQ(f.Expand("@toolinfo,X"), "X1 ");
  ASSERT_EQ(f.R.E.NcLines.size(), 1u);
  EXPECT_EQ(f.R.E.NcLines[0], "(TOOL T3 ) ");
  EXPECT_EQ(f.Expand("<a>,@DEEP1"), "a ");
  ASSERT_EQ(f.R.E.NcLines.size(), 3u);
  EXPECT_EQ(f.R.E.NcLines[1], "b ");
  EXPECT_EQ(f.R.E.NcLines[2], "a ");
  EXPECT_EQ(f.Expand("@NOSUCHBLOCK"), "");
  EXPECT_EQ(f.R.E.NcLines.size(), 3u);
}

// [LOOP] includes itself, so the run stops with an error naming the block. BlockDepth is back at 0
// after the throw, so the depth count is unwound on the error path as well.
TEST(ExpandTemplateLine, SelfInclusionIsCappedAndReported) {
  RunFixture f(kMachine);
  try {
    f.Expand("@LOOP");
    FAIL() << "no error";
  } catch (const EngineError& ex) {
    EXPECT_NE(std::string(ex.what()).find("inkluderingar nästlade djupare än 32 nivåer i blocket LOOP"),
              std::string::npos)
        << ex.what();
  }
  EXPECT_EQ(f.R.BlockDepth, 0);
}

// An unclosed parenthesis, an inner blank, an unknown name, division by zero and an empty right
// side all throw instead of writing.
TEST(ExpandTemplateLine, RejectedExpressionEndsTheRun) {
  RunFixture f(kMachine);
  f.R.E.CurVals.X = "1";
  EXPECT_THROW(f.Expand("X=X*(2"), EngineError);
  EXPECT_THROW(f.Expand("X=X* 2"), EngineError);
  EXPECT_THROW(f.Expand("X=NOSUCH+1"), EngineError);
  EXPECT_THROW(f.Expand("X=1/0"), EngineError);
  EXPECT_THROW(f.Expand("X="), EngineError);
}

// The assignment to M1 survives LoadElement. The assignment to X is overwritten by the element's
// first coordinate, 1.
TEST(ExpandTemplateLine, AssignedMWordsOutliveTheElement) {
  RunFixture f(kMachine);
  f.Expand("M1=3");
  TPathElem el = Elem(1, 1, 1);
  LoadElement(f.R, 1, el);
  EXPECT_EQ(f.R.E.CurVals.MISC[1], "3");
  // An assignment to X is replaced by the next element's loading.
  f.Expand("X=99");
  LoadElement(f.R, 1, el);
  EXPECT_EQ(f.R.E.CurVals.X, "1");
}

// "ai*rad+m2" reads aI 2, R 1.5 and M2 7.5 from MACHINE (not MISC[2]), giving 2 * 1.5 + 7.5 =
// 10.5. Y "abc" is read as -99999, so Y+1 gives -99998.
TEST(ExpandTemplateLine, ParserVariablesAreCaseInsensitiveAndTakeMachineM) {
  RunFixture f(kMachine);
  f.R.E.CurVals.aI = "2";
  f.R.E.CurVals.R = "1.500";
  f.R.E.CurVals.MISC[2] = "100";  // not used: M2 comes from MACHINE (7.5)
  f.Expand("X=ai*rad+m2");
  EXPECT_EQ(f.R.E.CurVals.X, "10.5");
  f.R.E.CurVals.Y = "abc";  // not a number: the variable is -99999
  f.Expand("Y=y+1");
  EXPECT_EQ(f.R.E.CurVals.Y, "-99998");
}

// Element type -1 uses the [LP] block. Both lines start with G0 even though the motion did not
// change between them.
TEST(ExpandTemplateLine, NCPointMotionIsWrittenOnEveryLine) {
  RunFixture f(std::string(kMachine) + "[LP]\nR1=LP,X\nR2=LP,Y\n");
  TPathElem p = Elem(-1, 1, 2);
  OutputElement(f.R, -1, p);
  ASSERT_EQ(f.R.E.NcLines.size(), 2u);
  EXPECT_EQ(f.R.E.NcLines[0], "G0 X1 ");
  EXPECT_EQ(f.R.E.NcLines[1], "G0 Y2 ");
}

// A block's motion token is written the same each time it is written, in
// each of its forms (glued, signed, forced), element after element.
TEST(ExpandTemplateLine, MotionWordsStayTheSameFromElementToElement) {
  // Sequence numbers are off, and G uses format 5, which is written as G2.00 here. The CW line
  // glues G2.00 to X. The CCW line writes the negated G-3.00 and then the forced G3.00.
  RunFixture f(
      std::string(kMachine) +
          "[FORMATDEFS]\n5=2,1,0,0,0,0,0,0\n[FORMATS]\nG=5\n[CW]\nR1=CFCW+,X\n[CCW]\nR1=-CFCCW,!CFCCW,X\n",
      0, false);
  const std::vector<std::string> once = {"G2.00X1 ", "G-3.00 G3.00 X2 "};
  std::vector<std::string> expected;
  // Three identical rounds show that writing the motion token in one form does not change how it
  // is written by later elements. X alternates between 1 and 2, so it is written every time.
  for (int round = 0; round < 3; ++round) {
    TPathElem cw = Elem(2, 1, 0, 0, 0.5, 0), ccw = Elem(3, 2, 0, 0, 1.5, 0);
    OutputElement(f.R, 2, cw);
    OutputElement(f.R, 3, ccw);
    expected.insert(expected.end(), once.begin(), once.end());
  }
  EXPECT_EQ(f.R.E.NcLines, expected);
}

// A number is refused only when it is to be written and does not fit in 32
// bits, at both ends of the range.
TEST(ExpandTemplateLine, SequenceNumberRefusedOnlyWhenItDoesNotFit) {
  struct Case {
    std::int32_t first, step;
    const char* last;  // the third number written
  };
  // The first case writes 2147483627, 2147483637 and 2147483647, and the next n would be
  // 2147483657, past the int32 maximum. The second case writes down to -2147483648, the int32
  // minimum, before failing. The counter overflowing matters only for the line that writes it.
  for (const Case& c : {Case{2147483627, 10, "N2147483647 "}, Case{-2147483628, -10, "N-2147483648 "}}) {
    RunFixture f(kMachine);
    f.R.E.EngineCfg.SeqNo = c.first;
    f.R.E.EngineCfg.SEQINC = c.step;
    f.Expand("n");
    f.Expand("n");
    EXPECT_EQ(f.Expand("n"), c.last);
    EXPECT_THROW(f.Expand("n"), EngineError) << c.first;
    // A line without the N word still runs.
    EXPECT_EQ(f.Expand("<G0>"), "G0 ");
  }
}

}  // namespace
}  // namespace engine
