/*
 * Checks the profile-file layer. IniDoc::Parse turns text into a document that answers case-blind
 * lookups by section and key and lists sections and keys in file order. Set and RemoveKey change
 * that document, and ToText writes it back with CRLF line ends. IniLoadFile, IniReadValue and
 * IniWriteValue do the same on disk and tell a missing file from one that cannot be loaded. The
 * tests pin the edge cases: spaces and quotes, repeated keys and sections, length limits,
 * Windows-1252 input, and entries that would break the file's layout.
 */
#include "platform/ini.h"

#include <gtest/gtest.h>

#include "support/tempdir.h"

using namespace platform;
using testutil::TempDir;

namespace {

// One line for each case the tests check: a comment, a padded value, an empty value, double and
// single quotes, an unclosed quote, extra equals signs, a line with no equals sign, a key repeated
// in another case, and a section repeated in upper case.
const char* const kSample =
    "; settings\r\n"
    "[Program]\r\n"
    "Language = Svenska \r\n"
    "Empty=\r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Half=\"open\r\n"
    "Expr=a=b=c\r\n"
    "NoEquals\r\n"
    "\r\n"
    "[frm_main]\r\n"
    "Left=10\r\n"
    "left=99\r\n"
    "[PROGRAM]\r\n"
    "Late=1\r\n";

}  // namespace

TEST(IniDoc, ReadsByProfileRules) {
  const IniDoc doc = IniDoc::Parse(kSample);
  EXPECT_EQ(doc.Get("program", "LANGUAGE"), "Svenska");
  EXPECT_EQ(doc.Get("Program", "Empty"), "");              // present, empty
  EXPECT_EQ(doc.Get("Program", "Missing"), std::nullopt);  // absent
  EXPECT_EQ(doc.Get("Nowhere", "Language"), std::nullopt);
  EXPECT_EQ(doc.Get("Program", "Quoted"), "  spaced  ");
  EXPECT_EQ(doc.Get("Program", "Single"), "x");
  // An unmatched quote is not stripped, so the value keeps it.
  EXPECT_EQ(doc.Get("Program", "Half"), "\"open");
  EXPECT_EQ(doc.Get("Program", "Expr"), "a=b=c");
  EXPECT_EQ(doc.Get("Program", "NoEquals"), std::nullopt);
  EXPECT_EQ(doc.Get("Program", "; settings"), std::nullopt);
  EXPECT_EQ(doc.Get("FRM_MAIN", "LEFT"), "10");         // first of two equal keys
  EXPECT_EQ(doc.Get("Program", "Late"), std::nullopt);  // second [PROGRAM] does not count
}

TEST(IniDoc, ListsSectionsAndKeysInFileOrder) {
  const IniDoc doc = IniDoc::Parse(kSample);
  EXPECT_EQ(doc.SectionNames(), (std::vector<std::string>{"Program", "frm_main"}));
  // Only the first Program section is listed. NoEquals is no key, and Late sits under the repeated
  // [PROGRAM].
  EXPECT_EQ(doc.Keys("PROGRAM"),
            (std::vector<std::string>{"Language", "Empty", "Quoted", "Single", "Half", "Expr"}));
  EXPECT_EQ(doc.Keys("frm_main"), std::vector<std::string>{"Left"});
  const auto entries = doc.Entries("frm_main");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].second, "10");
  EXPECT_TRUE(doc.Keys("none").empty());
}

TEST(IniDoc, ValueCutToTheBuffer) {
  const std::string longValue(400, 'x');
  const IniDoc doc = IniDoc::Parse("[S]\nK=" + longValue + "\nU=" + std::string(300, 'a') + "ö\n");
  EXPECT_EQ(doc.Get("S", "K")->size(), 400u);
  EXPECT_EQ(*doc.Get("S", "K", kProfileBufferChars), std::string(259, 'x'));
  // With a limit of 4 only three characters come back, one less than the limit.
  EXPECT_EQ(*doc.Get("S", "K", 4), "xxx");
  // Characters, not bytes, count; a character is never split.
  EXPECT_EQ(LimitProfileValue("ööö", 3), "öö");
}

