/*
 * Tests the program's helper routines. They read and write INI values, both through a file path
 * and through an in-memory platform::IniDoc. They also split and trim paths, check for files and
 * folders, read and write text files with line-end normalising and Windows-1252 coding, parse
 * decimals whatever the locale, round, convert units, pick axis marks, list folders and run a
 * child process with a time limit. Most tests use ReportFixture, whose ct and box gather trace
 * entries and shown reports, so a test can check both the last traced routine and whether a box
 * appeared. Failed reads fall back to the caller's default, while refused writes return false and
 * show a report.
 */
#include "services/helpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <filesystem>
#include <locale>
#include <thread>

#include "platform/ini.h"
#include "support/report_fixture.h"

using testutil::TempDir;

using HelpersTest = ReportFixture;

// Empty, missing and whitespace-only values give the default. Values are trimmed, section and key
// names match regardless of case, and a missing file gives the default. Each call traces its own
// name.
TEST_F(HelpersTest, IniReadStringRules) {
  const std::string ini = dir.Write(
      "q.ini", "[Program]\r\nEmpty=\r\nBlank=   \r\nName= Verkstad \r\nLong=" + std::string(300, 'a') + "\r\n");
  EXPECT_EQ(INIReadString(ct, ini, "Program", "Empty", "def"), "def");
  EXPECT_EQ(INIReadString(ct, ini, "Program", "Missing", "def"), "def");
  EXPECT_EQ(INIReadString(ct, ini, "Program", "Blank", "def"), "def");
  EXPECT_EQ(INIReadString(ct, ini, "program", "NAME", "def"), "Verkstad");
  // A 300-character value comes back cut to 259 characters.
  EXPECT_EQ(INIReadString(ct, ini, "Program", "Long", ""), std::string(259, 'a'));
  EXPECT_EQ(INIReadString(ct, dir.Path("none.ini"), "Program", "Name", "d"), "d");
  EXPECT_EQ(ct.CallTrace[1].Name, "INIReadString()");
  // The loaded form answers the same.
  platform::IniDoc doc;
  platform::IniLoadFile(ini, doc);
  EXPECT_EQ(INIReadString(ct, doc, "Program", "Name", "def"), "Verkstad");
  EXPECT_EQ(INIReadString(ct, doc, "Program", "Empty", "def"), "def");
}

// "true" in any case reads as 1, while another word such as "yes" reads as 0. A decimal rounds
// half to even (2.5 gives 2, 3.5 gives 4), and a comma works as the decimal mark. An empty or
// missing value gives the default, 42.
TEST_F(HelpersTest, IniReadLongRules) {
  const platform::IniDoc doc = platform::IniDoc::Parse(
      "[S]\nt1=TRUE\nt2=true\nt3=True\nyes=yes\nh1=2.5\nh2=3.5\nc=2,5\nneg=-7\nbig=3000000000\nempty=\n");
  struct Case {
    const char* key;
    int32_t want;
  } cases[] = {{"t1", 1}, {"t2", 1}, {"t3", 1},   {"yes", 0},    {"h1", 2},
               {"h2", 4}, {"c", 2},  {"neg", -7}, {"empty", 42}, {"missing", 42}};
  for (const auto& c : cases) EXPECT_EQ(INIReadLong(ct, doc, "S", c.key, 42), c.want) << c.key;
  // 3000000000 is above the int32 maximum of 2147483647, so the read throws rather than wrapping.
  EXPECT_THROW(INIReadLong(ct, doc, "S", "big", 0), RunError);
}

// Words True and false read as such, and a number is true when it is not zero (-1 and 0.5 are
// true, 0 is false). A missing key gives the default, and a word that is neither throws RunError
// with ErrTypeMismatch.
TEST_F(HelpersTest, IniReadBoolRules) {
  const platform::IniDoc doc = platform::IniDoc::Parse("[S]\na=True\nb=false\nc=0\nd=-1\ne=0.5\nf=maybe\ng=\n");
  EXPECT_TRUE(INIReadBool(ct, doc, "S", "a", false));
  EXPECT_FALSE(INIReadBool(ct, doc, "S", "b", true));
  EXPECT_FALSE(INIReadBool(ct, doc, "S", "c", true));
  EXPECT_TRUE(INIReadBool(ct, doc, "S", "d", false));
  EXPECT_TRUE(INIReadBool(ct, doc, "S", "e", false));
  EXPECT_TRUE(INIReadBool(ct, doc, "S", "g", true));
  EXPECT_FALSE(INIReadBool(ct, doc, "S", "missing", false));
  try {
    INIReadBool(ct, doc, "S", "f", false);
    ADD_FAILURE() << "no error";
  } catch (const RunError& e) {
    EXPECT_EQ(e.Number, ErrTypeMismatch);
  }
}

