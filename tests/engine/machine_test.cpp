/*
 * Checks how a machine definition file becomes the engine's settings. ReadMachineSettings reads
 * section MACHINE at Job.MachinePath into MachineCodes and EngineCfg and resets the output state.
 * ReadFormats, which every test calls after it, turns the FORMATDEFS entries into FormatDefs and
 * gives each word format in Formats a copy of one of them. The fixture writes each test's file
 * into a temporary folder, and ReadMachine runs both steps on a path. The tests cover a missing
 * file, the INI syntax, cut texts, integer parsing, errors that name key and file, width limits
 * and the Windows and Linux encodings.
 */
#include "engine/machine.h"

#include <gtest/gtest.h>

#include "support/tempdir.h"

namespace engine {
namespace {

const std::string kData = std::string(QD_TEST_DATA) + "/engine/machine/";

// A run that has read the header and the machine file.
Engine ReadMachine(const std::string& path) {
  // A default Engine, so every value checked comes from the reading alone.
  Engine e;
  e.Job.MachinePath = path;
  // The same order as a run: section MACHINE first, then the formats.
  ReadMachineSettings(e);
  ReadFormats(e);
  return e;
}

// Each test's machine files, in a folder of its own.
class EngineMachine : public testing::Test {
 protected:
  // A machine file with the given bytes.
  std::string WriteMachine(const std::string& bytes) const { return dir_.Write("m.qdp", bytes); }
  // Writes the text, then reads both parts, for tests that need only the result.
  Engine ReadMachineText(const std::string& text) const { return ReadMachine(WriteMachine(text)); }

