/*
 * Tests the RIT binary format through three calls. RitFileBytes builds a file's bytes from a
 * kernel, WriteRit saves them and ReadRit appends a file's objects to a kernel, reporting through
 * the kernel's message box. Expected bytes are spelled in hex and joined from parts: the constant
 * Start, Begin4 opening group 4, and one group per object. Each object group carries Constants and
 * is closed by End. The tests pin the exact bytes of each object kind, then cover round trips,
 * every truncation point, values the store refuses, bad files and a failing write.
 */
#include "app/files/rit.h"

#include "geometry/kernel.h"
#include "geometry/store.h"
#include "import_test_support.h"
#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Bytes from hex pairs; blanks and '|' separate them for reading.
std::string Hex(const std::string& text) {
  // Keeps every hex digit of text in order and then takes them two at a time, so blanks and '|'
  // are ignored. An odd last digit is dropped.
  std::string out, digits;
  for (char c : text) {
    if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
  }
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
    out += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
  return out;
}

// "JOR.Brimsoll.RIT", Long 0, Byte 8, then group 1 as the writer emits it.
const std::string Start =
    Hex("4a 4f 52 2e 42 72 69 6d 73 6f 6c 6c 2e 52 49 54  00 00 00 00  08"
        "01 00 00 c0"
        "02 00 00 80 01 00 00 00 | 00"
        "03 00 00 80 08 00 00 00 | 00 00 00 00 00 00 00 40"  // 2.0
        "1b 00 00 80 08 00 00 00 | 00 00 00 00 00 00 e0 3f"  // 0.5
        "1c 00 00 80 08 00 00 00 | 00 00 00 00 00 00 f8 3f"  // 1.5
        "1d 00 00 80 08 00 00 00 | 00 00 00 00 00 00 e8 3f"  // 0.75
        "1e 00 00 80 04 00 00 00 | 02 00 00 00"
        "18 00 00 80 04 00 00 00 | 02 00 00 00"
        "00 00 00 a0");
// Begin4 opens group 4, which holds the objects. End closes any group, so an empty drawing is
// Begin4 followed at once by End.
const std::string Begin4 = Hex("04 00 00 c0");
const std::string End = Hex("00 00 00 a0");
// Tags 10, 11, 12 of every object group.
const std::string Constants =
    Hex("0a 00 00 80 02 00 00 00 | 00 00"
        "0b 00 00 80 02 00 00 00 | 01 00"
        "0c 00 00 80 02 00 00 00 | 00 00");

// k is built from ct, so ct must be declared before it. folder must likewise come before dir.
struct RitFile : ::testing::Test {
  CallTraceState ct;
  Kernel k{ct};
  platform::HeadlessMsgBox box;
  testutil::TempDir folder;
  fs::path dir = folder.Folder();

  // Points both the call trace and the kernel at the headless box, so every message lands in
  // box.Calls.
  void SetUp() override {
    ct.Box = &box;
    k.Box = &box;
  }
  std::string Path(const std::string& name) { return folder.Path(name); }
  std::string Write(const std::string& name, const std::string& bytes) { return folder.Write(name, bytes); }
};

// An empty drawing is the header and group 1, then group 4 opened and closed at once.
TEST_F(RitFile, EmptyDrawingBytes) { EXPECT_EQ(RitFileBytes(k), Start + Begin4 + End); }

TEST_F(RitFile, PointBytes) {
  AddRitPoint(k, 1, 2);
  // The point's own group closes with End, and the second End closes group 4.
  std::string point = Hex("05 00 00 c0  09 00 00 80 02 00 00 00 | 09 00") + Constants +
                      Hex("0d 00 00 80 10 00 00 00 | 00 00 00 00 00 00 f0 3f | 00 00 00 00 00 00 00 40") + End;
  EXPECT_EQ(RitFileBytes(k), Start + Begin4 + point + End);
}

TEST_F(RitFile, LineBytes) {
  AddLine(k, 0, 0, 0, 10);
  // Tag 16: the AngleRad of a segment pointing in +Y, -270 * pi / 180.
  std::string line = Hex("06 00 00 c0  09 00 00 80 02 00 00 00 | 0a 00") + Constants +
                     Hex("0d 00 00 80 10 00 00 00 | 00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00"
                         "0e 00 00 80 10 00 00 00 | 00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 24 40"
                         "10 00 00 80 10 00 00 00 | cd 21 33 7f 7c d9 12 c0 | 00 00 00 00 00 00 00 00"
                         "12 00 00 80 08 00 00 00 | 00 00 00 00 00 00 24 40") +
                     End;
  EXPECT_EQ(RitFileBytes(k), Start + Begin4 + line + End);
}

