// The checks before a file is loaded as code, and the loader's failures.
#include "platform/sharedlib.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/tempdir.h"

namespace {

namespace fs = std::filesystem;

TEST(SharedLib, FilesWritableByGroupOrOthersAreNotCode) {
  testutil::TempDir dir;
  const std::string file = dir.Write("p.so", "x");
  struct Case {
    unsigned mode;
    bool refused;
  };
  const Case cases[] = {{0755, false}, {0700, false}, {0444, false}, {0775, true},
                        {0757, true},  {0620, true},  {0602, true}};
  for (const Case& c : cases) {
    fs::permissions(file, fs::perms(c.mode));
    EXPECT_EQ(!platform::UnsafeCodeFileReason(file).empty(), c.refused) << std::oct << c.mode;
  }
  // A link is judged by the file it leads to.
  fs::permissions(file, fs::perms(0755));
  fs::create_symlink(file, dir.Path("link.so"));
  EXPECT_TRUE(platform::UnsafeCodeFileReason(dir.Path("link.so")).empty());
  fs::permissions(file, fs::perms(0777));
  EXPECT_FALSE(platform::UnsafeCodeFileReason(dir.Path("link.so")).empty());

  EXPECT_FALSE(platform::UnsafeCodeFileReason(dir.Folder()).empty());
  EXPECT_FALSE(platform::UnsafeCodeFileReason(dir.Path("none.so")).empty());
  EXPECT_FALSE(platform::UnsafeCodeFileReason("").empty());
}

TEST(SharedLib, FilesThatAreNoLibraryFailWithTheLoadersReason) {
  testutil::TempDir dir;
  platform::SharedLib lib;
  std::string error;
  EXPECT_FALSE(lib.Open(dir.Write("text.so", "no library"), error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(lib.IsOpen());
  error.clear();
  EXPECT_EQ(lib.Symbol("anything", error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(lib.Open(dir.Path("missing.so"), error));
}

}  // namespace
