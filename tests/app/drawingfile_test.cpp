#include "app/files/drawingfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/drawing_env.h"
#include "app/drawingfile_cases.h"
#include "app/files/machines.h"
#include "app/files/silent_views.h"
#include "geometry/store.h"
#include "platform/words.h"
#include "support/alloc_failure.h"
#include "support/files.h"

using namespace drawingcases;

namespace {

using Env = DrawingEnv;

// The windows' side of the document and of the NC code window, call by
// call; bound to e's document, with an NC program of an earlier drawing.
struct CountingView : DocumentView, SilentMachineListView<> {
  NCCodeState nc;
  std::vector<std::string> calls;
  explicit CountingView(Env& e) {
    e.doc.View = this;
    e.doc.NCCode = &nc;
    nc.View = this;
    nc.Text = "N10 G1 X100.\r\n";
    nc.Status = "1 rader";
  }
  void SetMainCaption() override { calls.push_back("SetMainCaption"); }
  void RefreshDrawing() override { calls.push_back("RefreshDrawing"); }
  void NCCodeChanged() override { calls.push_back("NCCodeChanged"); }
  void ExpectNCCodeCleared() const {
    EXPECT_EQ(nc.Text, "");
    EXPECT_EQ(nc.Status, "0 rader");
    EXPECT_EQ(nc.Failure, "");
  }
};

// The small drawing of tests/data/drawing/small.wge, built through the store.
void BuildSmall(Kernel& k) {
  AddLine(k, 0, 0, 10.5, -2.25);
  AddArc(k, 5, 5, 0.3, 1.2, 0.5);  // angles are not stored: read back as a circle
  AddRitPoint(k, 1.0 / 3, -0.000025);
  AddVV(k, 0, 10, 20);
  AddVV(k, 255, 0, 0);
  k.VVList[2].Text = "M30 \"slut\"";
  AddVV(k, 2, 2, 0, 0, 0, 1, -1, std::sqrt(2.0), true);
}

TEST(SaveGEO, WritesTheExactBytesOfASmallDrawing) {
  Env e;
  BuildSmall(e.k);
  const std::string path = e.dir.Path("small.wge");
  EXPECT_TRUE(SaveGEO(e.k, e.doc, path));
  EXPECT_EQ(TempDir::Read(path), Fixture("small.wge"));
  EXPECT_TRUE(e.box.Calls.empty());
  // The document state is the caller's: a save changes none of it.
  EXPECT_TRUE(e.k.Modified);
  EXPECT_FALSE(e.doc.HasFileName);
  // Nothing is left beside the file.
  int files = 0;
  for ([[maybe_unused]] auto& f : std::filesystem::directory_iterator(e.dir.Folder())) ++files;
  EXPECT_EQ(files, 1);
}

// A drawing saved into a folder that cannot be flushed to the disk
// afterwards (one that may be written but not read, so it cannot be
// opened) is saved: SaveGEO says so, and a notice tells of the folder,
// never as a failure. Run by a user without rights to read any folder: as
// root, a child that becomes nobody.
TEST(SaveGEO, AFolderNotFlushedAfterTheSaveIsToldNotFailed) {
  using namespace std::chrono_literals;
  Env e;
  BuildSmall(e.k);
  const std::string folder = e.dir.Path("wx");
  std::filesystem::create_directory(folder);
  const std::string path = folder + "/small.wge";
  testutil::WriteFile(path, "old");
  ::chmod(folder.c_str(), 0333);
  const testutil::ChildRun run = testutil::RunFailingAllocations({}, 20s, [&](int fd) {
    if (::geteuid() == 0 && ::setuid(65534) != 0) return 99;
    const bool saved = SaveGEO(e.k, e.doc, path);
    std::string told;
    for (const auto& call : e.box.Calls) told += call.Title + ": " + call.Text + "\n";
    return ::write(fd, told.data(), told.size()) == ssize_t(told.size()) && saved ? 0 : 1;
  });
  ::chmod(folder.c_str(), 0755);
  if (run.Code == 99) GTEST_SKIP() << "cannot run as another user";
  EXPECT_EQ(run.Code, 0) << run.Output;
  EXPECT_EQ(TempDir::Read(path), Fixture("small.wge"));
  EXPECT_EQ(run.Output, "Quendal32: Ritningen sparades i \"" + path +
                            "\", men mappen kunde inte skrivas till disken (" + platform::SystemReason(EACCES) +
                            "). Efter ett strömavbrott kan den gamla filen finnas kvar.\n");
}

TEST(LoadGEO, RoundTripKeepsEveryStoredField) {
  Env e;
  BuildSmall(e.k);
  e.k.RitObj[1].V = 7.25;    // carried unchanged
  e.k.RitObj[3].X2 = -1e-9;  // a field the kind does not use
  e.k.VVList[1].Reserved1 = 3.5;
  e.k.VVList[1].Reserved2 = -0.125;
  e.k.VVList[3].Text = "Rad, med komma\r\noch radbrytning";
  const std::vector<RitObjekt> objs = e.k.RitObj;
  const std::vector<VVElement> vv = e.k.VVList;
  std::string path = e.dir.Path("rt.wge");
  ASSERT_TRUE(SaveGEO(e.k, e.doc, path));

  Env f;
  ASSERT_EQ(LoadGEO(f.k, f.doc, path), GeoLoad::Loaded);
  ASSERT_EQ(f.k.RitObjCount, 3);
  ASSERT_EQ(f.k.VVCount, 3);
  for (int i = 1; i <= 3; ++i) {
    const RitObjekt &a = objs[i], &b = f.k.RitObj[i];
    EXPECT_EQ(b.Typ, a.Typ);
    // 15 significant digits: the values come back to that precision.
    for (auto [x, y] : {std::pair{a.CX, b.CX},
                        {a.CY, b.CY},
                        {a.R, b.R},
                        {a.V, b.V},
                        {a.X1, b.X1},
                        {a.Y1, b.Y1},
                        {a.X2, b.X2},
                        {a.Y2, b.Y2}})
      EXPECT_NEAR(y, x, std::fabs(x) * 1e-14) << i;
    EXPECT_EQ(b.V1, 0);
    EXPECT_EQ(b.V2, 0);
    EXPECT_FALSE(b.Temp || b.Deleted || b.Selected || b.Highlight);
  }
  for (int i = 1; i <= 3; ++i) {
    const VVElement &a = vv[i], &b = f.k.VVList[i];
    EXPECT_EQ(b.Typ, a.Typ);
    for (auto [x, y] : {std::pair{a.CX, b.CX},
                        {a.CY, b.CY},
                        {a.R, b.R},
                        {a.Reserved1, b.Reserved1},
                        {a.Reserved2, b.Reserved2},
                        {a.X1, b.X1},
                        {a.Y1, b.Y1},
                        {a.X2, b.X2},
                        {a.Y2, b.Y2}})
      EXPECT_NEAR(y, x, std::fabs(x) * 1e-14) << i;
    EXPECT_EQ(b.Name, a.Name);
    EXPECT_EQ(b.Text, a.Text);
  }
  EXPECT_EQ(f.k.VVList[2].Text, "M30 \"slut\"");
  EXPECT_FALSE(f.k.Modified);
  EXPECT_TRUE(f.box.Calls.empty());
}

TEST(LoadGEO, ReadsTheFixtureAndResetsTheDocumentState) {
  Env e;
  CountingView view(e);
  view.nc.Failure = "NC-motorn saknas.";  // an earlier run's failure goes too
  AddRitPoint(e.k, 1, 1);
  AddUndo(e.k, UndoPoint, 1);
  e.doc.HasFileName = true;
  e.doc.GeoFileName = "old.wge";
  std::string path = std::string(QD_TEST_DATA) + "/drawing/small.wge";
  ASSERT_EQ(LoadGEO(e.k, e.doc, path), GeoLoad::Loaded);
  EXPECT_EQ(e.k.RitObjCount, 3);
  EXPECT_EQ(e.k.RitObj[2].Typ, 2);
  EXPECT_EQ(e.k.RitObj[2].R, 0.5);
  EXPECT_EQ(e.k.RitObj[3].Y1, -2.5e-5);
  EXPECT_EQ(e.k.VVList[3].Typ, 8);
  EXPECT_EQ(e.k.UndoCount, 0);
  EXPECT_FALSE(e.k.Modified);
  EXPECT_FALSE(e.doc.HasFileName);
  EXPECT_EQ(e.doc.GeoFileName, "");
  view.ExpectNCCodeCleared();
  EXPECT_EQ(view.calls, (std::vector<std::string>{"NCCodeChanged", "SetMainCaption", "RefreshDrawing"}));
  // The snap points were rebuilt for the new drawing.
  EXPECT_EQ(e.ct.CallTrace[1].Name, "UpdatePoints()");
}

TEST(LoadGEO, OldHeaderLoadsObjectsOnly) {
  Env e;
  std::string path = std::string(QD_TEST_DATA) + "/drawing/old_header.wge";
  ASSERT_EQ(LoadGEO(e.k, e.doc, path), GeoLoad::Loaded);
  ASSERT_EQ(e.k.RitObjCount, 2);
  EXPECT_EQ(e.k.RitObj[1].X2, 3);
  EXPECT_EQ(e.k.RitObj[2].X1, -0.5);
  EXPECT_EQ(e.k.VVCount, 0);
  EXPECT_TRUE(e.box.Calls.empty());
}

TEST(LoadGEO, OneFieldPerLineLoadsTheSame) {
  Env e;
  std::string path = std::string(QD_TEST_DATA) + "/drawing/one_field_per_line.wge";
  ASSERT_EQ(LoadGEO(e.k, e.doc, path), GeoLoad::Loaded);
  ASSERT_EQ(e.k.RitObjCount, 2);
  EXPECT_EQ(e.k.RitObj[1].Y2, 4);
  EXPECT_EQ(e.k.RitObj[2].CX, -3);
  EXPECT_EQ(e.k.RitObj[2].R, 10);
  ASSERT_EQ(e.k.VVCount, 1);
  EXPECT_EQ(e.k.VVList[1].X1, 5.5);
  EXPECT_EQ(e.k.VVList[1].Y1, 6.25);
  EXPECT_EQ(e.k.VVList[1].Text, "G0, X5");
}

TEST(LoadGEO, QuotedFileNameOpensTheFileWithoutQuotes) {
  Env e;
  std::string name = "\"" + std::string(QD_TEST_DATA) + "/drawing/small.wge\"";
  ASSERT_EQ(LoadGEO(e.k, e.doc, name), GeoLoad::Loaded);
  EXPECT_EQ(name, std::string(QD_TEST_DATA) + "/drawing/small.wge");
  EXPECT_EQ(e.k.RitObjCount, 3);
}

// Refused files: the drawing, the toolpath, the undo list and the file
// name stay as they were, and the user is told.
TEST(LoadGEO, RefusedFilesLeaveTheDrawingUntouched) {
  struct Case {
    const char* name;
    std::string bytes;  // empty: the file does not exist
    const char* says;
  } cases[] = {
      {"missing", "", "finns inte. Var god kontrollera filnamnet och försök igen"},
      {"foreign header", "\"wGEO Annan 2.0\",1\r\n\"\"\r\n0\r\n0\r\n", "ingen ritning"},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11), "ingen ritning"},
      {"text file", "Hej, det här är ett brev.\r\n", "ingen ritning"},
      {"header cut", "\"wGEO Quendal 1.1.36\",1\r\n\"\"\r\n\"\"", "skadad"},
      {"count missing", "\"wGEO Quendal 1.1.36\",1,\"\",\"\",\"\",\"\",\"\"", "skadad"},
      {"negative count", "\"wGEO Quendal 1.1.36\",1,\"\",\"\",\"\",\"\",\"\",-1", "skadad"},
      {"count too big", "\"wGEO Quendal 1.1.36\",1,\"\",\"\",\"\",\"\",\"\",40000\r\n", "skadad"},
      {"count huge", "\"wGEO Quendal 1.1.36\",1,\"\",\"\",\"\",\"\",\"\",99999999999999999999", "skadad"},
  };
  for (const Case& c : cases) {
    Env e;
    AddLine(e.k, 1, 2, 3, 4);
    AddVV(e.k, 1, 5, 6);
    AddUndo(e.k, UndoLine, 1);
    e.k.Modified = true;
    e.doc.HasFileName = true;
    e.doc.GeoFileName = "mine.wge";
    std::string path = e.dir.Path("f.wge");
    if (!c.bytes.empty()) e.dir.Write("f.wge", c.bytes);
    EXPECT_EQ(LoadGEO(e.k, e.doc, path), GeoLoad::Refused) << c.name;
    EXPECT_EQ(e.k.RitObjCount, 1) << c.name;
    EXPECT_EQ(e.k.RitObj[1].X2, 3) << c.name;
    EXPECT_EQ(e.k.VVCount, 1) << c.name;
    EXPECT_EQ(e.k.UndoCount, 1) << c.name;
    EXPECT_TRUE(e.k.Modified) << c.name;
    EXPECT_TRUE(e.doc.HasFileName) << c.name;
    EXPECT_EQ(e.doc.GeoFileName, "mine.wge") << c.name;
    ASSERT_EQ(e.box.Calls.size(), 1u) << c.name;
    EXPECT_EQ(e.box.Calls[0].Title, "Fel vid öppning") << c.name;
    EXPECT_NE(e.box.Calls[0].Text.find(c.says), std::string::npos) << c.name << ": " << e.box.Calls[0].Text;
    EXPECT_NE(e.box.Calls[0].Text.find("\"" + path + "\""), std::string::npos) << c.name;
  }
}

