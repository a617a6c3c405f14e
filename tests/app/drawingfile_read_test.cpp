#include "app/files/drawingfile.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/drawingfile_cases.h"

using namespace drawingcases;

namespace {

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

// A file of many blocks, read block by block: what is read and said is the
// same as from its text, whole, with the toolpath cut in the middle, with
// a bad element, and with the objects cut.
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

}  // namespace