// Case folding covers å and ö, not only ASCII letters.
TEST(IniDoc, CaseBlindForSwedishLetters) {
  const IniDoc doc = IniDoc::Parse("[Språk]\nÖppna=1\n");
  EXPECT_EQ(doc.Get("SPRÅK", "öPPNA"), "1");
}

TEST(IniDoc, LineEnds) {
  const IniDoc lf = IniDoc::Parse("[A]\nx=1\ny=2");
  EXPECT_EQ(lf.Get("A", "y"), "2");
  // Whatever the input used, ToText ends every line with CRLF, the last one included.
  EXPECT_EQ(lf.ToText(), "[A]\r\nx=1\r\ny=2\r\n");
  // A lone CR also ends a line.
  const IniDoc cr = IniDoc::Parse("[A]\rx=1\r\n");
  EXPECT_EQ(cr.Get("A", "x"), "1");
}

TEST(IniDoc, UpdateKeepsEveryOtherLine) {
  IniDoc doc = IniDoc::Parse(kSample);
  ASSERT_TRUE(doc.Set("PROGRAM", "language", "English"));
  // 19 is the length of "Language = Svenska " with its trailing space. Only that line changes: the
  // file's spelling of the key is kept and the padding is dropped.
  const std::string expected =
      std::string(kSample).replace(std::string(kSample).find("Language = Svenska "), 19, "Language=English");
  EXPECT_EQ(doc.ToText(), expected);
  EXPECT_EQ(doc.Get("Program", "Language"), "English");
}

