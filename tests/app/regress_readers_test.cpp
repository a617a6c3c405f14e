// Inputs that once crashed, hung or half-loaded a drawing reader or the
// language file (tests/data/regress/<reader>/), fed to the reader again:
// no crash, and a refused file leaves the drawing as it was.
#include <gtest/gtest.h>

#include <cmath>

#include "app/files/drawingfile.h"
#include "app/files/dxf.h"
#include "app/files/oldgeo.h"
#include "app/files/rit.h"
#include "drawing_env.h"
#include "geometry/store.h"
#include "services/texts.h"
#include "support/regress_files.h"

namespace {

// A drawing to load over and what of it must survive a refused load.
void Fill(Kernel& k) {
  AddRitPoint(k, 1, 2, false, true);
  AddLine(k, 0, 0, 10, 5, false, true);
  AddArc(k, 3, 4, 0, 0, 2.5, false, true);
  // A VV entry as well, so a refused load that touches VVList is caught by Values.
  AddVV(k, VVRapid, 1, 1);
  k.Modified = false;
}

// Flattens both counts and each field of every RitObj and VVList slot, slot 0 included, into one
// vector. One equality then detects any change a refused load made.
std::vector<double> Values(const Kernel& k) {
  std::vector<double> v{double(k.RitObjCount), double(k.VVCount)};
  for (const RitObjekt& o : k.RitObj) v.insert(v.end(), {double(o.Typ), o.X1, o.Y1, o.X2, o.Y2, o.CX, o.CY, o.R});
  for (const VVElement& e : k.VVList) v.insert(v.end(), {double(e.Typ), e.X1, e.Y1});
  return v;
}

// Checks what any load must keep. Each list is one slot longer than its count. Every counted
// object has Typ 1 to 3 and finite coordinates. A Typ 2 object has no negative radius.
void ExpectSound(const Kernel& k) {
  ASSERT_EQ(k.RitObj.size(), size_t(k.RitObjCount) + 1);
  ASSERT_EQ(k.VVList.size(), size_t(k.VVCount) + 1);
  for (int i = 1; i <= k.RitObjCount; ++i) {
    const RitObjekt& o = k.RitObj[size_t(i)];
    EXPECT_TRUE(o.Typ >= 1 && o.Typ <= 3) << "object " << i;
    EXPECT_TRUE(std::isfinite(o.X1) && std::isfinite(o.Y1) && std::isfinite(o.X2) && std::isfinite(o.Y2) &&
                std::isfinite(o.CX) && std::isfinite(o.CY) && std::isfinite(o.R) && (o.Typ != 2 || o.R >= 0))
        << "object " << i;
  }
}

// Runs load(env, path) on the case's file; load says whether the file was
// taken (false: the drawing must be unchanged).
template <class Load>
void Feed(const RegressFile& f, const std::string& ext, Load load) {
  DrawingEnv env;
  Fill(env.k);
  std::vector<double> before = Values(env.k);
  std::string path = env.dir.Write("in" + ext, f.Bytes);
  // Only a refused load is compared with the earlier values. An accepted one may change the
  // drawing but must still pass ExpectSound.
  if (!load(env, path)) {
    EXPECT_EQ(Values(env.k), before);
  }
  ExpectSound(env.k);
}

class DrawingFilesThatOnceFailed : public RegressCase {};
TEST_P(DrawingFilesThatOnceFailed, Load) {
  QD_REGRESS_CASE(f);
  Feed(f, ".wge", [](DrawingEnv& env, std::string path) {
    // Routes the loader's messages to the headless box, so none blocks the test.
    env.doc.Box = &env.box;
    return LoadGEO(env.k, env.doc, path) != GeoLoad::Refused;
  });
}
INSTANTIATE_TEST_SUITE_P(RegressReaders, DrawingFilesThatOnceFailed,
                         testing::ValuesIn(RegressCases(QD_TEST_DATA, "drawing")), RegressCaseName);

class OldGeoFilesThatOnceFailed : public RegressCase {};
TEST_P(OldGeoFilesThatOnceFailed, Load) {
  QD_REGRESS_CASE(f);
  Feed(f, ".geo", [](DrawingEnv& env, const std::string& path) {
    env.doc.Box = &env.box;
    // Half-length 50 for L records.
    return LoadOldGEO(env.k, env.doc, path, 50) != GeoLoad::Refused;
  });
}
INSTANTIATE_TEST_SUITE_P(RegressReaders, OldGeoFilesThatOnceFailed,
                         testing::ValuesIn(RegressCases(QD_TEST_DATA, "oldgeo")), RegressCaseName);

class DxfFilesThatOnceFailed : public RegressCase {};
TEST_P(DxfFilesThatOnceFailed, Load) {
  QD_REGRESS_CASE(f);
  // LoadDXF and ReadRit return true when they took the file.
  Feed(f, ".dxf", [](DrawingEnv& env, const std::string& path) { return LoadDXF(env.k, path); });
}
INSTANTIATE_TEST_SUITE_P(RegressReaders, DxfFilesThatOnceFailed,
                         testing::ValuesIn(RegressCases(QD_TEST_DATA, "dxf")), RegressCaseName);

class RitFilesThatOnceFailed : public RegressCase {};
TEST_P(RitFilesThatOnceFailed, Load) {
  QD_REGRESS_CASE(f);
  Feed(f, ".rit", [](DrawingEnv& env, const std::string& path) { return ReadRit(env.k, path); });
}
INSTANTIATE_TEST_SUITE_P(RegressReaders, RitFilesThatOnceFailed,
                         testing::ValuesIn(RegressCases(QD_TEST_DATA, "rit")), RegressCaseName);

class LanguageFilesThatOnceFailed : public RegressCase {};
TEST_P(LanguageFilesThatOnceFailed, Load) {
  QD_REGRESS_CASE(f);
  testutil::TempDir dir;
  // The text state is built from this folder and must find the file under this name.
  dir.Write("Quendal32.LNG", f.Bytes);
  TextState ts = MakeTextState(dir.Folder());
  ASSERT_TRUE(ts.LanguageFileExists);
  // However the file's bytes are formed, each looked-up string must stay within 254 * 4 bytes.
  for (const char* id : {"1", "307", "1060"}) EXPECT_LE(GetLangString(ts, id, "").size(), 254u * 4);
}
INSTANTIATE_TEST_SUITE_P(RegressReaders, LanguageFilesThatOnceFailed,
                         testing::ValuesIn(RegressCases(QD_TEST_DATA, "texts")), RegressCaseName);

}  // namespace