TEST(LoadGEO, MissingFileMessageIsTheBuiltInSentence) {
  Env e;
  std::string path = e.dir.Path("nej.wge");
  LoadGEO(e.k, e.doc, path);
  ASSERT_EQ(e.box.Calls.size(), 1u);
  EXPECT_EQ(e.box.Calls[0].Text,
            "Filen \"" + path + "\" finns inte. Var god kontrollera filnamnet och försök igen");
  EXPECT_EQ(e.box.Calls[0].Buttons, platform::MsgButtons::OK);
  EXPECT_EQ(e.box.Calls[0].Icon, platform::MsgIcon::Critical);
}

TEST(LoadGEO, EmptyFileGivesAnEmptyDrawingQuietly) {
  Env e;
  AddLine(e.k, 1, 2, 3, 4);
  std::string path = e.dir.Write("empty.wge", "\r\n  \r\n");
  EXPECT_EQ(LoadGEO(e.k, e.doc, path), GeoLoad::Loaded);
  EXPECT_EQ(e.k.RitObjCount, 0);
  EXPECT_TRUE(e.box.Calls.empty());
}

TEST(LoadGEO, TruncatedToolpathKeepsWhatWasReadAndWarns) {
  Env e;
  std::string path = std::string(QD_TEST_DATA) + "/drawing/truncated_toolpath.wge";
  EXPECT_EQ(LoadGEO(e.k, e.doc, path), GeoLoad::Truncated);
  EXPECT_EQ(e.k.RitObjCount, 1);
  // The element read whole stays; no empty elements stand in for the rest.
  ASSERT_EQ(e.k.VVCount, 1);
  EXPECT_EQ(e.k.VVList.size(), 2u);
  EXPECT_EQ(e.k.VVList[1].Name, "P1");
  ASSERT_EQ(e.box.Calls.size(), 1u);
  EXPECT_EQ(e.box.Calls[0].Icon, platform::MsgIcon::Exclamation);
  EXPECT_NE(e.box.Calls[0].Text.find("NC-element 2 av 3"), std::string::npos) << e.box.Calls[0].Text;
}

