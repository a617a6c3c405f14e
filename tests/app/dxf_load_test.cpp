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

std::string DataFile(const std::string& name) { return std::string(QD_TEST_DATA) + "/dxf/" + name; }

// A kernel with a headless message box and its own temporary folder, so
// the skip list lands where the test can read it.
struct DxfLoad : ::testing::Test {
  CallTraceState ct;
  Kernel k{ct};
  platform::HeadlessMsgBox box;
  testutil::TempDir folder;
  fs::path tmp = folder.Folder();
  std::string oldTmpdir;
  bool hadTmpdir = false;

  void SetUp() override {
    ct.Box = &box;
    k.Box = &box;
    if (const char* t = std::getenv("TMPDIR")) {
      hadTmpdir = true;
      oldTmpdir = t;
    }
    ::setenv("TMPDIR", tmp.c_str(), 1);
  }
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
  std::size_t behind = text.find("SPLINE\n") + 7;
  std::string list = (tmp / "dbg.txt").string();
  EXPECT_EQ(DxfSkipListPath(), list);
  EXPECT_EQ(Slurp(list), "SPLINE(" + std::to_string(behind + 1) + ")\r\n\r\n");
  // The end message is the count alone; the kinds skipped are in the list.
  ASSERT_EQ(box.Calls.size(), 1u);
  EXPECT_EQ(box.Calls[0].Text, "Importering av DXF fil klar.\r\n\r\nImporterade ritbojekt: 1");
}

TEST_F(DxfLoad, SkipListIsNotWrittenThroughASymlink) {
  std::string victim = (tmp / "victim.txt").string();
  std::ofstream(victim) << "keep";
  fs::create_symlink(victim, tmp / "dbg.txt");
  ASSERT_TRUE(LoadDXF(k, DataFile("spline.dxf")));
  EXPECT_EQ(Slurp(victim), "keep");
  ASSERT_EQ(box.Calls.size(), 2u);
  EXPECT_NE(box.Calls[0].Text.find("kunde inte skrivas"), std::string::npos);
  EXPECT_EQ(box.Calls[1].Text, "Importering av DXF fil klar.\r\n\r\nImporterade ritbojekt: 1");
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
  EXPECT_EQ(ct.CallTrace[1].Name, "FileExists()");
  EXPECT_EQ(ct.CallTrace[2].Name, "LoadDXF()");
}

TEST_F(DxfLoad, BadFilesLeaveTheDrawingAsItWas) {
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CallTraceState ct2;
    Kernel k2(ct2);
    platform::HeadlessMsgBox box2;
    k2.Box = &box2;
    ct2.Box = &box2;
    AddLine(k2, 1, 2, 3, 4);
    k2.Modified = false;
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

TEST_F(DxfLoad, ReplacingLoadEmptiesTheDrawingOnlyForAFileItTakes) {
  DocumentState doc;
  doc.HasFileName = true;
  doc.GeoFileName = "/work/old.wge";
  Prefill();
  EXPECT_FALSE(LoadDXF(k, doc, DataFile("bad_code.dxf")));
  ExpectUntouched();
  EXPECT_TRUE(doc.HasFileName);

  ASSERT_TRUE(LoadDXF(k, doc, DataFile("truncated.dxf")));
  ASSERT_EQ(k.RitObjCount, 1);
  EXPECT_EQ(k.RitObj[1].X2, 100);
  EXPECT_FALSE(doc.HasFileName);
  EXPECT_EQ(doc.GeoFileName, "");
}

TEST_F(DxfLoad, RefusedCirclesGiveOneMessage) {
  std::string text = "ENTITIES\n";
  for (int i = 0; i < 5; ++i) text += "  0\nCIRCLE\n 10\n2e8\n 20\n0\n 40\n1\n";
  text += "  0\nCIRCLE\n 10\n1e8\n 20\n0\n 40\n1\n  0\nEOF\n";
  ASSERT_TRUE(LoadDXF(k, Write("far.dxf", text)));
  ASSERT_EQ(k.RitObjCount, 1);
  EXPECT_EQ(k.RitObj[1].CX, 1e8);
  ASSERT_EQ(box.Calls.size(), 2u);
  EXPECT_EQ(box.Calls[0].Text, "Ogiltlig storlek/koordinater på cirkeln\r\n\r\n5 cirklar importerades inte.");
  EXPECT_EQ(box.Calls[0].Title, "Fel");
  EXPECT_EQ(box.Calls[0].Icon, platform::MsgIcon::Exclamation);
  EXPECT_EQ(box.Calls[1].Text, "Importering av DXF fil klar.\r\n\r\nImporterade ritbojekt: 1");
}

}  // namespace
