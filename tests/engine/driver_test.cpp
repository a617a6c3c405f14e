#include <gtest/gtest.h>

#include <sstream>

#include "engine_fixture.h"

namespace engine {
namespace {

using test::ScratchDir;

TEST(StrToBool, Table) {
  EXPECT_TRUE(StrToBool("true"));
  EXPECT_TRUE(StrToBool(" TRUE "));
  EXPECT_TRUE(StrToBool("1"));
  EXPECT_TRUE(StrToBool("True\r"));
  EXPECT_FALSE(StrToBool("False"));
  EXPECT_FALSE(StrToBool("0"));
  EXPECT_FALSE(StrToBool("yes"));
  EXPECT_FALSE(StrToBool(""));
  EXPECT_FALSE(StrToBool("TRUEX"));
}

TEST(SplitCommaText, Table) {
  struct Case {
    const char* line;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {"a,b,c", {"a", "b", "c"}},
      {"a, b", {"a", "b"}},
      {"a b", {"a", "b"}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a", ""}},
      {"", {}},
      {"\"x, y\",z", {"x, y", "z"}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"\"\",\"\"", {"", ""}},
      {"\"open", {"open"}},
      {"-1,-1,0,1,.5,1e-3", {"-1", "-1", "0", "1", ".5", "1e-3"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommaText(c.line), c.items) << c.line;
}

TEST(SplitLines, AnyLineEnd) {
  const std::vector<std::string> expected = {"a", "b", "", "c", "d"};
  EXPECT_EQ(SplitLines("a\r\nb\n\rc\rd"), (std::vector<std::string>{"a", "b", "", "c", "d"}));
  EXPECT_EQ(SplitLines("a\r\nb\r\n\r\nc\nd\n"), expected);
  EXPECT_TRUE(SplitLines("").empty());
}

// A job file: header lines 0..32 and the given record lines.
std::string Job(const std::string& machine, const std::vector<std::string>& records,
                const char* switches = "False\nFalse\nFalse\nTrue\nFalse\nTrue\n", int count = -1) {
  std::string s = "1234\n" + machine + "\n0\n" + switches;
  for (int i = 9; i <= 31; ++i) s += "\n";
  s += std::to_string(count < 0 ? int(records.size()) : count) + "\n";
  for (const std::string& r : records) s += r + "\n";
  return s;
}

std::string Record(int type, const char* x, const char* y, const char* text = "\"\"",
                   int id = -1, int parent = -1) {
  std::string s = std::to_string(id) + "," + std::to_string(parent) + ",0," + std::to_string(type) +
                  "," + x + "," + y;
  for (int i = 6; i <= 32; ++i) s += ",0";
  s += std::string(",") + text + ",\"\"";
  return s;
}

struct DriverFixture {
  ScratchDir Dir;
  std::ostringstream Err;
  int Run() { return EngineMain(Dir.Path.string(), Err); }
};

const char* const kMachine = "[MACHINE]\nG=G\nX=X\nY=Y\nLF=1\nSPACES=1\n[LF]\nR1=LF,X,Y\n"
                             "[PRGSTART]\nR1=<%>\n[FREEBLOCK]\nR1=TXT\n";

TEST(EngineMain, WritesTheProgramWithCrLf) {
  DriverFixture f;
  f.Dir.Write("m.qdp", kMachine);
  f.Dir.Write("temp.pp", Job("m.qdp", {Record(1, "10", "5"), Record(255, "0", "0", "\"(INKREMENT)\""),
                                       Record(1, "12.5", "5")}));
  EXPECT_EQ(f.Run(), kExitOk) << f.Err.str();
  EXPECT_EQ(f.Dir.Read("pp.nc"), "G1 X10 Y5 \r\n(INKREMENT)\r\nX12.5 \r\n");
  EXPECT_EQ(f.Err.str(), "");
}

TEST(EngineMain, ZeroRecordsGiveAnEmptyFileEvenWithStartBlock) {
  DriverFixture f;
  f.Dir.Write("m.qdp", kMachine);
  f.Dir.Write("temp.pp", Job("m.qdp", {}, "True\nTrue\nFalse\nTrue\nFalse\nTrue\n"));
  EXPECT_EQ(f.Run(), kExitOk) << f.Err.str();
  EXPECT_TRUE(f.Dir.Has("pp.nc"));
  EXPECT_EQ(f.Dir.Read("pp.nc"), "");
}

TEST(EngineMain, MissingJobFileFailsWithoutOutput) {
  DriverFixture f;
  EXPECT_EQ(f.Run(), kExitFailed);
  EXPECT_NE(f.Err.str().find("no job file"), std::string::npos) << f.Err.str();
  EXPECT_FALSE(f.Dir.Has("pp.nc"));
}

TEST(EngineMain, VersionCheck) {
  struct Case {
    const char* key;
    bool message;
  };
  const Case cases[] = {{"", false},
                        {"REQVERSION=1000002115\n", false},
                        {"REQVERSION=1000002114\n", false},
                        {"REQVERSION=1000002116\n", true}};
  for (const Case& c : cases) {
    DriverFixture f;
    f.Dir.Write("m.qdp", std::string("[MACHINE]\n") + c.key + "[LF]\nR1=<L>\n");
    f.Dir.Write("temp.pp", Job("m.qdp", {Record(1, "1", "1")}));
    int code = f.Run();
    EXPECT_EQ(code, c.message ? kExitNewerEngine : kExitOk) << c.key;
    EXPECT_EQ(f.Err.str(), c.message ? "Postprocessorn kräver en högre version av motorn.\n"
                                       "Kontakta din leverantör för att få en uppdatering.\n"
                                     : "")
        << c.key;
    // The run goes on after the message.
    EXPECT_EQ(f.Dir.Read("pp.nc"), "L\r\n") << c.key;
  }
}

TEST(EngineMain, FailedRunKeepsTheOldProgram) {
  struct Case {
    const char* name;
    std::string job;
    const char* reason;
  };
  const std::string good = Record(1, "1", "1");
  std::string shortRecord = good.substr(0, good.rfind(','));  // 34 items
  const Case cases[] = {
      {"short header", "1234\nm.qdp\n0\n", "header needs 33"},
      {"plane not integer", Job("m.qdp", {good}).replace(11, 1, "x"), "line 3"},
      {"count not integer", [&] {
         std::string j = Job("m.qdp", {good});
         return j.replace(j.find("\n1\n-1") + 1, 1, "one");
       }(),
       "line 33"},
      {"fewer records than count", Job("m.qdp", {good}, "False\nFalse\nFalse\nTrue\nFalse\nTrue\n", 3),
       "announces 3"},
      {"short record", Job("m.qdp", {good, shortRecord}), "line 35: 34 items"},
      {"type not integer", Job("m.qdp", {Record(1, "1", "1").replace(8, 1, "L")}), "item 3"},
      {"bad expression", Job("bad.qdp", {good}), "assignment X=X*"},
  };
  for (const Case& c : cases) {
    DriverFixture f;
    f.Dir.Write("m.qdp", kMachine);
    f.Dir.Write("bad.qdp", "[LF]\nR1=X=X*\n");
    f.Dir.Write("pp.nc", "OLD\r\n");
    f.Dir.Write("temp.pp", c.job);
    EXPECT_EQ(f.Run(), kExitFailed) << c.name;
    EXPECT_NE(f.Err.str().find(c.reason), std::string::npos) << c.name << ": " << f.Err.str();
    EXPECT_EQ(f.Err.str().find('\n'), f.Err.str().size() - 1) << c.name << ": one line";
    EXPECT_EQ(f.Dir.Read("pp.nc"), "OLD\r\n") << c.name;
    // No temporary file is left behind.
    int files = 0;
    for (auto& entry : std::filesystem::directory_iterator(f.Dir.Path)) (void)entry, ++files;
    EXPECT_EQ(files, 4) << c.name;
  }
}

TEST(GenerateProgram, CycleHeadWithChildren) {
  DriverFixture f;
  f.Dir.Write("m.qdp",
              "[MACHINE]\nX=X\nY=Y\nS=S\nSPEED=S\n"
              "[DRILL_1ST]\nR1=<D1>,!X,!Y\n[DRILL]\nR1=<D>,!X,!Y,!S\n[DRILL_LAST]\nR1=<DL>\n");
  std::string head = Record(80, "0", "0", "\"\"", 7, -1);
  // S (item 27) of the head is 500.
  std::vector<std::string> items = SplitCommaText(head);
  items[27] = "500";
  items[29] = "3";
  head.clear();
  for (std::size_t i = 0; i < items.size(); ++i) head += (i ? "," : "") + (i >= 33 ? "\"\"" : items[i]);
  f.Dir.Write("temp.pp", Job("m.qdp", {head, Record(81, "1", "2", "\"\"", -1, 7),
                                       Record(81, "3", "4", "\"\"", -1, 7), Record(81, "5", "6", "\"\"", -1, 7),
                                       Record(81, "9", "9", "\"\"", -1, 8)}));
  EXPECT_EQ(f.Run(), kExitOk) << f.Err.str();
  EXPECT_EQ(f.Dir.Read("pp.nc"), "D1X1Y2\r\nDX3Y4S500\r\nDX5Y6S500\r\nDL\r\n");
}

TEST(GenerateProgram, ElementOfAMissingHeadIsNeverWritten) {
  DriverFixture f;
  f.Dir.Write("m.qdp", kMachine);
  f.Dir.Write("temp.pp", Job("m.qdp", {Record(1, "1", "2"), Record(1, "3", "4", "\"\"", -1, 7),
                                       Record(1, "5", "6")}));
  EXPECT_EQ(f.Run(), kExitOk) << f.Err.str();
  EXPECT_EQ(f.Dir.Read("pp.nc"), "G1 X1 Y2 \r\nX5 Y6 \r\n");
}

TEST(HasCycleHead, DecidesTheRoad) {
  std::vector<std::string> lines = {Record(1, "1", "2"), Record(83, "0", "0"), "1,2,3"};
  std::vector<std::string_view> views(lines.begin(), lines.end());
  EXPECT_FALSE(HasCycleHead(views, 1));
  EXPECT_TRUE(HasCycleHead(views, 2));
  std::vector<std::string_view> unreadable = {views[0], views[2]};
  EXPECT_TRUE(HasCycleHead(unreadable, 2));  // fewer than four items
}

TEST(GenerateProgram, HeadWithoutChildrenIsOutputOnceAsLast) {
  DriverFixture f;
  f.Dir.Write("m.qdp", "[DRILL_1ST]\nR1=<D1>\n[DRILL_LAST]\nR1=<DL>\n");
  f.Dir.Write("temp.pp", Job("m.qdp", {Record(80, "0", "0", "\"\"", 7, -1)}));
  EXPECT_EQ(f.Run(), kExitOk) << f.Err.str();
  EXPECT_EQ(f.Dir.Read("pp.nc"), "DL\r\n");
}

}  // namespace
}  // namespace engine