TEST(IniDoc, NewKeyGoesToTheEndOfItsSection) {
  IniDoc doc = IniDoc::Parse("[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
  ASSERT_TRUE(doc.Set("a", "z", "3"));
  ASSERT_TRUE(doc.Set("B", "w", "4"));
  // A new key goes after the last key of its section, before the blank line that comes ahead of
  // [B].
  EXPECT_EQ(doc.ToText(), "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\nw=4\r\n");
  IniDoc emptySection = IniDoc::Parse("[A]\r\n[B]\r\n");
  ASSERT_TRUE(emptySection.Set("A", "k", "v"));
  EXPECT_EQ(emptySection.ToText(), "[A]\r\nk=v\r\n[B]\r\n");
}

TEST(IniDoc, NewSectionGoesToTheEndOfTheFile) {
  IniDoc doc = IniDoc::Parse("[A]\r\nx=1\r\n");
  ASSERT_TRUE(doc.Set("History", "X", "20"));
  // A new section is preceded by a blank line, except in an empty document.
  EXPECT_EQ(doc.ToText(), "[A]\r\nx=1\r\n\r\n[History]\r\nX=20\r\n");
  IniDoc empty;
  ASSERT_TRUE(empty.Set("S", "k", ""));
  EXPECT_EQ(empty.ToText(), "[S]\r\nk=\r\n");
  EXPECT_EQ(empty.Get("S", "k"), "");
}

TEST(IniDoc, RefusesEntriesThatWouldBreakTheFile) {
  IniDoc doc;
  std::string err;
  // These lines would add an [Evil] section to the file. Each refused Set leaves the document
  // untouched, so it stays empty.
  EXPECT_FALSE(doc.Set("S", "k", "a\r\n[Evil]\r\nx=1", &err));
  EXPECT_FALSE(err.empty());
  EXPECT_FALSE(doc.Set("S", "a=b", "1"));
  EXPECT_FALSE(doc.Set("S", "", "1"));
  EXPECT_FALSE(doc.Set("", "k", "1"));
  EXPECT_FALSE(doc.Set("S]", "k", "1"));
  EXPECT_FALSE(doc.Set("S", ";k", "1"));
  EXPECT_FALSE(doc.Set("S", " k", "1"));
  EXPECT_TRUE(doc.Empty());
}

TEST(IniDoc, RemoveKey) {
  IniDoc doc = IniDoc::Parse("[A]\r\nx=1\r\ny=2\r\n");
  EXPECT_TRUE(doc.RemoveKey("a", "X"));
  // The second removal finds nothing and reports false.
  EXPECT_FALSE(doc.RemoveKey("a", "X"));
  EXPECT_EQ(doc.ToText(), "[A]\r\ny=2\r\n");
}

TEST(IniDoc, BinaryAndOverlongInputGiveWhatCanBeRead) {
  std::string junk;
  // Multiplying by the odd number 37 and masking with 0xFF covers all 256 byte values.
  for (int i = 0; i < 5000; ++i) junk.push_back(static_cast<char>((i * 37) & 0xFF));
  const std::string text = "[S]\nGood=1\n" + junk + "\nBad=\0x\n" + std::string(1 << 20, 'y') + "\n[T]\nAlso=2";
  std::string withNul = text;
  // The byte after "Bad=" becomes a NUL, so Bad must be absent, while T still reads after a
  // megabyte-long line.
  withNul.replace(withNul.find("Bad=") + 4, 1, std::string(1, '\0'));
  const IniDoc doc = IniDoc::Parse(withNul);
  EXPECT_EQ(doc.Get("S", "Good"), "1");
  EXPECT_EQ(doc.Get("S", "Bad"), std::nullopt);
  EXPECT_EQ(doc.Get("T", "Also"), "2");
}

TEST(IniFile, MissingFileReadsAsEmpty) {
  TempDir dir;
  IniDoc doc;
  EXPECT_EQ(IniLoadFile(dir.Path("none.ini"), doc), IniLoadStatus::Missing);
  EXPECT_TRUE(doc.Empty());
  EXPECT_EQ(IniReadValue(dir.Path("none.ini"), "A", "b"), std::nullopt);
  std::string err;
  // A folder at the path counts as Failed, with a reason, not as Missing.
  EXPECT_EQ(IniLoadFile(dir.Folder(), doc, &err), IniLoadStatus::Failed);
  EXPECT_FALSE(err.empty());
}

TEST(IniFile, WriteCreatesAndUpdates) {
  TempDir dir;
  const std::string path = dir.Path("quendal32.ini");
  ASSERT_TRUE(IniWriteValue(path, "Program", "Language", "Svenska"));
  ASSERT_TRUE(IniWriteValue(path, "Program", "POD", "True"));
  // A differently cased Set updates the existing line and keeps its place.
  ASSERT_TRUE(IniWriteValue(path, "program", "language", "English"));
  EXPECT_EQ(TempDir::Read(path), "[Program]\r\nLanguage=English\r\nPOD=True\r\n");
  EXPECT_EQ(IniReadValue(path, "PROGRAM", "pod"), "True");
  // No temporary file is left behind.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.Folder())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST(IniFile, ReadsWindows1252AndKeepsItsText) {
  TempDir dir;
  const std::string path = dir.Write("old.ini", "[Program]\r\nName=R\xE5tt\r\n");
  // Byte E5 is å in Windows-1252, and it is read back as UTF-8 text.
  EXPECT_EQ(IniReadValue(path, "Program", "Name"), "Rått");
  ASSERT_TRUE(IniWriteValue(path, "Program", "Other", "1"));
  // After a write, the whole file is saved in the converted form, the old value included.
  EXPECT_EQ(TempDir::Read(path), "[Program]\r\nName=Rått\r\nOther=1\r\n");
}

TEST(IniFile, UnreadableFileIsNotOverwritten) {
  TempDir dir;
  const std::string path = dir.Write("locked.ini", "[A]\r\nx=1\r\n");
  std::filesystem::permissions(path, std::filesystem::perms::none);
  // A user who can read the file anyway, such as root, cannot exercise this case.
  if (std::ifstream(path).good()) GTEST_SKIP() << "running with rights to read any file";
  std::string err;
  // A file that could not be read must not be replaced. Its content is checked after its rights
  // are restored.
  EXPECT_FALSE(IniWriteValue(path, "A", "y", "2", &err));
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  EXPECT_EQ(TempDir::Read(path), "[A]\r\nx=1\r\n");
}