TEST(LoadGEO, BrokenObjectKeepsTheObjectsBeforeIt) {
  Env e;
  std::string path = std::string(QD_TEST_DATA) + "/drawing/bad_object.wge";
  EXPECT_EQ(LoadGEO(e.k, e.doc, path), GeoLoad::Truncated);
  ASSERT_EQ(e.k.RitObjCount, 1);
  EXPECT_EQ(e.k.RitObj[1].Y2, 4);
  ASSERT_EQ(e.box.Calls.size(), 1u);
  EXPECT_NE(e.box.Calls[0].Text.find("objekt 2 av 3"), std::string::npos) << e.box.Calls[0].Text;
}

// Only what the store refuses is left out, and told: an arc beyond its
// bounds, a kind or type it does not hold. Points, lines and toolpath
// elements are taken wherever they lie; the rest of the file is read.
TEST(LoadGEO, OnlyWhatTheStoreRefusesIsLeftOut) {
  Env e;
  std::string path = e.dir.Write("lim.wge",
                                 "\"wGEO Quendal 1.1.36\",1\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n8\r\n"
                                 "2,0,0,-5,0,0,0,0,0\r\n"          // R -5 is stored as 5
                                 "2,100000001,0,1,0,0,0,0,0\r\n"   // centre beyond MaxValue
                                 "2,0,0,100000000,0,0,0,0,0\r\n"   // R = MaxValue passes
                                 "2,0,0,100000001,0,0,0,0,0\r\n"   // R beyond MaxValue
                                 "1,0,0,0,0,-1E+09,0,1E+09,0\r\n"  // a line far out
                                 "4,0,0,0,0,0,0,0,0\r\n"           // no such kind
                                 "3,0,0,0,0,200000000,5,0,0\r\n"   // a point far out
                                 "3,1E+300,0,0,0,1,1,0,0\r\n"      // unused field: no check
                                 "3\r\n"
                                 "4,0,0,0,0,0,1,1,0,0,\"P1\",\"\"\r\n"  // no such type
                                 "9,0,0,0,0,0,1,1,0,0,\"P2\",\"\"\r\n"  // incremental G3
                                 "1,0,0,0,0,0,1,-2E+08,0,0,\"P3\",\"\"\r\n");
  EXPECT_EQ(LoadGEO(e.k, e.doc, path), GeoLoad::Truncated);
  ASSERT_EQ(e.k.RitObjCount, 5);
  EXPECT_EQ(e.k.RitObj[1].R, 5);
  EXPECT_EQ(e.k.RitObj[2].R, 1e8);
  EXPECT_EQ(e.k.RitObj[3].X1, -1e9);
  EXPECT_EQ(e.k.RitObj[3].X2, 1e9);
  EXPECT_EQ(e.k.RitObj[4].X1, 2e8);
  EXPECT_EQ(e.k.RitObj[5].CX, 1e300);
  ASSERT_EQ(e.k.VVCount, 2);
  EXPECT_EQ(e.k.VVList[1].Name, "P2");
  EXPECT_EQ(e.k.VVList[2].Y1, -2e8);
  ASSERT_EQ(e.box.Calls.size(), 1u);
  EXPECT_NE(e.box.Calls[0].Text.find("4 poster med otillåtna värden lästes inte in."), std::string::npos)
      << e.box.Calls[0].Text;
}