// A 20000-byte binary file yields the default for every read type without a report.
TEST_F(HelpersTest, DamagedSettingsFileGivesDefaults) {
  std::string junk;
  // Bytes follow a fixed arithmetic pattern, so every run reads the same junk.
  for (int i = 0; i < 20000; ++i) junk.push_back(static_cast<char>((i * 97 + 3) & 0xFF));
  const std::string binary = dir.Write("binary.ini", junk);
  EXPECT_EQ(INIReadString(ct, binary, "Program", "Language", "Svenska"), "Svenska");
  EXPECT_EQ(INIReadLong(ct, binary, "Program", "MaxPoints", 5000), 5000);
  EXPECT_TRUE(INIReadBool(ct, binary, "Program", "POD", true));
  // Cut in the middle of a line: the keys before it read, the cut value
  // is a conversion failure the caller sees, the keys after it default.
  const std::string cut = dir.Write("cut.ini", "[Program]\r\nEP=False\r\nPOD=Tr");
  EXPECT_FALSE(INIReadBool(ct, cut, "Program", "EP", true));
  EXPECT_THROW(INIReadBool(ct, cut, "Program", "POD", false), RunError);
  EXPECT_TRUE(INIReadBool(ct, cut, "Program", "QP", true));
  const std::string longLine =
      dir.Write("long.ini", "[Program]\r\nX=" + std::string(1 << 20, '7') + "\r\nY=3\r\n");
  // The one-mebibyte value is cut to 259 digits before conversion, which then overflows and
  // throws. The line after it still reads normally.
  EXPECT_THROW(INIReadLong(ct, longLine, "Program", "X", 0), RunError);  // 259 digits: overflow
  EXPECT_EQ(INIReadLong(ct, longLine, "Program", "Y", 0), 3);
  // None of these failures opened a box: reads either default or throw to the caller.
  EXPECT_TRUE(box.Calls.empty());
}

// Writes create the file and the section, add keys in call order with CRLF ends, and store
// booleans as True or False.
TEST_F(HelpersTest, IniWrites) {
  const std::string ini = dir.Path("q.ini");
  EXPECT_TRUE(INIWriteString(ct, ini, "Program", "Name", "Verkstad"));
  EXPECT_TRUE(INIWriteLong(ct, ini, "Program", "Count", -12));
  EXPECT_TRUE(INIWriteBool(ct, ini, "Program", "POD", true));
  EXPECT_TRUE(INIWriteBool(ct, ini, "Program", "LL", false));
  EXPECT_EQ(TempDir::Read(ini), "[Program]\r\nName=Verkstad\r\nCount=-12\r\nPOD=True\r\nLL=False\r\n");
  EXPECT_EQ(ct.CallTrace[1].Name, "INIWriteString()");
  EXPECT_TRUE(box.Calls.empty());
  // A value that would break the file is refused and reported.
  EXPECT_FALSE(INIWriteString(ct, ini, "Program", "Name", "a\r\n[X]"));
  EXPECT_EQ(box.Calls.size(), 1u);
  // A folder that does not exist makes the write fail with a report; the folder is not created.
  EXPECT_FALSE(INIWriteString(ct, dir.Path("no/folder/q.ini"), "S", "k", "v"));
  EXPECT_EQ(box.Calls.size(), 2u);
  platform::IniDoc doc;
  EXPECT_TRUE(INIWriteLong(ct, doc, "S", "k", 5));
  // The in-memory form stores the number as its decimal text.
  EXPECT_EQ(doc.Get("S", "k"), "5");
}

