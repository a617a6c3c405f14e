/*
 * Tests importing DXF files into the kernel. Each case loads a file from the test data or one
 * written on the spot. It then checks the objects added, the Modified flag, the messages of the
 * headless box, and the skip list dbg.txt. For each test the fixture points TMPDIR at a folder of
 * its own and puts it back afterwards, so the skip list lands where the test can read it. Refused
 * files must leave the drawing as it was. Files cut short keep their whole entities and warn once.
 */
#include "app/files/dxf.h"

#include "app/files/drawingfile.h"
#include "app/files/dxf_parse.h"
#include "geometry/kernel.h"
#include "geometry/store.h"
#include "import_test_support.h"
#include "platform/files.h"
#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Paths of the DXF fixtures under QD_TEST_DATA.
std::string DataFile(const std::string& name) { return std::string(QD_TEST_DATA) + "/dxf/" + name; }

// A kernel with a headless message box and its own temporary folder, so
// the skip list lands where the test can read it.
struct DxfLoad : ::testing::Test {
  // This is declared before k because members are built in order and k is built on ct.
  CallTraceState ct;
  Kernel k{ct};
  platform::HeadlessMsgBox box;
  testutil::TempDir folder;
  // Declared after folder, so the folder already exists when its path is read.
  fs::path tmp = folder.Folder();
  // These hold the TMPDIR from before the test, so TearDown can restore or remove it.
  std::string oldTmpdir;
  bool hadTmpdir = false;

  // Both the call trace and the kernel report to the headless box, so the tests see every message.
  void SetUp() override {
    ct.Box = &box;
    k.Box = &box;
    if (const char* t = std::getenv("TMPDIR")) {
      hadTmpdir = true;
      oldTmpdir = t;
    }
    ::setenv("TMPDIR", tmp.c_str(), 1);
  }
  // If TMPDIR was not set before, it is removed, so later tests see the environment as it was.
  void TearDown() override {
    if (hadTmpdir)
      ::setenv("TMPDIR", oldTmpdir.c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }

  std::string Write(const std::string& name, const std::string& text) { return folder.Write(name, text); }

  // The drawing before a refused import: one line the import must keep.
  void Prefill() {
    AddLine(k, 1, 2, 3, 4);
    k.Modified = false;
  }
  void ExpectUntouched() {
    ASSERT_EQ(k.RitObjCount, 1);
    EXPECT_EQ(k.RitObj[1].Typ, 1);
    EXPECT_EQ(k.RitObj[1].X2, 3);
    EXPECT_FALSE(k.Modified);
  }
};

TEST_F(DxfLoad, ImportsEveryKindAndSaysHowMany) {
  ASSERT_TRUE(LoadDXF(k, DataFile("all_crlf.dxf")));
  // point, line, circle, arc, 36 ellipse lines, 4 polyline lines
  ASSERT_EQ(k.RitObjCount, 1 + 1 + 1 + 1 + 36 + 4);
  // A point comes in as type 3, a line as type 1, and a circle and an arc as type 2. The circle is
  // a type 2 object with both angles 0.
  EXPECT_EQ(k.RitObj[1].Typ, 3);
  EXPECT_EQ(k.RitObj[1].X1, 12.5);
  EXPECT_EQ(k.RitObj[2].Typ, 1);
  EXPECT_EQ(k.RitObj[3].Typ, 2);
  EXPECT_EQ(k.RitObj[3].V1, 0);
  EXPECT_EQ(k.RitObj[3].V2, 0);
  EXPECT_EQ(k.RitObj[4].Typ, 2);
  EXPECT_DOUBLE_EQ(k.RitObj[4].V2, 1.570796326794895);
  for (int i = 1; i <= k.RitObjCount; ++i) EXPECT_EQ(k.RitObj[i].Color, 0);
  EXPECT_TRUE(k.Modified);
  ASSERT_EQ(box.Calls.size(), 1u);
  // The message counts entities read, which is six here. The drawing gains 44 objects, because the
  // ellipse and the polyline each become many lines.
  EXPECT_EQ(box.Calls[0].Text, "Importering av DXF fil klar.\r\n\r\nImporterade ritbojekt: 6");
  EXPECT_EQ(box.Calls[0].Title, "Quendal32");
  EXPECT_EQ(box.Calls[0].Icon, platform::MsgIcon::Information);
  // The file is read in place: nothing is left in the temporary folder
  // but the (empty) skip list.
  std::vector<std::string> left;
  for (auto& e : fs::directory_iterator(tmp)) left.push_back(e.path().filename().string());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0], "dbg.txt");
  EXPECT_EQ(Slurp((tmp / "dbg.txt").string()), "\r\n");
}