// A drawing far from the origin (a point at 2e8, a line from -1e9 to 1e9,
// toolpath elements out there) saves, loads whole and quietly, and saves
// again byte for byte.
TEST(SaveGEO, FarCoordinatesSaveLoadAndSaveAgainByteForByte) {
  Env e;
  AddRitPoint(e.k, 2e8, 0);
  AddLine(e.k, -1e9, 0, 1e9, 0);
  AddRitPoint(e.k, -1e9, 1e9);
  AddArc(e.k, -1e8, 1e8, 0, 0, 1e8);  // at the store's bounds
  AddLine(e.k, 123456789.123456, -987654321.5, 1e15, -2.5e20);
  AddVV(e.k, VVRapid, 2e8, 0);
  AddVV(e.k, VVFeed, 1e9, -1e9);
  AddVV(e.k, VVArcCW, -1e9, 0, 0, 0, 0, -1e9 + 5e8, 5e8);
  const std::string first = e.dir.Path("far.wge"), second = e.dir.Path("again.wge");
  ASSERT_TRUE(SaveGEO(e.k, e.doc, first));

  Env f;
  std::string path = first;
  ASSERT_EQ(LoadGEO(f.k, f.doc, path), GeoLoad::Loaded);
  EXPECT_TRUE(f.box.Calls.empty()) << f.box.Calls[0].Text;
  ASSERT_EQ(f.k.RitObjCount, 5);
  ASSERT_EQ(f.k.VVCount, 3);
  EXPECT_EQ(f.k.RitObj[1].X1, 2e8);
  EXPECT_EQ(f.k.RitObj[2].X1, -1e9);
  EXPECT_EQ(f.k.VVList[2].Y1, -1e9);
  ASSERT_TRUE(SaveGEO(f.k, f.doc, second));
  EXPECT_EQ(TempDir::Read(second), TempDir::Read(first));
}

