// Every case folder of tests/engine_cases gives the same program (or the
// same failure) when the engine runs inside the test, so that its threads
// run under the test build's sanitizers, and the same again when no helper
// thread can be started and all the work runs in line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/workers.h"
#include "engine_fixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The first line of a file, without its line end or surrounding blanks.
std::string FirstLine(const fs::path& path) {
  std::string line;
  std::ifstream in(path, std::ios::binary);
  std::getline(in, line);
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!line.empty() && blank(line.back())) line.pop_back();
  while (!line.empty() && blank(line.front())) line.erase(0, 1);
  return line;
}

// A copy of the case's inputs in `dir`, its FIFOs made FIFOs.
void CopyCase(const fs::path& from, const test::ScratchDir& dir) {
  for (const auto& entry : fs::directory_iterator(from)) {
    const std::string name = entry.path().filename().string();
    if (name == "expected.nc" || name == "exit_code" || name == "fifos") continue;
    dir.Write(name, ReadText(entry.path()));
  }
  if (!fs::exists(from / "fifos")) return;
  std::istringstream names(ReadText(from / "fifos"));
  for (std::string name; names >> name;) {
    fs::remove(dir.Path / name);
    ASSERT_EQ(mkfifo(dir.File(name).c_str(), 0600), 0) << name;
  }
}

TEST(EngineCases, SameOutputWithAndWithoutHelperThreads) {
  const fs::path root = fs::path(QD_TEST_DATA) / ".." / "engine_cases";
  std::vector<fs::path> folders;
  for (const fs::path& parent : {root, root / "bad"})
    for (const auto& entry : fs::directory_iterator(parent))
      if (fs::exists(entry.path() / "temp.pp")) folders.push_back(entry.path());
  std::sort(folders.begin(), folders.end());
  ASSERT_GT(folders.size(), 20u);
  for (const fs::path& folder : folders) {
    const bool bad = folder.parent_path().filename() == "bad";
    int wantCode = kExitOk;
    if (fs::exists(folder / "exit_code")) wantCode = std::stoi(FirstLine(folder / "exit_code"));
    for (bool threads : {true, false}) {
      const std::string where = folder.filename().string() + (threads ? ", threads" : ", in line");
      test::ScratchDir dir;
      CopyCase(folder, dir);
      RunSeams seams;
      seams.NoThreads = !threads;
      StreamSizes sizes;
      sizes.Seams = &seams;
      std::ostringstream err;
      const int code = EngineMain(dir.Path.string(), err, sizes);
      if (bad) {
        EXPECT_NE(code, kExitOk) << where;
        EXPECT_NE(err.str().find(FirstLine(folder / "temp.pp")), std::string::npos) << where << ": " << err.str();
        EXPECT_FALSE(dir.Has("pp.nc")) << where;
      } else {
        EXPECT_EQ(code, wantCode) << where << ": " << err.str();
        EXPECT_EQ(dir.Read("pp.nc"), ReadText(folder / "expected.nc")) << where;
      }
    }
  }
}

}  // namespace
}  // namespace engine