TEST_F(DxfLoad, EllipseBecomesThirtySixLinesAlongItsAxes) {
  ASSERT_TRUE(LoadDXF(k, DataFile("ellipse.dxf")));
  ASSERT_EQ(k.RitObjCount, 36);
  // Major axis 10 along X, minor 5 along Y.
  EXPECT_NEAR(k.RitObj[1].X1, 10, 1e-9);
  EXPECT_NEAR(k.RitObj[1].Y1, 0, 1e-9);
  // The largest start coordinates equal the semi-axes, because the 36 start points include the
  // ends of both axes.
  double maxX = 0, maxY = 0;
  for (int i = 1; i <= 36; ++i) {
    maxX = std::max(maxX, std::fabs(k.RitObj[i].X1));
    maxY = std::max(maxY, std::fabs(k.RitObj[i].Y1));
  }
  EXPECT_NEAR(maxX, 10, 1e-9);
  EXPECT_NEAR(maxY, 5, 1e-9);
  EXPECT_EQ(box.Calls.back().Text, "Importering av DXF fil klar.\r\n\r\nImporterade ritbojekt: 1");
}

TEST_F(DxfLoad, SkipListGoesToTheTemporaryFolderAndIsNamed) {
  std::string text = Slurp(DataFile("spline.dxf"));
  ASSERT_TRUE(LoadDXF(k, DataFile("spline.dxf")));
  EXPECT_EQ(k.RitObjCount, 1);
  // The entry names the spline by the offset just past its "SPLINE\n", plus one.
  std::size_t behind = text.find("SPLINE\n") + 7;
  std::string list = (tmp / "dbg.txt").string();
  // The skip list path follows TMPDIR.
  EXPECT_EQ(DxfSkipListPath(), list);
  EXPECT_EQ(Slurp(list), "SPLINE(" + std::to_string(behind + 1) + ")\r\n\r\n");
  // The end message counts what came in and names what did not.
  ASSERT_EQ(box.Calls.size(), 1u);
  EXPECT_EQ(
      box.Calls[0].Text,
      "Importering av DXF fil klar.\r\n\r\nImporterade ritbojekt: 1\r\nRitobjekt som inte lästes in: 1 SPLINE");
}

// The skip list's path is a symbolic link to another file. The import still succeeds and the
// linked file keeps its text. A first message tells that the list could not be written, and the
// usual end message follows it.
TEST_F(DxfLoad, SkipListIsNotWrittenThroughASymlink) {
  std::string victim = (tmp / "victim.txt").string();
  std::ofstream(victim) << "keep";
  fs::create_symlink(victim, tmp / "dbg.txt");
  ASSERT_TRUE(LoadDXF(k, DataFile("spline.dxf")));
  EXPECT_EQ(Slurp(victim), "keep");
  ASSERT_EQ(box.Calls.size(), 2u);
  EXPECT_NE(box.Calls[0].Text.find("kunde inte skrivas"), std::string::npos);
  EXPECT_EQ(
      box.Calls[1].Text,
      "Importering av DXF fil klar.\r\n\r\nImporterade ritbojekt: 1\r\nRitobjekt som inte lästes in: 1 SPLINE");
}

TEST_F(DxfLoad, MissingFile) {
  Prefill();
  std::string name = (tmp / "saknas.dxf").string();
  EXPECT_FALSE(LoadDXF(k, name));
  ExpectUntouched();
  ASSERT_EQ(box.Calls.size(), 1u);
  EXPECT_EQ(box.Calls[0].Text, "Filen \"" + name + "\" finns inte. Var god kontrollera filnamnet och försök igen");
  EXPECT_EQ(box.Calls[0].Title, "Fel vid öppning");
  EXPECT_EQ(box.Calls[0].Icon, platform::MsgIcon::Critical);
  // The trace records the existence check before the load.
  EXPECT_EQ(ct.CallTrace[1].Name, "FileExists()");
  EXPECT_EQ(ct.CallTrace[2].Name, "LoadDXF()");
}