TEST_F(RitFile, ArcIsWrittenAsFullCircle) {
  // The arc is given a quarter turn, yet the record holds a full sweep.
  AddArc(k, 1, 2, 0, 1.570796326794895, 3.0);
  // Start and end on (4, 2); angles -0.0 and 2 pi; radius; centre; sweep.
  std::string circle = Hex("07 00 00 c0  09 00 00 80 02 00 00 00 | 0c 00") + Constants +
                       Hex("0d 00 00 80 10 00 00 00 | 00 00 00 00 00 00 10 40 | 00 00 00 00 00 00 00 40"
                           "0e 00 00 80 10 00 00 00 | 00 00 00 00 00 00 10 40 | 00 00 00 00 00 00 00 40"
                           "10 00 00 80 10 00 00 00 | 00 00 00 00 00 00 00 80 | 11 2d 44 54 fb 21 19 40"
                           "12 00 00 80 08 00 00 00 | 00 00 00 00 00 00 08 40"
                           "0f 00 00 80 10 00 00 00 | 00 00 00 00 00 00 f0 3f | 00 00 00 00 00 00 00 40"
                           "11 00 00 80 08 00 00 00 | 11 2d 44 54 fb 21 19 40") +
                       End;
  EXPECT_EQ(RitFileBytes(k), Start + Begin4 + circle + End);
}

TEST_F(RitFile, WrittenFileReadsBack) {
  AddRitPoint(k, 1, 2);
  AddLine(k, -5, 6.25, 7, 8);
  AddArc(k, 10, 20, 0, 1.570796326794895, 4.5);
  k.RitObj[2].Selected = true;  // flags are not written
  ASSERT_TRUE(WriteRit(k, Path("out.rit")));
  EXPECT_EQ(Slurp(Path("out.rit")), RitFileBytes(k));

  // A separate call trace and kernel read the file back, so nothing from k can leak into the
  // result.
  CallTraceState ct2;
  Kernel k2(ct2);
  k2.Box = &box;
  ASSERT_TRUE(ReadRit(k2, Path("out.rit")));
  ASSERT_EQ(k2.RitObjCount, 3);
  EXPECT_EQ(k2.RitObj[1].Typ, 3);
  EXPECT_EQ(k2.RitObj[1].X1, 1);
  EXPECT_EQ(k2.RitObj[1].Y1, 2);
  EXPECT_EQ(k2.RitObj[2].Typ, 1);
  EXPECT_EQ(k2.RitObj[2].X1, -5);
  EXPECT_EQ(k2.RitObj[2].Y1, 6.25);
  EXPECT_EQ(k2.RitObj[2].X2, 7);
  EXPECT_EQ(k2.RitObj[2].Y2, 8);
  EXPECT_FALSE(k2.RitObj[2].Selected);
  EXPECT_EQ(k2.RitObj[3].Typ, 2);
  EXPECT_EQ(k2.RitObj[3].CX, 10);
  EXPECT_EQ(k2.RitObj[3].CY, 20);
  EXPECT_EQ(k2.RitObj[3].R, 4.5);
  // V1 and V2 read back as 0, whatever angles the arc was added with.
  EXPECT_EQ(k2.RitObj[3].V1, 0);
  EXPECT_EQ(k2.RitObj[3].V2, 0);
  // A clean round trip shows no message.
  EXPECT_TRUE(box.Calls.empty());
}

