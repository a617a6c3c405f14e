#include "app/files/drawingfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>

#include "app/drawing_env.h"
#include "geometry/store.h"

using testutil::TempDir;

namespace {

std::string Fixture(const std::string& name) {
  return TempDir::Read(std::string(QD_TEST_DATA) + "/drawing/" + name);
}

using Env = DrawingEnv;

struct CountingView : DocumentView {
  int cleared = 0, captions = 0, refreshed = 0;
  void ClearNCCode() override { ++cleared; }
  void SetMainCaption() override { ++captions; }
  void RefreshDrawing() override { ++refreshed; }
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

TEST(GeoNumber, WrittenAsTheFormatSays) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {1, "1"},
      {-1, "-1"},
      {12.5, "12.5"},
      {0.5, ".5"},
      {-0.25, "-.25"},
      {1.0 / 3, ".333333333333333"},
      {2.0 / 3, ".666666666666667"},
      {0.1 + 0.2, ".3"},
      {-1234.5678, "-1234.5678"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E+15"},
      {1234567890123456.0, "1.23456789012346E+15"},
      {999999999999999.9, "1E+15"},
      {0.0001, ".0001"},
      {0.00001, "1E-05"},
      {2.5e-7, "2.5E-07"},
      {-2.5e-7, "-2.5E-07"},
      {1e100, "1E+100"},
      {1e-100, "1E-100"},
      {1e8, "100000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatGeoNumber(c.v), c.text) << c.v;
}

// The format's number from printf's 15 correctly rounded digits.
std::string ReferenceNumber(double v) {
  if (v == 0) return "0";
  if (std::fabs(v) < 1e15 && v == std::trunc(v)) return std::to_string(static_cast<long long>(v));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
  std::string sci = buf, digits;
  const size_t e = sci.find('e');
  for (size_t i = 0; i < e; ++i)
    if (sci[i] != '.') digits += sci[i];
  const int exp = std::stoi(sci.substr(e + 1));
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = v < 0 ? "-" : "";
  if (exp >= 15 || exp < -4) {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    char eb[16];
    std::snprintf(eb, sizeof eb, "E%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
    return out + eb;
  }
  if (exp >= 0) {
    const size_t intDigits = static_cast<size_t>(exp) + 1;
    std::string d = digits;
    if (d.size() < intDigits) d.append(intDigits - d.size(), '0');
    out += d.substr(0, intDigits);
    if (d.size() > intDigits) out += "." + d.substr(intDigits);
    return out;
  }
  return out + "." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
}

TEST(GeoNumber, RoundedAsTheExactValueIs) {
  std::vector<double> values = {1234567890123.625,  // a tie: to the even digit
                                1234567890123.375,
                                1234567890123.875,
                                999999999999999.5,
                                99999999999999.95,
                                0.000099999999999999995,
                                0.00001,
                                0.0000100000000000001,
                                9.999999999999999e14,
                                0.1,
                                0.7,
                                73.10000000000001};
  std::mt19937_64 rng(2026);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int i = 0; i < 200000; ++i) {
    // Magnitudes across the fixed and exponent forms, and full-precision
    // values as constructions leave them.
    const double mag = std::pow(10.0, static_cast<int>(rng() % 30) - 10);
    double v = unit(rng) * mag;
    if (rng() & 1) v = -v;
    values.push_back(v);
    values.push_back(std::nextafter(std::round(v * 1e6) / 1e6, 0.0));
  }
  for (int p = -8; p <= 16; ++p) {
    const double t = std::pow(10.0, p);
    values.push_back(std::nextafter(t, 0.0));
    values.push_back(std::nextafter(t, 1e300));
  }
  int wrong = 0;
  for (double v : values) {
    if (FormatGeoNumber(v) != ReferenceNumber(v) && ++wrong < 10)
      ADD_FAILURE() << std::hexfloat << v << ": " << FormatGeoNumber(v) << " != " << ReferenceNumber(v);
  }
  EXPECT_EQ(wrong, 0);
}

TEST(GeoNumber, EveryWrittenFormReadsBack) {
  for (double v : {0.5, -0.25, 1.0 / 3, 1e15, 2.5e-7, -1234.5678, 1e-100, 99999.999999999}) {
    const std::string file = "\"" + std::string(kGeoHeaderOld) + "\",1,\"\",\"\",\"\",\"\",\"\",1,3,0,0,0," +
                             FormatGeoNumber(v) + ",0,0,0,0\r\n";
    GeoReadResult r = ReadGeoText(file, kGeoHeader, kGeoHeaderOld, GeoLimits{});
    ASSERT_EQ(r.Status, GeoReadStatus::Loaded) << v;
    ASSERT_EQ(r.RitObj.size(), 2u);
    EXPECT_EQ(r.RitObj[1].V, std::stod(FormatGeoNumber(v))) << v;
  }
  // Other spellings older files and other writers use.
  for (const char* t : {"0.5", "+.5", "5E-01", "5e-1", " .5 "}) {
    const std::string file =
        "\"wGEO Quendal\",1,\"\",\"\",\"\",\"\",\"\",1,3,0,0,0,0," + std::string(t) + ",0,0,0\r\n";
    GeoReadResult r = ReadGeoText(file, kGeoHeader, kGeoHeaderOld, GeoLimits{});
    ASSERT_EQ(r.Status, GeoReadStatus::Loaded) << t;
    EXPECT_EQ(r.RitObj[1].X1, 0.5) << t;
  }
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
  CountingView view;
  e.doc.View = &view;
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
  EXPECT_EQ(view.cleared, 1);
  EXPECT_EQ(view.refreshed, 1);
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

TEST(LoadGEO, EndRightAfterTheObjectsGivesNoToolpath) {
  GeoReadResult r = ReadGeoText(
      "\"wGEO Quendal 1.1.36\",1\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n1\r\n3,0,0,0,0,1,2,0,0\r\n\r\n",
      kGeoHeader, kGeoHeaderOld, GeoLimits{});
  EXPECT_EQ(r.Status, GeoReadStatus::Loaded);
  EXPECT_EQ(r.RitObj.size(), 2u);
  EXPECT_EQ(r.VVList.size(), 1u);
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
  EXPECT_EQ(e.box.Calls[0].Buttons, MsgButtons::OK);
  EXPECT_EQ(e.box.Calls[0].Icon, MsgIcon::Critical);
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
  EXPECT_EQ(e.box.Calls[0].Icon, MsgIcon::Exclamation);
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

// Every cut of a good file loads without a crash, never adds a record that
// was cut, and keeps every record that was complete.
TEST(LoadGEO, EveryTruncationKeepsTheCompleteRecords) {
  const std::string whole = Fixture("small.wge");
  std::vector<size_t> cr;  // where each line's CR stands
  for (size_t i = 0; i < whole.size(); ++i)
    if (whole[i] == '\r') cr.push_back(i);
  ASSERT_EQ(cr.size(), 14u);
  for (size_t len = 0; len < whole.size(); ++len) {
    SCOPED_TRACE(len);
    GeoReadResult r = ReadGeoText(std::string_view(whole).substr(0, len), kGeoHeader, kGeoHeaderOld, GeoLimits{});
    if (len <= cr[6]) {  // within the header or the object count
      EXPECT_TRUE(r.Status == GeoReadStatus::Foreign || r.Status == GeoReadStatus::Unreadable ||
                  r.Status == GeoReadStatus::Empty);
      EXPECT_EQ(r.RitObj.size(), 1u);
      continue;
    }
    // A record is whole only with its line end.
    int objects = 0, elements = 0;
    for (int i = 1; i <= 3; ++i) objects += len > cr[6 + i];
    for (int j = 1; j <= 3; ++j) elements += len > cr[10 + j];
    EXPECT_EQ(static_cast<int>(r.RitObj.size()) - 1, objects);
    EXPECT_EQ(static_cast<int>(r.VVList.size()) - 1, elements);
    const bool endsAfterObjects = objects == 3 && len <= cr[9] + 2;
    EXPECT_EQ(r.Status == GeoReadStatus::Loaded, endsAfterObjects || elements == 3);
    if (r.Status != GeoReadStatus::Loaded) {
      EXPECT_EQ(r.Status, GeoReadStatus::Truncated);
    }
  }
}

TEST(LoadGEO, GarbageNeverCrashesOrHangs) {
  const std::string whole = Fixture("small.wge");
  std::mt19937 rng(12345);
  for (int round = 0; round < 2000; ++round) {
    std::string s = whole;
    const int edits = 1 + static_cast<int>(rng() % 6);
    for (int i = 0; i < edits; ++i) {
      const size_t at = rng() % s.size();
      const char pool[] = "\",\r\n.-E9 x\0";
      s[at] = pool[rng() % (sizeof pool - 1)];
    }
    GeoReadResult r = ReadGeoText(s, kGeoHeader, kGeoHeaderOld, GeoLimits{});
    EXPECT_LE(static_cast<int>(r.RitObj.size()) - 1, r.ObjectsInFile);
    EXPECT_LE(static_cast<int>(r.VVList.size()) - 1, r.ElementsInFile);
    for (size_t i = 1; i < r.RitObj.size(); ++i) {
      EXPECT_GE(r.RitObj[i].Typ, 1);
      EXPECT_LE(r.RitObj[i].Typ, 3);
    }
  }
}

// Values read from a file pass the store's checks; the rest of the file
// is still read.
TEST(LoadGEO, RecordsOutsideTheLimitsAreLeftOut) {
  Env e;
  std::string path = e.dir.Write("lim.wge",
                                 "\"wGEO Quendal 1.1.36\",1\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n7\r\n"
                                 "2,0,0,-5,0,0,0,0,0\r\n"          // R -5 is stored as 5
                                 "2,100000001,0,1,0,0,0,0,0\r\n"   // centre beyond MaxValue
                                 "2,0,0,100000000,0,0,0,0,0\r\n"   // R = MaxValue passes
                                 "1,0,0,0,0,0,0,1E+09,0\r\n"       // line end beyond MaxValue
                                 "4,0,0,0,0,0,0,0,0\r\n"           // no such kind
                                 "3,0,0,0,0,-100000000,5,0,0\r\n"  // |x| = MaxValue passes
                                 "3,1E+300,0,0,0,1,1,0,0\r\n"      // unused field: no check
                                 "3\r\n"
                                 "4,0,0,0,0,0,1,1,0,0,\"P1\",\"\"\r\n"  // no such type
                                 "9,0,0,0,0,0,1,1,0,0,\"P2\",\"\"\r\n"  // incremental G3
                                 "1,0,0,0,0,0,1,-2E+08,0,0,\"P3\",\"\"\r\n");
  EXPECT_EQ(LoadGEO(e.k, e.doc, path), GeoLoad::Truncated);
  ASSERT_EQ(e.k.RitObjCount, 4);
  EXPECT_EQ(e.k.RitObj[1].R, 5);
  EXPECT_EQ(e.k.RitObj[2].R, 1e8);
  EXPECT_EQ(e.k.RitObj[3].X1, -1e8);
  EXPECT_EQ(e.k.RitObj[4].CX, 1e300);
  ASSERT_EQ(e.k.VVCount, 1);
  EXPECT_EQ(e.k.VVList[1].Name, "P2");
  ASSERT_EQ(e.box.Calls.size(), 1u);
  EXPECT_NE(e.box.Calls[0].Text.find("5 poster"), std::string::npos) << e.box.Calls[0].Text;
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
  ASSERT_EQ(e.box.Calls.size(), 2u);
  EXPECT_EQ(e.box.Calls[0].Title, "Fel");
  EXPECT_NE(e.box.Calls[0].Text.find("Ritningen kunde inte sparas"), std::string::npos);
  EXPECT_TRUE(e.k.Modified);
  // Only the folder that was in the way and the error log are there.
  int entries = 0;
  for ([[maybe_unused]] auto& f : std::filesystem::directory_iterator(e.dir.Folder())) ++entries;
  EXPECT_EQ(entries, 2);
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
  CountingView view;
  e.doc.View = &view;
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
  EXPECT_EQ(view.cleared, 1);
  EXPECT_EQ(view.captions, 1);
  EXPECT_EQ(view.refreshed, 0);
  EXPECT_EQ(e.ct.CallTrace[2].Name, "NewGEO()");
}

}  // namespace

namespace {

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

namespace {

void ExpectSameRead(const GeoReadResult& got, const GeoReadResult& want) {
  EXPECT_EQ(got.Status, want.Status);
  EXPECT_EQ(got.Problem, want.Problem);
  EXPECT_EQ(got.OldHeader, want.OldHeader);
  EXPECT_EQ(got.ObjectsInFile, want.ObjectsInFile);
  EXPECT_EQ(got.ElementsInFile, want.ElementsInFile);
  EXPECT_EQ(got.SkippedObjects + got.SkippedElements, want.SkippedObjects + want.SkippedElements);
  ASSERT_EQ(got.RitObj.size(), want.RitObj.size());
  for (size_t i = 1; i < got.RitObj.size(); ++i) {
    const RitObjekt &a = got.RitObj[i], &b = want.RitObj[i];
    EXPECT_TRUE(a.Typ == b.Typ && a.CX == b.CX && a.CY == b.CY && a.R == b.R && a.V == b.V && a.X1 == b.X1 &&
                a.Y1 == b.Y1 && a.X2 == b.X2 && a.Y2 == b.Y2)
        << "object " << i;
  }
  ASSERT_EQ(got.VVList.size(), want.VVList.size());
  for (size_t i = 1; i < got.VVList.size(); ++i) {
    const VVElement &a = got.VVList[i], &b = want.VVList[i];
    EXPECT_TRUE(a.Typ == b.Typ && a.X1 == b.X1 && a.Y2 == b.Y2 && a.CX == b.CX && a.R == b.R &&
                a.Reserved2 == b.Reserved2)
        << "element " << i;
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.Text, b.Text);
  }
}

// Files whose fields, doubled quotes, CR LF pairs and blank tails fall
// across block ends at every place when read a few bytes at a time.
std::vector<std::pair<std::string, std::string>> GeoBlockCases() {
  std::vector<std::pair<std::string, std::string>> cases;
  for (const char* name :
       {"bad_object.wge", "old_header.wge", "one_field_per_line.wge", "small.wge", "truncated_toolpath.wge"})
    cases.emplace_back(name, Fixture(name));
  const std::string head = "\"wGEO Quendal 1.1.36\",1\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n";
  cases.emplace_back("numbers of every form",
                     head +
                         "2\r\n1,+.5,-0,1.5E+3,2.5e-07,1234567890.12345, 7 ,1e400,0\r\n"
                         "3,0,0,0,0,-24.3666666666667,12345678901234567890,.000001,1E-22\r\n0\r\n");
  cases.emplace_back("texts with quotes and line ends",
                     head +
                         "0\r\n2\r\n1,0,0,0,0,0,1,2,0,0,\"P1\",\"M08 (\"\"kylning\"\")\"\r\n"
                         "255,0,0,0,0,0,0,0,0,0,\"två\r\nrader\",bare text \r\n\r\n\r\n");
  cases.emplace_back("cut inside a text", head + "0\r\n1\r\n1,0,0,0,0,0,1,2,0,0,\"P1\",\"M0");
  cases.emplace_back("cut after a number", head + "1\r\n3,0,0,0,0,1,2,0,5");
  cases.emplace_back("LF and CR line ends",
                     "\"wGEO Quendal\",1\n\"\"\r\"\"\n\"\"\n\"\"\n\"\"\r1\r3,0,0,0,0,1,2,0,0\r");
  return cases;
}

}  // namespace

TEST(ReadGeo, InSmallBlocksAsInOne) {
  for (const auto& [name, text] : GeoBlockCases()) {
    SCOPED_TRACE(name);
    const GeoReadResult whole = ReadGeoText(text, kGeoHeader, kGeoHeaderOld, GeoLimits{}, text.size() + 1);
    for (size_t block : {1, 2, 3, 5, 8, 13, 64}) {
      SCOPED_TRACE(block);
      ExpectSameRead(ReadGeoText(text, kGeoHeader, kGeoHeaderOld, GeoLimits{}, block), whole);
    }
  }
}

// Every number text is read to the very double from_chars gives for it,
// whichever road it takes: texts at the edges of the in-place reading
// (digit counts, leading zeros, exponents, 2^53, the 16-byte look) and a
// sweep of the writer's forms and of random digit strings.
TEST(ReadGeo, NumbersReadBitForBitAsFromChars) {
  std::vector<std::string> texts = {"0",
                                    "-0",
                                    "0.",
                                    "-0.",
                                    ".0",
                                    "0.000",
                                    ".5",
                                    "-.25",
                                    "5.",
                                    "007",
                                    "0.5",
                                    "-24.3666666666667",
                                    "-.0664545454545454",
                                    ".104428571428571",
                                    "1E+15",
                                    "2.5E-07",
                                    "1e5",
                                    "1E-5",
                                    "1E+005",
                                    "1E0005",
                                    "1E+22",
                                    "1E-22",
                                    "1E+23",
                                    "1E-23",
                                    "3.5E+21",
                                    "123.5e-20",
                                    ".000000001",
                                    ".00000000000000000000001",
                                    "00000000000000001",
                                    "9007199254740992",
                                    "9007199254740993",
                                    ".9007199254740993",
                                    "12345678.12345678",
                                    "12345678.123456789",
                                    "123456789.5",
                                    "99999999.9999999",
                                    ".1234567890123456",
                                    ".12345678901234567",
                                    "1234567890123456",
                                    "12345678901234567890",
                                    ".0000000000000001234567",
                                    "1.7976931348623157E+308",
                                    "2.2250738585072014E-308",
                                    "4.9406564584124654E-324",
                                    "0.1",
                                    ".3",
                                    "-.1E+1",
                                    "8.",
                                    "-9.e1"};
  std::mt19937_64 rng(5150);
  for (int i = 0; i < 30000; ++i) {
    const uint64_t r = rng();
    if (i % 3 == 0) {
      // The writer's own form of values of every magnitude it meets.
      const double v = std::ldexp(static_cast<double>(r >> 11), static_cast<int>(rng() % 120) - 100);
      texts.push_back(FormatGeoNumber(i % 2 ? v : -v));
      continue;
    }
    // Random digits around a point, sometimes with an exponent.
    std::string t = r & 1 ? "-" : "";
    const int intDigits = static_cast<int>(rng() % 11), fracDigits = static_cast<int>(rng() % 20);
    for (int k = 0; k < intDigits; ++k) t += static_cast<char>('0' + rng() % (k == 0 && r & 2 ? 1 : 10));
    if (fracDigits > 0 || intDigits == 0 || r & 4) t += '.';
    for (int k = 0; k < fracDigits; ++k) t += static_cast<char>('0' + rng() % (k < 4 && r & 8 ? 1 : 10));
    if (intDigits + fracDigits == 0) t += '7';
    if (r & 16) t += (r & 32 ? "E-" : "E+") + std::to_string(rng() % 30);
    texts.push_back(t);
  }
  while (texts.size() % 8 != 0) texts.push_back("1");
  std::string file = "\"wGEO Quendal 1.1.36\",1\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n" +
                     std::to_string(texts.size() / 8) + "\r\n";
  for (size_t i = 0; i < texts.size(); i += 8) {
    file += "3";
    for (size_t k = i; k < i + 8; ++k) file += "," + texts[k];
    file += "\r\n";
  }
  file += "0\r\n";
  GeoLimits limits;
  limits.MaxValue = std::numeric_limits<double>::max();
  const GeoReadResult r = ReadGeoText(file, kGeoHeader, kGeoHeaderOld, limits);
  ASSERT_EQ(r.Status, GeoReadStatus::Loaded) << r.Problem;
  ASSERT_EQ(r.RitObj.size(), texts.size() / 8 + 1);
  int wrong = 0;
  for (size_t i = 0; i < texts.size(); ++i) {
    const RitObjekt& o = r.RitObj[i / 8 + 1];
    const double got = std::array<double, 8>{o.CX, o.CY, o.R, o.V, o.X1, o.Y1, o.X2, o.Y2}[i % 8];
    double want = 0;
    const std::string& t = texts[i];
    ASSERT_EQ(std::from_chars(t.data(), t.data() + t.size(), want).ec, std::errc()) << t;
    if (std::bit_cast<uint64_t>(got) != std::bit_cast<uint64_t>(want) && ++wrong < 10)
      ADD_FAILURE() << t << ": " << std::hexfloat << got << " != " << want;
  }
  EXPECT_EQ(wrong, 0);
}

TEST(ReadGeo, FileReadAsItsDecodedText) {
  TempDir dir;
  std::vector<std::pair<std::string, std::string>> files = GeoBlockCases();
  const std::string head = "\"wGEO Quendal 1.1.36\",1\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n0\r\n1\r\n";
  // UTF-8 (with "å" across a block end at some block size), Windows-1252,
  // a byte-order mark before either, and nothing at all.
  files.emplace_back("utf-8", head + "255,0,0,0,0,0,0,0,0,0,\"P1\",\"Kylning på \xC3\xA5ter\"\r\n");
  files.emplace_back("windows-1252", head + "255,0,0,0,0,0,0,0,0,0,\"P1\",\"Kylning p\xE5 \xE5ter\"\r\n");
  files.emplace_back("bom, utf-8", "\xEF\xBB\xBF" + head + "255,0,0,0,0,0,0,0,0,0,\"\xC3\xA5\",\"\"\r\n");
  files.emplace_back("bom, windows-1252", "\xEF\xBB\xBF" + head + "255,0,0,0,0,0,0,0,0,0,\"\xE5\",\"\"\r\n");
  files.emplace_back("cut sequence at the end", head + "255,0,0,0,0,0,0,0,0,0,\"P1\",\"\xC3\"\r\n\xE2\x82");
  files.emplace_back("empty", "");
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    const std::string path = dir.Write("f.wge", bytes);
    const GeoReadResult want = ReadGeoText(DecodeDrawingBytes(bytes), kGeoHeader, kGeoHeaderOld, GeoLimits{});
    for (size_t block : {4, 5, 7, 1 << 20}) {
      SCOPED_TRACE(block);
      GeoFileRead got = ReadGeoFile(path, kGeoHeader, kGeoHeaderOld, GeoLimits{}, block);
      EXPECT_EQ(got.Status, platform::ReadStatus::Ok);
      ExpectSameRead(got.Geo, want);
    }
  }
  EXPECT_EQ(ReadGeoFile(dir.Path("none.wge"), kGeoHeader, kGeoHeaderOld, GeoLimits{}).Status,
            platform::ReadStatus::Missing);
  GeoFileRead folder = ReadGeoFile(dir.Folder(), kGeoHeader, kGeoHeaderOld, GeoLimits{});
  EXPECT_EQ(folder.Status, platform::ReadStatus::Failed);
  EXPECT_FALSE(folder.Error.empty());
}

namespace {

// A drawing that touches every road of the number writer: zeros of both
// signs, whole numbers up to and past 10^15, values just beside powers of
// ten, exact ties at the 15th digit, the exponent forms down to the
// smallest subnormal, values that cannot be stored, coordinates as
// constructions leave them and raw bit patterns; texts with quotes,
// commas, line ends, UTF-8 and a long one. Built from exact operations
// only, so it is the same on every machine.
struct VariedDrawing {
  std::vector<RitObjekt> RitObj = std::vector<RitObjekt>(1);
  std::vector<VVElement> VVList = std::vector<VVElement>(1);
};

VariedDrawing MakeVariedDrawing() {
  std::vector<double> values = {0.0,
                                -0.0,
                                1,
                                -7,
                                32767,
                                999999999999999.0,
                                -999999999999999.0,
                                1e15,
                                123456789012345678.0,
                                0.5,
                                -0.25,
                                1.0 / 3,
                                -2.0 / 3,
                                1234567890123.625,
                                1234567890123.375,
                                999999999999999.5,
                                99999999999999.95,
                                0.1 + 0.2,
                                0.0001,
                                0.00001,
                                0.0000099999999999999995,
                                2.5e-7,
                                1e-100,
                                1e100,
                                1.7976931348623157e308,
                                2.2250738585072014e-308,
                                4.9406564584124654e-324,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  for (double p = 1e-6; p < 1e17; p *= 10) {
    values.push_back(std::nextafter(p, 0.0));
    values.push_back(std::nextafter(p, 1e300));
  }
  std::mt19937_64 rng(77);
  for (int i = 0; i < 200; ++i) {
    const uint64_t r = rng();
    switch (i % 4) {
      case 0:  // a construction's coordinate
        values.push_back(static_cast<double>(static_cast<int64_t>(r % 2000001) - 1000000) / 7919);
        break;
      case 1:  // a value typed with a few decimals
        values.push_back(static_cast<double>(static_cast<int64_t>(r % 20000001) - 10000000) / 1000);
        break;
      case 2:  // any magnitude
        values.push_back(std::ldexp(static_cast<double>(r >> 11), static_cast<int>(rng() % 200) - 150));
        break;
      default: {  // any bit pattern but the non-finite ones
        double v;
        uint64_t bits = r;
        if (((bits >> 52) & 0x7FF) == 0x7FF) bits ^= uint64_t(1) << 62;
        std::memcpy(&v, &bits, sizeof v);
        values.push_back(v);
      }
    }
  }
  const char* texts[] = {"", "M08", "M30 \"slut\"", "\"\"", "a,b", "två\r\nrader", "ÅÄÖ åäö"};
  VariedDrawing d;
  size_t at = 0;
  auto next = [&] { return values[at++ % values.size()]; };
  const int types[] = {1, 2, 3, -1, 0, 255, -32768};
  for (int i = 1; i <= 120; ++i) {
    RitObjekt o;
    o.Typ = types[i % 7];
    for (double* f : {&o.CX, &o.CY, &o.R, &o.V, &o.X1, &o.Y1, &o.X2, &o.Y2}) *f = next();
    d.RitObj.push_back(o);
    VVElement e;
    e.Typ = types[(i + 3) % 7];
    for (double* f : {&e.CX, &e.CY, &e.R, &e.Reserved1, &e.Reserved2, &e.X1, &e.Y1, &e.X2, &e.Y2}) *f = next();
    e.Name = "P" + std::to_string(i);
    e.Text = texts[i % 7];
    if (i == 60) e.Text = std::string(3000, 'G') + "\"";
    d.VVList.push_back(std::move(e));
  }
  return d;
}

// The writer's output is the file format: any change of a byte is a
// change of the files users keep.
TEST(SaveGEO, AVariedDrawingGivesTheFixtureBytes) {
  const VariedDrawing d = MakeVariedDrawing();
  const std::string want = Fixture("varied.wge");
  ASSERT_FALSE(want.empty());
  EXPECT_TRUE(WriteGeoText(d.RitObj, 120, d.VVList, 120, kGeoHeader) == want);
  // In pieces of any size, the long text across many of them.
  for (size_t chunk : {size_t(1), size_t(500), size_t(4096), kGeoChunkBytes}) {
    std::string joined;
    int pieces = 0;
    EXPECT_TRUE(WriteGeoChunks(
        d.RitObj, 120, d.VVList, 120, kGeoHeader,
        [&](std::string_view piece) {
          joined += piece;
          ++pieces;
          return true;
        },
        chunk));
    EXPECT_TRUE(joined == want) << chunk;
    if (chunk < 4096) {
      EXPECT_GT(pieces, 10) << chunk;
    }
  }
  TempDir dir;
  const std::string path = dir.Path("varied.wge");
  std::string error;
  ASSERT_TRUE(WriteGeoFile(path, d.RitObj, 120, d.VVList, 120, kGeoHeader, &error, 4096)) << error;
  EXPECT_TRUE(TempDir::Read(path) == want);
}

// A sink that fails (a full disk) ends the writing: nothing more is given
// to it and the answer is false.
// A file of many blocks has its toolpath read beside its objects: what is
// read and said is the same as from its text, whole, with the toolpath cut
// in the middle, with a bad element, and with the objects cut.
TEST(ReadGeo, LargeFileReadAsItsText) {
  TempDir dir;
  const VariedDrawing d = MakeVariedDrawing();
  const std::string text = WriteGeoText(d.RitObj, 120, d.VVList, 120, kGeoHeader);
  const size_t toolpath = text.find("\r\n120\r\n", text.find("\r\n120\r\n") + 1);
  ASSERT_NE(toolpath, std::string::npos);
  std::string badElement = text;
  badElement.insert(text.find("\r\n", toolpath + 200) + 2, "x");
  for (const std::string& bytes :
       {text, text.substr(0, toolpath + (text.size() - toolpath) / 2), badElement, text.substr(0, toolpath / 2)}) {
    const std::string path = dir.Write("big.wge", bytes);
    const GeoReadResult want = ReadGeoText(DecodeDrawingBytes(bytes), kGeoHeader, kGeoHeaderOld, GeoLimits{});
    for (size_t block : {256, 4096}) {
      SCOPED_TRACE(block);
      GeoFileRead got = ReadGeoFile(path, kGeoHeader, kGeoHeaderOld, GeoLimits{}, block);
      EXPECT_EQ(got.Status, platform::ReadStatus::Ok);
      ExpectSameRead(got.Geo, want);
      EXPECT_EQ(got.Geo.ToolpathCut, want.ToolpathCut);
    }
  }
}

TEST(SaveGEO, AFailedPieceStopsTheWriting) {
  const VariedDrawing d = MakeVariedDrawing();
  int pieces = 0;
  EXPECT_FALSE(WriteGeoChunks(
      d.RitObj, 120, d.VVList, 120, kGeoHeader, [&](std::string_view) { return ++pieces < 3; }, 1000));
  EXPECT_EQ(pieces, 3);
}

}  // namespace