TEST_F(DxfLoad, BadFilesLeaveTheDrawingAsItWas) {
  // A file of only an ENTITIES section is enough for the loader. Here 32767 points are added
  // beside the line already drawn.
  std::string many = "ENTITIES\n";
  for (int i = 0; i < 32767; ++i) many += "  0\nPOINT\n 10\n1\n 20\n2\n";
  many += "  0\nEOF\n";
  struct Case {
    const char* name;
    std::string path;
    const char* says;
  };
  const Case cases[] = {
      {"cut short before its first whole entity", Write("cut.dxf", "ENTITIES\n  0\nLINE\n 10\n1\n"), "avkortad"},
      {"bad group code", DataFile("bad_code.dxf"), "Rad 41 ska vara en gruppkod men är \" 4x\""},
      {"bad value", DataFile("bad_value.dxf"), "Rad 42 ska vara ett tal men är \"fem\""},
      {"no ENTITIES", DataFile("no_entities.dxf"), "ENTITIES"},
      {"binary", Write("bin.dxf", std::string("AutoCAD Binary DXF\r\n\x1a\0\0", 23)), "binära"},
      {"garbage", Write("junk.dxf", "\x89PNG\r\n\x1a\n garbage"), "ENTITIES"},
      // 32767 points do not fit beside the line already drawn.
      {"more than the drawing holds", Write("many.dxf", many), "32767"},
      // A square from (0.1, 0.1) to (2.5, 2.5) would come in 20 % small.
      {"decimal comma",
       Write("comma.dxf", "ENTITIES\n  0\nLINE\n 10\n0.1\n 20\n0.1\n 11\n2,5\n 21\n2.5\n  0\nEOF\n"),
       "Rad 9 ska vara ett tal men är \"2,5\"."},
      {"letters after the number",
       Write("abc.dxf", "ENTITIES\n  0\nCIRCLE\n 10\n1\n 20\n1\n 40\n12.5abc\n  0\nEOF\n"),
       "Rad 9 ska vara ett tal men är \"12.5abc\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own kernel, trace and box, so no message or object carries over from one
    // case to the next.
    CallTraceState ct2;
    Kernel k2(ct2);
    platform::HeadlessMsgBox box2;
    k2.Box = &box2;
    ct2.Box = &box2;
    AddLine(k2, 1, 2, 3, 4);
    k2.Modified = false;
    // Every refusal returns false, keeps the one line and the cleared flag, and gives one critical
    // message saying nothing was imported.
    EXPECT_FALSE(LoadDXF(k2, c.path));
    EXPECT_EQ(k2.RitObjCount, 1);
    EXPECT_FALSE(k2.Modified);
    ASSERT_EQ(box2.Calls.size(), 1u);
    EXPECT_EQ(box2.Calls[0].Icon, platform::MsgIcon::Critical);
    EXPECT_NE(box2.Calls[0].Text.find(c.says), std::string::npos) << box2.Calls[0].Text;
    EXPECT_NE(box2.Calls[0].Text.find("Inget har importerats."), std::string::npos);
  }
}

TEST_F(DxfLoad, CutShortImportsTheWholeEntitiesAndWarnsOnce) {
  Prefill();
  // The file is cut short, yet the import returns true. What was read whole is kept.
  ASSERT_TRUE(LoadDXF(k, DataFile("truncated.dxf")));
  // The line before the cut comes in beside the one drawn; the circle cut
  // short does not.
  ASSERT_EQ(k.RitObjCount, 2);
  EXPECT_EQ(k.RitObj[2].Typ, 1);
  EXPECT_EQ(k.RitObj[2].X2, 100);
  EXPECT_TRUE(k.Modified);
  ASSERT_EQ(box.Calls.size(), 1u);
  EXPECT_EQ(box.Calls[0].Icon, platform::MsgIcon::Exclamation);
  EXPECT_NE(box.Calls[0].Text.find("avkortad"), std::string::npos) << box.Calls[0].Text;
  EXPECT_NE(box.Calls[0].Text.find("De 1 ritobjekt"), std::string::npos) << box.Calls[0].Text;
}

// With a DocumentState, the import replaces the drawing.
TEST_F(DxfLoad, ReplacingLoadEmptiesTheDrawingOnlyForAFileItTakes) {
  DocumentState doc;
  doc.HasFileName = true;
  doc.GeoFileName = "/work/old.wge";
  Prefill();
  // A refused file empties nothing and keeps the file name.
  EXPECT_FALSE(LoadDXF(k, doc, DataFile("bad_code.dxf")));
  ExpectUntouched();
  EXPECT_TRUE(doc.HasFileName);

  // A file that is taken empties the drawing first. Object 1 is the imported line, not the
  // prefilled one, and the file name is cleared.
  ASSERT_TRUE(LoadDXF(k, doc, DataFile("truncated.dxf")));
  ASSERT_EQ(k.RitObjCount, 1);
  EXPECT_EQ(k.RitObj[1].X2, 100);
  EXPECT_FALSE(doc.HasFileName);
  EXPECT_EQ(doc.GeoFileName, "");
}

TEST_F(DxfLoad, LeftOutEntitiesAreNamedInTheCountMessage) {
  ASSERT_TRUE(LoadDXF(k, DataFile("not_read.dxf")));
  EXPECT_EQ(k.RitObjCount, 1);
  ASSERT_EQ(box.Calls.size(), 1u);
  EXPECT_EQ(box.Calls[0].Text,
            "Importering av DXF fil klar.\r\n\r\nImporterade ritbojekt: 1\r\n"
            "Ritobjekt som inte lästes in: 12 LWPOLYLINE och 1 INSERT");
  EXPECT_EQ(box.Calls[0].Icon, platform::MsgIcon::Information);

  // Most first, eight kinds by name and the rest together, on one line.
  std::string text = "ENTITIES\n";
  for (int i = 1; i <= 8; ++i) text += "  0\nK" + std::to_string(i) + "\n";
  text += "  0\nTEXT\n  0\nTEXT\n  0\nSPLINE\n  0\nSPLINE\n  0\nSPLINE\n  0\nEOF\n";
  // Only this import's message is checked.
  box.Calls.clear();
  ASSERT_TRUE(LoadDXF(k, Write("kinds.dxf", text)));
  ASSERT_EQ(box.Calls.size(), 1u);
  EXPECT_EQ(
      box.Calls[0].Text,
      "Importering av DXF fil klar.\r\n\r\nImporterade ritbojekt: 0\r\n"
      "Ritobjekt som inte lästes in: 3 SPLINE, 2 TEXT, 1 K1, 1 K2, 1 K3, 1 K4, 1 K5, 1 K6 och 2 av andra slag");
}

// A mirrored circle and arc come in where they were drawn; the circle on a
// tilted plane is left out and named.
TEST_F(DxfLoad, MirroredCircleAndArcLandWhereDrawn) {
  ASSERT_TRUE(LoadDXF(k, DataFile("mirrored.dxf")));
  ASSERT_EQ(k.RitObjCount, 3);
  // The mirrored circle keeps its angles at 0 and lands at a centre with negative X.
  EXPECT_EQ(k.RitObj[1].CX, -10);
  EXPECT_EQ(k.RitObj[1].CY, 5);
  EXPECT_EQ(k.RitObj[1].V1, 0);
  EXPECT_EQ(k.RitObj[1].V2, 0);
  EXPECT_EQ(k.RitObj[2].CX, -10);
  EXPECT_DOUBLE_EQ(k.RitObj[2].V1, 1.570796326794895);
  EXPECT_DOUBLE_EQ(k.RitObj[2].V2, 3.14159265358979);
  EXPECT_NE(Slurp((tmp / "dbg.txt").string()).find("CIRCLE("), std::string::npos);
  EXPECT_EQ(
      box.Calls.back().Text,
      "Importering av DXF fil klar.\r\n\r\nImporterade ritbojekt: 3\r\nRitobjekt som inte lästes in: 1 CIRCLE");
}

// A polyline's bulges become arcs of the store; one whose radius the store
// cannot hold comes in as its chord.
TEST_F(DxfLoad, PolylineBulgesBecomeArcs) {
  ASSERT_TRUE(LoadDXF(k, DataFile("bulge.dxf")));
  struct Want {
    int typ;
    double cx, cy, r;
  } want[] = {{2, 5, 0, 5}, {2, 20, 0, 10}, {1, 0, 0, 0}, {1, 0, 0, 0},
              {1, 0, 0, 0}, {1, 0, 0, 0},   {2, 0, 5, 5}, {2, -5, 0, 5}};
  ASSERT_EQ(k.RitObjCount, 8);
  for (int i = 1; i <= 8; ++i) {
    SCOPED_TRACE(i);
    const RitObjekt& o = k.RitObj[i];
    EXPECT_EQ(o.Typ, want[i - 1].typ);
    if (o.Typ != 2) continue;
    EXPECT_NEAR(o.CX, want[i - 1].cx, 1e-9);
    EXPECT_NEAR(o.CY, want[i - 1].cy, 1e-9);
    EXPECT_NEAR(o.R, want[i - 1].r, 1e-9);
  }
  // The closing arc of the square bulges out of it, to the left.
  const RitObjekt& closing = k.RitObj[7];
  EXPECT_NEAR(closing.V1, 1.5707963267948966, 1e-9);
  EXPECT_NEAR(closing.V2, 4.71238898038469, 1e-9);
  // The message counts three entities, while the drawing holds eight objects.
  EXPECT_EQ(box.Calls.back().Text, "Importering av DXF fil klar.\r\n\r\nImporterade ritbojekt: 3");

  // A bulge of 1e-12 on a chord of 10 gives a radius of 10·(1+b²)/(4b), about 2.5e12. The store
  // cannot hold that, so a line from (0, 0) to (10, 0) comes in.
  CallTraceState ct2;
  Kernel k2(ct2);
  ASSERT_TRUE(LoadDXF(k2, Write("flat.dxf",
                                "ENTITIES\n  0\nPOLYLINE\n 70\n0\n  0\nVERTEX\n 10\n0\n 20\n0\n 42\n1e-12\n"
                                "  0\nVERTEX\n 10\n10\n 20\n0\n  0\nSEQEND\n  0\nEOF\n")));
  ASSERT_EQ(k2.RitObjCount, 1);
  EXPECT_EQ(k2.RitObj[1].Typ, 1);
  EXPECT_EQ(k2.RitObj[1].X2, 10);
}

// A file need not end with a line end.
TEST_F(DxfLoad, LastLineWithoutLineEndReadsWhole) {
  // All line ends at the end are stripped, so the file ends right after "EOF".
  for (const char* name : {"line.dxf", "all_crlf.dxf"}) {
    SCOPED_TRACE(name);
    std::string text = Slurp(DataFile(name));
    while (text.back() == '\n' || text.back() == '\r') text.pop_back();
    ASSERT_EQ(text.substr(text.size() - 4), "\nEOF");
    CallTraceState ct2;
    Kernel k2(ct2);
    platform::HeadlessMsgBox box2;
    k2.Box = &box2;
    ASSERT_TRUE(LoadDXF(k2, Write("cut.dxf", text)));
    ASSERT_EQ(box2.Calls.size(), 1u);
    EXPECT_EQ(box2.Calls[0].Icon, platform::MsgIcon::Information);
    // The object counts are the same as for the files with their line ends.
    EXPECT_EQ(k2.RitObjCount, std::string(name) == "line.dxf" ? 1 : 44);
  }
}

// Five circles centred at 2e8 are refused. The one at 1e8 is taken.
TEST_F(DxfLoad, RefusedCirclesGiveOneMessage) {
  std::string text = "ENTITIES\n";
  for (int i = 0; i < 5; ++i) text += "  0\nCIRCLE\n 10\n2e8\n 20\n0\n 40\n1\n";
  text += "  0\nCIRCLE\n 10\n1e8\n 20\n0\n 40\n1\n  0\nEOF\n";
  ASSERT_TRUE(LoadDXF(k, Write("far.dxf", text)));
  ASSERT_EQ(k.RitObjCount, 1);
  EXPECT_EQ(k.RitObj[1].CX, 1e8);
  ASSERT_EQ(box.Calls.size(), 2u);
  // One message covers all five refused circles and comes before the end message. The end message
  // counts only the circle that was taken.
  EXPECT_EQ(box.Calls[0].Text, "Ogiltlig storlek/koordinater på cirkeln\r\n\r\n5 cirklar importerades inte.");
  EXPECT_EQ(box.Calls[0].Title, "Fel");
  EXPECT_EQ(box.Calls[0].Icon, platform::MsgIcon::Exclamation);
  EXPECT_EQ(box.Calls[1].Text, "Importering av DXF fil klar.\r\n\r\nImporterade ritbojekt: 1");
}

}  // namespace