TEST_F(RitFile, EveryTruncationKeepsTheWholeObjectsAndWarnsOnce) {
  CallTraceState src;
  Kernel w(src);
  AddRitPoint(w, 1, 2);
  // A one-point file less End's four bytes. A prefix this long already holds the whole point
  // group.
  const std::size_t pointEnd = RitFileBytes(w).size() - 4;  // before group 4's end
  AddLine(w, 0, 0, 3, 4);
  const std::size_t lineEnd = RitFileBytes(w).size() - 4;
  AddArc(w, 5, 5, 0, 0, 1.0);
  const std::string full = RitFileBytes(w);
  // Every prefix length from 0 to one byte short of the whole file is tried.
  for (std::size_t n = 0; n < full.size(); ++n) {
    SCOPED_TRACE(n);
    CallTraceState ct2;
    Kernel k2(ct2);
    platform::HeadlessMsgBox box2;
    k2.Box = &box2;
    // A line already in k2, with Modified cleared, shows whether a read touched the drawing.
    // ReadRit appends, so k2 ends with 1 + whole objects.
    AddLine(k2, 9, 9, 9, 9);
    k2.Modified = false;
    std::string p = Write("cut.rit", full.substr(0, n));
    // whole counts the object groups lying entirely inside the prefix. A prefix of exactly lineEnd
    // bytes holds the point and the line, so whole is 2.
    const int whole = n >= full.size() - 4 ? 3 : n >= lineEnd ? 2 : n >= pointEnd ? 1 : 0;
    // Success when any whole object was read. Success too at n 21, where the 16-byte magic, the
    // Long and the Byte end, and at Start.size(), where group 1 ends; both files are whole but
    // empty.
    EXPECT_EQ(ReadRit(k2, p), whole > 0 || n == 21 || n == Start.size());
    ASSERT_EQ(k2.RitObjCount, 1 + whole);
    EXPECT_EQ(k2.Modified, whole > 0);
    if (whole >= 1) {
      EXPECT_EQ(k2.RitObj[2].Typ, 3);
    }
    if (whole >= 2) {
      EXPECT_EQ(k2.RitObj[3].Typ, 1);
    }
    if (whole >= 3) {
      EXPECT_EQ(k2.RitObj[4].Typ, 2);
    }
    // Cut at the end of the header or of group 1 the file is whole but
    // empty; anywhere else the cut is said, once.
    bool clean = n == 21 || n == Start.size();
    ASSERT_EQ(box2.Calls.size(), clean ? 0u : 1u);
    if (!clean) {
      EXPECT_NE(box2.Calls[0].Text.find("avkortad"), std::string::npos);
      // Exclamation when some objects were kept, Critical when none were.
      EXPECT_EQ(box2.Calls[0].Icon, whole > 0 ? platform::MsgIcon::Exclamation : platform::MsgIcon::Critical);
      if (whole > 0) {
        // The message states how many objects were kept.
        EXPECT_NE(box2.Calls[0].Text.find("De " + std::to_string(whole) + " ritobjekt"), std::string::npos);
      }
    }
  }
}

// Every drawing the store holds reads back from its export: points and
// lines anywhere, circles up to the store's bounds, the values the reader
// does not use (a line's length, a circle's start point) beyond them.
TEST_F(RitFile, AnExportNearTheStoresBoundsReadsBack) {
  AddLine(k, -6e7, 0, 6e7, 0);   // length 1.2e8
  AddArc(k, 9e7, 0, 0, 0, 2e7);  // starts at 1.1e8
  AddRitPoint(k, 2e8, 0);
  AddLine(k, -1e9, 1e9, 1e9, -1e9);
  AddRitPoint(k, -1e9, 1e9);
  AddArc(k, -1e8, 1e8, 0, 0, 1e8);
  ASSERT_TRUE(WriteRit(k, Path("far.rit")));

  CallTraceState ct2;
  Kernel k2(ct2);
  k2.Box = &box;
  ASSERT_TRUE(ReadRit(k2, Path("far.rit")));
  // None of these values is beyond what ReadRit accepts, so no message appears.
  EXPECT_TRUE(box.Calls.empty()) << box.Calls[0].Text;
  ASSERT_EQ(k2.RitObjCount, k.RitObjCount);
  for (int i = 1; i <= k.RitObjCount; ++i) {
    SCOPED_TRACE(i);
    const RitObjekt &a = k.RitObj[i], &b = k2.RitObj[i];
    EXPECT_EQ(b.Typ, a.Typ);
    // Compared with ==, so each value must come back exactly.
    EXPECT_TRUE(b.X1 == a.X1 && b.Y1 == a.Y1 && b.X2 == a.X2 && b.Y2 == a.Y2 && b.CX == a.CX && b.CY == a.CY &&
                b.R == a.R);
  }
}

