/*
 * Exercises LoadSettings and SaveSettings against a settings file in a fresh temporary folder.
 * Loading fills ProgramSettings and InputValues and returns the "Section/Key" names of the values
 * it rejected. Saving rewrites the Program keys it owns and reports failure through its bool
 * result. Each test writes file text with CRLF line ends, calls load or save with the fixture's
 * CallTraceState, then checks fields or the exact file text. Two tests are driven by the
 * SettingKeys table and kSnapKinds, so the order and kind of the keys there decide what they
 * expect.
 */
#include "services/settings.h"

#include <gtest/gtest.h>

#include <variant>

#include "support/report_fixture.h"
#include "support/tempdir.h"

using testutil::TempDir;

namespace {

// Shared by every TEST_F here. ct goes to each load and save call, and one test sets its AppPath
// so the error log is written inside the temporary folder.
struct SettingsTest : ::testing::Test {
  CallTraceState ct;
};

// The caller sets ArcMode to 4, MoreIntersectionPoints and W to 7 first. All three come back at
// their defaults, so load resets every field rather than leaving what was already there.
TEST_F(SettingsTest, LoadMissingFileGivesEveryDefault) {
  TempDir dir;
  ProgramSettings s;
  s.ArcMode = 4;
  s.MoreIntersectionPoints = true;
  InputValues iv;
  iv.W = 7;
  EXPECT_TRUE(LoadSettings(ct, s, iv, dir.Folder()).empty());
  // Each default folder is the passed folder, a slash, then a fixed subfolder name that also ends
  // in a slash.
  const std::string base = dir.Folder() + "/";
  EXPECT_EQ(s.Postpath, base + "POST/");
  EXPECT_EQ(s.GEOpath, base + "GEO/");
  EXPECT_EQ(s.NCpath, base + "NCPROG/");
  EXPECT_EQ(s.MaxPoints, 4000);
  EXPECT_EQ(s.OldGeoLineLength, 1000);
  EXPECT_EQ(s.LoadLastDrawing, 1);
  EXPECT_EQ(s.ArcMode, 1);
  EXPECT_FALSE(s.MoreIntersectionPoints);
  EXPECT_EQ(s.MaxValue, 1e8);
  // Colours are packed as a + b*256 + c*65536: 57 + 14592 + 15138816 = 15153465, the same figure
  // the save tests expect.
  EXPECT_EQ(s.DrawColor, 57 + 57 * 256 + 231 * 65536);
  EXPECT_EQ(s.BackColor, 173 * 65536);
  EXPECT_EQ(s.NCIColor, 255 + 128 * 256 + 128 * 65536);
  EXPECT_EQ(s.NCTempColor, 128);
  EXPECT_TRUE(s.LL && s.LC && s.CC && s.EP && s.CP);
  EXPECT_FALSE(s.MP || s.QP || s.POD);
  EXPECT_TRUE(s.MaskinAsk && s.PPUseMult && s.BlockNumbers && s.Comments);
  EXPECT_FALSE(s.MaskinLast || s.MaskinUseDefined);
  // The History section fills InputValues, and its text field S defaults to empty.
  EXPECT_EQ(iv.R, 10);
  EXPECT_EQ(iv.D, 20);
  EXPECT_EQ(iv.V, 45);
  EXPECT_EQ(iv.IV, 45);
  EXPECT_EQ(iv.L, 20);
  EXPECT_EQ(iv.NR, 1);
  EXPECT_EQ(iv.X, 0);
  EXPECT_EQ(iv.W, 0);
  EXPECT_EQ(iv.S, "");
}

// Shows the parsing rules. Blanks around a value are trimmed. Reals are rounded for integer
// fields. A switch takes both Boolean words and numbers. A word that is not a number reads as 0
// for a colour without being reported. Surrounding quotes are stripped from a text.
TEST_F(SettingsTest, LoadReadsTheValuesByTheirRules) {
  TempDir dir;
  dir.Write("quendal32.ini",
            "[Program]\r\n"
            "GEOpath=  /data/geo/  \r\n"
            "MaxPoints=8000\r\n"
            "OldGeoLineLength=2.5\r\n"  // rounded half to even: 2
            "LoadLastDrawing=TRUE\r\n"  // a Boolean word: 1
            "ArcMode=3\r\n"
            "DefaultMachine=Fräs 3\r\n"
            "BlockNumbers=false\r\n"
            "Comments=0\r\n"
            "DrawColor=3.5\r\n"    // 4
            "BackColor=svart\r\n"  // any other word: 0
            "NCTempColor=\r\n"     // empty: the default
            "MP=TRUE\r\n"
            "LL=-1\r\n"
            "EP=False\r\n"
            "MaskinDefined=\"Svarv\"\r\n"
            "[History]\r\n"
            "X=12,5\r\n"
            "Y=-3.25\r\n"
            "S=M30\r\n");
  ProgramSettings s;
  InputValues iv;
  EXPECT_TRUE(LoadSettings(ct, s, iv, dir.Folder()).empty());
  EXPECT_EQ(s.GEOpath, "/data/geo/");
  EXPECT_EQ(s.MaxPoints, 8000);
  // 2.5 rounds down to the even 2, while 3.5 for DrawColor rounds up to the even 4.
  EXPECT_EQ(s.OldGeoLineLength, 2);
  EXPECT_EQ(s.LoadLastDrawing, 1);
  EXPECT_EQ(s.ArcMode, 3);
  EXPECT_EQ(s.DefaultMachine, "Fräs 3");
  EXPECT_FALSE(s.BlockNumbers);
  EXPECT_FALSE(s.Comments);
  EXPECT_EQ(s.DrawColor, 4);
  EXPECT_EQ(s.BackColor, 0);
  // A key with nothing after "=" keeps its default, 128, and is not counted as bad.
  EXPECT_EQ(s.NCTempColor, 128);
  EXPECT_TRUE(s.MP);
  // -1 counts as true for a switch, as it does in the file's own numeric Boolean form.
  EXPECT_TRUE(s.LL);
  EXPECT_FALSE(s.EP);
  EXPECT_EQ(s.MaskinDefined, "Svarv");
  // A comma is accepted as the decimal mark, so "12,5" reads as 12.5.
  EXPECT_EQ(iv.X, 12.5);
  EXPECT_EQ(iv.Y, -3.25);
  EXPECT_EQ(iv.S, "M30");
  // A key missing from the file keeps its default, so R stays 10.
  EXPECT_EQ(iv.R, 10);
}

// A bad value gives that key's default, and every key after it is still read.
TEST_F(SettingsTest, LoadBadKeyFallsBackToItsOwnDefault) {
  TempDir dir;
  dir.Write("quendal32.ini",
            "[Program]\r\n"
            "MaxPoints=-5\r\n"                  // would size the snap-point list
            "OldGeoLineLength=99999999999\r\n"  // beyond 32 bits
            "LoadLastDrawing=7\r\n"
            "ArcMode=70000\r\n"        // beyond 16 bits
            "BlockNumbers=kanske\r\n"  // not a Boolean
            "Comments=False\r\n"
            "DrawColor=16777216\r\n"  // not a colour
            "SelectedColor=255\r\n"
            "POD=ja\r\n"
            "LL=False\r\n"
            "MaskinDefined=Svarv\r\n"
            "[History]\r\n"
            "D=tjugo\r\n"
            "IV=30\r\n");
  ProgramSettings s;
  InputValues iv;
  const std::vector<std::string> bad = LoadSettings(ct, s, iv, dir.Folder());
  // The list follows the order load reads the keys, not the file's order. ArcMode is in the file
  // before BlockNumbers but is named after it. LoadLastDrawing=7 is rejected, whereas 2
  // round-trips in a later test.
  EXPECT_EQ(bad, (std::vector<std::string>{"Program/MaxPoints", "Program/OldGeoLineLength",
                                           "Program/LoadLastDrawing", "Program/BlockNumbers", "Program/ArcMode",
                                           "Program/DrawColor", "Program/POD", "History/D"}));
  EXPECT_EQ(s.MaxPoints, 4000);
  EXPECT_EQ(s.OldGeoLineLength, 1000);
  EXPECT_EQ(s.LoadLastDrawing, 1);
  EXPECT_EQ(s.ArcMode, 1);
  EXPECT_TRUE(s.BlockNumbers);
  EXPECT_FALSE(s.Comments);
  // 15153465 is the packed default worked out in the missing-file test.
  EXPECT_EQ(s.DrawColor, 15153465);
  EXPECT_EQ(s.SelectedColor, 255);
  EXPECT_FALSE(s.POD);
  EXPECT_FALSE(s.LL);
  EXPECT_EQ(s.MaskinDefined, "Svarv");
  EXPECT_EQ(iv.D, 20);
  EXPECT_EQ(iv.IV, 30);
}

// With every value bad, every key that can be bad is named, in the order
// the keys are read; each keeps its default.
TEST_F(SettingsTest, LoadNamesBadKeysInTheOrderItReadsThem) {
  // Builds one line per key in SettingKeys, with a value its field kind rejects: a non-Boolean
  // word for a bool field, a non-number for a double History field, and a number beyond 32 bits
  // for anything else. Text fields get that number too, but they accept it.
  std::string program = "[Program]\r\n", history = "[History]\r\n";
  for (const SettingKey& key : SettingKeys()) {
    std::string& section = key.Section == "History" ? history : program;
    const char* bad = std::holds_alternative<bool ProgramSettings::*>(key.Field) ? "kanske"
                      : std::holds_alternative<double InputValues::*>(key.Field) ? "tjugo"
                                                                                 : "99999999999";
    section += std::string(key.Key) + "=" + bad + "\r\n";
  }
  TempDir dir;
  dir.Write("quendal32.ini", program + history);
  ProgramSettings s;
  InputValues iv;
  // Text keys such as the paths, DefaultMachine, MaskinDefined and S never appear, so this list
  // holds exactly the keys that can reject a value.
  EXPECT_EQ(LoadSettings(ct, s, iv, dir.Folder()), (std::vector<std::string>{
                                                       "Program/MaxPoints",
                                                       "Program/OldGeoLineLength",
                                                       "Program/LoadLastDrawing",
                                                       "Program/BlockNumbers",
                                                       "Program/Comments",
                                                       "Program/ArcMode",
                                                       "Program/DrawColor",
                                                       "Program/SelectedColor",
                                                       "Program/TempColor",
                                                       "Program/EndpointColor",
                                                       "Program/MidpointColor",
                                                       "Program/QuadrantColor",
                                                       "Program/CenterColor",
                                                       "Program/IntersecColor",
                                                       "Program/AxisColor",
                                                       "Program/OrigoColor",
                                                       "Program/BackColor",
                                                       "Program/NCColor",
                                                       "Program/NCIColor",
                                                       "Program/NCTempColor",
                                                       "Program/HighLightColor",
                                                       "Program/POD",
                                                       "Program/LL",
                                                       "Program/LC",
                                                       "Program/CC",
                                                       "Program/EP",
                                                       "Program/CP",
                                                       "Program/MP",
                                                       "Program/QP",
                                                       "Program/PPUseMult",
                                                       "Program/MaskinAsk",
                                                       "Program/MaskinLast",
                                                       "Program/MaskinUseDefined",
                                                       "History/D",
                                                       "History/IV",
                                                       "History/L",
                                                       "History/NR",
                                                       "History/R",
                                                       "History/SV",
                                                       "History/V",
                                                       "History/X",
                                                       "History/Y",
                                                   }));
  // Comparing against a default-built ProgramSettings and InputValues keeps the check independent
  // of the default numbers themselves.
  const ProgramSettings d;
  EXPECT_EQ(s.MaxPoints, d.MaxPoints);
  EXPECT_EQ(s.ArcMode, d.ArcMode);
  EXPECT_EQ(s.NCTempColor, d.NCTempColor);
  EXPECT_EQ(s.QP, d.QP);
  EXPECT_EQ(s.MaskinUseDefined, d.MaskinUseDefined);
  EXPECT_EQ(iv.D, InputValues{}.D);
  EXPECT_EQ(iv.S, "99999999999");  // a text cannot be bad
}

// Every snap switch with a key comes back from the file as it was saved,
// each turned from its default; the one without a key starts off.
TEST_F(SettingsTest, EverySnapSwitchWithAKeyRoundTrips) {
  TempDir dir;
  ProgramSettings s = DefaultSettings(dir.Folder());
  // Flips each snap switch away from its SnapSettings default, so a value that merely stayed at
  // its default cannot pass.
  for (const SnapKindDef& kind : kSnapKinds) s.*kind.Switch = !(SnapSettings{}.*kind.Switch);
  ASSERT_TRUE(SaveSettings(ct, s, dir.Folder()));
  ProgramSettings r;
  InputValues iv;
  ASSERT_TRUE(LoadSettings(ct, r, iv, dir.Folder()).empty());
  // A kind with an empty Key is never written, so after the reload it reads false rather than its
  // flipped value. MenuItem names the failing kind.
  for (const SnapKindDef& kind : kSnapKinds)
    EXPECT_EQ(r.*kind.Switch, kind.Key.empty() ? false : !(SnapSettings{}.*kind.Switch)) << kind.MenuItem;
}

// Save writes only the Program keys it owns, in a fixed order. Switches are written as True or
// False and colours as packed integers. MaxPoints, ArcMode and NCTempColor are absent.
TEST_F(SettingsTest, SaveWritesTheKeysInTheirOrder) {
  TempDir dir;
  ProgramSettings s = DefaultSettings("/opt/q");
  s.DefaultMachine = "Fräs";
  s.MP = true;
  s.MoreIntersectionPoints = true;
  s.MaxValue = 5;
  ASSERT_TRUE(SaveSettings(ct, s, dir.Folder()));
  // Saving also resets MoreIntersectionPoints and MaxValue on the passed settings, although
  // neither is written to the file.
  EXPECT_FALSE(s.MoreIntersectionPoints);
  EXPECT_EQ(s.MaxValue, 1e8);
  // The paths come from the folder given to DefaultSettings, /opt/q, not from the folder the file
  // is saved in.
  EXPECT_EQ(TempDir::Read(dir.Path("quendal32.ini")),
            "[Program]\r\n"
            "Postpath=/opt/q/POST/\r\n"
            "GEOpath=/opt/q/GEO/\r\n"
            "NCpath=/opt/q/NCPROG/\r\n"
            "OldGeoLineLength=1000\r\n"
            "LoadLastDrawing=1\r\n"
            "DefaultMachine=Fräs\r\n"
            "BlockNumbers=True\r\n"
            "Comments=True\r\n"
            "DrawColor=15153465\r\n"
            "SelectedColor=65535\r\n"
            "TempColor=16214377\r\n"
            "EndpointColor=255\r\n"
            "MidpointColor=16711935\r\n"
            "QuadrantColor=65280\r\n"
            "CenterColor=65535\r\n"
            "IntersecColor=65535\r\n"
            "AxisColor=65535\r\n"
            "OrigoColor=16512\r\n"
            "BackColor=11337728\r\n"
            "NCColor=255\r\n"
            "NCIColor=8421631\r\n"
            "HighLightColor=16776960\r\n"
            "POD=False\r\n"
            "LL=True\r\n"
            "LC=True\r\n"
            "CC=True\r\n"
            "EP=True\r\n"
            "CP=True\r\n"
            "MP=True\r\n"
            "QP=False\r\n"
            "PPUseMult=True\r\n"
            "MaskinAsk=True\r\n"
            "MaskinLast=False\r\n"
            "MaskinUseDefined=False\r\n"
            "MaskinDefined=\r\n");
}

// MaxPoints, ArcMode, NCTempColor and History are read but never written:
// what the user put there stays, and so does every other section.
TEST_F(SettingsTest, SaveKeepsTheKeysItDoesNotWrite) {
  TempDir dir;
  dir.Write("quendal32.ini",
            "[frm_main]\r\nMaximized=True\r\n"
            "[Program]\r\nMaxPoints=8000\r\nArcMode=3\r\nNCTempColor=42\r\nLL=False\r\n"
            "[History]\r\nX=5\r\n");
  ProgramSettings s;
  InputValues iv;
  ASSERT_TRUE(LoadSettings(ct, s, iv, dir.Folder()).empty());
  // ArcMode is changed in memory, but the reload below still gives 3, because save leaves that key
  // untouched.
  s.ArcMode = 0;
  s.LL = true;
  ASSERT_TRUE(SaveSettings(ct, s, dir.Folder()));
  const std::string text = TempDir::Read(dir.Path("quendal32.ini"));
  // Calling rfind from position 0 checks that the text begins with this prefix. The prefix shows
  // that the other section and the unwritten keys keep their place, and that LL changed in its own
  // line.
  EXPECT_EQ(text.rfind("[frm_main]\r\nMaximized=True\r\n[Program]\r\nMaxPoints=8000\r\nArcMode=3\r\n"
                       "NCTempColor=42\r\nLL=True\r\n",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find("[History]\r\nX=5\r\n"), std::string::npos);
  ProgramSettings again;
  ASSERT_TRUE(LoadSettings(ct, again, iv, dir.Folder()).empty());
  EXPECT_EQ(again.MaxPoints, 8000);
  EXPECT_EQ(again.ArcMode, 3);
  EXPECT_TRUE(again.LL);
}

// Changed values survive a save and reload, including a zero colour, LoadLastDrawing 2, and a
// machine name with a comma and blanks.
TEST_F(SettingsTest, SaveRoundTripAndReadOnlyFolder) {
  TempDir dir;
  ProgramSettings s = DefaultSettings(dir.Folder());
  s.GEOpath = "/home/anna/ritningar/";
  s.LoadLastDrawing = 2;
  s.TempColor = 0;
  s.QP = true;
  s.MaskinUseDefined = true;
  s.MaskinDefined = "Mazak, 5 axlar";
  ASSERT_TRUE(SaveSettings(ct, s, dir.Folder()));
  ProgramSettings r;
  InputValues iv;
  ASSERT_TRUE(LoadSettings(ct, r, iv, dir.Folder()).empty());
  EXPECT_EQ(r.GEOpath, s.GEOpath);
  EXPECT_EQ(r.LoadLastDrawing, 2);
  EXPECT_EQ(r.TempColor, 0);
  EXPECT_TRUE(r.QP);
  EXPECT_TRUE(r.MaskinUseDefined);
  EXPECT_EQ(r.MaskinDefined, "Mazak, 5 axlar");
  // A folder that does not exist: the write fails and says so.
  EXPECT_FALSE(SaveSettings(ct, s, dir.Path("missing")));
}

}  // namespace

namespace {

// A value the file cannot hold is reported; the keys after it are written.
TEST_F(SettingsTest, SaveReportsAValueWithALineBreak) {
  TempDir dir;
  // Setting AppPath to the temporary folder makes the error log appear there, where the last check
  // reads it.
  ct.AppPath = dir.Folder();
  ProgramSettings s = DefaultSettings(dir.Folder());
  s.DefaultMachine = "Fräs\r\n[Hack]";
  s.MaskinDefined = "Svarv";
  // The bad value is not written, so no extra section appears. Later keys are still written, and
  // the result is false.
  EXPECT_FALSE(SaveSettings(ct, s, dir.Folder()));
  const std::string text = TempDir::Read(dir.Path("quendal32.ini"));
  EXPECT_EQ(text.find("Hack"), std::string::npos);
  EXPECT_NE(text.find("MaskinDefined=Svarv\r\n"), std::string::npos);
  EXPECT_NE(TempDir::Read(dir.Path("error.log")).find("Ett fel uppstod."), std::string::npos);
}

}  // namespace

namespace {

// A folder or machine name that holds a line break or a NUL cannot be
// written: the report gives the reason in the program's own words, and the
// keys after it are still written.
TEST(SettingsSaveReport, ALineBreakInAFolderOrMachineNameIsReportedInSwedish) {
  // Each case puts a line break or a NUL into one text field. std::string(ptr, 6) keeps the
  // embedded NUL, which a plain literal would cut off.
  struct Case {
    const char* name;
    std::string ProgramSettings::*field;
    std::string value;
  } cases[] = {
      {"Postpath", &ProgramSettings::Postpath, "/home/anna/POST\n[Hack]/"},
      {"NCpath", &ProgramSettings::NCpath, "/nc/\r"},
      {"GEOpath", &ProgramSettings::GEOpath, std::string("/geo\0/", 6)},
      {"DefaultMachine", &ProgramSettings::DefaultMachine, "Fräs\r\n[Hack]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh ReportEnv for each case starts the recorded box calls at zero, so the size check
    // counts only this save.
    ReportEnv env;
    ProgramSettings s = DefaultSettings(env.dir.Folder());
    s.*c.field = c.value;
    s.MaskinDefined = "Svarv";
    EXPECT_FALSE(SaveSettings(env.ct, s, env.dir.Folder()));
    const std::string text = TempDir::Read(env.dir.Path("quendal32.ini"));
    EXPECT_EQ(text.find("Hack"), std::string::npos);
    // The rejected key is left out of the file entirely rather than written empty.
    EXPECT_EQ(text.find(std::string(c.name) + "="), std::string::npos);
    EXPECT_NE(text.find("MaskinDefined=Svarv\r\n"), std::string::npos);
    // Exactly one message is shown for the failed save, and the same description goes to the error
    // log.
    ASSERT_EQ(env.box.Calls.size(), 1u);
    const std::string shown = env.box.Calls[0].Text;
    EXPECT_NE(shown.find("Beskrivning: Radbrytning eller NUL i en post\r\n"), std::string::npos) << shown;
    // The platform layer's English wording must not reach the user.
    EXPECT_EQ(shown.find("Line break"), std::string::npos) << shown;
    EXPECT_NE(env.ErrorLog().find("Beskrivning: Radbrytning eller NUL i en post\r\n"), std::string::npos);
  }
}

}  // namespace