// The file form and the in-memory form refuse the same entries with the
// same reason, in the program's words.
TEST_F(HelpersTest, IniWriteRefusalsAreReportedInSwedishInBothForms) {
  // Each case pairs a refused entry with the description its report must carry. Both the path form
  // and the doc form are tried, so every case gives exactly two box calls.
  struct Case {
    const char* section;
    const char* key;
    std::string value;
    const char* reason;
  } cases[] = {
      {"Program", "Name", "a\r\n[X]", "Radbrytning eller NUL i en post"},
      {"Program", "Name", std::string("a\0b", 3), "Radbrytning eller NUL i en post"},
      {"Program", "", "v", "Tomt namn på avsnitt eller nyckel"},
      {"Program", " Name", "v", "Namn på avsnitt eller nyckel med blanksteg i en ände"},
      {"Program", "a=b", "v", "Nyckelnamn som inte kan läsas tillbaka"},
      {"Pro]gram", "Name", "v", "Avsnittsnamn med ']'"},
  };
  const std::string ini = dir.Path("q.ini");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    platform::IniDoc doc;
    box.Calls.clear();
    EXPECT_FALSE(INIWriteString(ct, ini, c.section, c.key, c.value));
    EXPECT_FALSE(INIWriteString(ct, doc, c.section, c.key, c.value));
    ASSERT_EQ(box.Calls.size(), 2u);
    for (const auto& call : box.Calls)
      EXPECT_NE(call.Text.find(std::string("Beskrivning: ") + c.reason + "\r\n"), std::string::npos) << call.Text;
  }
  // No refused write created the file.
  EXPECT_FALSE(std::filesystem::exists(ini));
}

// Both '/' and '\' separate, and a drive "C:" also ends the folder part. A bare name with no
// separator gives an empty name. The extension is taken only from the name part, so a dotted
// folder gives none. A UNC path has no drive.
TEST(PathParts, NamesDrivesAndExtensions) {
  struct Case {
    const char* path;
    const char* name;
    const char* ext;
    const char* drive;
  } cases[] = {
      {"drawing.wge", "", "", ""},
      {"C:\\a.b\\c", "c", "", "C:"},
      {"C:\\x\\part.WGE", "part.WGE", "WGE", "C:"},
      {"C:part.geo", "part.geo", "geo", "C:"},
      {"\\\\server\\share", "share", "", ""},
      {"/home/user/part.wge", "part.wge", "wge", ""},
      {"/home/user.d/part", "part", "", ""},
      {"mixed/dir\\file.qdm", "file.qdm", "qdm", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetFileName(c.path), c.name) << c.path;
    EXPECT_EQ(GetFileExt(c.path), c.ext) << c.path;
    EXPECT_EQ(GetDrive(c.path), c.drive) << c.path;
  }
  // Spaces, tabs, CR, LF and NUL go from both ends, but inside text is kept. Only the
  // explicit-length string really holds a NUL, since a plain literal stops at its first one.
  EXPECT_EQ(TrimAll(" \t\r\nab c\0 "), "ab c");
  EXPECT_EQ(TrimAll(std::string(" \0\t", 3)), "");
  // Everything from the first NUL on is dropped.
  EXPECT_EQ(TrimNull(std::string("abc\0def", 7)), "abc");
  EXPECT_EQ(NativePath("C:\\x\\y"), "C:/x/y");
}

// Folders count as existing, and '*' and '?' patterns match names regardless of case ("*.wge"
// finds Part.WGE). An empty path is false.
TEST_F(HelpersTest, FilesAndTextFiles) {
  dir.Write("Part.WGE", "a");
  EXPECT_TRUE(FileExists(ct, dir.Path("Part.WGE")));
  EXPECT_TRUE(FileExists(ct, dir.Folder()));
  EXPECT_TRUE(FileExists(ct, dir.Path("*.wge")));
  EXPECT_TRUE(FileExists(ct, dir.Path("P?rt.*")));
  EXPECT_FALSE(FileExists(ct, dir.Path("*.dxf")));
  EXPECT_FALSE(FileExists(ct, dir.Path("none")));
  EXPECT_FALSE(FileExists(ct, ""));
  // Backslashes work as separators.
  std::string back = dir.Path("Part.WGE");
  for (char& c : back) c = c == '/' ? '\\' : c;
  EXPECT_TRUE(FileExists(ct, back));

  const std::string txt = dir.Path("nc.txt");
  // A final CRLF is added. A missing folder throws RunError instead of returning a status.
  SaveTextFile("N10 G0\r\nN20 G1", txt);
  EXPECT_EQ(TempDir::Read(txt), "N10 G0\r\nN20 G1\r\n");
  EXPECT_THROW(SaveTextFile("x", dir.Path("no/folder/x.nc")), RunError);

  dir.Write("mixed.txt", "one\rtwo\r\nthree\nfour");
  // Lone CR, CRLF and lone LF all become CRLF, and the text ends with one. A missing file gives an
  // empty string.
  EXPECT_EQ(ReadTextFile(ct, dir.Path("mixed.txt")), "one\r\ntwo\r\nthree\r\nfour\r\n");
  EXPECT_EQ(ReadTextFile(ct, dir.Path("none.txt")), "");
  dir.Write("ansi.txt", "R\xE5tt");
  // A byte that is not valid UTF-8 is read as Windows-1252, giving "Rått". A folder path gives an
  // empty string.
  EXPECT_EQ(FileToString(dir.Path("ansi.txt")), "Rått");
  EXPECT_EQ(FileToString(dir.Folder()), "");

  // NC programs are 8-bit Windows-1252 both ways: bytes that would also
  // read as UTF-8 are still one character each.
  SaveTextFile("(FRÄS 5€ Ω)", txt, TextCoding::Cp1252);
  // Ä is written as byte C4 and € as 80, while Ω has no code in that page and becomes '?'.
  EXPECT_EQ(TempDir::Read(txt), "(FR\xC4S 5\x80 ?)\r\n");
  EXPECT_EQ(ReadTextFile(ct, txt, TextCoding::Cp1252), "(FRÄS 5€ ?)\r\n");
  dir.Write("twice.nc", "\xC3\x84\r\n");
  // The two UTF-8 bytes of Ä read as two Windows-1252 characters. Without a coding argument the
  // same bytes read as one Ä.
  EXPECT_EQ(ReadTextFile(ct, dir.Path("twice.nc"), TextCoding::Cp1252), "Ã„\r\n");
  EXPECT_EQ(ReadTextFile(ct, dir.Path("twice.nc")), "Ä\r\n");
  EXPECT_EQ(ReadTextFile(ct, dir.Folder(), TextCoding::Cp1252), "");
}