 private:
  // Each test's fixture has a folder of its own, so one test's m.qdp is not seen by another.
  testutil::TempDir dir_;
};

TEST_F(EngineMachine, MissingFileGivesEveryDefault) {
  // A missing file is no error: Exists turns false and every key keeps its default.
  Engine e = ReadMachine(kData + "no_such_file.qdp");
  EXPECT_FALSE(e.Machine.Exists);
  const TCfg& c = e.EngineCfg;
  EXPECT_EQ(c.REQVERSION, 0);
  EXPECT_EQ(c.DIGIT, ".");
  EXPECT_EQ(c.POSITIVECHAR, "");
  EXPECT_EQ(c.NEGATIVECHAR, "-");
  EXPECT_EQ(c.SPACES, 0);
  EXPECT_EQ(c.SEQNO, 10);
  EXPECT_EQ(c.SEQINC, 10);
  EXPECT_EQ(c.MAXSPEED, 0);
  const TPst& m = e.MachineCodes;
  // Letters default to empty text, while the codes checked below default to "*".
  for (const std::string* letter :
       {&m.N,    &m.G,          &m.AUX,   &m.X,      &m.Y,    &m.Z,      &m.FEED,  &m.SPEED,
        &m.TOOL, &m.PROGPREFIX, &m.LP,    &m.LR,     &m.LF,   &m.CFCW,   &m.CFCCW, &m.INCH,
        &m.MM,   &m.CSTART,     &m.CSLUT, &m.DDEPTH, &m.REFH, &m.MISC[1]})
    EXPECT_EQ(*letter, "");
  for (const std::string* code : {&m.CUTCOMPOFF, &m.CUTCOMPLEFT, &m.CUTCOMPRIGHT, &m.MAXRPM, &m.STEPDRILL,
                                  &m.CONSTCUTSPEED, &m.NOCONSTCUTSPEED, &m.FPM, &m.FPR, &m.SPDLFWD, &m.SPDLBWD,
                                  &m.SPDLOFF, &m.COOLON, &m.COOLOFF, &m.COLLANDSPDLON, &m.PROGRAMEND, &m.RefMove})
    EXPECT_EQ(*code, "*");
  // Only definition 0 has a built-in value; 1 to 99 stay all-zero, and each word format without a
  // key takes definition 0.
  EXPECT_EQ(e.FormatDefs[0], ParseFormatDef(kDefaultFormat0));
  EXPECT_EQ(e.FormatDefs[1], TNumFmt{});
  EXPECT_EQ(e.FormatDefs[99], TNumFmt{});
  EXPECT_EQ(e.Formats.X, e.FormatDefs[0]);
  EXPECT_EQ(e.Formats.M[9], e.FormatDefs[0]);
  EXPECT_EQ(e.Formats.DTOP, TNumFmt{});  // no key: the all-zero format
  // With no file read, a lookup in any section gives the default it is passed, and no section
  // exists.
  EXPECT_EQ(ReadMachineString(e, "LF", "R1", ""), "");
  EXPECT_FALSE(MachineSectionExists(e, "LF"));
}

TEST_F(EngineMachine, EmptyValueIsNotAMissingKey) {
  // An empty value sets the field to empty text, while a missing key (SPDLBWD) keeps its default;
  // an empty definition 0 replaces the built-in one with the all-zero format.
  Engine e = ReadMachineText("[MACHINE]\nSPDLFWD=\nDIGIT=\n[FORMATDEFS]\n0=\n");
  EXPECT_EQ(e.MachineCodes.SPDLFWD, "");
  EXPECT_EQ(e.MachineCodes.SPDLBWD, "*");
  EXPECT_EQ(e.EngineCfg.DIGIT, "");
  EXPECT_EQ(e.FormatDefs[0], TNumFmt{});
}

TEST_F(EngineMachine, TextsAreCutToTheirFields) {
  // Limits count characters, not bytes: X and SPDLFWD keep 10, DIGIT keeps 5, and POSITIVECHAR
  // keeps 5 two-byte characters (10 bytes); CSTART and the M letters are not cut.
  Engine e = ReadMachineText(
      "[MACHINE]\nX=ABCDEFGHIJKL\nSPDLFWD=M03M03M03M03\nDIGIT=1234567\n"
      "POSITIVECHAR=\xC2\xB1\xC2\xB1\xC2\xB1\xC2\xB1\xC2\xB1\xC2\xB1\n"
      "CSTART=(a comment start longer than ten)\nM1=a long M1 letter text\n");
  EXPECT_EQ(e.MachineCodes.X, "ABCDEFGHIJ");
  EXPECT_EQ(e.MachineCodes.SPDLFWD, "M03M03M03M");
  EXPECT_EQ(e.EngineCfg.DIGIT, "12345");
  EXPECT_EQ(e.EngineCfg.POSITIVECHAR, "\xC2\xB1\xC2\xB1\xC2\xB1\xC2\xB1\xC2\xB1");
  EXPECT_EQ(e.MachineCodes.CSTART, "(a comment start longer than ten)");
  EXPECT_EQ(e.MachineCodes.MISC[1], "a long M1 letter text");
}

TEST_F(EngineMachine, IntegerKeysTakeWholeIntegersOrTheirDefault) {
  // Unlike the Windows profile reader, "12abc" is no 12: the default holds.
  Engine e = ReadMachineText("[MACHINE]\nSEQNO=12abc\nSEQINC=abc\nSPACES=1.5\nREQVERSION=3000000000\n");
  // Each of these values fails whole-integer parsing, so the defaults 10, 10 and 0 hold;
  // 3000000000 is past the 32-bit range and gives the default 0.
  EXPECT_EQ(e.EngineCfg.SEQNO, 10);
  EXPECT_EQ(e.EngineCfg.SEQINC, 10);
  EXPECT_EQ(e.EngineCfg.SPACES, 0);
  EXPECT_EQ(e.EngineCfg.REQVERSION, 0);  // read in 32 bits

  // Blanks around the digits and a leading + or - are accepted; SEQNO also sets the running
  // sequence number SeqNo.
  Engine f = ReadMachineText("[MACHINE]\nSEQNO= 100 \nSEQINC=-2\nSPACES=+2\nREQVERSION=1000002116\n");
  EXPECT_EQ(f.EngineCfg.SEQNO, 100);
  EXPECT_EQ(f.EngineCfg.SeqNo, 100);
  EXPECT_EQ(f.EngineCfg.SEQINC, -2);
  EXPECT_EQ(f.EngineCfg.SPACES, 2);
  EXPECT_EQ(f.EngineCfg.REQVERSION, 1000002116);
}

TEST_F(EngineMachine, IniRules) {
  // Sections and keys are matched case-blind, and only their first occurrence counts. Keys before
  // any section, a second X, a second [MACHINE], lines without '=' and lines starting with ';' are
  // ignored. Blanks around key and value are cut, a pair of matching quotes is removed with the
  // blanks inside kept, and a lone quote stays in the value.
  Engine e = ReadMachineText(
      "X=before any section\n"
      "[machine]\n"
      "  x  =  A  \n"
      "X=second X is not read\n"
      "no equals sign here\n"
      ";Y=commented out\n"
      "CSTART=\"( \"\n"
      "CSLUT=' )'\n"
      "FEED=\"F\n"
      "[MACHINE]\n"
      "Z=a second section of the same name is not read\n"
      "[ lf ]\n"
      "r1 = X,Y\n");
  EXPECT_EQ(e.MachineCodes.X, "A");
  EXPECT_EQ(e.MachineCodes.Y, "");
  EXPECT_EQ(e.MachineCodes.Z, "");
  EXPECT_EQ(e.MachineCodes.CSTART, "( ");
  EXPECT_EQ(e.MachineCodes.CSLUT, " )");
  EXPECT_EQ(e.MachineCodes.FEED, "\"F");
  // Other sections are read on demand by section and key, both case-blind; a missing key gives the
  // caller's default.
  EXPECT_EQ(ReadMachineString(e, "LF", "R1", ""), "X,Y");
  EXPECT_TRUE(MachineSectionExists(e, "Lf"));
  EXPECT_EQ(ReadMachineInt(e, "lf", "R2", 7), 7);
}

TEST_F(EngineMachine, SettingsResetTheOutputState) {
  // The output state is filled first, to show which parts a settings read clears and which it
  // leaves.
  Engine e;
  e.CurVals.X = "5";
  e.CurVals.F = "100";
  e.CurVals.G = "1";
  e.CurVals.I = "7";
  e.CurVals.TXT = "kept";
  e.LastWritten.X = "5";
  e.LastWritten.I = "7";
  e.LastMotion = "1";
  e.LastTool = "2";
  e.Job.ProgramNo = "123456789012";
  e.Job.MachinePath = WriteMachine("[MACHINE]\nM1=M\nM9=Q\nRefMove=< G28 U0 >\nCOLLANDSPDLON=M13\n");
  ReadMachineSettings(e);
  // Current values and LastWritten go back to empty, except I, which starts at "0"; TXT is left
  // untouched.
  EXPECT_EQ(e.CurVals.X, "");
  EXPECT_EQ(e.CurVals.F, "");
  EXPECT_EQ(e.CurVals.G, "");
  EXPECT_EQ(e.CurVals.I, "0");
  EXPECT_EQ(e.CurVals.TXT, "kept");
  EXPECT_EQ(e.LastWritten, TLastWritten{});
  EXPECT_EQ(e.LastWritten.I, "0");
  EXPECT_EQ(e.LastMotion, "");
  EXPECT_EQ(e.LastTool, "");
  // The 12-character program number is cut to its first 10.
  EXPECT_EQ(e.EngineCfg.ProgNo, "1234567890");
  // M1 to M9 are stored in MISC[1] to MISC[9].
  EXPECT_EQ(e.MachineCodes.MISC[1], "M");
  EXPECT_EQ(e.MachineCodes.MISC[9], "Q");
  EXPECT_EQ(e.MachineCodes.RefMove, " G28 U0 ");  // blanks inside the brackets stay
  EXPECT_EQ(e.MachineCodes.COLLANDSPDLON, "M13");
}

TEST_F(EngineMachine, WordFormatsAreCopiesOfTheirDefinitions) {
  Engine e = ReadMachineText(
      "[FORMATDEFS]\n0=2,1,0,0,0,0,0,0\n1=3,2,0,0,0,1,0,0\n"
      "[FORMATS]\nX=1\nY=2\nz=1\nM3=1\nPROGNO=\n");
  EXPECT_EQ(e.Formats.X, e.FormatDefs[1]);
  EXPECT_EQ(e.Formats.Z, e.FormatDefs[1]);
  EXPECT_EQ(e.Formats.M[3], e.FormatDefs[1]);
  EXPECT_EQ(e.Formats.I, e.FormatDefs[0]);
  EXPECT_EQ(e.Formats.PROGNO, e.FormatDefs[0]);
  // X with factor 2; Y on a missing definition writes every value as 0.
  EXPECT_EQ(FormatValue("12.5", e.Formats.X, {}, e.EngineCfg), "25");
  EXPECT_EQ(FormatValue("12.5", e.Formats.Y, {}, e.EngineCfg), "0");
  // Definition 0 in style 0 writes two fixed decimals: 12.5 gives 12.50.
  EXPECT_EQ(FormatValue("12.5", e.Formats.I, {}, e.EngineCfg), "12.50");
}

TEST_F(EngineMachine, FormatNumbersOutsideTheTableAreErrors) {
  // A number past 99, a negative one, a non-number and a fraction all fail, and the message names
  // the section, the key and the machine file's path.
  for (const char* bad : {"100", "-1", "abc", "1.5"}) {
    Engine e;
    e.Job.MachinePath = WriteMachine(std::string("[FORMATS]\nY=") + bad + "\n");
    ReadMachineSettings(e);
    try {
      ReadFormats(e);
      ADD_FAILURE() << bad << ": no error";
    } catch (const EngineError& err) {
      std::string msg = err.what();
      EXPECT_NE(msg.find("[FORMATS] Y"), std::string::npos) << msg;
      EXPECT_NE(msg.find(e.Job.MachinePath), std::string::npos) << msg;
    }
  }
}

TEST_F(EngineMachine, FormatWithAFactorThatIsNoNumberIsAnError) {
  Engine e;
  // The factor, the second field, is read as a number and not an integer, and its error quotes the
  // bad text.
  e.Job.MachinePath = WriteMachine("[FORMATDEFS]\n7=3,2x,0,0,0,1,0,0\n");
  ReadMachineSettings(e);
  try {
    ReadFormats(e);
    FAIL() << "no error";
  } catch (const EngineError& err) {
    std::string msg = err.what();
    EXPECT_NE(msg.find("[FORMATDEFS] 7"), std::string::npos) << msg;
    EXPECT_NE(msg.find("\"2x\""), std::string::npos) << msg;
  }
}

// A width that would write gigabytes per word is refused on reading, with
// its key and value; the largest width allowed still reads.
TEST_F(EngineMachine, WidthsBeyondTheLimitAreRefused) {
  struct Case {
    const char* text;
    const char* key;
    const char* value;
  };
  // Each case expects the key and a message quoting the value and the limit 255. The FORMATDEFS
  // rows hit the fourth, fifth and eighth fields, and 256 shows that 255 is the last value
  // allowed.
  const Case cases[] = {
      {"[MACHINE]\nSPACES=2000000000\n", "[MACHINE] SPACES", "2000000000 blanksteg är fler än 255"},
      {"[MACHINE]\nSPACES=256\n", "[MACHINE] SPACES", "256 blanksteg är fler än 255"},
      {"[FORMATDEFS]\n3=3,1,0,2000000000,0,1,0,0\n", "[FORMATDEFS] 3", "nollbredden 2000000000 är mer än 255"},
      {"[FORMATDEFS]\n0=3,1,0,0,256,1,0,0\n", "[FORMATDEFS] 0", "blankbredden 256 är mer än 255"},
      {"[FORMATDEFS]\n99=3,1,0,0,0,1,0,2147483647\n", "[FORMATDEFS] 99",
       "antalet avslutande blanksteg 2147483647 är mer än 255"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Engine e;
    e.Job.MachinePath = WriteMachine(c.text);
    // The error may come from either step, so both are inside the try.
    try {
      ReadMachineSettings(e);
      ReadFormats(e);
      ADD_FAILURE() << "no error";
    } catch (const EngineError& err) {
      const std::string msg = err.what();
      EXPECT_NE(msg.find(c.key), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.value), std::string::npos) << msg;
    }
  }
  // 255 in each of the four width fields is accepted.
  Engine widest = ReadMachineText("[MACHINE]\nSPACES=255\n[FORMATDEFS]\n1=3,1,0,255,255,1,0,255\n");
  EXPECT_EQ(widest.EngineCfg.SPACES, 255);
  EXPECT_EQ(widest.FormatDefs[1].ZeroWidth, 255);
  EXPECT_EQ(widest.FormatDefs[1].SpaceWidth, 255);
  EXPECT_EQ(widest.FormatDefs[1].TrailBlanks, 255);
}

TEST_F(EngineMachine, WindowsAndLinuxFilesReadAlike) {
  // Both fixture files must give equal settings in every structure and equal raw values in section
  // LF.
  Engine lin = ReadMachine(kData + "linux_utf8.qdp");
  Engine win = ReadMachine(kData + "windows_1252.qdp");
  ASSERT_TRUE(lin.Machine.Exists);
  ASSERT_TRUE(win.Machine.Exists);
  EXPECT_EQ(lin.MachineCodes, win.MachineCodes);
  EXPECT_EQ(lin.EngineCfg, win.EngineCfg);
  EXPECT_EQ(lin.FormatDefs, win.FormatDefs);
  EXPECT_EQ(lin.Formats, win.Formats);
  for (const char* key : {"R1", "R2", "R3"})
    EXPECT_EQ(ReadMachineString(lin, "LF", key, "-"), ReadMachineString(win, "LF", key, "-")) << key;

  // What the file says, decoded.
  EXPECT_EQ(ReadMachineString(win, "MACHINE", "Namn", ""), "Fr\xC3\xA4s 3 \xC2\xB1 axlar");
  // Values come back as UTF-8, whichever encoding the file was saved in.
  EXPECT_EQ(ReadMachineString(win, "LF", "R2", ""), std::string(kPlusMinus) + "X,<kommentar: \xC2\xB5m>");
  EXPECT_EQ(win.MachineCodes.MISC[2], "\xC3\x85");
  EXPECT_EQ(win.MachineCodes.RefMove, "G28U0W0");
  EXPECT_EQ(win.MachineCodes.LF, "1");
  EXPECT_EQ(win.EngineCfg.SPACES, 1);
  EXPECT_EQ(win.EngineCfg.SEQNO, 5);
  EXPECT_EQ(win.EngineCfg.REQVERSION, 1000002115);
  EXPECT_EQ(win.Formats.X, win.FormatDefs[1]);
  // These files give N a four-digit zero-padded format, so 7 is written as 0007.
  EXPECT_EQ(FormatValue("7", win.Formats.N, {}, win.EngineCfg), "0007");
}

TEST_F(EngineMachine, ByteOrderMarkAndWindows1252Specials) {
  // A UTF-8 byte order mark before the first section is skipped.
  Engine bom = ReadMachineText("\xEF\xBB\xBF[MACHINE]\nX=A\n");
  EXPECT_EQ(bom.MachineCodes.X, "A");
  // 0x80 is the euro sign in Windows-1252; 0xB1 alone is no UTF-8.
  Engine cp = ReadMachineText("[MACHINE]\r\nCSTART=\x80\r\nPOSITIVECHAR=\xB1\r\n");
  // Text that is not valid UTF-8 is read as Windows-1252 and converted, and CR LF ends lines.
  EXPECT_EQ(cp.MachineCodes.CSTART, "\xE2\x82\xAC");
  EXPECT_EQ(cp.EngineCfg.POSITIVECHAR, kPlusMinus);
}

TEST_F(EngineMachine, PathWithBackslashesFindsTheFile) {
  std::string path = kData;
  // The folder's final slash becomes a backslash, and the reader must still find the file.
  path.back() = '\\';
  Engine e = ReadMachine(path + "linux_utf8.qdp");
  EXPECT_TRUE(e.Machine.Exists);
  EXPECT_EQ(e.MachineCodes.FEED, "F");
}

TEST_F(EngineMachine, UnreadableFileIsAnError) {
  Engine e;
  // A path that exists but cannot be read as a file throws, unlike a missing file.
  e.Job.MachinePath = kData;  // a folder
  EXPECT_THROW(ReadMachineSettings(e), EngineError);
}

}  // namespace
}  // namespace engine