// A file need not end with a line end: a field that runs into the end of
// the file is whole, so the file loads whole and quietly, as it does with
// its last CR LF. A record cut short by the end is still cut.
TEST(LoadGEO, AFileWithoutAFinalLineEndLoadsWhole) {
  const std::string head = "\"wGEO Quendal 1.1.36\",1\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n";
  const std::string objects = head + "1\r\n3,0,0,0,0,1,2,0,5";
  const std::string toolpath =
      objects + "\r\n2\r\n0,0,0,0,0,0,10,20,0,0,\"P1\",\"\"\r\n255,0,0,0,0,0,0,0,0,0,\"P2\"";
  struct Case {
    const char* name;
    std::string bytes;
    GeoLoad load;
    int objects, elements;
    const char* lastText;  // of the last element read
  };
  const Case cases[] = {
      {"a quoted text last", toolpath + ",\"M3, S1000\"", GeoLoad::Loaded, 1, 2, "M3, S1000"},
      {"a bare text last", toolpath + ",M3 S1000", GeoLoad::Loaded, 1, 2, "M3 S1000"},
      {"right after its one object", objects, GeoLoad::Loaded, 1, 0, ""},
      {"the toolpath's count 0 last", objects + "\r\n0", GeoLoad::Loaded, 1, 0, ""},
      {"objects of the old header",
       "\"wGEO Quendal\",1\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n1\r\n3,0,0,0,0,1,2,0,5", GeoLoad::Loaded, 1,
       0, ""},
      {"a CR without its LF", toolpath + ",\"M3\"\r", GeoLoad::Loaded, 1, 2, "M3"},
      // Cut short: a field missing, a text whose quote does not close.
      {"an element without its text", toolpath, GeoLoad::Truncated, 1, 1, ""},
      {"an element's text cut", toolpath + ",\"M3, S1", GeoLoad::Truncated, 1, 1, ""},
      {"an object without its last field", head + "1\r\n3,0,0,0,0,1,2,0,", GeoLoad::Truncated, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Env e;
    std::string path = e.dir.Write("d.wge", c.bytes);
    EXPECT_EQ(LoadGEO(e.k, e.doc, path), c.load);
    ASSERT_EQ(e.k.RitObjCount, c.objects);
    ASSERT_EQ(e.k.VVCount, c.elements);
    if (c.objects > 0) {
      EXPECT_EQ(e.k.RitObj[1].Y2, 5);
    }
    if (c.elements > 0) {
      EXPECT_EQ(e.k.VVList[c.elements].Text, c.lastText);
    }
    EXPECT_EQ(e.box.Calls.size(), c.load == GeoLoad::Loaded ? 0u : 1u);
  }
}

TEST(SaveGEO, QuoteInsideATextSurvives) {
  Env e;
  AddVV(e.k, 255, 0, 0);
  e.k.VVList[1].Text = "\"\"";
  e.k.VVList[1].Name = "a\"b";
  AddVV(e.k, 255, 0, 0);
  e.k.VVList[2].Text = "\",\"";
  std::string path = e.dir.Path("q.wge");
  ASSERT_TRUE(SaveGEO(e.k, e.doc, path));
  Env f;
  ASSERT_EQ(LoadGEO(f.k, f.doc, path), GeoLoad::Loaded);
  ASSERT_EQ(f.k.VVCount, 2);
  EXPECT_EQ(f.k.VVList[1].Text, "\"\"");
  EXPECT_EQ(f.k.VVList[1].Name, "a\"b");
  EXPECT_EQ(f.k.VVList[2].Text, "\",\"");
}

TEST(SaveGEO, FailureIsReportedAndTheTargetKept) {
  Env e;
  AddLine(e.k, 1, 2, 3, 4);
  // A folder in the way: the new file cannot take its place.
  const std::string blocked = e.dir.Path("taken.wge");
  std::filesystem::create_directory(blocked);
  e.dir.Write("taken.wge/inside.txt", "x");
  EXPECT_FALSE(SaveGEO(e.k, e.doc, blocked));
  EXPECT_TRUE(std::filesystem::is_directory(blocked));
  EXPECT_EQ(TempDir::Read(e.dir.Path("taken.wge/inside.txt")), "x");
  // A missing folder.
  EXPECT_FALSE(SaveGEO(e.k, e.doc, e.dir.Path("no/such/folder.wge")));
  // Told plainly with OK alone, never as the error report whose Cancel
  // ends the program.
  ASSERT_EQ(e.box.Calls.size(), 2u);
  for (const auto& call : e.box.Calls) {
    EXPECT_EQ(call.Title, "Fel");
    EXPECT_EQ(call.Buttons, platform::MsgButtons::OK);
    EXPECT_EQ(call.Icon, platform::MsgIcon::Critical);
  }
  EXPECT_EQ(e.box.Calls[0].Text.rfind("Ritningen kunde inte sparas i \"" + blocked + "\".\r\n\r\n", 0), 0u);
  EXPECT_TRUE(e.k.Modified);
  // Only the folder that was in the way is there: no temporary file, and
  // nothing for the error log.
  int entries = 0;
  for ([[maybe_unused]] auto& f : std::filesystem::directory_iterator(e.dir.Folder())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(SaveGEO, ReplacesAnOlderFileWhole) {
  Env e;
  const std::string path = e.dir.Write("d.wge", std::string(5000, 'x'));
  AddRitPoint(e.k, 1, 2);
  ASSERT_TRUE(SaveGEO(e.k, e.doc, path));
  const std::string bytes = TempDir::Read(path);
  EXPECT_EQ(bytes.substr(bytes.size() - 5), "\r\n0\r\n");
  EXPECT_EQ(bytes.find('x'), std::string::npos);
}

TEST(NewGEO, EmptiesTheDocument) {
  Env e;
  CountingView view(e);
  AddLine(e.k, 1, 2, 3, 4);
  AddVV(e.k, 1, 1, 1);
  AddUndo(e.k, UndoLine, 1);
  e.doc.HasFileName = true;
  e.doc.GeoFileName = "x.wge";
  NewGEO(e.k, e.doc);
  EXPECT_EQ(e.k.RitObjCount, 0);
  EXPECT_EQ(e.k.VVCount, 0);
  EXPECT_EQ(e.k.UndoCount, 0);
  EXPECT_EQ(e.k.RitObj.size(), 1u);
  EXPECT_FALSE(e.k.Modified);
  EXPECT_FALSE(e.doc.HasFileName);
  EXPECT_EQ(e.doc.GeoFileName, "");
  EXPECT_EQ(e.k.snap.PointCount, 0);
  // The NC code window's text before the caption; no repaint.
  view.ExpectNCCodeCleared();
  EXPECT_EQ(view.calls, (std::vector<std::string>{"NCCodeChanged", "SetMainCaption"}));
  EXPECT_EQ(e.ct.CallTrace[2].Name, "NewGEO()");
}

// Files of older versions are in Windows-1252; today's are UTF-8.
TEST(LoadGEO, ReadsWindows1252AndUtf8Texts) {
  const std::string head = "\"wGEO Quendal 1.1.36\",1\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n0\r\n1\r\n";
  for (auto [bytes, name] :
       {std::pair{std::string("\"Fr\xE4s\""), "cp1252"}, {std::string("\"Fräs\""), "utf-8"}}) {
    Env e;
    std::string path = e.dir.Write("t.wge", head + "255,0,0,0,0,0,0,0,0,0,\"P1\"," + bytes + "\r\n");
    ASSERT_EQ(LoadGEO(e.k, e.doc, path), GeoLoad::Loaded) << name;
    EXPECT_EQ(e.k.VVList[1].Text, "Fräs") << name;
  }
}

}  // namespace