// Blank text gives 0. Both '.' and ',' mark decimals, and exponents are accepted. Text that does
// not parse returns 0 and shows a report traced under Str2Float.
TEST_F(HelpersTest, Str2FloatAcceptsBothMarksWhateverTheLocale) {
  EXPECT_EQ(Str2Float(ct, "  "), 0.0);
  EXPECT_EQ(Str2Float(ct, "1.5"), 1.5);
  EXPECT_EQ(Str2Float(ct, " 12,5 "), 12.5);
  EXPECT_EQ(Str2Float(ct, "-3e2"), -300.0);
  EXPECT_TRUE(box.Calls.empty());
  EXPECT_EQ(Str2Float(ct, "12x"), 0.0);
  EXPECT_EQ(box.Calls.size(), 1u);
  EXPECT_EQ(ct.CallTrace[1].Name, "Str2Float()");

  // Under a Swedish locale (or, where none is installed, a C++ locale with
  // the decimal comma) the point still reads as a decimal point.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  // Two spellings of the Swedish UTF-8 locale are tried, and either may be missing; the result
  // only chooses the closing log message.
  const bool swedish = std::setlocale(LC_ALL, "sv_SE.UTF-8") || std::setlocale(LC_ALL, "sv_SE.utf8");
  struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
  };
  // Installs a global C++ locale with a comma decimal mark and a point as thousands separator.
  // "1.000" still reads as 1.0, so the point is never taken as grouping. Both locales are restored
  // afterwards so later tests see the old ones.
  const std::locale old = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  EXPECT_EQ(Str2Float(ct, "1.5"), 1.5);
  EXPECT_EQ(Str2Float(ct, "1,5"), 1.5);
  EXPECT_EQ(Str2Float(ct, "1.000"), 1.0);
  std::locale::global(old);
  std::setlocale(LC_ALL, saved.c_str());
  if (!swedish) GTEST_LOG_(INFO) << "sv_SE not installed; the comma facet stood in";
}

// RoundDisplay rounds exact halves to the even digit. 1.25 and 0.125 are exact in binary, so they
// give 1.2 and 0.12. IsOdd rounds the same way before testing: 2.5 gives 2 (even) and 3.4 gives 3
// (odd).
TEST(Rounding, HalvesGoToTheEvenDigit) {
  EXPECT_EQ(RoundDisplay(2.5, 0), 2.0);
  EXPECT_EQ(RoundDisplay(3.5, 0), 4.0);
  EXPECT_EQ(RoundDisplay(1.25, 1), 1.2);
  EXPECT_EQ(RoundDisplay(0.125, 2), 0.12);
  EXPECT_EQ(RoundDisplay(-2.5, 0), -2.0);
  EXPECT_EQ(RoundValue(2.675, 2), 2.68);  // 2.675 * 100 gives 267.5 in double arithmetic
  EXPECT_TRUE(IsOdd(3.0));
  EXPECT_FALSE(IsOdd(2.5));  // rounds to 2
  EXPECT_TRUE(IsOdd(3.4));
  EXPECT_TRUE(IsOdd(-1.0));
  EXPECT_FALSE(IsOdd(1e12));
}