// An object whose values the store cannot take is left out alone, and one
// message after the import says how many: the store's circle message with
// the circles' count, and the count of points and lines whose coordinates
// are no finite numbers.
TEST_F(RitFile, ObjectsTheStoreCannotTakeAreLeftOutAndCountedOnce) {
  // One line before the import, so the good point read from the mixed file must land at index 2.
  AddLine(k, 9, 9, 9, 9);
  const std::string nanPoint =
      Hex("05 00 00 c0 0d 00 00 80 10 00 00 00 | 00 00 00 00 00 00 f8 7f | 00 00 00 00 00 00 00 00") + End;
  const std::string infLine =
      Hex("06 00 00 c0 0d 00 00 80 10 00 00 00 | 00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00"
          "0e 00 00 80 10 00 00 00 | 00 00 00 00 00 00 f0 7f | 00 00 00 00 00 00 00 00") +
      End;
  // A circle at (2e8, 0) of radius 1.
  const std::string farCircle =
      Hex("07 00 00 c0 0f 00 00 80 10 00 00 00 | 00 00 00 00 84 d7 a7 41 | 00 00 00 00 00 00 00 00"
          "12 00 00 80 08 00 00 00 | 00 00 00 00 00 00 f0 3f") +
      End;
  CallTraceState src;
  Kernel w(src);
  AddRitPoint(w, 1, 2);
  // The one-point file minus Start and Begin4 leaves the point group and group 4's closing End. It
  // can therefore finish any file built here.
  const std::string good = RitFileBytes(w).substr(Start.size() + Begin4.size());  // the point and group 4's end
  // Three bad groups come first: a point and a line without finite coordinates, and a circle
  // beyond the bounds. Then the good point. Only the good point is taken.
  const std::string path = Write("mixed.rit", Start + Begin4 + nanPoint + farCircle + infLine + good);
  ASSERT_TRUE(ReadRit(k, path));
  ASSERT_EQ(k.RitObjCount, 2);
  EXPECT_EQ(k.RitObj[2].Typ, 3);
  EXPECT_EQ(k.RitObj[2].Y1, 2);
  ASSERT_EQ(box.Calls.size(), 1u);
  // One message joins the store's circle text with the count of skipped circles, then the count of
  // skipped points and lines. Blank lines separate them.
  EXPECT_EQ(box.Calls[0].Text,
            "Ogiltlig storlek/koordinater på cirkeln\r\n\r\n1 cirkel importerades inte.\r\n"
            "2 ritobjekt med ogiltiga talvärden importerades inte.");
  EXPECT_EQ(box.Calls[0].Icon, platform::MsgIcon::Exclamation);

  // Points and lines alone: only their count.
  box.Calls.clear();
  // k already holds two objects, so the good point makes three.
  ASSERT_TRUE(ReadRit(k, Write("nan.rit", Start + Begin4 + nanPoint + good)));
  EXPECT_EQ(k.RitObjCount, 3);
  ASSERT_EQ(box.Calls.size(), 1u);
  EXPECT_EQ(box.Calls[0].Text, "1 ritobjekt med ogiltiga talvärden importerades inte.");
}

TEST_F(RitFile, BadFilesSaySo) {
  AddLine(k, 9, 9, 9, 9);
  k.Modified = false;
  struct Case {
    const char* name;
    std::string path;
    const char* says;
  };
  // A wrong magic, a missing path and an object tag with a bad length. Each must return false,
  // leave the one line and the cleared Modified flag, and give one message naming the fault.
  const Case cases[] = {
      {"no magic", Write("a.rit", "JOR.Brimsoll.RIX" + std::string(5, '\0')), "ingen RIT-fil"},
      {"missing", Path("saknas.rit"), "finns inte"},
      {"bad length",
       Write("b.rit",
             Start + Begin4 + Hex("05 00 00 c0 0d 00 00 80 08 00 00 00 | 00 00 00 00 00 00 00 00") + End + End),
       "ogiltig längd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box.Calls.clear();
    EXPECT_FALSE(ReadRit(k, c.path));
    EXPECT_EQ(k.RitObjCount, 1);
    EXPECT_FALSE(k.Modified);
    ASSERT_EQ(box.Calls.size(), 1u);
    EXPECT_NE(box.Calls[0].Text.find(c.says), std::string::npos) << box.Calls[0].Text;
  }
}

TEST_F(RitFile, FailedWriteKeepsTheOldFile) {
  AddRitPoint(k, 1, 2);
  // A path into a folder that does not exist fails and is reported once.
  EXPECT_FALSE(WriteRit(k, Path("no/such/folder/x.rit")));
  ASSERT_EQ(box.Calls.size(), 1u);
  EXPECT_NE(box.Calls[0].Text.find("kunde inte sparas"), std::string::npos);

  std::string old = Write("old.rit", "old contents");
  // With the folder made read and execute only, WriteRit must fail and leave old.rit's contents as
  // they were.
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  bool ok = WriteRit(k, old);
  // Permissions come back before any check, so the temporary folder can still be removed.
  fs::permissions(dir, fs::perms::owner_all);
  // Root ignores permission bits, so the check runs only for other users.
  if (::geteuid() != 0) {
    EXPECT_FALSE(ok);
    EXPECT_EQ(Slurp(old), "old contents");
  }
}

}  // namespace