// 10 pixels at 15 twips per pixel is 150. WorldToPrinter divides by the scale after it is narrowed
// to float, which is why the expected value uses 0.1f.
TEST(ScreenAndPageUnits, TwipsAndPrinterUnits) {
  EXPECT_EQ(PixelsToTwips(10, 15), 150.0);
  EXPECT_EQ(WorldToPrinter(150, 0.1), 150.0 / static_cast<double>(0.1f));
}

// Both marks stay empty until PPUseMult is set. Then a factor of exactly 2 gives "*" for axis 1
// and "Ø" for axis 2, while 2.0000001 gives "*", so the comparison is exact. A factor of 1 gives
// no mark.
TEST(AxisMarks, FactorsAndSwitch) {
  AxisMarkState s;
  EXPECT_EQ(AxisMark1(s), "");
  s.AxisFactor1 = 2.0;
  s.AxisFactor2 = 2.0;
  EXPECT_EQ(AxisMark1(s), "");  // PPUseMult off
  EXPECT_EQ(AxisMark2(s), "");
  s.PPUseMult = true;
  EXPECT_EQ(AxisMark1(s), "*");
  EXPECT_EQ(AxisMark2(s), "Ø");
  s.AxisFactor2 = 2.0000001;
  EXPECT_EQ(AxisMark2(s), "*");
  s.AxisFactor1 = 1.0;
  s.AxisFactor2 = 1.0;
  EXPECT_EQ(AxisMark1(s), "");
  EXPECT_EQ(AxisMark2(s), "");
}

// "*dll", "dll" and ".DLL" all pick the same files. The extension compares regardless of case,
// while "d.dllx" and the folder "sub.dll" are left out. Names come back in name order, or as full
// paths joined with '/' when the last argument is true.
TEST_F(HelpersTest, FolderFiles) {
  for (const char* n : {"b.dll", "A.DLL", "c.txt", "d.dllx", "plain"}) dir.Write(n, "");
  std::filesystem::create_directory(dir.Path("sub.dll"));
  const std::vector<std::string> want = {"A.DLL", "b.dll"};
  EXPECT_EQ(GetFolderFiles(ct, dir.Folder(), "*dll"), want);
  EXPECT_EQ(GetFolderFiles(ct, dir.Folder(), "dll"), want);
  EXPECT_EQ(GetFolderFiles(ct, dir.Folder() + "/", ".DLL"), want);
  EXPECT_EQ(GetFolderFiles(ct, dir.Folder(), "*dll", true),
            (std::vector<std::string>{dir.Folder() + "/A.DLL", dir.Folder() + "/b.dll"}));
  // Full paths are joined with '/', also for a folder written with '\'.
  for (const std::string& folder : {dir.Folder() + "\\", dir.Folder() + "/"}) {
    const auto full = GetFolderFiles(ct, folder, "dll", true);
    ASSERT_EQ(full.size(), 2u) << folder;
    EXPECT_EQ(full[0], dir.Folder() + "/A.DLL");
    for (const std::string& f : full) EXPECT_TRUE(std::filesystem::is_regular_file(f)) << f;
  }
  // No filter: every file (folders are not files).
  EXPECT_EQ(GetFolderFiles(ct, dir.Folder(), ""),
            (std::vector<std::string>{"A.DLL", "b.dll", "c.txt", "d.dllx", "plain"}));
  // A missing folder gives an empty list, not an error.
  EXPECT_TRUE(GetFolderFiles(ct, dir.Path("missing"), "dll").empty());
  EXPECT_EQ(ct.CallTrace[1].Name, "GetFolderFiles()");
  EXPECT_TRUE(FolderExists(dir.Folder()));
  // FolderExists also answers true for the path of an existing file.
  EXPECT_TRUE(FolderExists(dir.Path("c.txt")));
  EXPECT_FALSE(FolderExists(""));
  std::vector<std::string> ary;
  push(ary, "x");
  ASSERT_EQ(ary.size(), 1u);
  EXPECT_EQ(ary[0], "x");
}

// True when the program ends within the limit. A program still running at the limit returns false
// and is ended, and one that cannot start throws RunError. The 20-second bound only shows that the
// 30-second sleep was not waited out.
TEST(ShellAndWaitRun, EndsWithinTimeOrIsEnded) {
  EXPECT_TRUE(ShellAndWait("true", {}, 5000));
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(ShellAndWait("sleep", {"30"}, 150));
  // Ended at the limit, not waited for (with room for a busy machine).
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(20));
  EXPECT_THROW(ShellAndWait("/nonexistent/program", {}, 100), RunError);
}
